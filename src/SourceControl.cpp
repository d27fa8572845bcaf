#include "SourceControl.h"

#include <climits>
#include <utility>

bool SourceControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y)) return false;
    Tile& tile = grid.at(x, y);
    if (tile.bridgePart >= 0) return false;
    if (tile.type != EMPTY) {
        if (tile.type != SOURCE) return false;
        // Turning keeps everything but the facing, and cargo on the cell does not stand in the way.
        tile.dir = (tile.dir == E || tile.dir == S || tile.dir == W) ? sideDir(tile.dir) : E;
        return true;
    }
    if (grid.hasItem(x, y)) return false;
    Tile fresh;
    fresh.type = SOURCE;
    fresh.dir = E;
    tile = std::move(fresh);
    return true;
}

bool SourceControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).type != SOURCE) return false;
    grid.removeItemsAt(x, y);
    grid.at(x, y) = Tile();
    return true;
}

bool SourceControl::canSpawn(const Tile& tile) const {
    return tile.sourceActive;
}

void SourceControl::recordSpawn(Tile& tile) const {
    // A count that wrapped negative would make the saved map unreadable, so it stops at the largest int.
    if (tile.cargo >= 0 && tile.cargo < CARGO_COUNT) {
        int& count = tile.sourceCounts[static_cast<std::size_t>(tile.cargo)];
        if (count < INT_MAX) ++count;
    }
    ++tile.producerSerial;
}

void SourceControl::setCargo(Tile& tile, CargoType cargo) const {
    tile.cargo = cargo;
}

void SourceControl::toggle(Tile& tile) const {
    tile.sourceActive = !tile.sourceActive;
}

const SourceControl& sourceRules() {
    return static_cast<const SourceControl&>(controlFor(SOURCE));
}
