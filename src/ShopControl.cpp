#include "ShopControl.h"

#include <utility>

namespace {

// E -> S -> W -> N -> E; a shop facing N or without a side goes to E.
Dir nextShopSide(Dir dir) {
    switch (dir) {
    case E:
        return S;
    case S:
        return W;
    case W:
        return N;
    default:
        return E;
    }
}

} // namespace

bool ShopControl::accepts(const Tile& tile, Dir approach, CargoType cargo) const {
    if (tile.type != SHOP || approach == NONE || approach != oppositeDir(tile.dir)) return false;
    if (cargo < 0 || cargo >= CARGO_COUNT) return false;
    return (tile.shopAcceptMask & cargoBit(cargo)) != 0;
}

bool ShopControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y)) return false;
    Tile& tile = grid.at(x, y);
    if (tile.bridgePart >= 0) return false;
    if (tile.type != EMPTY) {
        if (tile.type != SHOP) return false;
        // Turning keeps the bought kinds, and cargo on the cell does not stand in the way.
        tile.dir = nextShopSide(tile.dir);
        return true;
    }
    if (grid.hasItem(x, y)) return false;
    Tile fresh;
    fresh.type = SHOP;
    fresh.dir = E;
    tile = std::move(fresh);
    return true;
}

bool ShopControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).type != SHOP) return false;
    grid.removeItemsAt(x, y);
    grid.at(x, y) = Tile();
    return true;
}
