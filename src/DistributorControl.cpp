#include "DistributorControl.h"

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

bool DistributorControl::accepts(const Tile& tile, Dir approach, CargoType) const {
    return tile.type == DISTRIBUTOR_IN && approach == tile.dir;
}

bool DistributorControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).bridgePart >= 0) return false;
    const bool fromBranch = grid.at(x, y).type == DISTRIBUTOR_BRANCH;
    if (fromBranch) {
        const Step back = step(side(grid.at(x, y).dir));
        x -= back.dx;
        y -= back.dy;
        if (!grid.inGrid(x, y)) return false;
    }

    const Tile& entry = grid.at(x, y);
    const bool rotating = entry.type == DISTRIBUTOR_IN;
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

    const unsigned branchMask = entry.distributorBranchMask;
    const bool smart = entry.distributorSmart;
    const bool signalControlled = entry.distributorSignalControlled;
    const bool signalHigh = entry.distributorSignalHigh;

    // As in remove: a sound map always has the old branch there; never clear a cell that is not ours.
    if (rotating && grid.inGrid(oldBranchX, oldBranchY) && grid.at(oldBranchX, oldBranchY).type == DISTRIBUTOR_BRANCH) {
        grid.at(oldBranchX, oldBranchY) = Tile();
    }
    Tile& newEntry = grid.at(x, y);
    newEntry = Tile();
    newEntry.type = DISTRIBUTOR_IN;
    newEntry.dir = newDir;
    newEntry.distributorBranchMask = branchMask;
    newEntry.distributorSmart = smart;
    newEntry.distributorSignalControlled = signalControlled;
    newEntry.distributorSignalHigh = signalHigh;
    Tile& newBranch = grid.at(branchX, branchY);
    newBranch = Tile();
    newBranch.type = DISTRIBUTOR_BRANCH;
    newBranch.dir = newDir;
    return true;
}

bool DistributorControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y)) return false;
    if (grid.at(x, y).type == DISTRIBUTOR_BRANCH) {
        const Step back = step(side(grid.at(x, y).dir));
        x -= back.dx;
        y -= back.dy;
    }
    if (!grid.inGrid(x, y) || grid.at(x, y).type != DISTRIBUTOR_IN) return false;

    const Step offset = step(side(grid.at(x, y).dir));
    const int branchX = x + offset.dx;
    const int branchY = y + offset.dy;
    // A sound map always has the branch there; never clear a cell that is not ours.
    const bool hasBranch = grid.inGrid(branchX, branchY) && grid.at(branchX, branchY).type == DISTRIBUTOR_BRANCH;
    grid.removeItemsAt(x, y);
    if (hasBranch) grid.removeItemsAt(branchX, branchY);
    grid.at(x, y) = Tile();
    if (hasBranch) grid.at(branchX, branchY) = Tile();
    return true;
}
