#include "MixerControl.h"

namespace {

struct Step {
    int dx;
    int dy;
};

Dir side(Dir dir) {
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
        return NONE;
    }
}

Step step(Dir dir) {
    switch (dir) {
    case N:
        return {0, -1};
    case E:
        return {1, 0};
    case S:
        return {0, 1};
    case W:
        return {-1, 0};
    default:
        return {0, 0};
    }
}

} // namespace

bool MixerControl::accepts(const Tile& tile, Dir approach, CargoType) const {
    return (tile.type == MIXER_MAIN || tile.type == MIXER_BRANCH) && approach == tile.dir;
}

bool MixerControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).bridgePart >= 0) return false;
    const bool fromBranch = grid.at(x, y).type == MIXER_BRANCH;
    if (fromBranch) {
        const Step back = step(side(grid.at(x, y).dir));
        x -= back.dx;
        y -= back.dy;
        if (!grid.inGrid(x, y)) return false;
    }

    const Tile& entry = grid.at(x, y);
    const bool rotating = entry.type == MIXER_MAIN;
    if (!rotating && (fromBranch || entry.type != EMPTY)) return false;

    const Dir newDir = rotating ? side(entry.dir) : E;
    const Step oldOffset = step(side(entry.dir));
    const Step newOffset = step(side(newDir));
    const int branchX = x + newOffset.dx;
    const int branchY = y + newOffset.dy;
    const int oldBranchX = x + oldOffset.dx;
    const int oldBranchY = y + oldOffset.dy;
    if (!grid.inGrid(branchX, branchY) || grid.hasItem(x, y)) return false;
    if (rotating && grid.hasItem(oldBranchX, oldBranchY)) return false;
    // The ground under a bridge deck is EMPTY but still belongs to the bridge.
    const Tile& branch = grid.at(branchX, branchY);
    if (branch.type != EMPTY || branch.bridgePart >= 0) return false;

    const int mainWeight = entry.mixerMainWeight;
    const int branchWeight = entry.mixerBranchWeight;
    const int schedule = entry.mixerSchedule;

    // As in remove: a sound map always has the old branch there; never clear a cell that is not ours.
    if (rotating && grid.inGrid(oldBranchX, oldBranchY) && grid.at(oldBranchX, oldBranchY).type == MIXER_BRANCH) {
        grid.at(oldBranchX, oldBranchY) = Tile();
    }
    Tile& newEntry = grid.at(x, y);
    newEntry = Tile();
    newEntry.type = MIXER_MAIN;
    newEntry.dir = newDir;
    newEntry.mixerMainWeight = mainWeight;
    newEntry.mixerBranchWeight = branchWeight;
    const int cycle = mainWeight + branchWeight;
    newEntry.mixerSchedule = cycle > 0 ? schedule % cycle : 0;
    Tile& newBranch = grid.at(branchX, branchY);
    newBranch = Tile();
    newBranch.type = MIXER_BRANCH;
    newBranch.dir = newDir;
    return true;
}

bool MixerControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y)) return false;
    if (grid.at(x, y).type == MIXER_BRANCH) {
        const Step back = step(side(grid.at(x, y).dir));
        x -= back.dx;
        y -= back.dy;
    }
    if (!grid.inGrid(x, y) || grid.at(x, y).type != MIXER_MAIN) return false;

    const Step offset = step(side(grid.at(x, y).dir));
    const int branchX = x + offset.dx;
    const int branchY = y + offset.dy;
    // A sound map always has the branch there; never clear a cell that is not ours.
    const bool hasBranch = grid.inGrid(branchX, branchY) && grid.at(branchX, branchY).type == MIXER_BRANCH;
    grid.removeItemsAt(x, y);
    if (hasBranch) grid.removeItemsAt(branchX, branchY);
    grid.at(x, y) = Tile();
    if (hasBranch) grid.at(branchX, branchY) = Tile();
    return true;
}
