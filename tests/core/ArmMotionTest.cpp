#include "ArmAudio.h"
#include "ArmControl.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

constexpr float PI_F = 3.1415927f;

// Angle difference reduced to [-pi, pi], so tests compare directions and not representations.
float angleGap(float a, float b) {
    return std::fabs(std::remainder(a - b, 6.2831855f));
}

void placeBelt(Game& g, int x, int y, Dir dir, int speed = 3) {
    Tile& t = g.at(x, y);
    t = Tile();
    t.type = BELT;
    t.dir = dir;
    t.beltSpeed = speed;
}

// A powered arm on an empty map: the motion passes read the power flag left by the last power pass.
Tile& placeArm(Game& g, int x, int y, TileType type, Dir axis) {
    Tile& t = g.at(x, y);
    t = Tile();
    t.type = type;
    t.dir = axis;
    t.electricPowered = true;
    return t;
}

Item& addItem(Game& g, int x, int y, Dir dir, CargoType cargo, float vx, float vy) {
    g.items.emplace_back(x, y, dir, cargo);
    Item& item = g.items.back();
    item.visualX = vx;
    item.visualY = vy;
    return item;
}

class ArmMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.resetMap();
        g.at(SRC_X, SRC_Y) = Tile();
        g.at(SNK_X, SNK_Y) = Tile();
    }
    Game g;
};

// Arm at (10, 10) on the east-west axis, belts to its west (input) and east (output), one log drawn on the input.
struct PassingGrab : ArmMotionTest {
    void SetUp() override {
        ArmMotionTest::SetUp();
        placeBelt(g, 9, 10, E);
        placeBelt(g, 11, 10, E);
        Tile& arm = placeArm(g, 10, 10, ARM, E);
        arm.armAngle = PI_F; // pointing west, at the input
        addItem(g, 9, 10, E, LOG, 9.0f, 10.0f);
    }
};

struct GrabCase {
    std::string name;
    std::function<void(Game&)> change;
    bool grabbed;
};

TEST_F(PassingGrab, GrabsOnlyWhenEveryConditionHolds) {
    const std::vector<GrabCase> cases = {
        {"plain", [](Game&) {}, true},
        {"filter refuses the cargo", [](Game& w) { armRules(ARM).setFilter(w.at(10, 10), cargoBit(COAL)); }, false},
        {"west side not grabbed from", [](Game& w) { armRules(ARM).setGrabSides(w.at(10, 10), dirBit(E)); }, false},
        {"aim 0.02 rad off", [](Game& w) { w.at(10, 10).armAngle = PI_F - 0.02f; }, true},
        {"aim 0.03 rad off", [](Game& w) { w.at(10, 10).armAngle = PI_F - 0.03f; }, false},
        {"drawn 0.14 tile off", [](Game& w) { w.items[0].visualY = 10.14f; }, true},
        {"drawn 0.16 tile off", [](Game& w) { w.items[0].visualX = 9.16f; }, false},
        {"just put down by this arm", [](Game& w) { w.items[0].releasedByArm = 10 * GRID_W + 10; }, false},
        {"put down by another arm", [](Game& w) { w.items[0].releasedByArm = 10 * GRID_W + 30; }, true},
        {"output cell holds an item", [](Game& w) { addItem(w, 11, 10, E, COAL, 11.0f, 10.0f); }, false},
        {"output drawn not clear", [](Game& w) { addItem(w, 13, 10, E, COAL, 11.5f, 10.0f); }, false},
        {"arm unpowered", [](Game& w) { w.at(10, 10).electricPowered = false; }, false},
        {"arm returning home", [](Game& w) { w.at(10, 10).armReturningHome = true; }, false},
        {"input belt stopped", [](Game& w) { w.at(9, 10).beltSpeed = 0; }, false},
        {"output refuses (no belt)", [](Game& w) { w.at(11, 10) = Tile(); }, false},
        {"item hidden until belt", [](Game& w) { w.items[0].hiddenUntilBelt = true; }, false},
        {"item being ejected", [](Game& w) { w.items[0].ejectorPhase = 1; }, false},
        {"pulse mode without pulses",
         [](Game& w) {
             w.signalConnections.push_back(PowerConnection{20, 20, 10, 10, 0, 0});
         },
         false},
    };
    for (const GrabCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game world = g;
        c.change(world);
        world.grabPassingCargo();
        const Item& item = world.items[0];
        EXPECT_EQ(item.armAnimating, c.grabbed);
        if (!c.grabbed) {
            EXPECT_EQ(item.x, 9);
            continue;
        }
        EXPECT_EQ(item.x, 10);
        EXPECT_EQ(item.y, 10);
        EXPECT_EQ(item.fromX, 9);
        EXPECT_EQ(item.facing, E);
        EXPECT_EQ(item.armPhase, 2);
        EXPECT_EQ(item.armTurn, 0.0f);
        EXPECT_EQ(item.visualX, 9.0f);
        EXPECT_EQ(item.visualY, 10.0f);
        EXPECT_LT(angleGap(world.at(10, 10).armAngle, PI_F), 1e-6f);
        EXPECT_EQ(world.at(10, 10).armHomeAngle, world.at(10, 10).armAngle);
    }
}

