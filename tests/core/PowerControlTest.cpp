/*
 * Checks the generator, pole and supply controls directly on single tiles and a small grid, with
 * no running game. Rules that the three share, such as placing and removing, run over one table of
 * kinds, so a kind added there goes through the same checks. The generator tests fill a tile
 * through enter, pass time with advance, and then compare the coal count, the remaining burn time
 * and the list of traces, which have to stay in step. The control objects are shared between
 * tests, while each test builds its own tile or grid.
 */
#include "GeneratorControl.h"
#include "PowerPoleControl.h"
#include "PowerSupplyControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;

// A plain grid with items reduced to the cells they lie on.
class TestGrid : public ControlGrid {
public:
    TestGrid(int width = 12, int height = 8) : width_(width), height_(height), tiles_(width * height) {}

    bool inGrid(int x, int y) const override { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // No range check here, so ask inGrid first: with the default width of 12, (12, 0) would
    // silently give index 12, which is cell (0, 1).
    Tile& at(int x, int y) override { return tiles_[y * width_ + x]; }
    const Tile& at(int x, int y) const override { return tiles_[y * width_ + x]; }
    bool hasItem(int x, int y) const override {
        return std::find(items.begin(), items.end(), Cell{x, y}) != items.end();
    }
    // Erases every entry equal to the cell, so several items lying on one cell go together.
    void removeItemsAt(int x, int y) override { std::erase(items, Cell{x, y}); }

    std::vector<Cell> items;

private:
    int width_;
    int height_;
    std::vector<Tile> tiles_;
};

const GeneratorControl generator;
const PowerPoleControl pole;
const PowerSupplyControl supply;

// The fixed 7 is the source part of the id and the serial tells the pieces apart; the arrival
// order test reads both back.
CargoTrace coalTrace(uint64_t serial) {
    return CargoTrace(7, serial);
}

// Coal goes in through enter rather than by setting the count, so each piece also leaves a trace.
// Three coals get serials 1, 2 and 3, oldest first. Capacity is not asked about here, so callers
// keep within it.
Tile generatorWithCoal(int coal) {
    Tile t;
    t.type = COAL_GENERATOR;
    for (int i = 0; i < coal; ++i) generator.enter(t, COAL, coalTrace(i + 1));
    return t;
}

struct Kind {
    const char* name;
    const Control* control;
    TileType type;
    // Whether remove also clears the items lying on the cell.
    bool removesItems;
};

const Kind kinds[] = {
    {"generator", &generator, COAL_GENERATOR, true},
    {"pole", &pole, POWER_POLE, false},
    {"supply", &supply, POWER_SUPPLY, true},
};

TEST(PowerControlTest, PlacingWritesADefaultTileWithoutDirection) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        TestGrid grid;
        grid.at(4, 4).generatorCoal = 3; // leftovers on an empty cell do not survive
        grid.at(4, 4).electricNetwork = 5;
        grid.items.push_back({5, 4}); // items elsewhere do not matter
        ASSERT_TRUE(k.control->place(grid, 4, 4));
        const Tile& t = grid.at(4, 4);
        EXPECT_EQ(t.type, k.type);
        EXPECT_EQ(t.dir, NONE);
        EXPECT_EQ(t.generatorCoal, 0);
        EXPECT_EQ(t.generatorBurn, 0.0f);
        EXPECT_FALSE(t.generatorEnabled); // a new generator starts switched off
        // The 5 written above must be gone. No network is -1 and not 0, because network ids are
        // cell indices and 0 is a real cell.
        EXPECT_EQ(t.electricNetwork, -1);
        // Compares the classes, not the addresses, so controlFor may hand out an object other than
        // the one in the table.
        EXPECT_EQ(typeid(controlFor(k.type)), typeid(*k.control));
    }
}

TEST(PowerControlTest, PlacingIsRefusedOnAnythingButAFreeEmptyCell) {
    struct Blocker {
        const char* name;
        // Where placing is tried; setup prepares the grid beforehand.
        Cell cell;
        void (*setup)(TestGrid&);
    };
    const Blocker blockers[] = {
        {"outside the grid", {12, 0}, [](TestGrid&) {}},
        {"negative coordinates", {0, -1}, [](TestGrid&) {}},
        {"an item",
         {4, 4},
         [](TestGrid& g) {
             g.items.push_back({4, 4});
         }},
        {"a bridge end",
         {4, 4},
         [](TestGrid& g) {
             g.at(4, 4).type = BRIDGE;
             g.at(4, 4).bridgePart = 2;
         }},
        {"ground under a bridge deck", {4, 4}, [](TestGrid& g) { g.at(4, 4).bridgePart = 1; }},
        {"a belt", {4, 4}, [](TestGrid& g) { g.at(4, 4).type = BELT; }},
        {"a wall", {4, 4}, [](TestGrid& g) { g.at(4, 4).type = WALL; }},
        {"a generator", {4, 4}, [](TestGrid& g) { generator.place(g, 4, 4); }},
        {"a pole", {4, 4}, [](TestGrid& g) { pole.place(g, 4, 4); }},
        {"a supply", {4, 4}, [](TestGrid& g) { supply.place(g, 4, 4); }},
    };
    for (const Kind& k : kinds) {
        for (const Blocker& b : blockers) {
            SCOPED_TRACE(std::string(k.name) + " on " + b.name);
            TestGrid grid;
            b.setup(grid);
            const auto items = grid.items;
            // The cells outside must not be read through at: (0, -1) would give index -12. For
            // them only the refusal and the unchanged items are checked.
            const bool inside = grid.inGrid(b.cell.first, b.cell.second);
            const TileType type = inside ? grid.at(b.cell.first, b.cell.second).type : EMPTY;
            const int bridgePart = inside ? grid.at(b.cell.first, b.cell.second).bridgePart : -1;
            EXPECT_FALSE(k.control->place(grid, b.cell.first, b.cell.second));
            if (inside) {
                EXPECT_EQ(grid.at(b.cell.first, b.cell.second).type, type);
                EXPECT_EQ(grid.at(b.cell.first, b.cell.second).bridgePart, bridgePart);
            }
            EXPECT_EQ(grid.items, items);
        }
    }
}

