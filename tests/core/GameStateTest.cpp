/*
 * Pins down the state a new `Game` starts in, what `resetMap` restores and what it keeps, how
 * worlds behave when copied or moved, and what `ArmAudio` records. `expectStartLayout` holds the
 * expected start state for both a fresh world and one that was altered and then reset, so the two
 * cannot drift apart unnoticed. Worlds refer to their sound engine by pointer, so several can
 * write into one log, which the tests then read directly. Each engine is declared before the
 * worlds that use it and is therefore destroyed after them.
 */
#include "ArmAudio.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

int countOccupied(const std::vector<Tile>& layer) {
    int n = 0;
    for (const Tile& t : layer) {
        // A bridge part counts even where the type is EMPTY, so a leftover bridge cannot hide on
        // an otherwise blank tile.
        if (t.type != EMPTY || t.bridgePart != -1) ++n;
    }
    return n;
}

// The size assertions come first because the tile lookups below need full layers. A failed ASSERT
// leaves only this helper; the calling test carries on.
void expectStartLayout(const Game& g) {
    ASSERT_EQ(g.tiles.size(), static_cast<std::size_t>(GRID_CELLS));
    ASSERT_EQ(g.upperTiles.size(), static_cast<std::size_t>(GRID_CELLS));
    const Tile& source = g.at(SRC_X, SRC_Y);
    EXPECT_EQ(source.type, SOURCE);
    EXPECT_EQ(source.dir, E);
    EXPECT_EQ(source.producerNumber, 1u);
    EXPECT_EQ(source.cargo, LOG);
    EXPECT_FALSE(source.sourceActive);
    const Tile& sink = g.at(SNK_X, SNK_Y);
    EXPECT_EQ(sink.type, SINK);
    EXPECT_EQ(sink.dir, NONE);
    EXPECT_TRUE(sink.sinkActive);
    EXPECT_EQ(sink.producerNumber, 0u);
    // Source and sink are the two occupied tiles, so any third one is a leftover.
    EXPECT_EQ(countOccupied(g.tiles), 2);
    EXPECT_EQ(countOccupied(g.upperTiles), 0);

    // The source holds number 1 and the sink 0, so the next producer gets 2.
    EXPECT_EQ(g.nextProducerNumber, 2u);
    EXPECT_TRUE(g.items.empty());
    EXPECT_TRUE(g.powerConnections.empty());
    EXPECT_TRUE(g.signalConnections.empty());
    EXPECT_TRUE(g.signalMeasureConnections.empty());
    EXPECT_TRUE(g.dcConnections.empty());
    EXPECT_TRUE(g.shopSales.empty());
    EXPECT_EQ(g.delivered, 0);
    EXPECT_EQ(g.cash, 1000000);
    EXPECT_EQ(g.monthOpeningCash, 1000000);
    EXPECT_EQ(g.previousMonthResult, 0);
    EXPECT_FALSE(g.hasPreviousMonthResult);
    EXPECT_TRUE(g.sourcesEnabled);
    EXPECT_DOUBLE_EQ(g.gameClockSeconds, 28800.0);
    EXPECT_EQ(g.spawnTimer, 0.0f);
    EXPECT_EQ(g.moveTimer, 0.0f);
    EXPECT_EQ(g.moveStep, 0u);
    EXPECT_TRUE(g.titleDirty);
}

} // namespace

// Tests the last cell (79, 59) and then one step outside on each side: 80 and 60 are already out,
// as is -1.
TEST(GameState, InGridBounds) {
    const Game g;
    struct Case {
        int x, y;
        bool in;
    } cases[] = {{0, 0, true}, {79, 59, true}, {80, 0, false}, {0, 60, false}, {-1, 0, false}, {0, -1, false}};
    for (const Case& c : cases) EXPECT_EQ(g.inGrid(c.x, c.y), c.in) << c.x << "," << c.y;
}

TEST(GameState, FreshWorldShowsStartLayout) {
    const Game g;
    EXPECT_EQ(g.audio, nullptr);
    expectStartLayout(g);
    EXPECT_TRUE(g.titlePending);
    EXPECT_TRUE(g.lastTitle.empty());
    // at() is the ground layer, row-major.
    EXPECT_EQ(&g.at(SRC_X, SRC_Y), &g.tiles[SRC_Y * GRID_W + SRC_X]);
}

