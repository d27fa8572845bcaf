#include "OvenControl.h"

#include <algorithm>
#include <utility>

namespace {

// The kiln's quarter turn clockwise. A kiln loaded without a facing turns to E, so placing on it
// always changes the map when it reports success.
Dir nextDirection(Dir dir) {
    switch (dir) {
    case N:
        return E;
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

bool ovenIsFull(const Tile& tile) {
    return tile.ovenReady > OvenControl::CAPACITY - 1;
}

} // namespace

bool OvenControl::accepts(const Tile& tile, Dir approach, CargoType cargo) const {
    if (approach == NONE || approach == oppositeDir(tile.dir)) return false;
    if (cargo != LOG && cargo != PLANKS) return false;
    if ((tile.ovenAcceptMask & cargoBit(cargo)) == 0) return false;
    const auto same = std::count(tile.ovenWaiting.begin(), tile.ovenWaiting.end(), cargo);
    return same <= CAPACITY - 1;
}

bool OvenControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y)) return false;
    if (grid.at(x, y).bridgePart >= 0) return false;
    // Checked before the type, so a kiln with cargo on its cell is not turned either.
    if (grid.hasItem(x, y)) return false;
    Tile& tile = grid.at(x, y);
    if (tile.type == EMPTY) {
        Tile fresh;
        fresh.type = OVEN;
        fresh.dir = E;
        tile = std::move(fresh);
        return true;
    }
    if (tile.type == OVEN) {
        tile.dir = nextDirection(tile.dir);
        return true;
    }
    return false;
}

bool OvenControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).type != OVEN) return false;
    grid.removeItemsAt(x, y);
    grid.at(x, y) = Tile();
    return true;
}

void OvenControl::enter(Tile& tile, CargoType cargo, CargoTrace id) const {
    tile.ovenLoad += 1;
    tile.ovenWaiting.push_back(cargo);
    tile.ovenWaitingIds.push_back(std::move(id));
}

void OvenControl::advance(Tile& tile, float dt) const {
    if (tile.ovenWaiting.empty() || ovenIsFull(tile)) return;
    // A negative or NaN frame time must not wind the progress back.
    if (!(dt > 0.0f)) return;
    tile.ovenProgress += dt;
    while (tile.ovenProgress >= PROCESS_SECONDS && !tile.ovenWaiting.empty() && !ovenIsFull(tile)) {
        tile.ovenProgress -= PROCESS_SECONDS;
        // Logs and planks both give one charcoal; the input's trace is not carried over.
        tile.ovenWaiting.pop_front();
        tile.ovenReadyIds.push_back(newProductId(tile));
        if (!tile.ovenWaitingIds.empty()) tile.ovenWaitingIds.pop_front();
        tile.ovenReady += 1;
    }
    // Time left over when the kiln runs dry or fills up is lost.
    if (tile.ovenWaiting.empty() || ovenIsFull(tile)) tile.ovenProgress = 0.0f;
}

void OvenControl::release(Tile& tile) const {
    // A stray call with nothing ready must not drive the counts negative.
    if (tile.ovenReady <= 0) return;
    if (!tile.ovenReadyIds.empty()) tile.ovenReadyIds.pop_front();
    tile.ovenReady -= 1;
    tile.ovenLoad -= 1;
}

const OvenControl& ovenRules() {
    return static_cast<const OvenControl&>(controlFor(OVEN));
}
