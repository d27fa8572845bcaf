// The transport step's item indexes: the drawn-position index files every item under the grid cell nearest its drawn
// position (clamped to the grid), and a waypoint index built again over other items clears only the cells its last
// build used. Both must list exactly what a fresh build of the plain rules lists.

#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

int plainNearestCell(float v, int size) {
    return std::clamp(static_cast<int>(std::floor(v + 0.5f)), 0, size - 1);
}

// The cell each item is filed under, from the index's lists.
std::vector<int> filedCells(const Game::TransportScratch& s, std::size_t items) {
    std::vector<int> cells(items, -2);
    for (int cell = 0; cell < GRID_CELLS; ++cell) {
        for (int j = s.visualHead[static_cast<std::size_t>(cell)]; j >= 0;
             j = s.visualNext[static_cast<std::size_t>(j)])
            cells[static_cast<std::size_t>(j)] = cell;
    }
    return cells;
}

TEST(TransportIndexes, DrawnPositionsAreFiledUnderTheirNearestCell) {
    const float inf = std::numeric_limits<float>::infinity();
    // Around the halves, the grid's edges and the float's own limits.
    std::vector<float> values = {-inf,  -1e30f,      -2.5f,         -0.5f,      -0.49999997f, -0.0f,
                                 0.0f,  0.49999997f, 0.5f,          0.5000001f, 1.4999999f,   1.5f,
                                 58.5f, 59.4999962f, 59.5f,         78.5f,      79.4999924f,  79.5f,
                                 80.5f, 1e9f,        2147483648.0f, 1e30f,      inf,          std::nanf("")};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> spread(-3.0f, 83.0f);
    for (int k = 0; k < 400; ++k) values.push_back(spread(rng));
    Game g;
    g.items.clear();
    for (std::size_t i = 0; i < values.size(); ++i) {
        Item item{1, 1, E, LOG};
        item.visualX = values[i];
        item.visualY = values[(i * 7 + 3) % values.size()];
        g.items.push_back(item);
    }
    Game::TransportScratch& s = g.transportScratch;
    s.prepare(g.items.size());
    s.buildVisualIndex(g.items);
    const std::vector<int> cells = filedCells(s, g.items.size());
    for (std::size_t i = 0; i < g.items.size(); ++i) {
        const Item& item = g.items[i];
        const int expected = plainNearestCell(item.visualY, GRID_H) * GRID_W + plainNearestCell(item.visualX, GRID_W);
        EXPECT_EQ(cells[i], expected) << "drawn at " << item.visualX << ", " << item.visualY;
    }
    // Every list runs in item order.
    for (int cell = 0; cell < GRID_CELLS; ++cell) {
        int last = -1;
        for (int j = s.visualHead[static_cast<std::size_t>(cell)]; j >= 0;
             j = s.visualNext[static_cast<std::size_t>(j)]) {
            EXPECT_GT(j, last);
            last = j;
        }
    }
}

// Items with waypoints spread over a corner of the map (some off the grid, some repeating a cell).
std::vector<Item> waypointItems(unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<Item> items;
    for (int i = 0; i < 60; ++i) {
        Item item{1 + pick(20), 1 + pick(20), E, LOG};
        item.visualX = static_cast<float>(item.x) + 0.25f * static_cast<float>(pick(4));
        item.visualY = static_cast<float>(item.y);
        const int points = pick(4);
        for (int w = 0; w < points; ++w)
            item.visualPath.push_back({pick(24) - 2, pick(24) - 2, Game::ITEM_SPEED, E, false});
        if (points > 0 && pick(3) == 0) item.visualPath.push_back(item.visualPath.front());
        items.push_back(item);
    }
    return items;
}

TEST(TransportIndexes, WaypointIndexBuiltAgainListsWhatAFreshBuildLists) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Game reused;
        reused.transportScratch.prepare(0);
        for (unsigned round = 0; round < 4; ++round) {
            const std::vector<Item> items = waypointItems(seed * 10 + round);
            Game::TransportScratch& s = reused.transportScratch;
            s.prepare(items.size());
            s.buildWaypointIndex(items);
            Game fresh;
            Game::TransportScratch& f = fresh.transportScratch;
            f.prepare(items.size());
            f.buildWaypointIndex(items);
            ASSERT_TRUE(s.waypointHead == f.waypointHead) << "seed " << seed << ", round " << round;
            ASSERT_TRUE(s.waypointNext == f.waypointNext && s.waypointItem == f.waypointItem &&
                        s.waypointFromX == f.waypointFromX && s.waypointFromY == f.waypointFromY)
                << "seed " << seed << ", round " << round;
        }
    }
}

} // namespace
