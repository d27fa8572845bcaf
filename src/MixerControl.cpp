/*
 * Places, turns and removes a two-cell joiner through the shared two-cell helpers, and carries its
 * weights and cycle position across a turn.
 */
#include "MixerControl.h"

#include "TwoCellControl.h"

bool MixerControl::accepts(const Tile& tile, Dir approach, CargoType) const {
    return (tile.type == MIXER_MAIN || tile.type == MIXER_BRANCH) && approach == tile.dir;
}

bool MixerControl::place(ControlGrid& grid, int x, int y) const {
    TwoCellPlacement plan;
    if (!planTwoCellPlacement(grid, x, y, MIXER_MAIN, MIXER_BRANCH, plan)) return false;
    // Weights and schedule carry over a turn; an empty cell holds the defaults.
    const Tile& old = grid.at(plan.x, plan.y);
    // Copied before writeTwoCellPlacement rewrites the cells, since old refers into the grid.
    const int mainWeight = old.mixerMainWeight;
    const int branchWeight = old.mixerBranchWeight;
    const int schedule = old.mixerSchedule;
    Tile& entry = writeTwoCellPlacement(grid, plan, MIXER_MAIN, MIXER_BRANCH);
    entry.mixerMainWeight = mainWeight;
    entry.mixerBranchWeight = branchWeight;
    const int cycle = mainWeight + branchWeight;
    // Keeps the position below the cycle length: with weights 2 and 1, a position of 5 becomes 2.
    entry.mixerSchedule = cycle > 0 ? schedule % cycle : 0;
    return true;
}

bool MixerControl::remove(ControlGrid& grid, int x, int y) const {
    return removeTwoCell(grid, x, y, MIXER_MAIN, MIXER_BRANCH);
}
