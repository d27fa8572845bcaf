#pragma once

// Worlds that load slowly when the map reader's picture repair spreads its conflicts pass by pass, for the
// benchmark and the repair tests.

#include "game/Game.h"

namespace RepairMaps {

struct ChainShape {
    int chain = 4000;    // items the conflict passes along, one more per pass of a pass-by-pass repair
    int padding = 5500;  // items that every pass looks at and none marks
    int waypoints = 100; // waypoints of each padding item, all on one cell
    bool seeded = true;  // false: the same items without the conflict that starts the spread
};

// The start map with two shops and a tunnel. Chain item k rests on the first shop with the path (A[k], A[k+1])
// over distinct cells A; two items drawn on the tunnel exit share the first waypoint A[chain] and so put it in
// conflict. The chain is listed in the order that lets a pass in list order mark only its last unmarked item.
// The padding items rest on the second shop with all waypoints on it.
Game chainedConflict(const ChainShape& shape = {});

// The cell the seed items put in conflict.
int seedCell(const ChainShape& shape);

} // namespace RepairMaps
