// 5 V network: cables between supplies, sensors and logic controls, and the all-or-nothing distribution.

#include "game/Game.h"

#include "PowerSupplyControl.h"

#include <algorithm>

namespace {

int findRoot(std::vector<int>& parent, int i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

bool sameCable(const PowerConnection& c, int ax, int ay, int bx, int by) {
    return (c.ax == ax && c.ay == ay && c.bx == bx && c.by == by) ||
           (c.ax == bx && c.ay == by && c.bx == ax && c.by == ay);
}

} // namespace

bool Game::isDcConsumer(TileType type) {
    // The logic controls without a call: LOGIC_AND .. LOGIC_STEPPER and LOGIC_RS; POWER_SUPPLY (between them) is
    // no consumer.
    return type == SENSOR || (type >= LOGIC_AND && type <= LOGIC_STEPPER) || type == LOGIC_RS;
}

bool Game::isDcEndpoint(TileType type) {
    return type == POWER_SUPPLY || isDcConsumer(type);
}

bool Game::hasDcLink(int ax, int ay, int bx, int by) const {
    return std::any_of(dcConnections.begin(), dcConnections.end(),
                       [&](const PowerConnection& c) { return sameCable(c, ax, ay, bx, by); });
}

bool Game::toggleDcLink(int ax, int ay, int bx, int by) {
    if (!inGrid(ax, ay) || !inGrid(bx, by)) return false;
    if (ax == bx && ay == by) return false;
    if (!isDcEndpoint(at(ax, ay).type) || !isDcEndpoint(at(bx, by).type)) return false;

    const auto existing = std::find_if(dcConnections.begin(), dcConnections.end(),
                                       [&](const PowerConnection& c) { return sameCable(c, ax, ay, bx, by); });
    if (existing != dcConnections.end())
        dcConnections.erase(existing);
    else
        dcConnections.push_back(PowerConnection{ax, ay, bx, by, 0, 0});
    applySensorSignals(0.0f);
    return true;
}

void Game::distributeDcPower() {
    NetworkScratch& s = networkScratch;
    s.prepare();
    for (int i = 0; i < GRID_CELLS; ++i) s.parent[i] = i;
    std::fill(s.onCable.begin(), s.onCable.end(), uint8_t{0});
    for (const PowerConnection& c : dcConnections) {
        if (!inGrid(c.ax, c.ay) || !inGrid(c.bx, c.by)) continue;
        const int a = c.ay * GRID_W + c.ax;
        const int b = c.by * GRID_W + c.bx;
        s.onCable[a] = 1;
        s.onCable[b] = 1;
        const int ra = findRoot(s.parent, a);
        const int rb = findRoot(s.parent, b);
        if (ra != rb) s.parent[rb] = ra;
    }

    // Only cable ends share a network with other tiles; every other tile is a network of its own and is summed
    // in the pass over the map below. So the totals of shared networks come from the cable ends alone.
    std::fill(s.dcCapacity.begin(), s.dcCapacity.end(), 0);
    std::fill(s.dcDemand.begin(), s.dcDemand.end(), 0);
    auto capacityOf = [](const Tile& t) {
        return t.type == POWER_SUPPLY && t.electricPowered ? PowerSupplyControl::CAPACITY : 0;
    };
    auto demandOf = [](const Tile& t) { return isDcConsumer(t.type) ? 1 : 0; };
    for (const PowerConnection& c : dcConnections) {
        if (!inGrid(c.ax, c.ay) || !inGrid(c.bx, c.by)) continue;
        for (const int end : {c.ay * GRID_W + c.ax, c.by * GRID_W + c.bx}) {
            if (s.onCable[end] != 1) continue; // counted already
            s.onCable[end] = 2;
            const int r = s.root[end] = findRoot(s.parent, end);
            s.dcCapacity[r] += capacityOf(tiles[end]);
            s.dcDemand[r] += demandOf(tiles[end]);
        }
    }

    for (int i = 0; i < GRID_CELLS; ++i) {
        Tile& tile = tiles[i];
        int r = i;
        int capacity = 0;
        int demand = 0;
        if (s.onCable[i] != 0) {
            r = s.root[i];
            capacity = s.dcCapacity[r];
            demand = s.dcDemand[r];
        } else {
            capacity = capacityOf(tile);
            demand = demandOf(tile);
        }
        const bool hadPower = tile.dcPowered;
        const bool endpoint = isDcEndpoint(tile.type);
        tile.dcNetwork = endpoint ? r : -1;
        tile.dcCapacity = capacity;
        tile.dcDemand = demand;
        tile.dcPowered =
            endpoint && capacity > 0 && demand <= capacity && (tile.type != POWER_SUPPLY || tile.electricPowered);
        tile.dcRestoring = !hadPower && tile.dcPowered;
    }
}

bool Game::signalPowered(int x, int y) const {
    return inGrid(x, y) && at(x, y).dcPowered;
}
