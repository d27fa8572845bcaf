// Exact outcomes of the transport step on small maps: the corners of its rules that are easy to get wrong.

#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

constexpr float PI_F = 3.14159265358979f;

// Angle from an arm back to cargo travelling in direction d, as the integer step gives it.
float pickupAngleOf(Dir d) {
    const DirVec v = dirVec(d);
    return std::atan2(static_cast<float>(-static_cast<int>(v.y)), static_cast<float>(-static_cast<int>(v.x)));
}

// An empty powered map, no items, rotation at 0; steps are called directly.
class TransportReview : public ::testing::Test {
protected:
    void SetUp() override {
        for (Tile& t : game.tiles) t = Tile();
        for (Tile& t : game.upperTiles) t = Tile();
        game.items.clear();
        game.moveStep = 0;
    }

    Tile& put(int x, int y, TileType type, Dir dir = NONE) {
        Tile& t = game.at(x, y);
        t = Tile();
        t.type = type;
        t.dir = dir;
        t.electricPowered = true;
        return t;
    }
    Tile& belt(int x, int y, Dir dir, int speed = 3) {
        Tile& t = put(x, y, BELT, dir);
        t.beltSpeed = speed;
        return t;
    }
    Item& add(int x, int y, Dir dir, CargoType cargo = LOG, int credit = 0) {
        game.items.emplace_back(x, y, dir, cargo);
        Item& item = game.items.back();
        item.beltCredit = credit;
        item.id.source = 7;
        item.id.serial = static_cast<uint32_t>(game.items.size());
        return item;
    }
    // An arm of the given kind at (x, y) whose axis holds travel direction along, aimed at the angle.
    Tile& arm(int x, int y, TileType type, Dir along, float angle) {
        EXPECT_TRUE(controlFor(type).place(game, x, y));
        if (along == N || along == S) {
            EXPECT_TRUE(controlFor(type).place(game, x, y)); // a second place turns it vertical
        }
        Tile& t = game.at(x, y);
        t.electricPowered = true;
        t.armAngle = angle;
        return t;
    }
    void fullStep() { game.moveItemsOneTile(false, true, -1); }
    std::pair<int, int> cell(std::size_t i) const { return {game.items[i].x, game.items[i].y}; }

    Game game;
};

// ---------------------------------------------------------------------------------------------------------------
// Arms taking cargo from a source

struct ArmAimCase {
    const char* name;
    Dir travel;        // direction the item travels from the source into the arm
    float expectAngle; // atan2(-dy, -dx) of the integer step: points back at the source
};

TEST_F(TransportReview, ArmThatTakesASourceItemPointsExactlyAtThePickUpCell) {
    // The angle is that of the integer step, so it is +pi (not -pi) towards the west and +0 (not -0) towards
    // the east; both are stored in the map text as they are.
    const ArmAimCase cases[] = {
        {"travelling east, pointing west", E, PI_F},
        {"travelling west, pointing east", W, 0.0f},
        {"travelling south, pointing north", S, -PI_F / 2.0f},
        {"travelling north, pointing south", N, PI_F / 2.0f},
    };
    for (const ArmAimCase& c : cases) {
        SetUp();
        const DirVec v = dirVec(c.travel);
        const int dx = static_cast<int>(v.x);
        const int dy = static_cast<int>(v.y);
        for (const TileType type : {ARM, LONG_ARM}) {
            SetUp();
            put(10, 10, SOURCE, c.travel);
            const int reach = type == LONG_ARM ? 2 : 1;
            const int ax = 10 + reach * dx;
            const int ay = 10 + reach * dy;
            Tile& a = arm(ax, ay, type, c.travel, c.expectAngle);
            belt(ax + reach * dx, ay + reach * dy, c.travel);
            add(10, 10, c.travel);
            fullStep();
            ASSERT_EQ(cell(0), std::make_pair(ax, ay)) << c.name;
            EXPECT_TRUE(game.items[0].armAnimating) << c.name;
            EXPECT_EQ(a.armAngle, c.expectAngle) << c.name << (type == LONG_ARM ? " (long arm)" : "");
            EXPECT_EQ(std::signbit(a.armAngle), std::signbit(c.expectAngle)) << c.name;
            EXPECT_EQ(a.armHomeAngle, c.expectAngle) << c.name;
            EXPECT_EQ(std::signbit(a.armHomeAngle), std::signbit(c.expectAngle)) << c.name;
        }
    }
}