// Nearly every field that `expectStartLayout` checks is first moved off its start value; otherwise
// a field the reset forgot would still pass.
TEST(GameState, ResetMapClearsEverythingButAudioAndTitleState) {
    ArmAudio audio;
    Game g;
    g.audio = &audio;
    g.at(10, 10).type = COAL_GENERATOR;
    g.at(12, 10).type = POWER_POLE;
    g.at(20, 20).type = BELT;
    g.upperTiles[5 * GRID_W + 5].type = BELT;
    // The type stays EMPTY here, so only the bridge part marks this cell as occupied.
    g.at(5, 5).bridgePart = 1;
    g.at(SRC_X, SRC_Y).sourceActive = true;
    g.at(SRC_X, SRC_Y).cargo = COAL;
    g.at(SNK_X, SNK_Y).sinkActive = false;
    g.items.emplace_back(20, 20, E, COAL);
    // Entered directly into the list; its end at (10, 10) is where the cable count is taken after
    // the reset.
    g.powerConnections.push_back({10, 10, 12, 10, 0, 0});
    g.signalConnections.push_back({1, 1, 2, 2, 1, 0});
    g.signalMeasureConnections.push_back({1, 1, 3, 3, 0, 0});
    g.dcConnections.push_back({4, 4, 5, 5, 0, 0});
    g.shopSales.push_back({1, 2, 300});
    g.nextProducerNumber = 57;
    g.delivered = 12;
    g.cash = 5;
    g.monthOpeningCash = 7;
    g.previousMonthResult = -3;
    g.hasPreviousMonthResult = true;
    g.sourcesEnabled = false;
    g.gameClockSeconds = 1e7;
    g.spawnTimer = 0.3f;
    g.moveTimer = 0.2f;
    g.moveStep = 99;
    // The three title fields part ways: the reset must raise `titleDirty` again but leave
    // `titlePending` and `lastTitle` as set here.
    g.titleDirty = false;
    g.titlePending = false;
    g.lastTitle = "ALT";

    Game& result = g.resetMap();

    EXPECT_EQ(&result, &g);
    expectStartLayout(g);
    EXPECT_EQ(g.at(10, 10).type, EMPTY);
    EXPECT_EQ(g.at(5, 5).bridgePart, -1);
    EXPECT_EQ(g.audio, &audio);
    EXPECT_FALSE(g.titlePending);
    EXPECT_EQ(g.lastTitle, "ALT");

    // A machine placed where an old cable ended has no cable.
    g.at(10, 10).type = COAL_GENERATOR;
    EXPECT_EQ(g.powerLinkCount(10, 10), 0);
}

TEST(GameState, CopySharesTheSoundEngineAndOwnsItsWorld) {
    ArmAudio audio;
    Game a;
    a.audio = &audio;
    a.items.emplace_back(1, 1, E, LOG);
    {
        // The inner scope ends the copy's life before the original uses the engine again.
        Game copy(a);
        EXPECT_EQ(copy.audio, &audio);
        copy.at(1, 1).type = BELT;
        copy.items[0].cargo = COAL;
        copy.cash = 1;
        EXPECT_EQ(a.at(1, 1).type, EMPTY);
        EXPECT_EQ(a.items[0].cargo, LOG);
        EXPECT_EQ(a.cash, STARTING_CASH_EURO);
        copy.audio->grab(81, 1, 1, false);
    }
    // The engine outlives the copy.
    a.audio->release(81, 1, 1, true);
    ASSERT_EQ(audio.log.size(), 2u);
    // Entry 0 is the grab made through the copy, so the release made through the original is entry
    // 1.
    EXPECT_EQ(audio.log[1], (ArmAudio::Event{ArmAudio::RELEASE, 81, 1.0f, 1.0f, true}));

    Game moved;
    moved = std::move(a);
    EXPECT_EQ(moved.audio, &audio);
    EXPECT_EQ(moved.items.size(), 1u);

    Game assigned;
    assigned = moved;
    EXPECT_EQ(assigned.audio, &audio);
}

TEST(GameState, CopyOfAWorldComputesTheSamePowerState) {
    // The scratch buffers of a pass are not part of the world: a copy starts without them and must give the
    // same results.
    Game a;
    a.at(10, 10).type = COAL_GENERATOR;
    a.at(10, 10).generatorEnabled = true;
    a.at(10, 10).generatorCoal = 3;
    a.at(14, 10).type = POWER_POLE;
    a.at(15, 11).type = ARM;
    ASSERT_TRUE(a.togglePowerLink(10, 10, 14, 10));
    a.distributePower();
    Game b(a);
    // Cleared so that the true expected below can only come from the copy's own pass, not from the
    // copied flag. The arm has no cable itself; it stands diagonally beside the pole.
    b.at(15, 11).electricPowered = false;
    b.distributePower();
    EXPECT_TRUE(a.at(15, 11).electricPowered);
    EXPECT_TRUE(b.at(15, 11).electricPowered);
    EXPECT_EQ(b.at(10, 10).generatorLoadKW, 5);
    Game c(std::move(b));
    c.distributePower();
    // Still 5 after another pass over the same world: the load is computed anew, not added up to
    // 10.
    EXPECT_EQ(c.at(10, 10).generatorLoadKW, 5);
}

