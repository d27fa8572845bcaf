#include "InjectionMolderControl.h"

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

bool hasWork(const Tile& tile) {
    return tile.injectionGranulate >= 2 && tile.injectionWater > 0 &&
           tile.injectionReady <= InjectionMolderControl::CAPACITY - 1;
}

} // namespace

bool InjectionMolderControl::accepts(const Tile& tile, Dir approach, CargoType cargo) const {
    // The switch and the power do not matter: a switched-off molder still fills up.
    if (approach == NONE || approach == oppositeDir(tile.dir)) return false;
    if (cargo != PLASTIC_GRANULATE) return false;
    return tile.injectionGranulate <= CAPACITY - 1;
}

bool InjectionMolderControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y)) return false;
    if (grid.at(x, y).bridgePart >= 0) return false;
    // Checked before the type, so a molder with cargo on its cell is not turned either.
    if (grid.hasItem(x, y)) return false;
    Tile& tile = grid.at(x, y);
    if (tile.type == EMPTY) {
        Tile fresh;
        fresh.type = INJECTION_MOLDER;
        fresh.dir = E;
        tile = std::move(fresh);
        return true;
    }
    if (tile.type == INJECTION_MOLDER) {
        tile.dir = turnClockwise(tile.dir);
        return true;
    }
    return false;
}

bool InjectionMolderControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).type != INJECTION_MOLDER) return false;
    grid.removeItemsAt(x, y);
    grid.at(x, y) = Tile();
    return true;
}

void InjectionMolderControl::enter(Tile& tile, CargoType cargo, CargoTrace trace) const {
    if (cargo != PLASTIC_GRANULATE) return;
    tile.injectionGranulate += 1;
    tile.injectionGranulateIds.push_back(std::move(trace));
}

bool InjectionMolderControl::receiveWater(Tile& tile, CargoTrace trace) const {
    if (tile.type != INJECTION_MOLDER || tile.injectionWater > CAPACITY - 1) return false;
    tile.injectionWater += 1;
    tile.injectionWaterIds.push_back(std::move(trace));
    return true;
}

void InjectionMolderControl::advance(Tile& tile, float dt) const {
    while (dt > 0.0f && hasWork(tile)) {
        const float remaining = std::max(0.0f, PROCESS_SECONDS - tile.injectionProgress);
        // A step whose sum rounds up to the full length finishes the cycle too: progress stays below it.
        const float reached = tile.injectionProgress + dt;
        if (dt < remaining && reached < PROCESS_SECONDS) {
            // Progress is kept when the molder stops; it goes on from here next time it works.
            tile.injectionProgress = reached;
            break;
        }
        dt = dt < remaining ? 0.0f : dt - remaining;
        tile.injectionProgress = 0.0f;

        // Ingredients in order: first granulate, second granulate, then the water.
        CargoTrace gear = newProductId(tile);
        for (int i = 0; i < 2; ++i) {
            if (tile.injectionGranulateIds.empty()) break;
            gear.append(tile.injectionGranulateIds.front());
            tile.injectionGranulateIds.pop_front();
        }
        if (!tile.injectionWaterIds.empty()) {
            gear.append(tile.injectionWaterIds.front());
            tile.injectionWaterIds.pop_front();
        }
        tile.injectionGranulate -= 2;
        tile.injectionWater -= 1;
        tile.injectionReady += 1;
        tile.injectionReadyIds.push_back(std::move(gear));
    }
}

void InjectionMolderControl::release(Tile& tile) const {
    // A stray call with nothing ready must not drive the count negative.
    if (tile.injectionReady <= 0) return;
    tile.injectionReady -= 1;
    if (!tile.injectionReadyIds.empty()) tile.injectionReadyIds.pop_front();
}

const InjectionMolderControl& injectionRules() {
    return static_cast<const InjectionMolderControl&>(controlFor(INJECTION_MOLDER));
}
