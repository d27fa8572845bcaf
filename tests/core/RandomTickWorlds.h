#pragma once

// Seeded random corners of a map for the tick tests that compare a pass against its plain form, and the edits
// between ticks that a list or order kept past its tick would miss.

#include "game/Game.h"

#include <array>
#include <random>
#include <vector>

namespace RandomTickWorlds {

inline constexpr Dir SIDES[4] = {N, E, S, W};

// The same edits in both worlds between ticks, so that a list kept past its tick would show: machines deleted and
// placed, cables and wires laid or taken away.
inline void edit(Game& g, unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // A cable and a wire taken away change the networks and the logic order a kept list would still show.
    if (!g.powerConnections.empty()) {
        const PowerConnection c =
            g.powerConnections[static_cast<std::size_t>(pick(static_cast<int>(g.powerConnections.size())))];
        g.togglePowerLink(c.ax, c.ay, c.bx, c.by);
    }
    if (!g.signalConnections.empty()) {
        const PowerConnection c =
            g.signalConnections[static_cast<std::size_t>(pick(static_cast<int>(g.signalConnections.size())))];
        g.toggleSignalLink(c.ax, c.ay, c.bx, c.by, c.input, c.output);
    }
    // So does a logic control deleted with its wires.
    std::vector<int> logic;
    for (int i = 0; i < GRID_CELLS; ++i) {
        const TileType type = g.tiles[static_cast<std::size_t>(i)].type;
        if (type >= LOGIC_AND && type <= LOGIC_RS && type != POWER_SUPPLY) logic.push_back(i);
    }
    if (!logic.empty() && pick(2) == 0) {
        const int cell = logic[static_cast<std::size_t>(pick(static_cast<int>(logic.size())))];
        g.deleteControl(cell % GRID_W, cell / GRID_W);
    }
    for (int k = 0; k < 3; ++k) {
        const int x = 1 + pick(24);
        const int y = 1 + pick(16);
        switch (pick(6)) {
        case 0:
            g.deleteControl(x, y);
            break;
        case 1:
            g.placeOrRotateArm(x, y);
            break;
        case 2:
            g.placeOrRotateEjector(x, y);
            break;
        case 3:
            g.placePowerPole(x, y);
            break;
        case 4:
            g.togglePowerLink(x, y, x + pick(5) - 2, y + pick(5) - 2);
            break;
        default:
            g.toggleSignalLink(x, y, 1 + pick(24), 1 + pick(16), 0, 0);
            break;
        }
    }
}

inline Tile& put(Game& g, TileType type, int x, int y) {
    Tile& t = g.at(x, y);
    t = Tile();
    t.type = type;
    return t;
}

// Puts a sink at (x, y) (false if it cannot stand there) whose record of delivered identities brings the world's count
// to three below the limit, so that the next deliveries cross it.
inline bool addSinkNearRecordLimit(Game& g, int x, int y) {
    if (!g.addSink(x, y)) return false;
    std::vector<CargoId>& record = g.at(x, y).deliveredIds;
    const std::size_t others = g.recordedIdCount();
    for (uint64_t serial = 1; others + record.size() < Game::MAX_RECORDED_IDS - 3; ++serial) {
        CargoId id;
        id.source = 7;
        id.serial = serial;
        record.push_back(id);
    }
    return true;
}

// A corner of the map filled at random: belts with cargo, arms, routers, ejectors, every producing machine,
// generators, poles and cables, molders with water, 5 V supplies, sensors with and without cameras, logic, and
// random cables and wires between them (the refused ones are simply not laid).
inline Game randomFactory(unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Game g;
    std::vector<std::array<int, 2>> cells;
    for (int y = 1; y < 17; ++y) {
        for (int x = 1; x < 25; ++x) {
            const int kind = pick(40);
            if (kind < 18) {
                Tile& t = put(g, BELT, x, y);
                t.dir = SIDES[pick(4)];
                t.beltSpeed = 1 + pick(5);
                if (pick(3) == 0) g.items.push_back(Item{x, y, t.dir, static_cast<CargoType>(pick(CARGO_COUNT))});
                continue;
            }
            cells.push_back({x, y});
            switch (kind) {
            case 18:
            case 19:
                g.placeOrRotateArm(x, y);
                break;
            case 20:
                g.placeOrRotateLongArm(x, y);
                break;
            case 21:
            case 22:
                g.placeOrRotateEjector(x, y);
                break;
            case 23:
                g.placeOrRotateDistributor(x, y);
                break;
            case 24:
                g.placeOrRotateStorage(x, y);
                g.at(x, y).storageOutput = pick(2) == 0;
                break;
            case 25:
                g.placeOrRotateOven(x, y);
                break;
            case 26:
                g.placeOrRotateSmelter(x, y);
                break;
            case 27:
                g.placeOrRotateFiller(x, y);
                break;
            case 28:
                g.placeOrRotateInjectionMolder(x, y);
                g.at(x, y).injectionEnabled = true;
                g.at(x, y).injectionGranulate = pick(6);
                break;
            case 29: {
                g.placeGenerator(x, y);
                Tile& t = g.at(x, y);
                t.generatorEnabled = true;
                t.generatorCoal = pick(3);
                break;
            }
            case 30:
            case 31:
                g.placePowerPole(x, y);
                break;
            case 32:
                put(g, WATER_SOURCE, x, y);
                break;
            case 33:
                put(g, WATER_PIPE, x, y);
                break;
            case 34:
                put(g, POWER_SUPPLY, x, y);
                break;
            case 35: {
                Tile& t = put(g, SENSOR, x, y);
                t.sensorCargo = static_cast<CargoType>(pick(CARGO_COUNT));
                t.sensorCameraEnabled = pick(2) == 0;
                t.sensorCameraPulse = pick(2) == 0;
                t.sensorCameraDirection = pick(8);
                t.sensorThreshold = pick(3);
                t.sensorBelowCommand = 1;
                t.sensorAboveCommand = 2;
                break;
            }
            case 36:
                put(g, static_cast<TileType>(LOGIC_AND + pick(LOGIC_RS - LOGIC_AND + 1)), x, y);
                break;
            case 37:
                g.addSource(x, y);
                g.setSourceCargo(x, y, static_cast<CargoType>(pick(CARGO_COUNT)));
                g.at(x, y).sourceActive = true;
                break;
            case 38:
                g.addSink(x, y);
                break;
            default:
                g.placeOrRotateMixer(x, y);
                break;
            }
        }
    }
    // Cables and wires between random machine cells.
    for (int k = 0; k < 3 * static_cast<int>(cells.size()); ++k) {
        const auto& a = cells[static_cast<std::size_t>(pick(static_cast<int>(cells.size())))];
        const auto& b = cells[static_cast<std::size_t>(pick(static_cast<int>(cells.size())))];
        switch (k % 4) {
        case 0:
            g.togglePowerLink(a[0], a[1], b[0], b[1]);
            break;
        case 1:
            g.toggleDcLink(a[0], a[1], b[0], b[1]);
            break;
        case 2:
            g.toggleSignalLink(a[0], a[1], b[0], b[1], pick(2), 0);
            break;
        default:
            g.toggleSignalMeasureLink(a[0], a[1], b[0], b[1]);
            break;
        }
    }
    return g;
}

} // namespace RandomTickWorlds