// A blueprint is empty if either its area is zero or its tile list is: 3 x 0 with three tiles is
// empty, and so is 3 x 1 with none. For a control move the cells decide, even while the anchor is
// still -1.
TEST(GameState, BlueprintAndControlMoveEmptiness) {
    Game::Blueprint blueprint;
    EXPECT_TRUE(blueprint.empty());
    blueprint.width = 3;
    blueprint.height = 0;
    blueprint.tiles.resize(3);
    EXPECT_TRUE(blueprint.empty());
    blueprint.height = 1;
    EXPECT_FALSE(blueprint.empty());
    blueprint.tiles.clear();
    EXPECT_TRUE(blueprint.empty());

    Game::ControlMove move;
    EXPECT_TRUE(move.empty());
    EXPECT_EQ(move.anchorX, -1);
    EXPECT_EQ(move.anchorY, -1);
    EXPECT_FALSE(move.bridge);
    move.cells.push_back({2, 3, Tile()});
    EXPECT_FALSE(move.empty());
}

TEST(ArmAudioRecord, RecordsEventsAndMotorListsWithoutGrowingPastItsLimit) {
    ArmAudio audio;
    EXPECT_FALSE(audio.isOpen());
    audio.grab(5, 5, 0, true);
    audio.mixer(9, 9.5f, 0.0f);
    audio.molderOpen(3, 3.0f, 0.0f);
    ASSERT_EQ(audio.log.size(), 3u);
    EXPECT_EQ(audio.log[0], (ArmAudio::Event{ArmAudio::GRAB, 5, 5.0f, 0.0f, true}));
    EXPECT_EQ(audio.log[1], (ArmAudio::Event{ArmAudio::MIXER, 9, 9.5f, 0.0f, false}));
    EXPECT_EQ(audio.log[2].sound, ArmAudio::MOLDER_OPEN);

    const std::vector<ArmAudio::MotorSource> arms = {{81, 1, 1, false}, {82, 2, 1, true}};
    audio.setMoving(arms);
    EXPECT_EQ(audio.moving, arms);
    audio.setMoving({});
    EXPECT_TRUE(audio.moving.empty());
    // The call with an empty list counts too.
    EXPECT_EQ(audio.setMovingCalls, 2);
    audio.setMolderRunning(arms);
    EXPECT_EQ(audio.molderRunning, arms);

    const auto* buffer = audio.log.data();
    for (std::size_t i = 0; i < ArmAudio::LOG_LIMIT + 10; ++i) audio.shopSale(static_cast<int>(i), 0.0f, 0.0f);
    EXPECT_EQ(audio.log.size(), ArmAudio::LOG_LIMIT);
    EXPECT_EQ(audio.log.data(), buffer); // reserved once, never reallocated
    // The newest sale, with id LOG_LIMIT + 9, is kept at the end, so at the limit older entries
    // give way. The counters still include the events that were dropped.
    EXPECT_EQ(audio.log.back().id, static_cast<int>(ArmAudio::LOG_LIMIT + 9));
    EXPECT_EQ(audio.eventCounts[ArmAudio::SHOP_SALE], static_cast<int>(ArmAudio::LOG_LIMIT + 10));

    audio.clearRecord();
    EXPECT_TRUE(audio.log.empty());
    EXPECT_EQ(audio.eventCounts[ArmAudio::GRAB], 0);
}

// Both ids fit v = (id * 5) mod 13 and a shift of (v - 6) / 4 semitones: id 0 gives -1.5, id 4
// gives 0.25.
TEST(ArmAudioRecord, PriorityAndPitch) {
    EXPECT_EQ(ArmAudio::priority(ArmAudio::GRAB), 3);
    EXPECT_EQ(ArmAudio::priority(ArmAudio::OVEN_INPUT), 1);
    EXPECT_EQ(ArmAudio::priority(static_cast<ArmAudio::Sound>(13)), 0);
    // id 0 gives v = 0, six quarter-semitones below the base pitch; a long arm is 0.8 of that.
    EXPECT_NEAR(ArmAudio::pitchFor(0, false), std::pow(2.0f, -1.5f / 12.0f), 1e-6);
    // About 0.8 * 0.917 = 0.734.
    EXPECT_NEAR(ArmAudio::pitchFor(0, true), 0.8f * std::pow(2.0f, -1.5f / 12.0f), 1e-6);
    // id 4: (4 * 5) mod 13 = 7.
    EXPECT_NEAR(ArmAudio::pitchFor(4, false), std::pow(2.0f, 0.25f / 12.0f), 1e-6);
}
