// Skips and shared indexes of the arm, output, ejector, intake and snap passes: each must leave every tile and every
// item exactly as its plain form does, on random worlds edited between ticks and on the dense reference factory, in
// frame and fast-forward ticks.

#include "../../bench/ReferenceMaps.h"
#include "ItemState.h"
#include "RandomTickWorlds.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

std::string mapText(const Game& g) {
    std::string text;
    g.writeMap(text);
    return text;
}

using PlainForm = void (*)(Game&);

void plainSnap(Game& g) {
    g.motionScratch.plainSnap = true;
}

// Runs the world with the shortcut and in its plain form, with the same edits every fifth tick, and compares the map
// texts and the full item state every `every` ticks.
void expectSameRuns(const Game& start, PlainForm plain, int ticks, float dt, bool fastForward, bool edits,
                    const std::string& where, int every = 1) {
    Game fast = start;
    Game reference = start;
    plain(reference);
    for (int tick = 1; tick <= ticks; ++tick) {
        if (edits && tick % 5 == 0) {
            RandomTickWorlds::edit(fast, static_cast<unsigned>(tick));
            RandomTickWorlds::edit(reference, static_cast<unsigned>(tick));
        }
        fast.update(dt, fastForward);
        reference.update(dt, fastForward);
        if (tick % every == 0 || tick == ticks) {
            ASSERT_TRUE(mapText(fast) == mapText(reference)) << where << ": the maps differ after tick " << tick;
            ASSERT_TRUE(itemState(fast) == itemState(reference)) << where << ": the items differ after tick " << tick;
            // A table cleared cell by cell must hold what one cleared as a whole holds.
            ASSERT_TRUE(fast.motionScratch.armSlot == reference.motionScratch.armSlot)
                << where << ": the arm slots differ after tick " << tick;
        }
    }
}

// Random factories and the dense one, in frame ticks and in fast-forward ticks, the random ones edited.
void expectSameWorlds(PlainForm plain) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const Game g = RandomTickWorlds::randomFactory(seed);
        const std::string where = "seed " + std::to_string(seed);
        expectSameRuns(g, plain, 120, 1.0f / 60.0f, false, true, where, 3);
        expectSameRuns(g, plain, 30, 0.5882353f, true, true, where + ", fast-forward");
        if (::testing::Test::HasFailure()) return;
    }
    static const Game dense = [] {
        Game g = ReferenceMaps::denseFactory();
        for (int i = 0; i < 240; ++i) g.update(1.0f / 60.0f, false);
        return g;
    }();
    expectSameRuns(dense, plain, 120, 1.0f / 60.0f, false, false, "dense, frame ticks", 10);
    expectSameRuns(dense, plain, 30, 0.5882353f, true, false, "dense, fast-forward ticks", 3);
    expectSameRuns(dense, plain, 40, 0.5882353f, true, true, "dense, fast-forward ticks with edits", 5);
}

// A powered arm at (10, 7), at rest, that takes cargo from the belt at (10, 6) down onto the belt at (10, 8).
void armAcrossBelts(Game& g) {
    for (const int y : {6, 8}) {
        Tile& belt = RandomTickWorlds::put(g, BELT, 10, y);
        belt.dir = S;
        belt.beltSpeed = 3;
    }
    Tile& arm = RandomTickWorlds::put(g, ARM, 10, 7);
    arm.dir = S;
    arm.electricPowered = true;
    arm.armAngle = -1.5707964f;
    arm.armHomeAngle = -1.5707964f;
}

void plainArmPasses(Game& g) {
    g.motionScratch.plainArmPasses = true;
}

// Also the tables of the arm passes cleared cell by cell instead of as a whole.
TEST(TickIndexes, ArmAndOutputPassesTickAsTheirPlainForms) {
    expectSameWorlds(plainArmPasses);
}

