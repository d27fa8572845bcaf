#include "ArmAudio.h"
#include "ArmControl.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

// The cell index the passes use must give the same landing answers as the plain scan over every item.
TEST(ArmLandingIndex, AgreesWithThePlainScan) {
    Game g;
    g.at(20, 10).bridgePart = 1; // one bridge middle, answered item by item
    g.at(20, 10).bridgeDir = E;
    uint32_t seed = 12345;
    const auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int round = 0; round < 40; ++round) {
        g.items.clear();
        const int count = 5 + next(40);
        for (int i = 0; i < count; ++i) {
            g.items.emplace_back(15 + next(12), 6 + next(8), static_cast<Dir>(1 + next(4)), LOG);
            Item& item = g.items.back();
            item.layer = next(5) == 0 ? 1 : 0;
            item.visualX = 14.0f + static_cast<float>(next(300)) / 20.0f;
            item.visualY = 5.0f + static_cast<float>(next(200)) / 20.0f;
            if (next(3) == 0) item.visualPath.push_back({15 + next(12), 6 + next(8), 1.7f, E, false});
        }
        // Items appended after the index was built are looked at one by one.
        const std::size_t indexed = g.items.size() - static_cast<std::size_t>(next(3));
        const std::vector<Item> before(g.items.begin(), g.items.begin() + static_cast<std::ptrdiff_t>(indexed));
        g.motionScratch.indexLanding(before);
        for (int y = 5; y <= 14; ++y) {
            for (int x = 14; x <= 27; ++x) {
                const Item* carried = next(2) == 0 ? &g.items[static_cast<std::size_t>(next(count))] : nullptr;
                ASSERT_EQ(g.armLandingClearIndexed(x, y, carried, indexed), g.armLandingClear(x, y, carried))
                    << "round " << round << " cell " << x << "," << y;
            }
        }
    }
}

} // namespace
