/*
 * Puts a supply on an empty, item-free cell outside bridges, and on removal resets that cell to a
 * default tile.
 */
#include "PowerSupplyControl.h"

#include <utility>

bool PowerSupplyControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.hasItem(x, y)) return false;
    const Tile& tile = grid.at(x, y);
    if (tile.bridgePart >= 0 || tile.type != EMPTY) return false;
    Tile fresh;
    fresh.type = POWER_SUPPLY;
    grid.at(x, y) = std::move(fresh);
    return true;
}

bool PowerSupplyControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).type != POWER_SUPPLY) return false;
    // Unlike a power pole, the supply takes the cell's items with it.
    grid.removeItemsAt(x, y);
    grid.at(x, y) = Tile();
    return true;
}
