#include "game/PictureRepair.h"

#include <cstddef>

std::vector<uint8_t> spreadPictureConflicts(const std::vector<Item>& items, std::vector<uint8_t>& conflict) {
    std::vector<uint8_t> marked(items.size(), 0);
    auto cellOf = [](int x, int y) { return static_cast<std::size_t>(y * GRID_W + x); };
    auto eligible = [](const Item& item) {
        return item.layer == 0 && !item.armAnimating && item.ejectorPhase == 0 && !item.visualPath.empty();
    };

    // The items waiting on each cell: one entry per waypoint, gathered by cell (counting sort).
    std::vector<uint32_t> first(conflict.size() + 1, 0);
    for (const Item& item : items) {
        if (!eligible(item)) continue;
        for (const Item::VisualWaypoint& point : item.visualPath) ++first[cellOf(point.x, point.y) + 1];
    }
    for (std::size_t c = 1; c < first.size(); ++c) first[c] += first[c - 1];
    std::vector<uint32_t> waiting(first.back());
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!eligible(items[i])) continue;
        for (const Item::VisualWaypoint& point : items[i].visualPath)
            waiting[fill[cellOf(point.x, point.y)]++] = static_cast<uint32_t>(i);
    }

    std::vector<uint32_t> worklist;
    for (std::size_t c = 0; c < conflict.size(); ++c) {
        if (conflict[c]) worklist.push_back(static_cast<uint32_t>(c));
    }
    auto addConflict = [&](std::size_t c) {
        if (conflict[c]) return;
        conflict[c] = 1;
        worklist.push_back(static_cast<uint32_t>(c));
    };
    while (!worklist.empty()) {
        const uint32_t cell = worklist.back();
        worklist.pop_back();
        for (uint32_t k = first[cell]; k < first[cell + 1]; ++k) {
            const uint32_t i = waiting[k];
            if (marked[i]) continue;
            marked[i] = 1;
            const Item& item = items[i];
            addConflict(cellOf(item.x, item.y));
            for (const Item::VisualWaypoint& point : item.visualPath) addConflict(cellOf(point.x, point.y));
        }
    }
    return marked;
}
