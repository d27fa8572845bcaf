#include "PowerPoleControl.h"

#include <utility>

bool PowerPoleControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.hasItem(x, y)) return false;
    const Tile& tile = grid.at(x, y);
    if (tile.bridgePart >= 0 || tile.type != EMPTY) return false;
    Tile fresh;
    fresh.type = POWER_POLE;
    grid.at(x, y) = std::move(fresh);
    return true;
}

bool PowerPoleControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).type != POWER_POLE) return false;
    // Cargo passes a pole's cell untouched, so its items stay where they are.
    grid.at(x, y) = Tile();
    return true;
}
