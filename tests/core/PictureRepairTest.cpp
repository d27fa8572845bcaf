// The spreading step of the picture repair against its plain pass-by-pass form, over random item sets and over the
// crafted chain whose conflict travels one item per pass; and the crafted map read end to end.

#include "../../bench/RepairMaps.cpp" // the one unit of the tests that compiles the crafted maps

#include "game/PictureRepair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

// The reference: passes over the items in list order until a pass marks nothing.
std::vector<uint8_t> spreadByPasses(const std::vector<Item>& items, std::vector<uint8_t>& conflict) {
    auto at = [](int x, int y) { return static_cast<std::size_t>(y * GRID_W + x); };
    std::vector<uint8_t> marked(items.size(), 0);
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            if (marked[i] || item.layer != 0 || item.armAnimating || item.ejectorPhase != 0) continue;
            bool hit = false;
            for (const Item::VisualWaypoint& p : item.visualPath) hit = hit || conflict[at(p.x, p.y)];
            if (!hit) continue;
            marked[i] = 1;
            changed = true;
            conflict[at(item.x, item.y)] = 1;
            for (const Item::VisualWaypoint& point : item.visualPath) conflict[at(point.x, point.y)] = 1;
        }
    }
    return marked;
}

void expectSameSpread(const std::vector<Item>& items, const std::vector<uint8_t>& seed, const std::string& what) {
    std::vector<uint8_t> byPasses = seed;
    std::vector<uint8_t> byWorklist = seed;
    const std::vector<uint8_t> expected = spreadByPasses(items, byPasses);
    const std::vector<uint8_t> marked = spreadPictureConflicts(items, byWorklist);
    ASSERT_EQ(marked, expected) << what;
    ASSERT_EQ(byWorklist, byPasses) << what;
}

// Items in a small corner of the map, so that paths cross often; every kind the spread skips is among them.
std::vector<Item> randomItems(std::mt19937& random, int count, int side, int longestPath) {
    std::uniform_int_distribution<int> cell(0, side - 1);
    std::uniform_int_distribution<int> length(0, longestPath);
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) {
        Item& item = items.emplace_back(cell(random), cell(random), E, LOG);
        switch (kind(random)) {
        case 0:
            item.layer = 1;
            break;
        case 1:
            item.armAnimating = true;
            break;
        case 2:
            item.ejectorPhase = 1 + i % 2;
            break;
        default:
            break;
        }
        for (int w = length(random); w > 0; --w)
            item.visualPath.push_back({cell(random), cell(random), 1.0f, E, false});
    }
    return items;
}

TEST(PictureRepair, WorklistMarksWhatThePassesMarkOnRandomItems) {
    std::mt19937 random(20261226);
    for (int round = 0; round < 400; ++round) {
        const int side = 2 + round % 12;
        const std::vector<Item> items = randomItems(random, 1 + round % 60, side, 1 + round % 5);
        std::vector<uint8_t> seed(GRID_CELLS, 0);
        std::uniform_int_distribution<int> cell(0, side - 1);
        for (int n = round % 4; n > 0; --n) seed[static_cast<std::size_t>(cell(random) * GRID_W + cell(random))] = 1;
        expectSameSpread(items, seed, "round " + std::to_string(round));
    }
}

TEST(PictureRepair, WorklistMarksWhatThePassesMarkOnTheCraftedChain) {
    for (const RepairMaps::ChainShape shape :
         {RepairMaps::ChainShape{300, 200, 20, true}, RepairMaps::ChainShape{300, 200, 20, false},
          RepairMaps::ChainShape{1, 0, 1, true}}) {
        const Game game = RepairMaps::chainedConflict(shape);
        std::vector<uint8_t> seed(GRID_CELLS, 0);
        if (shape.seeded) seed[static_cast<std::size_t>(RepairMaps::seedCell(shape))] = 1;
        expectSameSpread(game.items, seed, "chain " + std::to_string(shape.chain));
        // Nothing in conflict: nothing is marked.
        expectSameSpread(game.items, std::vector<uint8_t>(GRID_CELLS, 0), "no seed");
    }
}

// The full-size map: its pass-by-pass repair took seconds; the read snaps the chain and the two merging items and
// leaves the padding alone.
TEST(PictureRepair, CraftedChainMapReadsAndSnapsExactlyTheChain) {
    const RepairMaps::ChainShape shape;
    std::string text;
    RepairMaps::chainedConflict(shape).writeMap(text);
    Game game;
    ASSERT_TRUE(game.readMap(std::string_view(text)));
    ASSERT_EQ(game.items.size(), static_cast<std::size_t>(shape.chain + shape.padding + 2));
    for (std::size_t i = 0; i < game.items.size(); ++i) {
        const Item& item = game.items[i];
        const bool padding =
            i >= static_cast<std::size_t>(shape.chain) && i < static_cast<std::size_t>(shape.chain + shape.padding);
        ASSERT_EQ(item.visualPath.size(), padding ? static_cast<std::size_t>(shape.waypoints) : 0u) << i;
        if (!padding) {
            EXPECT_EQ(item.visualX, static_cast<float>(item.x));
            EXPECT_EQ(item.visualY, static_cast<float>(item.y));
        }
    }
    // Without the seed nothing is snapped.
    RepairMaps::ChainShape calm = shape;
    calm.seeded = false;
    text.clear();
    RepairMaps::chainedConflict(calm).writeMap(text);
    ASSERT_TRUE(game.readMap(std::string_view(text)));
    for (std::size_t i = 0; i < static_cast<std::size_t>(shape.chain); ++i)
        EXPECT_EQ(game.items[i].visualPath.size(), 2u);
}

} // namespace
