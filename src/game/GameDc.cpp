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

namespace {

bool cableInGrid(const PowerConnection& c) {
    return c.ax >= 0 && c.ax < GRID_W && c.ay >= 0 && c.ay < GRID_H && c.bx >= 0 && c.bx < GRID_W && c.by >= 0 &&
           c.by < GRID_H;
}

int capacityOf(const Tile& t) {
    return t.type == POWER_SUPPLY && t.electricPowered ? PowerSupplyControl::CAPACITY : 0;
}

int demandOf(const Tile& t) {
    return Game::isDcConsumer(t.type) ? 1 : 0;
}

// Brings s.dcEnds to the distinct cable ends of the in-grid 5 V cables with the root union-find gives each of them
// for cables joined in list order. The roots depend on the cable list alone, so the table worked out for the same
// list (compared in full, once per tick while the tick holds its cells) is the same table and is kept.
void keepDcEnds(Game& game) {
    Game::NetworkScratch& s = game.networkScratch;
    Game::HeldCells& held = game.heldCells;
    if (s.dcEndsKept && held.usable() && held.dcEndsChecked) return;
    held.dcEndsChecked = held.usable();
    if (s.keepDcEnds && s.dcEndsKept && s.dcEndCables == game.dcConnections) return;
    for (const PowerConnection& c : game.dcConnections) {
        if (!cableInGrid(c)) continue;
        const int ra = findRoot(s.parent, c.ay * GRID_W + c.ax);
        const int rb = findRoot(s.parent, c.by * GRID_W + c.bx);
        if (ra != rb) s.parent[static_cast<std::size_t>(rb)] = ra;
    }
    s.dcEnds.clear();
    for (const PowerConnection& c : game.dcConnections) {
        if (!cableInGrid(c)) continue;
        for (const int end : {c.ay * GRID_W + c.ax, c.by * GRID_W + c.bx}) {
            if (s.mark[static_cast<std::size_t>(end)] != 0) continue; // listed already
            s.mark[static_cast<std::size_t>(end)] = 1;
            s.dcEnds.push_back({end, findRoot(s.parent, end)});
        }
    }
    for (const auto& [end, root] : s.dcEnds) {
        s.mark[static_cast<std::size_t>(end)] = 0;
        s.parent[static_cast<std::size_t>(end)] = end;
    }
    s.dcEndsKept = s.keepDcEnds;
    if (s.keepDcEnds) s.dcEndCables = game.dcConnections;
}

// The 5 V state of the cells in s.dcCells (endpoints and cable ends). Expects every cable end marked in s.onCable;
// leaves the scratch clean.
void distributeCells(Game& game) {
    Game::NetworkScratch& s = game.networkScratch;
    std::vector<Tile>& tiles = game.tiles;
    keepDcEnds(game);

    // Only cable ends share a network with other tiles; every other tile is a network of its own. So the totals of
    // shared networks come from the cable ends alone.
    for (const auto& [end, root] : s.dcEnds) {
        s.root[static_cast<std::size_t>(end)] = root;
        s.dcCapacity[static_cast<std::size_t>(root)] += capacityOf(tiles[static_cast<std::size_t>(end)]);
        s.dcDemand[static_cast<std::size_t>(root)] += demandOf(tiles[static_cast<std::size_t>(end)]);
    }

    for (const int i : s.dcCells) {
        Tile& tile = tiles[static_cast<std::size_t>(i)];
        int r = i;
        int capacity = 0;
        int demand = 0;
        if (s.onCable[static_cast<std::size_t>(i)] != 0) {
            r = s.root[static_cast<std::size_t>(i)];
            capacity = s.dcCapacity[static_cast<std::size_t>(r)];
            demand = s.dcDemand[static_cast<std::size_t>(r)];
        } else {
            capacity = capacityOf(tile);
            demand = demandOf(tile);
        }
        const bool hadPower = tile.dcPowered;
        const bool endpoint = Game::isDcEndpoint(tile.type);
        tile.dcNetwork = endpoint ? r : -1;
        tile.dcCapacity = capacity;
        tile.dcDemand = demand;
        tile.dcPowered =
            endpoint && capacity > 0 && demand <= capacity && (tile.type != POWER_SUPPLY || tile.electricPowered);
        tile.dcRestoring = !hadPower && tile.dcPowered;
    }

    for (const auto& [end, root] : s.dcEnds) {
        s.onCable[static_cast<std::size_t>(end)] = 0;
        s.dcCapacity[static_cast<std::size_t>(root)] = 0;
        s.dcDemand[static_cast<std::size_t>(root)] = 0;
    }
}

} // namespace

void Game::distributeDcPower() {
    NetworkScratch& s = networkScratch;
    s.makeClean();
    for (const PowerConnection& c : dcConnections) {
        if (!cableInGrid(c)) continue;
        s.onCable[static_cast<std::size_t>(c.ay * GRID_W + c.ax)] = 1;
        s.onCable[static_cast<std::size_t>(c.by * GRID_W + c.bx)] = 1;
    }
    s.dcCells.clear();
    for (int i = 0; i < GRID_CELLS; ++i) {
        Tile& tile = tiles[static_cast<std::size_t>(i)];
        if (isDcEndpoint(tile.type) || s.onCable[static_cast<std::size_t>(i)] != 0) {
            s.dcCells.push_back(i);
        } else {
            clearDcState(tile);
        }
    }
    distributeCells(*this);
}

void Game::distributeCollectedDcPower() {
    distributeCells(*this);
}

bool Game::signalPowered(int x, int y) const {
    return inGrid(x, y) && at(x, y).dcPowered;
}