TEST(PowerControlTest, RemovingTakesItemsExceptUnderAPole) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        TestGrid grid;
        ASSERT_TRUE(k.control->place(grid, 4, 4));
        grid.at(4, 4).generatorCoal = 6; // the coal is lost with the machine
        // One item on the cell and one beside it, so that clearing too much shows up as well as
        // clearing too little.
        grid.items = {{4, 4}, {5, 4}};
        ASSERT_TRUE(k.control->remove(grid, 4, 4));
        EXPECT_EQ(grid.at(4, 4).type, EMPTY);
        EXPECT_EQ(grid.at(4, 4).generatorCoal, 0);
        const std::vector<Cell> expected =
            k.removesItems ? std::vector<Cell>{{5, 4}} : std::vector<Cell>{{4, 4}, {5, 4}};
        EXPECT_EQ(grid.items, expected);
    }
}

TEST(PowerControlTest, RemovingIsRefusedForOtherKinds) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        TestGrid grid;
        grid.at(1, 1).type = BELT;
        grid.items = {{1, 1}, {2, 2}};
        EXPECT_FALSE(k.control->remove(grid, 1, 1));
        EXPECT_FALSE(k.control->remove(grid, 2, 2)); // empty
        EXPECT_FALSE(k.control->remove(grid, -1, 2));
        for (const Kind& other : kinds) {
            // Compares addresses, which works only because both loops take the table entries by
            // reference.
            if (&other == &k) continue;
            ASSERT_TRUE(other.control->place(grid, 3, 3));
            EXPECT_FALSE(k.control->remove(grid, 3, 3));
            EXPECT_EQ(grid.at(3, 3).type, other.type);
            // Frees the cell for the next kind, and shows that the refused removal left the
            // machine removable by its own control.
            ASSERT_TRUE(other.control->remove(grid, 3, 3));
        }
        EXPECT_EQ(grid.at(1, 1).type, BELT);
        EXPECT_EQ(grid.items.size(), 2u);
    }
}

TEST(PowerControlTest, PoleAndSupplyTakeNoCargo) {
    for (TileType type : {POWER_POLE, POWER_SUPPLY}) {
        Tile t;
        t.type = type;
        for (Dir d : {NONE, N, E, S, W}) EXPECT_FALSE(controlFor(type).accepts(t, d, COAL));
    }
}

TEST(GeneratorControlTest, AcceptsCoalFromAnySideUpToItsCapacity) {
    Tile nine = generatorWithCoal(9);
    // Being switched off does not stop a generator from taking coal.
    ASSERT_FALSE(nine.generatorEnabled);
    for (Dir d : {N, E, S, W}) EXPECT_TRUE(generator.accepts(nine, d, COAL)) << d;
    EXPECT_FALSE(generator.accepts(nine, NONE, COAL));
    for (int c = 0; c < CARGO_COUNT; ++c)
        if (c != COAL) {
            EXPECT_FALSE(generator.accepts(nine, E, static_cast<CargoType>(c))) << c;
        }

    // The accepts calls above added nothing, so this piece is the tenth and fills the generator
    // exactly.
    generator.enter(nine, COAL, coalTrace(10));
    EXPECT_EQ(nine.generatorCoal, GeneratorControl::CAPACITY);
    for (Dir d : {N, E, S, W}) EXPECT_FALSE(generator.accepts(nine, d, COAL)) << d;

    nine.generatorEnabled = true;
    // Only the count is reset while the ten traces stay listed, so the answer has to follow
    // generatorCoal.
    nine.generatorCoal = 0;
    EXPECT_TRUE(generator.accepts(nine, W, COAL));
}