struct EdgeArmCase {
    const char* name;
    int sourceX;
    int sourceY;
    Dir travel; // inwards from the map edge
};

TEST_F(TransportReview, LongArmTakesASourceItemTwoCellsAwayAtEveryMapEdge) {
    const EdgeArmCase cases[] = {
        {"west edge", 0, 20, E},
        {"east edge", GRID_W - 1, 20, W},
        {"north edge", 30, 0, S},
        {"south edge", 30, GRID_H - 1, N},
    };
    for (const EdgeArmCase& c : cases) {
        const DirVec v = dirVec(c.travel);
        const int dx = static_cast<int>(v.x);
        const int dy = static_cast<int>(v.y);
        const int ax = c.sourceX + 2 * dx;
        const int ay = c.sourceY + 2 * dy;
        for (const TileType type : {LONG_ARM, ARM}) {
            SetUp();
            put(c.sourceX, c.sourceY, SOURCE, c.travel);
            arm(ax, ay, type, c.travel, pickupAngleOf(c.travel));
            belt(ax + 2 * dx, ay + 2 * dy, c.travel);
            belt(ax + dx, ay + dy, c.travel);
            add(c.sourceX, c.sourceY, c.travel);
            fullStep();
            if (type == LONG_ARM) {
                EXPECT_EQ(cell(0), std::make_pair(ax, ay)) << c.name;
                EXPECT_EQ(game.items[0].armPhase, 2) << c.name;
            } else {
                // An arm of reach 1 two cells away takes nothing; the cell in between is bare ground.
                EXPECT_EQ(cell(0), std::make_pair(c.sourceX, c.sourceY)) << c.name << " (reach 1)";
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Ejectors at the map edge

TEST_F(TransportReview, EjectorWhosePushTargetIsOffTheMapLetsCargoPass) {
    // Ejector at (GRID_W - 2, 10) facing E: its belt cell is the last column, the cell beyond is off the map.
    Tile& ejector = put(GRID_W - 2, 10, EJECTOR, E);
    ejector.ejectorEnabled = true;
    belt(GRID_W - 1, 10, N);
    belt(GRID_W - 1, 9, N);
    add(GRID_W - 1, 10, N, LOG, 3);
    EXPECT_EQ(game.activeEjectorAt(GRID_W - 1, 10), -1);
    fullStep();
    EXPECT_EQ(cell(0), std::make_pair(GRID_W - 1, 9)) << "not held back for an examination";
    // One column further in the ejector serves its cell and holds the unexamined item back.
    SetUp();
    Tile& inner = put(GRID_W - 3, 10, EJECTOR, E);
    inner.ejectorEnabled = true;
    belt(GRID_W - 2, 10, N);
    belt(GRID_W - 2, 9, N);
    add(GRID_W - 2, 10, N, LOG, 3);
    EXPECT_EQ(game.activeEjectorAt(GRID_W - 2, 10), (10 * GRID_W) + GRID_W - 3);
    fullStep();
    EXPECT_EQ(cell(0), std::make_pair(GRID_W - 2, 10));
}

// ---------------------------------------------------------------------------------------------------------------
// Tunnel exits

TEST_F(TransportReview, CargoLiftedOnABridgeRampKeepsAHiddenItemOnTheTunnelExit) {
    // Tunnel exit (8, 5) facing E; a bridge running N starts at (8, 6) just south of it. Cargo on the ramp is
    // drawn lifted, so it overlaps the exit although its position is a whole tile away.
    for (const bool lifted : {true, false}) {
        SetUp();
        Tile& o = put(8, 5, TUNNEL_OUT, E);
        o.tunnelPartnerX = 3;
        o.tunnelPartnerY = 5;
        belt(9, 5, E);
        Tile& r = put(8, 6, BRIDGE, N);
        r.bridgeDir = lifted ? N : E; // a ramp of a bridge across the exit's column lifts nothing here
        r.bridgePart = 0;
        r.beltSpeed = 0;
        Item& h = add(8, 5, E);
        h.hiddenUntilBelt = true;
        Item& onRamp = add(8, 6, N);
        onRamp.visualFacing = N;
        ASSERT_EQ(game.bridgeLift(onRamp) > 0.0f, lifted);
        fullStep();
        EXPECT_EQ(cell(0), lifted ? std::make_pair(8, 5) : std::make_pair(9, 5)) << (lifted ? "lifted" : "flat");
    }
}

} // namespace
