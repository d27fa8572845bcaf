/*
 * Keeps the entry and branch cells of a machine together when it is built, turned or removed. Both
 * cells store the same facing, so either can be found from the other by one step. Placement takes
 * two calls: planTwoCellPlacement makes the checks and fills a plan, and writeTwoCellPlacement
 * carries it out without repeating them, so the grid must not change in between.
 */
#include "TwoCellControl.h"

namespace {

struct Step {
    int dx;
    int dy;
};

// y grows towards S, so N is -1. A direction outside the four gives no offset.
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

// Offset from the entry to its branch cell.
Step branchOffset(Dir entryDir) {
    // An entry facing E at (4, 5) has its branch to the S, at (4, 6).
    return step(sideDir(entryDir));
}

} // namespace

bool planTwoCellPlacement(const ControlGrid& grid, int x, int y, TileType entryType, TileType branchType,
                          TwoCellPlacement& plan) {
    if (!grid.inGrid(x, y) || grid.at(x, y).bridgePart >= 0) return false;
    const bool fromBranch = grid.at(x, y).type == branchType;
    if (fromBranch) {
        // From here on x and y mean the entry: a branch at (4, 6) facing E leads back to (4, 5).
        const Step back = branchOffset(grid.at(x, y).dir);
        x -= back.dx;
        y -= back.dy;
        if (!grid.inGrid(x, y)) return false;
    }

    const Tile& entry = grid.at(x, y);
    const bool rotating = entry.type == entryType;
    // Starting from a branch, only a turn is possible; an empty cell where its entry should be is
    // not built on.
    if (!rotating && (fromBranch || entry.type != EMPTY)) return false;

    const Dir newDir = rotating ? sideDir(entry.dir) : E;
    // The old offset means something only for a turn, so the old branch cell is used only when
    // rotating is set.
    const Step oldOffset = branchOffset(entry.dir);
    const Step newOffset = branchOffset(newDir);
    TwoCellPlacement p;
    p.x = x;
    p.y = y;
    p.rotating = rotating;
    p.dir = newDir;
    p.branchX = x + newOffset.dx;
    p.branchY = y + newOffset.dy;
    p.oldBranchX = x + oldOffset.dx;
    p.oldBranchY = y + oldOffset.dy;
    if (!grid.inGrid(p.branchX, p.branchY) || grid.hasItem(x, y)) return false;
    if (rotating && grid.hasItem(p.oldBranchX, p.oldBranchY)) return false;
    // The ground under a bridge deck is EMPTY but still belongs to the bridge.
    const Tile& branch = grid.at(p.branchX, p.branchY);
    if (branch.type != EMPTY || branch.bridgePart >= 0) return false;
    // The caller's plan is written only on success; a refusal leaves it as it was.
    plan = p;
    return true;
}

Tile& writeTwoCellPlacement(ControlGrid& grid, const TwoCellPlacement& plan, TileType entryType, TileType branchType) {
    // As in removal: a sound map always has the old branch there; never clear a cell that is not ours.
    if (plan.rotating && grid.inGrid(plan.oldBranchX, plan.oldBranchY) &&
        grid.at(plan.oldBranchX, plan.oldBranchY).type == branchType) {
        grid.at(plan.oldBranchX, plan.oldBranchY) = Tile();
    }
    Tile& entry = grid.at(plan.x, plan.y);
    // A turn also starts from a blank entry, so settings to be kept must be copied before this
    // call and put back through the returned reference.
    entry = Tile();
    entry.type = entryType;
    entry.dir = plan.dir;
    Tile& branch = grid.at(plan.branchX, plan.branchY);
    branch = Tile();
    branch.type = branchType;
    branch.dir = plan.dir;
    return entry;
}

bool removeTwoCell(ControlGrid& grid, int x, int y, TileType entryType, TileType branchType) {
    if (!grid.inGrid(x, y)) return false;
    if (grid.at(x, y).type == branchType) {
        const Step back = branchOffset(grid.at(x, y).dir);
        x -= back.dx;
        y -= back.dy;
    }
    // The step back from a branch may have left the grid, so the bounds are checked again.
    if (!grid.inGrid(x, y) || grid.at(x, y).type != entryType) return false;

    // The facing has to be read before the tiles are reset, since it is the only way to the branch
    // cell.
    const Step offset = branchOffset(grid.at(x, y).dir);
    const int branchX = x + offset.dx;
    const int branchY = y + offset.dy;
    // A sound map always has the branch there; never clear a cell that is not ours.
    const bool hasBranch = grid.inGrid(branchX, branchY) && grid.at(branchX, branchY).type == branchType;
    grid.removeItemsAt(x, y);
    if (hasBranch) grid.removeItemsAt(branchX, branchY);
    grid.at(x, y) = Tile();
    if (hasBranch) grid.at(branchX, branchY) = Tile();
    return true;
}
