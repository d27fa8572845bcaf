/*
 * Takes cargo into a two-cell distributor and places or removes its pair of cells. The shared
 * two-cell helpers find, write and clear the cells; what place adds is carrying the four mode
 * settings across the rewrite of the entry cell.
 */
#include "DistributorControl.h"

#include "TwoCellControl.h"

bool DistributorControl::accepts(const Tile& tile, Dir approach, CargoType) const {
    return tile.type == DISTRIBUTOR_IN && approach == tile.dir;
}

bool DistributorControl::place(ControlGrid& grid, int x, int y) const {
    TwoCellPlacement plan;
    if (!planTwoCellPlacement(grid, x, y, DISTRIBUTOR_IN, DISTRIBUTOR_BRANCH, plan)) return false;
    // The settings carry over a turn; an empty cell holds the defaults.
    const Tile& old = grid.at(plan.x, plan.y);
    // Copied by value before the write, since `old` refers to a grid cell that the write may
    // replace.
    const unsigned branchMask = old.distributorBranchMask;
    const bool smart = old.distributorSmart;
    const bool signalControlled = old.distributorSignalControlled;
    const bool signalHigh = old.distributorSignalHigh;
    Tile& entry = writeTwoCellPlacement(grid, plan, DISTRIBUTOR_IN, DISTRIBUTOR_BRANCH);
    entry.distributorBranchMask = branchMask;
    entry.distributorSmart = smart;
    entry.distributorSignalControlled = signalControlled;
    entry.distributorSignalHigh = signalHigh;
    return true;
}

bool DistributorControl::remove(ControlGrid& grid, int x, int y) const {
    return removeTwoCell(grid, x, y, DISTRIBUTOR_IN, DISTRIBUTOR_BRANCH);
}