// The waypoint lists under bridge middles, built again and again with the paths changed in between, are exactly the
// lists a fresh build makes: no entry of an earlier build is left behind.
TEST(TickIndexes, WaypointListsBuiltAgainMatchAFreshBuild) {
    std::mt19937 rng(5);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Game g;
    for (int y = 6; y <= 14; y += 4) {
        for (int x = 2; x <= 20; ++x) RandomTickWorlds::put(g, BELT, x, y).dir = E;
        for (int x = 4; x <= 16; x += 4) ASSERT_TRUE(g.placeOrRotateBridge(x, y));
    }
    for (int i = 0; i < 12; ++i) g.items.push_back(Item{2 + i, 6, E, LOG});
    std::size_t listed = 0;
    for (int round = 0; round < 20; ++round) {
        for (Item& item : g.items) {
            item.visualPath.clear();
            for (int k = pick(4); k > 0; --k) item.visualPath.push_back({pick(22), 6 + 4 * pick(3), 1.0f, E, false});
        }
        g.motionScratch.indexLanding(g.items);
        g.motionScratch.buildWaypointLists(g.items, g.tiles);
        listed += g.motionScratch.waypointItem.size();
        Game::MotionScratch fresh;
        fresh.indexLanding(g.items);
        fresh.buildWaypointLists(g.items, g.tiles);
        ASSERT_TRUE(g.motionScratch.waypointHead == fresh.waypointHead) << "round " << round;
        ASSERT_TRUE(g.motionScratch.waypointItem == fresh.waypointItem) << "round " << round;
        ASSERT_TRUE(g.motionScratch.waypointNext == fresh.waypointNext) << "round " << round;
    }
    EXPECT_GT(listed, 20u); // the rounds put many waypoints under the bridges
}

// The aiming search finds the items whose walk starts on a cell through the drawn-cell index. Drawn just short of
// half a cell past the map's first row or column, an item walks from cell 0 but is drawn nearest cell 1 (the sum
// with a half rounds up to 1): the arm must aim at it as the plain search does, on either axis.
TEST(TickIndexes, AimingSearchFindsCargoDrawnNearestTheNextCell) {
    struct Case {
        const char* name;
        bool vertical;
        float drawn; // along the belt, from cell 0
        bool aims;
    };
    const Case cases[] = {
        {"across, drawn on its cell", false, 0.25f, true},
        {"across, drawn nearest the next cell", false, 0.49999997f, true},
        {"down, drawn nearest the next cell", true, 0.49999997f, true},
        {"across, walking from the pick-up cell", false, 0.5f, true},
        {"across, behind the belt", false, -0.6f, false},
    };
    for (const Case& c : cases) {
        Game fast;
        // A belt from cell 0 to the arm's pick-up cell 1, the arm on cell 2.
        for (int k = 0; k <= 1; ++k) {
            Tile& belt = RandomTickWorlds::put(fast, BELT, c.vertical ? 6 : k, c.vertical ? k : 6);
            belt.dir = c.vertical ? S : E;
            belt.beltSpeed = 3;
        }
        const int ax = c.vertical ? 6 : 2;
        const int ay = c.vertical ? 2 : 6;
        // Resting at angle 0, away from either pick-up direction.
        Tile& arm = RandomTickWorlds::put(fast, ARM, ax, ay);
        arm.dir = c.vertical ? S : E;
        arm.electricPowered = true;
        Item item(c.vertical ? 6 : 1, c.vertical ? 1 : 6, c.vertical ? S : E, LOG);
        item.visualX = c.vertical ? 6.0f : c.drawn;
        item.visualY = c.vertical ? c.drawn : 6.0f;
        fast.items.push_back(item);
        Game plain = fast;
        plainArmPasses(plain);
        const float rest = fast.at(ax, ay).armAngle;
        fast.advanceArms(0.1f);
        plain.advanceArms(0.1f);
        EXPECT_EQ(std::bit_cast<uint32_t>(fast.at(ax, ay).armAngle), std::bit_cast<uint32_t>(plain.at(ax, ay).armAngle))
            << c.name;
        EXPECT_EQ(plain.at(ax, ay).armAngle != rest, c.aims) << c.name << ": the fixture";
    }
}

