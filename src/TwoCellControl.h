#pragma once
// Placement and removal shared by the two-cell machines (distributor, mixer): an entry cell and a branch
// cell that lies clockwise of the entry's facing. Either cell names the machine.

#include "Control.h"

struct TwoCellPlacement {
    int x = 0; // entry cell
    int y = 0;
    bool rotating = false; // a machine of this kind stands there and is turned a quarter clockwise
    Dir dir = E;           // facing after the placement
    int branchX = 0;
    int branchY = 0;
    int oldBranchX = 0; // branch cell before a turn
    int oldBranchY = 0;
};

// Decides a place-or-turn at (x, y) without writing anything; false when it must be refused.
bool planTwoCellPlacement(const ControlGrid& grid, int x, int y, TileType entryType, TileType branchType,
                          TwoCellPlacement& plan);

// Carries out a plan: clears the old branch cell (only when it really is this machine's), writes fresh entry
// and branch tiles with type and facing, and returns the entry for the kind's own settings.
Tile& writeTwoCellPlacement(ControlGrid& grid, const TwoCellPlacement& plan, TileType entryType, TileType branchType);

// Removes the machine at either of its cells with the items on them; false when none stands there.
bool removeTwoCell(ControlGrid& grid, int x, int y, TileType entryType, TileType branchType);
