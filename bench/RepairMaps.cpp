/*
 * Builds a synthetic world on top of a default game by stamping machines over tiles and adding
 * resting items with hand-made waypoints. The chain, padding and seed items share one running
 * serial, which ends up in the source tile. Both public functions take their cells from the same
 * helper, so the reported seed cell matches the one used in the built world.
 */
#include "RepairMaps.h"

#include <vector>

namespace RepairMaps {

namespace {

constexpr int CHAIN_SHOP = 40 * GRID_W + 10;
constexpr int PADDING_SHOP = 40 * GRID_W + 20;
constexpr int TUNNEL_EXIT = 50 * GRID_W + 10;
constexpr int TUNNEL_ENTRY = 50 * GRID_W + 14;

// Cells for the chain's waypoints, in index order, leaving out the cells of the map's machines.
std::vector<int> chainCells(const Game& game, int count) {
    std::vector<int> cells;
    for (int index = 0; index < GRID_CELLS && static_cast<int>(cells.size()) < count; ++index) {
        if (game.tiles[static_cast<std::size_t>(index)].type != EMPTY) continue;
        // Needed for seedCell, which passes a fresh Game where these four tiles are not yet
        // stamped. Skipping them by index gives it the same list that chainedConflict gets after
        // stamping.
        if (index == CHAIN_SHOP || index == PADDING_SHOP || index == TUNNEL_EXIT || index == TUNNEL_ENTRY) continue;
        cells.push_back(index);
    }
    return cells;
}

Item& restingItem(Game& game, int cell, uint64_t serial) {
    Item& item = game.items.emplace_back(cell % GRID_W, cell / GRID_W, E, LOG);
    item.id.source = game.tiles[static_cast<std::size_t>(SRC_Y * GRID_W + SRC_X)].producerNumber;
    item.id.serial = serial;
    return item;
}

void addWaypoint(Item& item, int cell) {
    item.visualPath.push_back({cell % GRID_W, cell / GRID_W, 1.0f, E, false});
}

} // namespace

int seedCell(const ChainShape& shape) {
    return chainCells(Game(), shape.chain + 1).back();
}

Game chainedConflict(const ChainShape& shape) {
    Game game;
    for (const int cell : {CHAIN_SHOP, PADDING_SHOP}) {
        Tile& shop = game.tiles[static_cast<std::size_t>(cell)];
        shop = Tile();
        shop.type = SHOP;
        shop.dir = E;
    }
    Tile& exit = game.tiles[static_cast<std::size_t>(TUNNEL_EXIT)];
    exit = Tile();
    exit.type = TUNNEL_OUT;
    exit.dir = W;
    exit.tunnelPartnerX = TUNNEL_ENTRY % GRID_W;
    exit.tunnelPartnerY = TUNNEL_ENTRY / GRID_W;
    Tile& entry = game.tiles[static_cast<std::size_t>(TUNNEL_ENTRY)];
    entry = Tile();
    entry.type = TUNNEL_IN;
    entry.dir = W;
    entry.tunnelPartnerX = TUNNEL_EXIT % GRID_W;
    entry.tunnelPartnerY = TUNNEL_EXIT / GRID_W;

    // A chain of n items needs n + 1 free cells, since item k uses cells k and k + 1; the indexing
    // below relies on getting them all.
    const std::vector<int> cells = chainCells(game, shape.chain + 1);
    uint64_t serial = 0;
    for (int k = 0; k < shape.chain; ++k) {
        Item& item = restingItem(game, CHAIN_SHOP, ++serial);
        addWaypoint(item, cells[static_cast<std::size_t>(k)]);
        addWaypoint(item, cells[static_cast<std::size_t>(k + 1)]);
    }
    for (int k = 0; k < shape.padding; ++k) {
        Item& item = restingItem(game, PADDING_SHOP, ++serial);
        for (int w = 0; w < shape.waypoints; ++w) addWaypoint(item, PADDING_SHOP);
    }
    // Two pictures on the tunnel exit at one spot, heading for the same first waypoint: a merge conflict.
    for (int k = 0; k < 2; ++k) {
        Item& item = restingItem(game, CHAIN_SHOP, ++serial);
        item.visualX = static_cast<float>(TUNNEL_EXIT % GRID_W);
        item.visualY = static_cast<float>(TUNNEL_EXIT / GRID_W);
        // Unseeded, the second item heads for the chain's first cell instead, so the item count
        // stays equal while the shared waypoint disappears.
        addWaypoint(item, cells[static_cast<std::size_t>(shape.seeded || k == 0 ? shape.chain : 0)]);
    }
    // Raises the source's serial to the last one used, 9502 with the default shape (4000 + 5500 +
    // 2).
    game.tiles[static_cast<std::size_t>(SRC_Y * GRID_W + SRC_X)].producerSerial = serial;
    return game;
}

} // namespace RepairMaps
