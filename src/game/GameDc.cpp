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
    return type == SENSOR || isLogicControl(type);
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
    for (const PowerConnection& c : dcConnections) {
        if (!inGrid(c.ax, c.ay) || !inGrid(c.bx, c.by)) continue;
        const int ra = findRoot(s.parent, c.ay * GRID_W + c.ax);
        const int rb = findRoot(s.parent, c.by * GRID_W + c.bx);
        if (ra != rb) s.parent[rb] = ra;
    }

    std::fill(s.dcCapacity.begin(), s.dcCapacity.end(), 0);
    std::fill(s.dcDemand.begin(), s.dcDemand.end(), 0);
    for (int i = 0; i < GRID_CELLS; ++i) {
        const Tile& tile = tiles[i];
        const int r = s.root[i] = findRoot(s.parent, i);
        if (tile.type == POWER_SUPPLY && tile.electricPowered) s.dcCapacity[r] += PowerSupplyControl::CAPACITY;
        if (isDcConsumer(tile.type)) ++s.dcDemand[r];
    }

    for (int i = 0; i < GRID_CELLS; ++i) {
        Tile& tile = tiles[i];
        const int r = s.root[i];
        const bool hadPower = tile.dcPowered;
        const bool endpoint = isDcEndpoint(tile.type);
        tile.dcNetwork = endpoint ? r : -1;
        tile.dcCapacity = s.dcCapacity[r];
        tile.dcDemand = s.dcDemand[r];
        tile.dcPowered = endpoint && s.dcCapacity[r] > 0 && s.dcDemand[r] <= s.dcCapacity[r] &&
                         (tile.type != POWER_SUPPLY || tile.electricPowered);
        tile.dcRestoring = !hadPower && tile.dcPowered;
    }
}

bool Game::signalPowered(int x, int y) const {
    return inGrid(x, y) && at(x, y).dcPowered;
}
