// The warning table a frame makes once against the warnings asked cell by cell: the dense reference factory and
// seeded random factories through many ticks with edits between them, and the same worlds with their items' drawn
// positions and waypoints scattered (whole and fractional cells, the grid's edges and beyond, NaN, bridge decks).

#include "RandomTickWorlds.h"

#include "../../bench/ReferenceMaps.h"

#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

// Every cell of the table equals controlWarnings there; counts the cells with warnings and with a blocked output.
void expectTableMatches(const Game& game, Game::ControlWarningTable& table, int& warned, int& blocked) {
    game.controlWarningTable(table);
    ASSERT_EQ(table.warnings.size(), static_cast<std::size_t>(GRID_CELLS));
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            const unsigned expected = game.controlWarnings(x, y);
            ASSERT_EQ(table.warnings[static_cast<std::size_t>(y * GRID_W + x)], expected) << "cell " << x << "," << y;
            if (expected != 0) ++warned;
            if ((expected & Game::WARNING_OUTPUT_BLOCKED) != 0) ++blocked;
        }
    }
}

// Moves the items' drawn positions and waypoints at random, onto and between cells, to the edges and past them.
void scatterItems(Game& game, unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto coordinate = [&](int cells) {
        switch (pick(6)) {
        case 0:
            return static_cast<float>(pick(cells)); // on a cell
        case 1:
            return static_cast<float>(pick(cells)) + 0.5f;
        case 2:
            return std::nextafter(static_cast<float>(pick(cells)), 1e9f); // just past a cell
        case 3:
            return std::nextafter(static_cast<float>(pick(cells)), -1e9f);
        case 4:
            return pick(2) == 0 ? -1.0f + static_cast<float>(pick(3)) * 0.25f : static_cast<float>(cells) - 0.5f;
        default:
            return pick(8) == 0 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(pick(cells + 4) - 2);
        }
    };
    for (Item& item : game.items) {
        if (pick(3) != 0) continue;
        item.visualX = coordinate(GRID_W);
        item.visualY = coordinate(GRID_H);
        if (pick(4) == 0) item.layer = 1 - item.layer;
        if (pick(3) == 0) {
            item.visualPath.clear();
            for (int k = pick(4); k > 0; --k) {
                Item::VisualWaypoint w;
                w.x = pick(GRID_W + 2) - 1;
                w.y = pick(GRID_H + 2) - 1;
                item.visualPath.push_back(w);
            }
        }
    }
}

TEST(ControlWarningTableTest, TheDenseFactoryThroughItsTicks) {
    Game game = ReferenceMaps::denseFactory();
    Game::ControlWarningTable table;
    int warned = 0, blocked = 0;
    for (int tick = 0; tick <= 1500; ++tick) {
        if (tick % 50 == 0) {
            SCOPED_TRACE("tick " + std::to_string(tick));
            expectTableMatches(game, table, warned, blocked);
            Game scattered = game;
            scatterItems(scattered, static_cast<unsigned>(tick));
            expectTableMatches(scattered, table, warned, blocked);
        }
        game.update(1.0f / 60.0f, false);
    }
    // The factory backs up: outputs block and acceptances are off, so both kinds of cell were compared.
    EXPECT_GT(warned, 0);
    EXPECT_GT(blocked, 0);
}

TEST(ControlWarningTableTest, RandomFactoriesWithEditsBetweenTicks) {
    Game::ControlWarningTable table;
    int warned = 0, blocked = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Game game = RandomTickWorlds::randomFactory(seed);
        for (int tick = 0; tick <= 400; ++tick) {
            if (tick % 40 == 0) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", tick " + std::to_string(tick));
                expectTableMatches(game, table, warned, blocked);
                Game scattered = game;
                scatterItems(scattered, seed * 1000u + static_cast<unsigned>(tick));
                expectTableMatches(scattered, table, warned, blocked);
                RandomTickWorlds::edit(game, seed * 7u + static_cast<unsigned>(tick));
            }
            game.update(1.0f / 60.0f, false);
        }
    }
    EXPECT_GT(warned, 0);
    EXPECT_GT(blocked, 0);
}

// An oven with coal ready faces the middle of a bridge over a belt: cargo on the deck above leaves the output clear,
// cargo on the ground there blocks it, and so does cargo near the cell or with a waypoint on it.
TEST(ControlWarningTableTest, CargoOverAndUnderABridgeMiddle) {
    struct Case {
        const char* name;
        int layer;
        float visualX, visualY;
        int waypointX; // -1: no waypoint
        bool blocked;
    };
    const Case cases[] = {
        {"on the deck over the middle", 1, 11.0f, 10.0f, -1, false},
        {"on the deck with a waypoint over the middle", 1, 12.0f, 10.0f, 11, false},
        {"on the ground across the middle", 0, 11.25f, 10.0f, -1, true},
        {"on the ground just within a cell of it", 0, 11.0f, std::nextafter(11.0f, 0.0f), -1, true},
        {"on the ground a whole cell away", 0, 11.0f, 11.0f, -1, false},
        {"on the ground with a waypoint on it", 0, 13.0f, 12.0f, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        RandomTickWorlds::put(game, BELT, 11, 10).dir = S;
        ASSERT_TRUE(game.placeOrRotateBridge(11, 10));
        ASSERT_EQ(game.at(11, 10).bridgePart, 1);
        Tile& oven = RandomTickWorlds::put(game, OVEN, 11, 9);
        oven.dir = S;
        oven.ovenReady = 1;
        Item item(13, 13, S, LOG);
        item.layer = c.layer;
        item.visualX = c.visualX;
        item.visualY = c.visualY;
        if (c.waypointX >= 0) {
            Item::VisualWaypoint w;
            w.x = c.waypointX;
            w.y = 10;
            item.visualPath.push_back(w);
        }
        game.items.push_back(item);
        EXPECT_EQ((game.controlWarnings(11, 9) & Game::WARNING_OUTPUT_BLOCKED) != 0, c.blocked);
        Game::ControlWarningTable table;
        int warned = 0, blocked = 0;
        expectTableMatches(game, table, warned, blocked);
    }
}

} // namespace
