/*
 * Keeps a coal generator's stock and burn timer on its tile. enter adds a coal with its trace and
 * advance uses them up from the front; the stock limit is checked in accepts alone, so it has to
 * be asked before enter.
 */
#include "GeneratorControl.h"

#include <algorithm>
#include <utility>

bool GeneratorControl::accepts(const Tile& tile, Dir approach, CargoType cargo) const {
    // The switch does not matter: a generator that is off still fills up.
    return approach != NONE && cargo == COAL && tile.generatorCoal <= CAPACITY - 1;
}

bool GeneratorControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.hasItem(x, y)) return false;
    const Tile& tile = grid.at(x, y);
    if (tile.bridgePart >= 0 || tile.type != EMPTY) return false;
    Tile fresh;
    fresh.type = COAL_GENERATOR;
    grid.at(x, y) = std::move(fresh);
    return true;
}

bool GeneratorControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).type != COAL_GENERATOR) return false;
    grid.removeItemsAt(x, y);
    grid.at(x, y) = Tile();
    return true;
}

void GeneratorControl::enter(Tile& tile, CargoType, CargoTrace trace) const {
    tile.generatorCoal += 1;
    tile.generatorCoalIds.push_back(std::move(trace));
}

void GeneratorControl::advance(Tile& tile, float dt) const {
    // One call can span several coals: with 3 s left on the timer, two coals in stock and dt 15,
    // it burns 3, 10 and 2, leaving 8 s and no stock.
    while (dt > 0.0f) {
        if (tile.generatorBurn <= 0.0f) {
            if (tile.generatorCoal <= 0) return;
            tile.generatorCoal -= 1;
            if (!tile.generatorCoalIds.empty()) tile.generatorCoalIds.pop_front();
            tile.generatorBurn = COAL_SECONDS;
        }
        const float step = std::min(dt, tile.generatorBurn);
        tile.generatorBurn -= step;
        dt -= step;
    }
}