// The grab after the arm pass asks the drawn-cell index that pass built, with the held items refiled as they swing:
// a long arm's cargo swung from two cells away onto the landing cell of the next arm holds that arm's grab back, and
// cargo swung away frees it.
// What the aiming search relies on to ask a single drawn cell: within the map, a drawn coordinate rounded half away
// from zero (its walk cell) and the same coordinate plus a half in float, truncated (its drawn cell), agree, except
// that drawn just short of 0.5 the walk starts on cell 0 and the drawing is nearest cell 1. Every float within a few
// hundred steps of each half and each whole number of the map is tried.
TEST(TickIndexes, WalkAndDrawnCellsDifferOnlyJustShortOfTheFirstHalf) {
    int spills = 0;
    for (int k = 0; k <= std::max(GRID_W, GRID_H); ++k) {
        for (const float centre : {static_cast<float>(k) - 0.5f, static_cast<float>(k)}) {
            float v = centre;
            for (int step = 0; step < 300; ++step) v = std::nextafter(v, -1.0e9f);
            for (int step = 0; step < 600; ++step, v = std::nextafter(v, 1.0e9f)) {
                const long walk = std::lround(v);
                if (walk < 0 || walk >= std::max(GRID_W, GRID_H)) continue;
                const int drawn = static_cast<int>(v + 0.5f);
                if (drawn == walk) continue;
                ++spills;
                EXPECT_TRUE(walk == 0 && drawn == 1) << "v = " << v;
            }
        }
    }
    EXPECT_GT(spills, 0); // the case the search asks the next cell for does occur
}

TEST(TickIndexes, GrabSeesCargoSwungOntoItsLandingCell) {
    struct Case {
        const char* name;
        float turn; // the long arm's carry so far
        bool grabs;
    };
    const Case cases[] = {
        {"swung onto the landing cell", 0.0f, false},
        {"swung away from it", 1.5707964f, true},
    };
    for (const Case& c : cases) {
        Game fast;
        // The long arm at (10, 10) carries from (8, 10) to (12, 10), over (10, 8) a quarter of the way.
        Tile& longArm = RandomTickWorlds::put(fast, LONG_ARM, 10, 10);
        longArm.dir = E;
        longArm.electricPowered = true;
        longArm.armAngle = 3.1415927f + c.turn;
        Item swung(10, 10, E, LOG);
        swung.armAnimating = true;
        swung.armPhase = 2;
        swung.armTurn = c.turn;
        swung.visualX = 10.0f - 2.0f * std::cos(c.turn);
        swung.visualY = 10.0f - 2.0f * std::sin(c.turn);
        fast.items.push_back(swung);
        armAcrossBelts(fast); // the next arm
        Item cargo(10, 6, S, LOG);
        cargo.visualX = 10.0f;
        cargo.visualY = 6.0f;
        fast.items.push_back(cargo);
        Game plain = fast;
        plainArmPasses(plain);
        for (Game* g : {&fast, &plain}) {
            g->advanceArms(0.6f); // a quarter turn
            g->grabPassingCargo(true);
        }
        EXPECT_TRUE(itemState(fast) == itemState(plain)) << c.name;
        EXPECT_EQ(plain.items[1].armAnimating, c.grabs) << c.name << ": the fixture";
    }
}

TEST(TickIndexes, SnapThatSkipsSnappedItemsTicksAsThePlainSnap) {
    expectSameWorlds(plainSnap);
}

// The snap leaves an item alone only when it stands exactly as the snap would set it: a drawn -0, a delay of -0, a
// facing or a start cell of its own, a hidden item on its first belt or a stale arm mark are all still set.
TEST(TickIndexes, SnapSetsWhatDiffersInTheLastBit) {
    struct Case {
        const char* name;
        void (*change)(Item&);
    };
    const Case cases[] = {
        {"nothing", [](Item&) {}},
        {"drawn at -0 across", [](Item& item) { item.visualX = -0.0f; }},
        {"delay -0", [](Item& item) { item.visualDelay = -0.0f; }},
        {"drawn facing", [](Item& item) { item.visualFacing = N; }},
        {"start cell", [](Item& item) { item.fromY = 4; }},
        {"hidden on its first belt",
         [](Item& item) {
             item.hiddenUntilBelt = true;
             item.firstBeltX = item.x;
             item.firstBeltY = item.y;
         }},
        {"released by another arm", [](Item& item) { item.releasedByArm = 7; }},
    };
    for (const Case& c : cases) {
        Game fast;
        for (int x = 0; x <= 3; ++x) {
            Tile& t = RandomTickWorlds::put(fast, BELT, x, 5);
            t.dir = E;
            t.beltSpeed = 3;
        }
        Item item(0, 5, E, LOG);
        item.visualX = 0.0f;
        item.visualY = 5.0f;
        item.visualFacing = E;
        item.fromX = 0;
        item.fromY = 5;
        c.change(item);
        fast.items.push_back(item);
        Game plain = fast;
        plainSnap(plain);
        fast.snapCargoVisuals();
        plain.snapCargoVisuals();
        EXPECT_TRUE(itemState(fast) == itemState(plain)) << c.name;
        EXPECT_FALSE(std::signbit(fast.items[0].visualX)) << c.name;
    }
}

