#include "BeltControl.h"

bool BeltControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y)) return false;
    const Tile& tile = grid.at(x, y);
    // The ground under a bridge's middle is taken down with the bridge, not here.
    if (tile.type != BELT || tile.bridgePart >= 0) return false;
    grid.removeItemsAt(x, y);
    grid.at(x, y) = Tile();
    return true;
}