TEST_F(PassingGrab, AGrabUsesUpOnePulse) {
    g.signalConnections.push_back(PowerConnection{20, 20, 10, 10, 0, 0});
    g.at(10, 10).armSignalPulses = 2;
    g.grabPassingCargo();
    ASSERT_TRUE(g.items[0].armAnimating);
    EXPECT_EQ(g.at(10, 10).armSignalPulses, 1);
}

TEST_F(PassingGrab, CarryTurnsClockwiseAndTakesOnePointTwoSeconds) {
    ArmAudio audio;
    g.audio = &audio;
    g.grabPassingCargo();
    ASSERT_TRUE(g.items[0].armAnimating);
    ASSERT_EQ(audio.eventCounts[ArmAudio::GRAB], 1);

    g.advanceArms(0.6f); // half of the carry: west -> north
    const Item& item = g.items[0];
    EXPECT_EQ(item.armPhase, 2);
    EXPECT_NEAR(item.armTurn, PI_F / 2.0f, 1e-5f);
    EXPECT_NEAR(item.visualX, 10.0f, 1e-5f);
    EXPECT_NEAR(item.visualY, 9.0f, 1e-5f);

    g.advanceArms(0.6f);
    EXPECT_EQ(item.armPhase, 3);
    EXPECT_NEAR(item.visualX, 11.0f, 1e-5f);
    EXPECT_NEAR(item.visualY, 10.0f, 1e-5f);
    EXPECT_LT(angleGap(g.at(10, 10).armAngle, 0.0f), 1e-5f);

    g.advanceArms(1.0f); // phase 3 waits for the transport step
    EXPECT_EQ(item.armPhase, 3);
}

TEST_F(PassingGrab, UnpoweredArmFreezesItsCargo) {
    g.grabPassingCargo();
    g.advanceArms(0.3f);
    const Item before = g.items[0];
    const float angle = g.at(10, 10).armAngle;
    g.at(10, 10).electricPowered = false;
    g.advanceArms(0.5f);
    EXPECT_EQ(g.items[0].armTurn, before.armTurn);
    EXPECT_EQ(g.items[0].visualX, before.visualX);
    EXPECT_EQ(g.items[0].visualY, before.visualY);
    EXPECT_EQ(g.at(10, 10).armAngle, angle);
    g.at(10, 10).electricPowered = true;
    g.advanceArms(0.5f);
    EXPECT_GT(g.items[0].armTurn, before.armTurn);
}

TEST_F(ArmMotionTest, ArmScannedLaterRefusesALandingCellAlreadyClaimed) {
    // Arm A (10, 10) east-west lands on (11, 10); arm B (11, 11) north-south also lands on (11, 10).
    placeBelt(g, 9, 10, E);
    placeBelt(g, 11, 10, E);
    placeBelt(g, 11, 12, N);
    placeArm(g, 10, 10, ARM, E).armAngle = PI_F;
    placeArm(g, 11, 11, ARM, N).armAngle = PI_F / 2.0f; // pointing south, at its input
    addItem(g, 11, 12, N, COAL, 11.0f, 12.0f);
    addItem(g, 9, 10, E, LOG, 9.0f, 10.0f);

    g.grabPassingCargo();
    EXPECT_TRUE(g.items[1].armAnimating); // A comes first in row-major order
    EXPECT_FALSE(g.items[0].armAnimating);
    EXPECT_EQ(g.items[0].x, 11);
    EXPECT_EQ(g.items[0].y, 12);
}

TEST_F(ArmMotionTest, IdleArmAimsAtCargoComingDownTheBelt) {
    for (int x = 6; x <= 9; ++x) placeBelt(g, x, 10, E);
    placeBelt(g, 11, 10, E);
    placeArm(g, 10, 10, ARM, E).armAngle = 0.0f;
    addItem(g, 7, 10, E, LOG, 7.0f, 10.0f); // two belt cells before the pick-up cell

    g.advanceArms(0.5f);
    EXPECT_NEAR(g.at(10, 10).armAngle, 2.6179938f * 0.5f, 1e-5f);
    g.advanceArms(1.0f);
    EXPECT_LT(angleGap(g.at(10, 10).armAngle, PI_F), 1e-5f); // stays on the pick-up side

    // Cargo it has just put down is no target: the arm turns back to its rest angle.
    g.items[0].releasedByArm = 10 * GRID_W + 10;
    g.at(10, 10).armHomeAngle = 0.0f;
    g.advanceArms(2.0f);
    EXPECT_LT(angleGap(g.at(10, 10).armAngle, 0.0f), 1e-5f);
}

