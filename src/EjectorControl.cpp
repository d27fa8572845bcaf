#include "EjectorControl.h"

#include <utility>

bool EjectorControl::place(ControlGrid& grid, int x, int y) const {
    // A standing ejector is not turned here; the editing command turns it itself.
    if (!grid.inGrid(x, y) || grid.hasItem(x, y)) return false;
    Tile& tile = grid.at(x, y);
    if (tile.bridgePart >= 0 || tile.type != EMPTY) return false;
    Tile fresh;
    fresh.type = EJECTOR;
    fresh.dir = N;
    tile = std::move(fresh);
    return true;
}

bool EjectorControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).type != EJECTOR) return false;
    grid.removeItemsAt(x, y);
    grid.at(x, y) = Tile();
    return true;
}