TEST(GeneratorControlTest, EnterKeepsTheTracesInArrivalOrder) {
    Tile t = generatorWithCoal(3);
    EXPECT_EQ(t.generatorCoal, 3);
    ASSERT_EQ(t.generatorCoalIds.size(), 3u);
    EXPECT_EQ(t.generatorCoalIds.front().id.serial, 1u);
    EXPECT_EQ(t.generatorCoalIds.back().id.serial, 3u);
    EXPECT_EQ(t.generatorCoalIds.front().id.source, 7u);
}

TEST(GeneratorControlTest, BurnLightsCoalOnlyAsLoadCallsForIt) {
    struct Case {
        const char* name;
        int coal;
        // Each step is one advance call. The time is already scaled by load: half load for a
        // one-second frame is 0.5.
        std::vector<float> steps;
        int coalLeft;
        float burnLeft;
        size_t tracesLeft;
    };
    // A coal gives 10 s and is lit only when time is still left to cover. For 15 s the first burns
    // out, the second is lit and gives 5, leaving 5. For exactly 10 s nothing remains to cover, so
    // the second stays whole until the next call.
    const Case cases[] = {
        {"no load lights nothing", 2, {0.0f}, 2, 0.0f, 2},
        {"a little load lights one", 2, {0.5f}, 1, 9.5f, 1},
        {"15 s spans two coals", 2, {15.0f}, 0, 5.0f, 0},
        {"25 s runs dry with 5 s unburnt", 2, {25.0f}, 0, 0.0f, 0},
        {"exactly one coal leaves the next unlit", 2, {10.0f}, 1, 0.0f, 1},
        {"the next call lights it", 2, {10.0f, 0.25f}, 0, 9.75f, 0},
        {"half load for 20 one-second frames", 2, std::vector<float>(20, 0.5f), 1, 0.0f, 1},
        {"negative time does nothing", 1, {-3.0f}, 1, 0.0f, 1},
        {"nothing to burn", 0, {4.0f}, 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tile t = generatorWithCoal(c.coal);
        for (float dt : c.steps) generator.advance(t, dt);
        EXPECT_EQ(t.generatorCoal, c.coalLeft);
        // Exact comparison works because steps such as 0.5 and 0.25 have exact float values; steps
        // of 0.1 would pick up rounding errors.
        EXPECT_EQ(t.generatorBurn, c.burnLeft);
        EXPECT_EQ(t.generatorCoalIds.size(), c.tracesLeft);
    }
}

TEST(GeneratorControlTest, BurnDropsTheOldestTraceFirst) {
    Tile t = generatorWithCoal(3);
    // The first coal covers 10 s and the second the other 2, leaving 8 s of burn and only serial 3
    // in the list.
    generator.advance(t, 12.0f);
    EXPECT_EQ(t.generatorCoal, 1);
    EXPECT_EQ(t.generatorBurn, 8.0f);
    ASSERT_EQ(t.generatorCoalIds.size(), 1u);
    EXPECT_EQ(t.generatorCoalIds.front().id.serial, 3u);
}

TEST(GeneratorControlTest, CoalWithoutTracesStillBurns) {
    // Maps of older versions carry coal counts but no traces.
    Tile t;
    t.type = COAL_GENERATOR;
    t.generatorCoal = 2;
    t.generatorBurn = 1.0f;
    // The second already burning is used first, then 10 s from one coal and 1 s from the next,
    // which leaves 9. Lighting coal must cope with an empty trace list.
    generator.advance(t, 12.0f);
    EXPECT_EQ(t.generatorCoal, 0);
    EXPECT_EQ(t.generatorBurn, 9.0f);
    EXPECT_TRUE(t.generatorCoalIds.empty());
}

TEST(GeneratorControlTest, EndlessTimeBurnsEverythingAndStops) {
    Tile t = generatorWithCoal(10);
    // Infinity stays infinite after each coal is subtracted, so only running out of coal can end
    // the burning.
    generator.advance(t, std::numeric_limits<float>::infinity());
    EXPECT_EQ(t.generatorCoal, 0);
    EXPECT_EQ(t.generatorBurn, 0.0f);

    Tile u = generatorWithCoal(1);
    // Comparisons with NaN are false, so a test for zero or negative time alone would not catch
    // it; the coal must stay unlit.
    generator.advance(u, std::nanf(""));
    EXPECT_EQ(u.generatorCoal, 1);
    EXPECT_EQ(u.generatorBurn, 0.0f);
}

// The burn cases above spell out results for 10 s per coal and a capacity of 10, so changing
// either constant means reworking those numbers too.
TEST(PowerControlTest, Constants) {
    EXPECT_EQ(GeneratorControl::CAPACITY, 10);
    EXPECT_EQ(GeneratorControl::COAL_SECONDS, 10.0f);
    EXPECT_EQ(GeneratorControl::COAL_GAME_HOURS, 4.0f);
    EXPECT_EQ(GeneratorControl::OUTPUT_KW, 120);
    EXPECT_EQ(PowerPoleControl::SUPPLY_RADIUS, 3);
    EXPECT_EQ(PowerSupplyControl::INPUT_KW, 1);
    EXPECT_EQ(PowerSupplyControl::CAPACITY, 100);
}

} // namespace