TEST_F(ArmMotionTest, AimingSkipsArmsThatCannotTakeTheItem) {
    for (int x = 6; x <= 9; ++x) placeBelt(g, x, 10, E);
    placeArm(g, 10, 10, ARM, E).armAngle = 0.0f;
    addItem(g, 8, 10, E, LOG, 8.0f, 10.0f);

    Game filtered = g;
    armRules(ARM).setFilter(filtered.at(10, 10), cargoBit(COAL));
    filtered.advanceArms(0.5f);
    EXPECT_EQ(filtered.at(10, 10).armAngle, 0.0f);

    Game wired = g; // pulse mode with no pulse left
    wired.signalConnections.push_back(PowerConnection{20, 20, 10, 10, 0, 0});
    wired.advanceArms(0.5f);
    EXPECT_EQ(wired.at(10, 10).armAngle, 0.0f);

    Game longArm = g; // a long arm two cells away sees the belt cell (8, 10) as its pick-up cell
    longArm.at(10, 10).type = LONG_ARM;
    longArm.advanceArms(0.1f);
    EXPECT_GT(longArm.at(10, 10).armAngle, 0.0f);
}

TEST_F(ArmMotionTest, ReturningArmIgnoresCargoUntilHome) {
    for (int x = 6; x <= 9; ++x) placeBelt(g, x, 10, E);
    Tile& arm = placeArm(g, 10, 10, ARM, E);
    arm.armAngle = PI_F / 2.0f;
    ArmControl::setReturnMode(arm, 1); // rest east, at 0
    ASSERT_TRUE(arm.armReturningHome);
    addItem(g, 9, 10, E, LOG, 9.0f, 10.0f); // would pull the arm west
    g.advanceArms(0.5f);
    EXPECT_TRUE(g.at(10, 10).armReturningHome);
    EXPECT_NEAR(g.at(10, 10).armAngle, PI_F / 2.0f - 2.6179938f * 0.5f, 1e-5f);
    g.advanceArms(0.2f);
    EXPECT_FALSE(g.at(10, 10).armReturningHome);
    EXPECT_LT(angleGap(g.at(10, 10).armAngle, 0.0f), 1e-5f);
    g.advanceArms(0.5f); // home: now it aims at the cargo
    EXPECT_NEAR(g.at(10, 10).armAngle, 2.6179938f * 0.5f, 1e-5f);
}

TEST_F(ArmMotionTest, RestoredItemTurnsGripsAndCarries) {
    ArmAudio audio;
    g.audio = &audio;
    placeArm(g, 10, 10, LONG_ARM, E).armAngle = 0.0f;
    Item& item = addItem(g, 10, 10, E, LOG, 8.0f, 10.0f);
    item.armAnimating = true;
    item.armPhase = 0;

    g.advanceArms(0.5f); // a half turn needs 1.2 s
    EXPECT_EQ(g.items[0].armPhase, 0);
    g.advanceArms(0.8f);
    EXPECT_EQ(g.items[0].armPhase, 1);
    EXPECT_EQ(audio.eventCounts[ArmAudio::GRAB], 1);
    EXPECT_TRUE(audio.log.back().longArm);
    EXPECT_FLOAT_EQ(g.items[0].armPause, 0.15f);
    EXPECT_NEAR(g.items[0].visualX, 8.0f, 1e-5f); // drawn at the pick-up cell, two away
    g.advanceArms(0.1f);
    EXPECT_EQ(g.items[0].armPhase, 1);
    g.advanceArms(0.1f);
    EXPECT_EQ(g.items[0].armPhase, 2);
    EXPECT_EQ(g.items[0].armTurn, 0.0f); // one phase change per tick
}

TEST_F(ArmMotionTest, LandingTest) {
    // A bridge runs east over (20, 10); its deck cargo does not block the ground cell below.
    g.at(19, 10).type = BRIDGE;
    g.at(19, 10).bridgePart = 0;
    g.at(19, 10).bridgeDir = E;
    g.at(20, 10).bridgePart = 1;
    g.at(20, 10).bridgeDir = E;
    g.at(21, 10).type = BRIDGE;
    g.at(21, 10).bridgePart = 2;
    g.at(21, 10).bridgeDir = E;
    Item& deck = addItem(g, 21, 10, E, LOG, 20.5f, 10.0f); // coming down the ramp
    deck.layer = 1;
    EXPECT_TRUE(g.armLandingClear(20, 10, nullptr));
    EXPECT_FALSE(g.armLandingClear(21, 10, nullptr)); // only the cell under the middle is spared

    Item& near = addItem(g, 30, 10, E, LOG, 30.9f, 10.5f);
    EXPECT_FALSE(g.armLandingClear(30, 10, nullptr));
    EXPECT_TRUE(g.armLandingClear(30, 10, &near));
    near.visualX = 31.0f; // exactly one tile away: clear
    EXPECT_TRUE(g.armLandingClear(30, 10, nullptr));
    near.visualPath.push_back({30, 10, 1.7f, W, false}); // heading there
    EXPECT_FALSE(g.armLandingClear(30, 10, nullptr));

    addItem(g, 20, 11, N, LOG, 20.0f, 10.5f); // ground cargo passing under the deck does block
    EXPECT_FALSE(g.armLandingClear(20, 10, nullptr));
}

} // namespace

