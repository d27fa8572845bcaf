#pragma once
// The spreading step of the map reader's picture repair: which items get their pictures snapped because their
// drawn path runs through a cell already in conflict.

#include "Control.h"

#include <cstdint>
#include <vector>

// `conflict` holds one flag per grid cell. An item not yet marked, on the ground, not swung by an arm and not
// pushed by an ejector, with a waypoint on a conflict cell is marked, and its own cell and every cell of its path
// become conflict cells, until nothing more changes. Returns one mark per item; `conflict` ends as the closure.
// Runs in time linear in cells, items and waypoints: every cell is taken from the worklist once.
std::vector<uint8_t> spreadPictureConflicts(const std::vector<Item>& items, std::vector<uint8_t>& conflict);
