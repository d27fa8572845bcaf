/*
 * Exercises the arm controls against a small in-memory grid: placing, turning, removing and the
 * settings kept in a tile. The two shared control objects are const, so what a test changes sits
 * in its own TestGrid or bare Tile. Placement depends on call order: the first place() on a free
 * cell writes a new arm facing east, and a further place() by the same kind on that cell turns it
 * between E and N. Belts have to be on the grid before the place() call that should react to them,
 * because that call works out the rest angle.
 */
#include "ArmControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A plain grid with items reduced to the cells they lie on.
class TestGrid : public ControlGrid {
public:
    TestGrid(int width = 20, int height = 15) : width_(width), height_(height), tiles_(width * height) {}

    bool inGrid(int x, int y) const override { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Row-major without a bounds check: with width 20, cell (10, 10) is index 210. Call inGrid()
    // first, since a negative x or y would index outside the vector.
    Tile& at(int x, int y) override { return tiles_[y * width_ + x]; }
    const Tile& at(int x, int y) const override { return tiles_[y * width_ + x]; }
    bool hasItem(int x, int y) const override {
        return std::find(items.begin(), items.end(), std::make_pair(x, y)) != items.end();
    }
    // Erases every entry equal to the pair, so several items on one cell go together; a cell
    // without items is left as it is.
    void removeItemsAt(int x, int y) override { std::erase(items, std::make_pair(x, y)); }

    // Changes the type alone. The other fields keep their values, so a machine put down this way
    // has no direction or settings of its own.
    void put(int x, int y, TileType type) { at(x, y).type = type; }

    std::vector<std::pair<int, int>> items;

private:
    int width_;
    int height_;
    std::vector<Tile> tiles_;
};

// Angles are in radians and y grows downwards, so 0 points east, pi/2 south, pi west and 3*pi/2
// north.
constexpr float PI_F = 3.14159265358979323846f;
constexpr float HALF_PI_F = 1.57079632679489661923f;

const ArmControl arm(ARM, 1);
const LongArmControl longArm;

TEST(ArmControlTest, NewArmIsWrittenAsADefaultTileFacingEast) {
    TestGrid grid;
    grid.at(10, 10).armCargoMask = 0x5; // leftovers of an earlier machine must not survive
    grid.at(10, 10).generatorCoal = 4;
    ASSERT_TRUE(arm.place(grid, 10, 10));
    const Tile& t = grid.at(10, 10);
    EXPECT_EQ(t.type, ARM);
    EXPECT_EQ(t.dir, E);
    EXPECT_EQ(t.armCargoMask, ALL_CARGO_MASK);
    EXPECT_EQ(t.generatorCoal, 0);
    EXPECT_EQ(t.armGrabMask, ALL_DIR_MASK);
    EXPECT_FALSE(t.armReturningHome);

    ASSERT_TRUE(longArm.place(grid, 3, 3));
    EXPECT_EQ(grid.at(3, 3).type, LONG_ARM);
    EXPECT_EQ(grid.at(3, 3).dir, E);
}

struct HomeCase {
    const char* name;
    bool longKind;
    std::vector<std::pair<int, int>> belts; // around an arm at (10, 10)
    float angle;
};

TEST(ArmControlTest, HomeAngleOfANewArmFollowsTheBeltsAtItsReach) {
    // The rest angle is pi only if there is a belt to the west and none to the east; in the other
    // cases it is 0. Only cells exactly at the arm's reach count, so a long arm at (10, 10) looks
    // at x = 8 and x = 12 and skips x = 9.
    const HomeCase cases[] = {
        {"no belts", false, {}, 0.0f},
        {"belt west", false, {{9, 10}}, PI_F},
        {"belt east", false, {{11, 10}}, 0.0f},
        {"belts both sides", false, {{9, 10}, {11, 10}}, 0.0f},
        {"belt north ignored while horizontal", false, {{10, 9}}, 0.0f},
        {"long arm ignores the belt next to it", true, {{9, 10}}, 0.0f},
        {"long arm sees the belt two away", true, {{8, 10}}, PI_F},
        {"long arm with belts two away on both sides", true, {{8, 10}, {12, 10}}, 0.0f},
    };
    for (const HomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestGrid grid;
        for (auto [bx, by] : c.belts) grid.put(bx, by, BELT);
        // A base reference lets one loop body drive both kinds without copying or slicing the long
        // arm.
        const ArmControl& control = c.longKind ? static_cast<const ArmControl&>(longArm) : arm;
        ASSERT_TRUE(control.place(grid, 10, 10));
        EXPECT_EQ(grid.at(10, 10).armHomeAngle, c.angle);
        EXPECT_EQ(grid.at(10, 10).armAngle, c.angle);
    }
}

TEST(ArmControlTest, OnlyBeltsCountForTheHomeAngle) {
    // Each type goes on the west cell, where a belt would give pi, so a result of 0 shows that it
    // was not counted.
    for (TileType other : {BRIDGE, SINK, DISTRIBUTOR_IN, ARM}) {
        TestGrid grid;
        grid.put(9, 10, other);
        ASSERT_TRUE(arm.place(grid, 10, 10));
        EXPECT_EQ(grid.at(10, 10).armHomeAngle, 0.0f) << other;
    }
}

TEST(ArmControlTest, TurningSwitchesTheAxisAndKeepsTheSettings) {
    TestGrid grid;
    // The first placement is horizontal and ignores this belt; the second is vertical and finds
    // it.
    grid.put(10, 9, BELT); // only north of the arm
    ASSERT_TRUE(arm.place(grid, 10, 10));
    // The reference stays valid across the later place() calls because the grid never resizes its
    // tile vector.
    Tile& t = grid.at(10, 10);
    // Unlike a first placement, which resets the tile to defaults, a turn has to carry these
    // values over.
    arm.setFilter(t, cargoBit(COAL));
    arm.setGrabSides(t, dirBit(W));
    t.armSignalContinuous = true;
    t.armSignalPulses = 7;
    t.electricPowered = true;

    ASSERT_TRUE(arm.place(grid, 10, 10));
    EXPECT_EQ(t.dir, N);
    // pi/2 + pi summed in single precision
    const float half = HALF_PI_F;
    const float threeHalves = half + PI_F;
    EXPECT_EQ(threeHalves, 4.712389f);
    EXPECT_EQ(t.armHomeAngle, 4.712389f);
    EXPECT_EQ(t.armAngle, 4.712389f);
    EXPECT_EQ(t.armCargoMask, cargoBit(COAL));
    EXPECT_EQ(t.armGrabMask, dirBit(W));
    EXPECT_TRUE(t.armSignalContinuous);
    EXPECT_EQ(t.armSignalPulses, 7);
    EXPECT_TRUE(t.electricPowered);

    // Turning back recomputes the rest angle for the new axis. There is no belt east or west, so
    // 3*pi/2 gives way to 0.
    ASSERT_TRUE(arm.place(grid, 10, 10));
    EXPECT_EQ(t.dir, E);
    EXPECT_EQ(t.armHomeAngle, 0.0f);
}

TEST(ArmControlTest, VerticalArmRestsSouthUnlessOnlyTheNorthHasABelt) {
    TestGrid grid;
    grid.put(10, 11, BELT);
    grid.put(10, 9, BELT);
    // Two calls are needed: the first creates the arm facing E, the second turns it to N. With
    // belts on both sides south wins, as east does on the other axis.
    ASSERT_TRUE(arm.place(grid, 10, 10));
    ASSERT_TRUE(arm.place(grid, 10, 10));
    EXPECT_EQ(grid.at(10, 10).armHomeAngle, HALF_PI_F);
}

TEST(ArmControlTest, ArmWithoutDirectionBecomesHorizontal) {
    TestGrid grid;
    grid.put(10, 10, ARM);
    grid.at(10, 10).armReturningHome = true;
    ASSERT_TRUE(arm.place(grid, 10, 10));
    EXPECT_EQ(grid.at(10, 10).dir, E);
    EXPECT_FALSE(grid.at(10, 10).armReturningHome);
}

TEST(ArmControlTest, ReturnModeDecidesTheAngleAfterPlacement) {
    TestGrid grid;
    grid.put(10, 9, BELT);
    ASSERT_TRUE(arm.place(grid, 10, 10));
    Tile& t = grid.at(10, 10);
    ArmControl::setReturnMode(t, 2);
    ASSERT_TRUE(t.armReturningHome);

    // The two angles part here. The belt to the north sets the home angle to 3*pi/2, while mode 2
    // on the vertical axis puts the arm itself at pi/2. It is placed there directly, so no return
    // is pending afterwards.
    ASSERT_TRUE(arm.place(grid, 10, 10)); // now facing N
    EXPECT_EQ(t.armAngle, HALF_PI_F);
    EXPECT_EQ(t.armHomeAngle, 4.712389f);
    EXPECT_FALSE(t.armReturningHome);
}

TEST(ArmControlTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        int x, y;
        void (*setup)(TestGrid&);
    };
    // The grid is 20 by 15, so (20, 14) is one column past the last cell of the last row: y is
    // valid and only x is out of range.
    const Case cases[] = {
        {"outside the grid", -1, 0, [](TestGrid&) {}},
        {"outside the grid far side", 20, 14, [](TestGrid&) {}},
        {"item on a free cell", 5, 5,
         [](TestGrid& g) {
             g.items.push_back({5, 5});
         }},
        {"item on the arm when turning", 5, 5,
         [](TestGrid& g) {
             // The arm has to come before the item, because an item on the free cell would already
             // refuse the first placement.
             arm.place(g, 5, 5);
             g.items.push_back({5, 5});
         }},
        {"bridge middle over empty ground", 5, 5,
         [](TestGrid& g) {
             // The cell type is not touched here, so bridgePart is what has to cause the refusal.
             g.at(5, 5).bridgePart = 1;
             g.at(5, 5).bridgeDir = E;
         }},
        {"bridge end", 5, 5,
         [](TestGrid& g) {
             g.put(5, 5, BRIDGE);
             g.at(5, 5).bridgePart = 0;
         }},
        {"another machine", 5, 5, [](TestGrid& g) { g.put(5, 5, BELT); }},
        {"a long arm", 5, 5, [](TestGrid& g) { longArm.place(g, 5, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGrid grid;
        c.setup(grid);
        // A full copy, vectors included, so changes made by place() cannot show up in it.
        const TestGrid before = grid;
        EXPECT_FALSE(arm.place(grid, c.x, c.y));
        // Cells outside the grid have no tile to compare; for them only the return value and the
        // item list are checked.
        if (grid.inGrid(c.x, c.y)) {
            EXPECT_EQ(grid.at(c.x, c.y).type, before.at(c.x, c.y).type);
            EXPECT_EQ(grid.at(c.x, c.y).dir, before.at(c.x, c.y).dir);
            EXPECT_EQ(grid.at(c.x, c.y).bridgePart, before.at(c.x, c.y).bridgePart);
        }
        EXPECT_EQ(grid.items, before.items);
    }
}

TEST(ArmControlTest, LongArmObjectLeavesAnArmAlone) {
    TestGrid grid;
    ASSERT_TRUE(arm.place(grid, 5, 5));
    // A turn requires the same kind. If any arm were accepted, the direction would change from E
    // to N here.
    EXPECT_FALSE(longArm.place(grid, 5, 5));
    EXPECT_EQ(grid.at(5, 5).type, ARM);
    EXPECT_EQ(grid.at(5, 5).dir, E);
}

TEST(ArmControlTest, RemoveTakesOnlyItsOwnKindWithItsItems) {
    TestGrid grid;
    ASSERT_TRUE(arm.place(grid, 5, 5));
    ASSERT_TRUE(longArm.place(grid, 8, 5));
    // The item at (6, 5) lies on no arm and has to outlast both removals.
    grid.items = {{5, 5}, {8, 5}, {6, 5}};

    EXPECT_FALSE(longArm.remove(grid, 5, 5));
    EXPECT_FALSE(arm.remove(grid, 8, 5));
    EXPECT_FALSE(arm.remove(grid, 6, 5)); // empty cell
    EXPECT_FALSE(arm.remove(grid, -1, 5));
    // A refused removal must not take the items on the cell either, so all three are still there.
    EXPECT_EQ(grid.items.size(), 3u);

    EXPECT_TRUE(arm.remove(grid, 5, 5));
    EXPECT_EQ(grid.at(5, 5).type, EMPTY);
    EXPECT_EQ(grid.at(5, 5).dir, NONE);
    EXPECT_TRUE(longArm.remove(grid, 8, 5));
    EXPECT_EQ(grid.at(8, 5).type, EMPTY);
    EXPECT_EQ(grid.items, (std::vector<std::pair<int, int>>{{6, 5}}));
}

TEST(ArmControlTest, ReturnAngleByModeAndAxis) {
    struct Case {
        Dir dir;
        int mode;
        float angle;
    };
    // Mode 0 gives the stored home angle, here 0.25 so that it cannot be mistaken for a fixed one.
    // Mode 1 rests east or north and mode 2 west or south, depending on the axis. Without a
    // direction both fixed modes give 0. North is expected as -pi/2, the same direction as 3*pi/2
    // but not an equal float.
    const Case cases[] = {
        {E, 0, 0.25f},      {N, 0, 0.25f},     {E, 1, 0.0f},    {E, 2, PI_F},
        {N, 1, -HALF_PI_F}, {N, 2, HALF_PI_F}, {NONE, 1, 0.0f}, {NONE, 2, 0.0f},
    };
    for (const Case& c : cases) {
        Tile t;
        t.dir = c.dir;
        t.armReturnMode = c.mode;
        t.armHomeAngle = 0.25f;
        EXPECT_EQ(ArmControl::returnAngle(t), c.angle) << "dir " << c.dir << " mode " << c.mode;
    }
}

TEST(ArmControlTest, SetReturnModeIgnoresInvalidAndRepeatedModes) {
    Tile t;
    t.armAngle = 1.0f;
    // Modes outside 0 to 2 are dropped without touching the mode or starting a return.
    ArmControl::setReturnMode(t, 3);
    ArmControl::setReturnMode(t, -1);
    EXPECT_EQ(t.armReturnMode, 0);
    EXPECT_FALSE(t.armReturningHome);

    ArmControl::setReturnMode(t, 1);
    EXPECT_EQ(t.armReturnMode, 1);
    EXPECT_TRUE(t.armReturningHome);

    t.armReturningHome = false; // the arm has arrived
    // Setting the mode it already has must not send an arm that has arrived on its way again.
    ArmControl::setReturnMode(t, 1);
    EXPECT_FALSE(t.armReturningHome);

    ArmControl::setReturnMode(t, 2);
    EXPECT_TRUE(t.armReturningHome);
    // Mode 0 cancels the return that mode 2 has just started. None of these calls moves the arm,
    // so armAngle is still 1.0 at the end.
    ArmControl::setReturnMode(t, 0);
    EXPECT_EQ(t.armReturnMode, 0);
    EXPECT_FALSE(t.armReturningHome);
    EXPECT_EQ(t.armAngle, 1.0f);
}

TEST(ArmControlTest, FilterAndGrabSidesKeepOnlyTheirBits) {
    Tile t;
    arm.setFilter(t, 0xFFFF);
    EXPECT_EQ(t.armCargoMask, 0x1FFFu);
    // A new filter replaces the old one instead of adding to it, so LOG and COAL, allowed a moment
    // ago, are now refused.
    arm.setFilter(t, cargoBit(IRON_ORE) | cargoBit(PLASTIC_GEAR));
    EXPECT_TRUE(arm.allows(t, IRON_ORE));
    EXPECT_TRUE(arm.allows(t, PLASTIC_GEAR));
    EXPECT_FALSE(arm.allows(t, LOG));
    EXPECT_FALSE(arm.allows(t, COAL));

    arm.setGrabSides(t, 0xFF);
    // 0x1E is bits 1 to 4, one for each direction. Bit 0 is cut off, so a mask of 1 becomes 0 and
    // the arm can grab from no side.
    EXPECT_EQ(t.armGrabMask, 0x1Eu);
    arm.setGrabSides(t, 1);
    EXPECT_EQ(t.armGrabMask, 0u);
    for (Dir d : {NONE, N, E, S, W}) EXPECT_FALSE(arm.allowsGrabFrom(t, d)) << d;
}

TEST(ArmControlTest, GrabSideIsTheSideTheCargoComesFrom) {
    Tile t;
    arm.setGrabSides(t, dirBit(W));
    EXPECT_TRUE(arm.allowsGrabFrom(t, E)); // moving east, it lies west of the arm
    EXPECT_FALSE(arm.allowsGrabFrom(t, W));
    EXPECT_FALSE(arm.allowsGrabFrom(t, N));
    EXPECT_FALSE(arm.allowsGrabFrom(t, S));

    Tile all;
    // Cargo without a direction comes from no side, so even the full default mask refuses it.
    EXPECT_FALSE(arm.allowsGrabFrom(all, NONE));
    for (Dir d : {N, E, S, W}) EXPECT_TRUE(arm.allowsGrabFrom(all, d)) << d;
}

TEST(ArmControlTest, MatchesAxis) {
    struct Case {
        Dir armDir;
        Dir direction;
        bool match;
    };
    // Only an arm facing E counts as horizontal and matches E and W. Any other arm direction, W
    // and NONE included, is treated as vertical and matches N, S and NONE, which is why W against
    // W is false.
    const Case cases[] = {
        {E, E, true},    {E, W, true},  {E, N, false}, {E, S, false},   {E, NONE, false}, {N, N, true}, {N, S, true},
        {N, NONE, true}, {N, E, false}, {N, W, false}, {NONE, N, true}, {NONE, E, false}, {S, S, true}, {W, W, false},
    };
    for (const Case& c : cases) {
        Tile t;
        t.dir = c.armDir;
        EXPECT_EQ(arm.matchesAxis(t, c.direction), c.match) << "arm " << c.armDir << " direction " << c.direction;
    }
}

TEST(ArmControlTest, RegistryHandsOutBothArmKinds) {
    EXPECT_EQ(armRules(ARM).reach(), 1);
    EXPECT_EQ(armRules(LONG_ARM).reach(), 2);
    // Comparing addresses shows that both lookups return the same object, not two equal ones.
    EXPECT_EQ(&armRules(ARM), &controlFor(ARM));
    EXPECT_EQ(&armRules(LONG_ARM), &controlFor(LONG_ARM));
    EXPECT_NE(&controlFor(ARM), &controlFor(LONG_ARM));
    EXPECT_NE(dynamic_cast<const LongArmControl*>(&controlFor(LONG_ARM)), nullptr);

    // Arms never take cargo through the transport entry.
    Tile t;
    t.type = ARM;
    t.dir = E;
    for (Dir d : {NONE, N, E, S, W}) EXPECT_FALSE(controlFor(ARM).accepts(t, d, LOG));

    TestGrid grid;
    ASSERT_TRUE(controlFor(LONG_ARM).place(grid, 4, 4));
    EXPECT_EQ(grid.at(4, 4).type, LONG_ARM);
}

} // namespace
