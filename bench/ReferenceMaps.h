#pragma once

// Deterministic reference worlds for the benchmarks and the regression tests of the core: the start map, and a
// dense factory that uses nearly every cell of the map.

#include "game/Game.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ReferenceMaps {

// The map a new game shows.
Game startMap();

// Nearly every cell in use: nine strips of two fully loaded belt rings each (mixed speeds) above a row of arms
// feeding kilns, smelters, fillers, storages, molders with water, shops and sinks, which hand their products to
// the next strip; small loaded rings between the machines; bridges and tunnels in the rings; a power grid of
// generators and poles reaching every arm; per strip a 5 V supply with a sensor, logic elements and a clock that
// drive machines; and a bottom strip of distributor and mixer loops. Built through the machine classes and the
// Game's wiring functions, so it is a valid map.
// Every refused build or wiring step is appended to refusals when given (none are expected).
Game denseFactory(std::vector<std::string>* refusals = nullptr);

// A few figures of a world, for the tests and the benchmark counters.
struct Census {
    std::size_t items = 0;
    std::size_t belts = 0;
    std::size_t processors = 0; // kilns, smelters, fillers, storages, molders
    std::size_t arms = 0;
    std::size_t routers = 0; // distributor and mixer entry cells
    std::size_t bridges = 0; // bridge middles
    std::size_t tunnels = 0; // tunnel entrances
    std::size_t usedCells = 0;
};
Census census(const Game& game);

} // namespace ReferenceMaps
