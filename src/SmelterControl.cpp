/*
 * Runs the smelter on the fields of its Tile. Arriving coal goes to a counter and other cargo to a
 * waiting queue; advance spends time and coal to turn waiting entries into ready products, and
 * release drops the front product once it is taken. smelterLoad follows all units inside: coal,
 * waiting entries, ingots in hand and ready products. Each cargo queue has a queue of traces
 * beside it, and both must be changed together at the same position.
 */
#include "SmelterControl.h"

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

// Whether the waiting entry may be worked on now: its product must have room.
bool canSmelt(const SmelterControl& rules, const Tile& tile, CargoType cargo) {
    // With 9 iron ingots inside one more may be made; with 10 the ore waits until the number
    // falls.
    if (cargo == IRON_ORE) return rules.cargoCount(tile, IRON_INGOT) <= SmelterControl::CAPACITY - 1;
    // The first two ingots of a set yield no product, so only the third, taken when the count is
    // 2, needs room for steel.
    return tile.smelterIngotCount <= 1 || rules.cargoCount(tile, STEEL_INGOT) <= SmelterControl::CAPACITY - 1;
}

} // namespace

int SmelterControl::cargoCount(const Tile& tile, CargoType cargo) const {
    if (cargo == COAL) return tile.smelterCoalCount;
    // Finished products count as well as waiting entries, so the smelter's own iron ingots use up
    // the room for delivered ones: 4 waiting, 3 ready and 2 in hand make 9, and one more fits.
    int count = static_cast<int>(std::count(tile.smelterWaiting.begin(), tile.smelterWaiting.end(), cargo) +
                                 std::count(tile.smelterReady.begin(), tile.smelterReady.end(), cargo));
    if (cargo == IRON_INGOT) count += tile.smelterIngotCount;
    return count;
}

bool SmelterControl::accepts(const Tile& tile, Dir approach, CargoType cargo) const {
    // Cargo travelling against the facing is refused: a smelter facing E takes nothing that moves
    // W, but is open from the other three sides.
    if (approach == NONE || approach == oppositeDir(tile.dir)) return false;
    // A value outside the kinds has no bit of its own (and shifting by it is undefined).
    if (cargo < 0 || cargo >= CARGO_COUNT) return false;
    if ((tile.smelterAcceptMask & cargoBit(cargo)) == 0) return false;
    // A set bit in the mask is not enough, because the smelter has no use for other kinds.
    if (cargo != COAL && cargo != IRON_ORE && cargo != IRON_INGOT) return false;
    // The limit holds for each kind separately, so 10 coal and 10 ore fit together.
    return cargoCount(tile, cargo) <= CAPACITY - 1;
}

bool SmelterControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y)) return false;
    if (grid.at(x, y).bridgePart >= 0) return false;
    // Checked before the type, so a smelter with cargo on its cell is not turned either.
    if (grid.hasItem(x, y)) return false;
    Tile& tile = grid.at(x, y);
    if (tile.type == EMPTY) {
        Tile fresh;
        fresh.type = SMELTER;
        fresh.dir = E;
        tile = std::move(fresh);
        return true;
    }
    if (tile.type == SMELTER) {
        tile.dir = turnClockwise(tile.dir);
        return true;
    }
    return false;
}

bool SmelterControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).type != SMELTER) return false;
    grid.removeItemsAt(x, y);
    // The stock inside lives in the tile's own fields, so the reset drops it too.
    grid.at(x, y) = Tile();
    return true;
}

// Checks neither kind nor room; accepts is where both are decided, so it has to be asked first.
void SmelterControl::enter(Tile& tile, CargoType cargo, CargoTrace id) const {
    tile.smelterLoad += 1;
    if (cargo == COAL) {
        tile.smelterCoalCount += 1;
        tile.smelterCoalIds.push_back(std::move(id));
        return;
    }
    tile.smelterWaiting.push_back(cargo);
    tile.smelterWaitingIds.push_back(std::move(id));
}

void SmelterControl::advance(Tile& tile, float dt) const {
    // Without coal the progress already made is kept, and work resumes from there.
    if (tile.smelterWaiting.empty() || tile.smelterCoalCount <= 0) return;
    // One long step can finish several cycles. With three ores, three coal and no progress, a dt
    // of 12 makes two ingots and leaves 2 seconds of progress on the third ore.
    while (dt > 0.0f && tile.smelterCoalCount > 0) {
        // Picked anew each pass: a blocked entry is passed over and the time spent carries over.
        size_t index = 0;
        while (index < tile.smelterWaiting.size() && !canSmelt(*this, tile, tile.smelterWaiting[index])) ++index;
        if (index == tile.smelterWaiting.size()) break;

        const float remaining = std::max(0.0f, PROCESS_SECONDS - tile.smelterProgress);
        // A step whose sum rounds up to the full length finishes the cycle too: progress stays below it.
        const float reached = tile.smelterProgress + dt;
        if (dt < remaining && reached < PROCESS_SECONDS) {
            tile.smelterProgress = reached;
            break;
        }
        // When rounding alone finished the cycle, dt is below remaining and the subtraction would
        // go negative, so no time is left over.
        dt = dt < remaining ? 0.0f : dt - remaining;
        tile.smelterProgress = 0.0f;

        const CargoType picked = tile.smelterWaiting[index];
        // The trace queue may be shorter than the cargo queue, and erasing past its end would be
        // undefined.
        if (tile.smelterWaitingIds.size() > index) {
            tile.smelterWaitingIds.erase(tile.smelterWaitingIds.begin() + static_cast<std::ptrdiff_t>(index));
        }
        if (picked == IRON_INGOT) tile.smelterFirstIngotId = CargoTrace();
        tile.smelterWaiting.erase(tile.smelterWaiting.begin() + static_cast<std::ptrdiff_t>(index));

        if (picked == IRON_ORE) {
            tile.smelterCoalCount -= 1;
            // One ore and one coal go and one ingot comes, so the load falls by one.
            tile.smelterLoad -= 1;
            tile.smelterReady.push_back(IRON_INGOT);
            if (!tile.smelterCoalIds.empty()) tile.smelterCoalIds.pop_front();
            tile.smelterReadyIds.push_back(newProductId(tile));
            continue;
        }
        // An ingot taken in hand costs time but no coal yet. It still counts in smelterLoad, which
        // changes only when the set is complete.
        tile.smelterIngotCount += 1;
        if (tile.smelterIngotCount == 3) {
            tile.smelterIngotCount = 0;
            tile.smelterCoalCount -= 1;
            // Three ingots and one coal go and one steel ingot comes: 4 - 1 = 3.
            tile.smelterLoad -= 3;
            tile.smelterReady.push_back(STEEL_INGOT);
            if (!tile.smelterCoalIds.empty()) tile.smelterCoalIds.pop_front();
            tile.smelterReadyIds.push_back(newProductId(tile));
            tile.smelterFirstIngotId = CargoTrace();
        }
    }
    if (tile.smelterWaiting.empty()) tile.smelterProgress = 0.0f;
}

void SmelterControl::release(Tile& tile) const {
    // A stray call with nothing ready must not corrupt the counts.
    if (tile.smelterReady.empty()) return;
    tile.smelterReady.pop_front();
    if (!tile.smelterReadyIds.empty()) tile.smelterReadyIds.pop_front();
    tile.smelterLoad -= 1;
}

const SmelterControl& smelterRules() {
    // The cast is unchecked and relies on controlFor returning a SmelterControl for SMELTER.
    return static_cast<const SmelterControl&>(controlFor(SMELTER));
}