namespace {

// The cell index the passes use must give the same landing answers as the plain scan over every item, for any
// layout: items drawn just inside or outside a tile away, on .5 boundaries, off the map edges, at non-finite or
// absurd positions, on the bridge deck, with waypoints (also off the map and of the carried item), and items
// appended after the index was built. Every random value is drawn into a named variable, in a fixed order, so
// the layouts are the same in every build.
TEST(ArmLandingIndex, AgreesWithThePlainScan) {
    struct Region {
        const char* name;
        int x0; // first cell of the 14 x 10 area the queries cover; items are drawn up to a tile around it
        int y0;
    };
    const Region regions[] = {
        {"middle", 14, 5},
        {"top left corner", 0, 0},
        {"bottom right corner", GRID_W - 14, GRID_H - 10},
    };
    for (const Region& region : regions) {
        for (const uint32_t start : {12345u, 777u, 2024u}) {
            Game g;
            g.at(20, 10).bridgePart = 1; // one bridge middle, answered item by item
            g.at(20, 10).bridgeDir = E;
            g.at(region.x0 + 3, region.y0 + 2).bridgePart = 1;
            g.at(region.x0 + 3, region.y0 + 2).bridgeDir = S;
            uint32_t seed = start;
            const auto next = [&seed](int range) {
                seed = seed * 1664525u + 1013904223u;
                return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
            };
            // A drawn coordinate around [base - 1, base + size + 1): twentieths, exact halves, nudged by one ulp
            // either way, and now and then not finite or far away.
            const auto drawn = [&next](int base, int size) {
                const int kind = next(16);
                const int steps = next(20 * (size + 2));
                const int nudge = next(2);
                float v = static_cast<float>(base - 1) + static_cast<float>(steps) / 20.0f;
                if (kind == 0) return std::numeric_limits<float>::quiet_NaN();
                if (kind == 1) return nudge == 0 ? std::numeric_limits<float>::infinity() : -2.0e6f;
                if (kind <= 4) v = static_cast<float>(base - 1) + 0.5f * static_cast<float>(steps / 10);
                if (kind == 4 || kind >= 12) v = std::nextafter(v, nudge == 0 ? -1.0e9f : 1.0e9f);
                return v;
            };
            for (int round = 0; round < 20; ++round) {
                g.items.clear();
                const int count = 5 + next(40);
                const int appended = next(4); // pushed after the index was built
                for (int i = 0; i < count; ++i) {
                    if (i == count - appended) g.motionScratch.indexLanding(g.items);
                    const int cellX = region.x0 - 1 + next(16);
                    const int cellY = region.y0 - 1 + next(12);
                    const Dir facing = static_cast<Dir>(1 + next(4));
                    g.items.emplace_back(cellX, cellY, facing, LOG);
                    Item& item = g.items.back();
                    const int layer = next(5) == 0 ? 1 : 0;
                    const float vx = drawn(region.x0, 14);
                    const float vy = drawn(region.y0, 10);
                    item.layer = layer;
                    item.visualX = vx;
                    item.visualY = vy;
                    const int waypoints = next(6) / 2; // 0, 1 or 2
                    for (int w = 0; w < waypoints; ++w) {
                        const int wx = region.x0 - 1 + next(16);
                        const int wy = region.y0 - 1 + next(12);
                        item.visualPath.push_back({wx, wy, 1.7f, E, false});
                    }
                }
                if (appended == 0) g.motionScratch.indexLanding(g.items);
                const std::size_t indexed = g.items.size() - static_cast<std::size_t>(appended);
                for (int y = region.y0; y < region.y0 + 10; ++y) {
                    for (int x = region.x0; x < region.x0 + 14; ++x) {
                        const int withCarried = next(2);
                        const int which = next(count);
                        const Item* carried = withCarried == 0 ? &g.items[static_cast<std::size_t>(which)] : nullptr;
                        ASSERT_EQ(g.armLandingClearIndexed(x, y, carried, indexed), g.armLandingClear(x, y, carried))
                            << region.name << " seed " << start << " round " << round << " cell " << x << "," << y
                            << " carried " << (carried != nullptr ? which : -1);
                    }
                }
            }
        }
    }
}

} // namespace
