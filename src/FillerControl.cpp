#include "FillerControl.h"

#include <algorithm>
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

bool FillerControl::accepts(const Tile& tile, Dir approach, CargoType cargo) const {
    if (!tile.fillerAccept) return false;
    if (approach == NONE || approach == oppositeDir(tile.dir)) return false;
    if (cargo != EMPTY_BOTTLE) return false;
    return tile.fillerLoad <= CAPACITY - 1;
}

bool FillerControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y)) return false;
    if (grid.at(x, y).bridgePart >= 0) return false;
    // Checked before the type, so a filler with cargo on its cell is not turned either.
    if (grid.hasItem(x, y)) return false;
    Tile& tile = grid.at(x, y);
    if (tile.type == EMPTY) {
        Tile fresh;
        fresh.type = FILLER;
        fresh.dir = E;
        tile = std::move(fresh);
        return true;
    }
    if (tile.type == FILLER) {
        tile.dir = turnClockwise(tile.dir);
        return true;
    }
    return false;
}

bool FillerControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).type != FILLER) return false;
    grid.removeItemsAt(x, y);
    grid.at(x, y) = Tile();
    return true;
}

void FillerControl::enter(Tile& tile, CargoType, CargoTrace id) const {
    tile.fillerLoad += 1;
    tile.fillerWaiting += 1;
    tile.fillerWaitingIds.push_back(std::move(id));
}

void FillerControl::advance(Tile& tile, float dt) const {
    // Full bottles waiting to leave do not stop the filling: accepts bounds the bottles inside.
    while (dt > 0.0f && tile.fillerWaiting > 0) {
        const float remaining = std::max(0.0f, PROCESS_SECONDS - tile.fillerProgress);
        // A step whose sum rounds up to the full length finishes the cycle too: progress stays below it.
        const float reached = tile.fillerProgress + dt;
        if (dt < remaining && reached < PROCESS_SECONDS) {
            tile.fillerProgress = reached;
            break;
        }
        dt = dt < remaining ? 0.0f : dt - remaining;
        tile.fillerProgress = 0.0f;
        // The empty bottle's trace is not kept; the full bottle carries the filler's identity.
        tile.fillerReadyIds.push_back(newProductId(tile));
        if (!tile.fillerWaitingIds.empty()) tile.fillerWaitingIds.pop_front();
        tile.fillerWaiting -= 1;
        tile.fillerReady += 1;
    }
}

void FillerControl::release(Tile& tile) const {
    // A stray call with nothing ready must not drive the counts negative.
    if (tile.fillerReady <= 0) return;
    if (!tile.fillerReadyIds.empty()) tile.fillerReadyIds.pop_front();
    tile.fillerReady -= 1;
    tile.fillerLoad -= 1;
}

const FillerControl& fillerRules() {
    return static_cast<const FillerControl&>(controlFor(FILLER));
}
