/*
 * Flood-fills picture conflicts over the grid. An index from each cell to the items whose paths
 * touch it is built first, then a worklist of conflict cells marks those items, and their cells
 * join the worklist in turn. The caller's flags double as the visited set, so `conflict` is both
 * input and result.
 */
#include "game/PictureRepair.h"

#include <cstddef>

std::vector<uint8_t> spreadPictureConflicts(const std::vector<Item>& items, std::vector<uint8_t>& conflict) {
    std::vector<uint8_t> marked(items.size(), 0);
    auto cellOf = [](int x, int y) { return static_cast<std::size_t>(y * GRID_W + x); };
    auto eligible = [](const Item& item) {
        return item.layer == 0 && !item.armAnimating && item.ejectorPhase == 0 && !item.visualPath.empty();
    };

    // The items waiting on each cell, gathered by cell (counting sort): one entry per run of waypoints on one cell.
    auto forEachRun = [&](const Item& item, auto&& visit) {
        // One past the last cell, so the first waypoint of a path on the grid starts a run.
        std::size_t previous = conflict.size();
        for (const Item::VisualWaypoint& point : item.visualPath) {
            const std::size_t cell = cellOf(point.x, point.y);
            if (cell != previous) visit(cell);
            previous = cell;
        }
    };
    std::vector<uint32_t> first(conflict.size() + 1, 0);
    for (const Item& item : items) {
        // Counted one slot late, so that after the prefix sum first[c] and first[c + 1] bound the
        // range of cell c: counts 2, 0, 1 become 0, 2, 2, 3.
        if (eligible(item)) forEachRun(item, [&](std::size_t cell) { ++first[cell + 1]; });
    }
    for (std::size_t c = 1; c < first.size(); ++c) first[c] += first[c - 1];
    std::vector<uint32_t> waiting(first.back());
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (eligible(items[i]))
            forEachRun(items[i], [&](std::size_t cell) { waiting[fill[cell]++] = static_cast<uint32_t>(i); });
    }

    std::vector<uint32_t> worklist;
    for (std::size_t c = 0; c < conflict.size(); ++c) {
        if (conflict[c]) worklist.push_back(static_cast<uint32_t>(c));
    }
    auto addConflict = [&](std::size_t c) {
        // Flagged before it is pushed, so a cell enters the worklist once.
        if (conflict[c]) return;
        conflict[c] = 1;
        worklist.push_back(static_cast<uint32_t>(c));
    };
    while (!worklist.empty()) {
        const uint32_t cell = worklist.back();
        worklist.pop_back();
        for (uint32_t k = first[cell]; k < first[cell + 1]; ++k) {
            const uint32_t i = waiting[k];
            // A path over several conflict cells lists its item at each of them.
            if (marked[i]) continue;
            marked[i] = 1;
            const Item& item = items[i];
            addConflict(cellOf(item.x, item.y));
            for (const Item::VisualWaypoint& point : item.visualPath) addConflict(cellOf(point.x, point.y));
        }
    }
    return marked;
}
