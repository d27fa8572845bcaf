/*
 * Checks when a Game still counts as an untouched map. A new game, a reset one and a field cleared
 * of its start source and sink must all report empty, and neither running the simulation nor
 * changing money, clock, counters or wires may alter that. A table of single changes then covers
 * the other side: each row is applied to a new Game and must make isMapEmpty return false.
 */
#include "game/Game.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Change {
    const char* what;
    std::function<void(Game&)> apply;
};

} // namespace

TEST(MapEmpty, StartMapAndResetAreEmpty) {
    Game game;
    EXPECT_TRUE(game.isMapEmpty());

    ASSERT_TRUE(game.connectBelt(10, 10, 11, 10));
    ASSERT_FALSE(game.isMapEmpty());
    game.resetMap();
    EXPECT_TRUE(game.isMapEmpty());

    // A field with nothing at all on it is untouched too.
    game.at(SRC_X, SRC_Y) = Tile();
    // Clearing both start cells counts as empty, whereas the table below expects a change when
    // just one of them is deleted.
    game.at(SNK_X, SNK_Y) = Tile();
    EXPECT_TRUE(game.isMapEmpty());
}

TEST(MapEmpty, RunningTheStartMapKeepsItUntouched) {
    // The start source is off, so ticks and signal passes leave the start tiles as they were.
    Game game;
    // 120 steps of 1/60 second, two simulated seconds in all.
    for (int i = 0; i < 120; ++i) game.update(1.0f / 60.0f, false);
    game.applySensorSignals(0.0f);
    EXPECT_TRUE(game.isMapEmpty());
}

TEST(MapEmpty, MoneyClockAndWiresPlayNoPart) {
    Game game;
    game.cash = 5;
    game.gameClockSeconds += 86400.0;
    game.delivered = 12;
    game.nextProducerNumber = 40;
    game.powerConnections.push_back({1, 1, 2, 2, 0, 0});
    game.signalConnections.push_back({3, 3, 4, 4, 0, 0});
    EXPECT_TRUE(game.isMapEmpty());
}

TEST(MapEmpty, AnyChangeToTheFieldMakesItTouched) {
    // An ASSERT that fails inside one of these functions leaves that function only; the loop then
    // still checks isMapEmpty and goes on to the next row.
    const Change changes[] = {
        {"belt far from the start tiles", [](Game& g) { ASSERT_TRUE(g.connectBelt(40, 30, 41, 30)); }},
        {"belt in the last cell", [](Game& g) { g.at(GRID_W - 1, GRID_H - 1).type = BELT; }},
        {"wall in the first cell", [](Game& g) { g.at(0, 0).type = WALL; }},
        {"kiln", [](Game& g) { ASSERT_TRUE(g.placeOrRotateOven(20, 20)); }},
        {"bridge", [](Game& g) { ASSERT_TRUE(g.placeOrRotateBridge(30, 20)); }},
        {"bridge part on bare ground", [](Game& g) { g.at(5, 5).bridgePart = 1; }},
        {"deck cell occupied", [](Game& g) { g.upperTiles[100].type = BELT; }},
        {"deck bridge part", [](Game& g) { g.upperTiles[GRID_CELLS - 1].bridgePart = 0; }},
        {"one item", [](Game& g) { g.items.push_back(Item(40, 40, E, LOG)); }},
        {"start source cargo", [](Game& g) { ASSERT_TRUE(g.setSourceCargo(SRC_X, SRC_Y, COAL)); }},
        {"start source switched", [](Game& g) { ASSERT_TRUE(g.toggleSource(SRC_X, SRC_Y)); }},
        {"start sink switched", [](Game& g) { ASSERT_TRUE(g.toggleSink(SNK_X, SNK_Y)); }},
        {"start source renumbered", [](Game& g) { g.at(SRC_X, SRC_Y).producerSerial = 3; }},
        {"start source turned", [](Game& g) { g.at(SRC_X, SRC_Y).dir = S; }},
        {"start source deleted", [](Game& g) { ASSERT_TRUE(g.deleteControl(SRC_X, SRC_Y)); }},
        {"start sink deleted", [](Game& g) { ASSERT_TRUE(g.deleteControl(SNK_X, SNK_Y)); }},
        {"sink where the source stood", [](Game& g) { g.at(SRC_X, SRC_Y) = g.at(SNK_X, SNK_Y); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // A new game for each row, so a change is never masked by an earlier one.
        Game game;
        change.apply(game);
        EXPECT_FALSE(game.isMapEmpty());
    }
}
