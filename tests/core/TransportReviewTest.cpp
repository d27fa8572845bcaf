// Exact outcomes of the transport step on small maps: the corners of its rules that are easy to get wrong.

#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

constexpr float PI_F = 3.14159265358979f;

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

} // namespace