// On a map without ejectors the ejector pass is skipped unless some item is still in an ejector's hands, as cargo
// of an ejector replaced in place is: such cargo lands, is discarded or is pushed on as when the pass walks every
// item. With the tick's cell lists and with whole-map walks the tick must come out the same.
TEST(TickIndexes, EjectorPassWithoutEjectorsFinishesHeldCargo) {
    struct Case {
        const char* name;
        int phase;
        bool onBelt;    // the item stands on a belt, else on bare ground
        bool flying;    // it still has a waypoint to go
        int itemsAfter; // items left after the tick
    };
    const Case cases[] = {
        {"no cargo held", 0, true, false, 1},       {"landed on bare ground", 2, false, false, 0},
        {"landed on a belt", 2, true, false, 1},    {"still flying", 2, false, true, 1},
        {"selected for a push", 1, true, false, 1},
    };
    for (const Case& c : cases) {
        Game held;
        // The former ejector's cell now holds a belt facing south, across the belt row 5.
        RandomTickWorlds::put(held, BELT, 5, 4).dir = S;
        for (int x = 2; x <= 9; ++x) RandomTickWorlds::put(held, BELT, x, 5).dir = E;
        RandomTickWorlds::put(held, BELT, 5, 6).dir = S;
        const int y = c.onBelt ? 5 : 7;
        Item item(5, y, E, LOG);
        item.beltCredit = 3;
        item.ejectorPhase = c.phase;
        item.ejectorOwner = c.phase == 0 ? -1 : 4 * GRID_W + 5;
        if (c.flying) {
            // A tile short of its landing: more than a frame tick away.
            item.visualY = static_cast<float>(y - 1);
            item.visualPath.push_back({5, y, Game::ITEM_SPEED, S, false});
        }
        held.items.push_back(item);
        Game walked = held;
        walked.heldCells.reuse = false;
        held.update(1.0f / 60.0f, false);
        walked.update(1.0f / 60.0f, false);
        EXPECT_TRUE(itemState(held) == itemState(walked)) << c.name;
        EXPECT_TRUE(mapText(held) == mapText(walked)) << c.name;
        EXPECT_EQ(static_cast<int>(walked.items.size()), c.itemsAfter) << c.name << ": the fixture";
    }
}

// The arm pass marks the items' cells in the walk that builds its landing index, and the grab after it asks those
// marks: cargo standing on the landing cell, or on the arm's own cell, holds the grab back even where it is drawn
// far from its cell with no waypoint there, as with the marks of the plain passes.
TEST(TickIndexes, GrabSeesTheCellsOfCargoDrawnElsewhere) {
    struct Case {
        const char* name;
        int x, y; // the other item's cell, -1 for none
        bool grabs;
    };
    const Case cases[] = {
        {"no other cargo", -1, -1, true},
        {"cargo on the landing cell", 10, 8, false},
        {"cargo on the arm's cell", 10, 7, false},
    };
    for (const Case& c : cases) {
        Game fast;
        armAcrossBelts(fast);
        Item cargo(10, 6, S, LOG);
        fast.items.push_back(cargo);
        if (c.x >= 0) {
            Item other(c.x, c.y, S, COAL);
            other.visualX = 20.0f;
            other.visualY = 20.0f;
            fast.items.push_back(other);
        }
        Game plain = fast;
        plainArmPasses(plain);
        for (Game* g : {&fast, &plain}) {
            g->advanceArms(0.01f);
            g->grabPassingCargo(true);
        }
        EXPECT_TRUE(itemState(fast) == itemState(plain)) << c.name;
        EXPECT_EQ(plain.items[0].armAnimating, c.grabs) << c.name << ": the fixture";
    }
}

} // namespace
