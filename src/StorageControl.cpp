#include "StorageControl.h"

#include <utility>

namespace {

Dir turnClockwise(Dir dir) {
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

bool StorageControl::accepts(const Tile& tile, Dir approach, CargoType cargo) const {
    // A value outside the kinds has no bit of its own (and shifting by it is undefined).
    if (cargo < 0 || cargo >= CARGO_COUNT) return false;
    if ((tile.storageAcceptMask & cargoBit(cargo)) == 0) return false;
    if (approach == NONE || approach == oppositeDir(tile.dir)) return false;
    return static_cast<int>(tile.storageCargo.size()) <= CAPACITY - 1;
}

bool StorageControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y)) return false;
    if (grid.at(x, y).bridgePart >= 0) return false;
    // Checked before the type, so a storage with cargo on its cell is not turned either.
    if (grid.hasItem(x, y)) return false;
    Tile& tile = grid.at(x, y);
    if (tile.type == EMPTY) {
        Tile fresh;
        fresh.type = STORAGE;
        fresh.dir = E;
        tile = std::move(fresh);
        return true;
    }
    if (tile.type == STORAGE) {
        tile.dir = turnClockwise(tile.dir);
        return true;
    }
    return false;
}

bool StorageControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).type != STORAGE) return false;
    grid.removeItemsAt(x, y);
    grid.at(x, y) = Tile();
    return true;
}

void StorageControl::enter(Tile& tile, CargoType cargo, CargoTrace id) const {
    tile.storageCargo.push_back(cargo);
    tile.storageIds.push_back(std::move(id));
}

void StorageControl::release(Tile& tile) const {
    if (tile.storageCargo.empty()) return;
    tile.storageCargo.pop_front();
    if (!tile.storageIds.empty()) tile.storageIds.pop_front();
}
