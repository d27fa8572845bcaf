/*
 * Checks what a game tick does by calling Game::update(dt, fast-forward flag) on small hand-built
 * maps and reading the fields it leaves behind. The tests cover the window title, transport steps,
 * water, power, molders, signals, producer numbers and storage, and advanceSimulation as the
 * caller that adds pause, speed and calendar. Each test owns a fresh Game, and the helpers write
 * tiles straight into its grid, so tiles are placed first and cables linked afterwards. A fresh
 * Game already has a start source with producer number 1, so the first machine numbered in a test
 * gets 2. The display language is shared between tests and has to be put back after a change.
 */
#include "ArmAudio.h"
#include "Localization.h"
#include "game/Calendar.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The fixed tail of the title, in German because the game composes the title untranslated and
// I18n::text translates it later. The leading spaces separate it from the delivered count.
const std::string TITLE_HELP = "   (Leertaste: Pause, Strg+Z: Undo, F5: Speichern, F9: Laden, Werkzeug links waehlen, "
                               "Links: anwenden, Shift+Links: Werkzeug, Mitte: verschieben, Rad: Zoom)";

// Resets the whole tile before setting type and direction, so coal, water or timers from an
// earlier use of the cell are lost. The returned reference points into the grid, which lets
// callers fill in more fields.
Tile& put(Game& g, int x, int y, TileType type, Dir dir = NONE) {
    Tile& t = g.at(x, y);
    t = Tile();
    t.type = type;
    t.dir = dir;
    return t;
}

// An enabled generator at (gx, gy) with coal, cabled to a pole at (px, py) that covers the 7 x 7 cells around it.
void powerStation(Game& g, int gx, int gy, int px, int py, int coal = 10) {
    Tile& generator = put(g, gx, gy, COAL_GENERATOR);
    generator.generatorEnabled = true;
    generator.generatorCoal = coal;
    put(g, px, py, POWER_POLE);
    // ASSERT in a helper leaves just the helper: if the link fails, the failure is recorded but
    // the calling test goes on without power. It also requires the helper to return void.
    ASSERT_TRUE(g.togglePowerLink(gx, gy, px, py));
}

// A 5 V supply at (sx, sy) fed by a cable from a generator at (gx, gy).
void fiveVoltSupply(Game& g, int gx, int gy, int sx, int sy) {
    Tile& generator = put(g, gx, gy, COAL_GENERATOR);
    generator.generatorEnabled = true;
    generator.generatorCoal = 5;
    put(g, sx, sy, POWER_SUPPLY);
    ASSERT_TRUE(g.togglePowerLink(gx, gy, sx, sy));
}

// Stocks exactly enough for the given number of gears, at two granulate and one water each: 3
// gears get 6 granulate and 3 water. After the last gear the molder stops for lack of work.
Tile& molderWithWork(Game& g, int x, int y, int gears) {
    Tile& m = put(g, x, y, INJECTION_MOLDER, E);
    m.injectionEnabled = true;
    m.injectionGranulate = 2 * gears;
    m.injectionWater = gears;
    return m;
}

} // namespace

TEST(Tick, WindowTitleIsComposedOnlyWhenDirty) {
    Game g;
    ASSERT_TRUE(g.titleDirty);
    g.update(0.0f, false);
    EXPECT_EQ(g.lastTitle, "Quorvanta  -  Geliefert: 0" + TITLE_HELP);
    EXPECT_FALSE(g.titleDirty);
    EXPECT_TRUE(g.titlePending);

    // The shell showed it; nothing changed since, so nothing is composed.
    g.titlePending = false;
    // The count changes without the dirty flag, so the old text with 0 has to survive the next
    // tick. Code that changes the count must set titleDirty itself for the title to follow.
    g.delivered = 1234;
    g.update(1.0f / 60.0f, false);
    EXPECT_EQ(g.lastTitle, "Quorvanta  -  Geliefert: 0" + TITLE_HELP);
    EXPECT_FALSE(g.titlePending);

    g.titleDirty = true;
    g.update(1.0f / 60.0f, false);
    EXPECT_EQ(g.lastTitle, "Quorvanta  -  Geliefert: 1234" + TITLE_HELP);
    EXPECT_TRUE(g.titlePending);

    // Composing sets the pending flag even when the text is the same.
    g.titlePending = false;
    g.titleDirty = true;
    g.update(0.0f, false);
    EXPECT_EQ(g.lastTitle, "Quorvanta  -  Geliefert: 1234" + TITLE_HELP);
    EXPECT_TRUE(g.titlePending);

    // The shell shows it translated: both phrases are in the table.
    const I18n::Language saved = I18n::language();
    // The language is global state, so it is saved before this line and restored at the end. The
    // checks between are EXPECT rather than ASSERT, so a failed one does not skip the restore.
    I18n::setLanguage(I18n::English);
    const std::string english = I18n::text(g.lastTitle);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // title begins with this text.
    EXPECT_EQ(english.rfind("Quorvanta  -  Delivered: 1234   (Space: pause, Ctrl+Z: undo,", 0), 0u) << english;
    EXPECT_EQ(english.find("Leertaste"), std::string::npos);
    I18n::setLanguage(saved);
}

TEST(Tick, ZeroStepRunsThePassesWithoutGrowingTimers) {
    Game g;
    // With the source active, a zero step that still counted as time would show up as a growing
    // spawnTimer.
    g.at(SRC_X, SRC_Y).sourceActive = true;
    for (int i = 0; i < 5; ++i) g.update(0.0f, false);
    EXPECT_EQ(g.spawnTimer, 0.0f);
    EXPECT_EQ(g.moveTimer, 0.0f);
    EXPECT_EQ(g.moveStep, 0u);
    EXPECT_TRUE(g.items.empty());
    EXPECT_EQ(g.cash, STARTING_CASH_EURO);
    EXPECT_EQ(g.gameClockSeconds, INITIAL_GAME_CLOCK_SECONDS);
}

TEST(Tick, UnusableStepsRunAsZero) {
    Game g;
    g.at(SRC_X, SRC_Y).sourceActive = true;
    // Half a second is shorter than a transport step (1/1.7 s, about 0.59 s), so moveTimer stands
    // part-way at 0.5. A bad step that added to it or reset it would then be noticed.
    g.update(0.5f, false);
    const float move = g.moveTimer;
    const float spawn = g.spawnTimer;
    for (float dt : {-1.0f, std::nanf(""), HUGE_VALF, -HUGE_VALF}) {
        g.update(dt, false);
        // A NaN that got into the timer would fail here as well, because NaN compares unequal to
        // everything.
        EXPECT_EQ(g.moveTimer, move) << dt;
        EXPECT_EQ(g.spawnTimer, spawn) << dt;
    }
    EXPECT_FALSE(g.titleDirty); // the passes still ran
}

TEST(Tick, AdvanceSimulationRunsScaledTicksAndCalendarSteps) {
    Game paused;
    paused.at(SRC_X, SRC_Y).sourceActive = true;
    // Pause wins over the speed factor of 4: neither update nor the calendar runs.
    advanceSimulation(paused, 0.5f, true, 4);
    EXPECT_EQ(paused.spawnTimer, 0.0f);
    EXPECT_EQ(paused.moveTimer, 0.0f);
    EXPECT_EQ(paused.gameClockSeconds, INITIAL_GAME_CLOCK_SECONDS);
    EXPECT_TRUE(paused.titleDirty); // not even the title was composed

    Game scaled;
    Game byHand;
    for (Game* g : {&scaled, &byHand}) {
        g->at(SRC_X, SRC_Y).sourceActive = true;
        for (int x = SRC_X + 1; x < SNK_X; ++x) put(*g, x, SRC_Y, BELT, E);
    }
    for (int frame = 0; frame < 30; ++frame) {
        // Speed 4 means four ticks of the full 0.25 s, not one tick of 1 s. The hand-run game
        // makes the same calls in the same order, so even the float timers must match exactly.
        advanceSimulation(scaled, 0.25f, false, 4);
        for (int i = 0; i < 4; ++i) {
            byHand.update(0.25f, false);
            byHand.advanceCalendar(0.25f);
        }
    }
    // 30 frames of 4 ticks of 0.25 s are 30 s. At 1440 game seconds per second that is 43200, or
    // half a game day.
    EXPECT_DOUBLE_EQ(scaled.gameClockSeconds, INITIAL_GAME_CLOCK_SECONDS + 30 * 4 * 0.25 * 1440.0);
    EXPECT_EQ(scaled.gameClockSeconds, byHand.gameClockSeconds);
    EXPECT_EQ(scaled.spawnTimer, byHand.spawnTimer);
    EXPECT_EQ(scaled.moveTimer, byHand.moveTimer);
    EXPECT_EQ(scaled.moveStep, byHand.moveStep);
    EXPECT_EQ(scaled.cash, byHand.cash);
    // Stops the test on different sizes, since the loop below indexes both lists with one counter.
    ASSERT_EQ(scaled.items.size(), byHand.items.size());
    // Without cargo the loop below would compare nothing and pass.
    EXPECT_FALSE(scaled.items.empty());
    for (std::size_t i = 0; i < scaled.items.size(); ++i) {
        EXPECT_EQ(scaled.items[i].x, byHand.items[i].x);
        EXPECT_EQ(scaled.items[i].visualX, byHand.items[i].visualX);
    }
}

TEST(Tick, TransportRunsInWholeStepsWhateverTheFrameLength) {
    // One long tick and many short ones reach the same transport step count.
    Game longTick;
    Game shortTicks;
    longTick.update(3.0f, false);
    // The sum of 300 float steps is not exactly 3 s, but the fifth step falls due at about 2.94 s
    // and the sixth at about 3.53 s, so rounding cannot change the count.
    for (int i = 0; i < 300; ++i) shortTicks.update(0.01f, false);
    EXPECT_EQ(longTick.moveStep, shortTicks.moveStep);
    EXPECT_EQ(longTick.moveStep, 5u); // 3 s at 1.7 steps per second
    // moveTimer keeps the time left over after the whole steps: 3 - 2.941 is about 0.059 s.
    EXPECT_NEAR(longTick.moveTimer, 3.0f - 5.0f / 1.7f, 1e-5f);
}

TEST(Tick, WaterAlternatesBetweenConnectedMolders) {
    Game g;
    // The pipe forks at (12, 10): A touches the fork itself, and B hangs on the branch below it.
    put(g, 10, 10, WATER_SOURCE);
    put(g, 11, 10, WATER_PIPE);
    put(g, 12, 10, WATER_PIPE);
    put(g, 13, 10, INJECTION_MOLDER, E); // A, found first
    put(g, 12, 11, WATER_PIPE);
    put(g, 12, 12, INJECTION_MOLDER, E); // B
    // A source yields one unit per 4 s, so four ticks give four units with serials 1 to 4. A
    // receives 1 and 3, B receives 2 and 4.
    for (int i = 0; i < 4; ++i) g.update(4.0f, false);
    const Tile& a = g.at(13, 10);
    const Tile& b = g.at(12, 12);
    EXPECT_EQ(a.injectionWater, 2);
    EXPECT_EQ(b.injectionWater, 2);
    const Tile& source = g.at(10, 10);
    EXPECT_EQ(source.producerNumber, 2u); // the start source has 1
    EXPECT_EQ(source.producerSerial, 4u);
    EXPECT_EQ(source.waterTimer, 0.0f);
    ASSERT_EQ(a.injectionWaterIds.size(), 2u);
    ASSERT_EQ(b.injectionWaterIds.size(), 2u);
    EXPECT_EQ(a.injectionWaterIds[0].id, (CargoId{2, 1, ""}));
    EXPECT_EQ(b.injectionWaterIds[0].id, (CargoId{2, 2, ""}));
    EXPECT_EQ(a.injectionWaterIds[1].id, (CargoId{2, 3, ""}));
    EXPECT_EQ(b.injectionWaterIds[1].id, (CargoId{2, 4, ""}));
}

TEST(Tick, WaterNeedsAPipeBetweenSourceAndMolder) {
    Game g;
    put(g, 10, 20, WATER_SOURCE);
    put(g, 11, 20, INJECTION_MOLDER, E); // touches the source, no pipe
    put(g, 10, 30, WATER_SOURCE);
    put(g, 11, 30, WATER_PIPE);
    put(g, 12, 30, INJECTION_MOLDER, E);
    for (int i = 0; i < 3; ++i) g.update(4.0f, false);
    EXPECT_EQ(g.at(11, 20).injectionWater, 0);
    EXPECT_EQ(g.at(10, 20).producerNumber, 0u); // a source that feeds nobody gets no number
    // A source without a piped molder does not save up time, so connecting it later would not
    // release a burst of water.
    EXPECT_EQ(g.at(10, 20).waterTimer, 0.0f);
    EXPECT_EQ(g.at(12, 30).injectionWater, 3);
}

TEST(Tick, WaterWaitsAtFourWhenEveryMolderIsFull) {
    Game g;
    put(g, 10, 10, WATER_SOURCE);
    put(g, 11, 10, WATER_PIPE);
    put(g, 12, 10, INJECTION_MOLDER, E).injectionWater = 10;
    // 7 s is more than one 4 s interval, but the molder is full at 10. The timer is held at 4
    // instead of 7, so one unit is ready and no further time is banked.
    g.update(7.0f, false);
    EXPECT_EQ(g.at(10, 10).waterTimer, 4.0f);
    EXPECT_EQ(g.at(12, 10).injectionWater, 10);
    // Room again: the next tick delivers at once, even a tick of no time.
    g.at(12, 10).injectionWater = 9;
    g.update(0.0f, false);
    EXPECT_EQ(g.at(12, 10).injectionWater, 10);
    EXPECT_EQ(g.at(10, 10).waterTimer, 0.0f);
}

TEST(Tick, WaterTimerIsCappedAtElevenUnits) {
    Game g;
    put(g, 10, 10, WATER_SOURCE);
    put(g, 11, 10, WATER_PIPE);
    put(g, 12, 10, INJECTION_MOLDER, E);
    put(g, 11, 11, INJECTION_MOLDER, E);
    // 100 s would be 25 units, but the timer is capped at 11 units, or 44 s, and the excess is
    // dropped. The two molders take turns and hold 10 each, so all 11 fit; the one served first
    // gets 6, the other 5.
    g.update(100.0f, false);
    const int a = g.at(12, 10).injectionWater;
    const int b = g.at(11, 11).injectionWater;
    EXPECT_EQ(a + b, 11);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(g.at(10, 10).waterTimer, 0.0f);
}

TEST(Tick, GeneratorBurnsItsLoadShare) {
    Game g;
    // The pole at (12, 10) reaches x 9 to 15 and y 7 to 13, which takes in both the molder and the
    // arm.
    powerStation(g, 10, 10, 12, 10, 1);
    molderWithWork(g, 13, 11, 1); // 50 kW while it works
    put(g, 11, 12, LONG_ARM, E);  // 10 kW
    g.update(1.0f, false);
    const Tile& generator = g.at(10, 10);
    EXPECT_TRUE(generator.generatorSupplying);
    EXPECT_EQ(generator.generatorLoadKW, 60);
    EXPECT_EQ(generator.generatorCoal, 0);
    // The single coal was taken from stock and became 10 of burn, of which 1 s at 60 kW used up
    // 0.5.
    EXPECT_FLOAT_EQ(generator.generatorBurn, 10.0f - 0.5f);
    EXPECT_EQ(g.machineStatus(10, 10), "GENERATOR LIEFERT 60 KW");
    EXPECT_TRUE(g.at(13, 11).injectionPowered);
    EXPECT_FLOAT_EQ(g.at(13, 11).injectionProgress, 1.0f);

    // Disabled, it neither supplies nor burns.
    g.at(10, 10).generatorEnabled = false;
    g.update(1.0f, false);
    EXPECT_FALSE(g.at(10, 10).generatorSupplying);
    EXPECT_FLOAT_EQ(g.at(10, 10).generatorBurn, 9.5f);
    EXPECT_FALSE(g.at(13, 11).injectionPowered);
    // Losing power freezes the molding cycle at 1.0; it does not start over.
    EXPECT_FLOAT_EQ(g.at(13, 11).injectionProgress, 1.0f);
}

TEST(Tick, MolderSoundsAndMotor) {
    Game g;
    ArmAudio audio;
    g.audio = &audio;
    powerStation(g, 10, 10, 12, 10);
    molderWithWork(g, 13, 11, 3);
    // Molders are identified to the audio by their row-major cell index, y * GRID_W + x.
    const int id = 11 * GRID_W + 13;
    const ArmAudio::MotorSource motor{id, 13, 11, false};

    auto countOf = [&](ArmAudio::Sound s) { return audio.eventCounts[static_cast<std::size_t>(s)]; };
    g.update(0.5f, false); // progress 0.5: clamp
    EXPECT_EQ(countOf(ArmAudio::MOLDER_CLAMP), 1);
    EXPECT_EQ(countOf(ArmAudio::MOLDER_INJECT), 0);
    ASSERT_EQ(audio.molderRunning.size(), 1u);
    EXPECT_EQ(audio.molderRunning[0], motor);
    g.update(0.5f, false); // 1.0: inject
    EXPECT_EQ(countOf(ArmAudio::MOLDER_CLAMP), 1);
    EXPECT_EQ(countOf(ArmAudio::MOLDER_INJECT), 1);
    for (int i = 0; i < 6; ++i) g.update(0.5f, false); // to 4.0: the first gear, open
    EXPECT_EQ(g.at(13, 11).injectionReady, 1);
    EXPECT_EQ(countOf(ArmAudio::MOLDER_OPEN), 1);
    EXPECT_EQ(countOf(ArmAudio::MOLDER_INJECT), 1);
    EXPECT_TRUE(audio.molderRunning.empty()); // progress back at 0
    g.update(0.5f, false);                    // the second cycle clamps again
    EXPECT_EQ(countOf(ArmAudio::MOLDER_CLAMP), 2);
    // A tick that completes a cycle and runs on past the inject point plays all three.
    g.update(3.5f + 0.7f, false);
    EXPECT_EQ(g.at(13, 11).injectionReady, 2);
    EXPECT_FLOAT_EQ(g.at(13, 11).injectionProgress, 0.7f);
    EXPECT_EQ(countOf(ArmAudio::MOLDER_OPEN), 2);
    EXPECT_EQ(countOf(ArmAudio::MOLDER_INJECT), 2);
    EXPECT_EQ(countOf(ArmAudio::MOLDER_CLAMP), 3);
    // The last cycle completes and the molder runs out of work: open, but no clamp or inject.
    g.update(3.4f, false);
    EXPECT_EQ(g.at(13, 11).injectionReady, 3);
    EXPECT_EQ(countOf(ArmAudio::MOLDER_OPEN), 3);
    EXPECT_EQ(countOf(ArmAudio::MOLDER_INJECT), 2);
    EXPECT_EQ(countOf(ArmAudio::MOLDER_CLAMP), 3);
    EXPECT_TRUE(audio.molderRunning.empty());
    // The ticks above add up to 1 + 1 + 6 + 1 + 1 + 1 = 11. Audio is told once per tick, even when
    // no molder is running, so that a stopped motor falls silent.
    EXPECT_EQ(audio.setMolderRunningCalls, 11);
    EXPECT_EQ(audio.setMovingCalls, 11);
    EXPECT_EQ(g.at(13, 11).producerNumber, 2u);
    EXPECT_EQ(g.at(13, 11).injectionReadyIds[1].id, (CargoId{2, 2, ""}));
}

TEST(Tick, CounterPulseRunsDownWhilePowered) {
    Game g;
    fiveVoltSupply(g, 10, 10, 12, 10);
    put(g, 14, 10, LOGIC_COUNTER);
    ASSERT_TRUE(g.toggleDcLink(12, 10, 14, 10));
    ASSERT_TRUE(g.signalPowered(14, 10));
    // The pulse is set by hand, so the test needs no passing cargo. The counter must have 5 V, or
    // the signal pass would clear the pulse at once.
    g.at(14, 10).counterPulse = 0.1f;
    g.update(0.05f, false);
    EXPECT_FLOAT_EQ(g.at(14, 10).counterPulse, 0.05f);
    EXPECT_TRUE(g.at(14, 10).signalState);
    g.update(0.05f, false);
    EXPECT_EQ(g.at(14, 10).counterPulse, 0.0f);
    EXPECT_FALSE(g.at(14, 10).signalState); // dropped in the tick the pulse ran out
}

TEST(Tick, CameraFlashFadesAndProcessorsGetNumbers) {
    Game g;
    fiveVoltSupply(g, 10, 8, 12, 8);
    put(g, 10, 10, SENSOR);
    ASSERT_TRUE(g.toggleDcLink(12, 8, 10, 10));
    g.at(10, 10).sensorCameraFlash = 0.3f;
    put(g, 20, 10, OVEN, E);
    put(g, 20, 12, SMELTER, E);
    put(g, 20, 14, FILLER, E);
    g.update(0.2f, false);
    EXPECT_FLOAT_EQ(g.at(10, 10).sensorCameraFlash, 0.1f);
    // Row-major order: the oven, then the smelter, then the filler.
    EXPECT_EQ(g.at(20, 10).producerNumber, 2u);
    EXPECT_EQ(g.at(20, 12).producerNumber, 3u);
    EXPECT_EQ(g.at(20, 14).producerNumber, 4u);
    EXPECT_EQ(g.nextProducerNumber, 5u);
    g.update(0.2f, false);
    // 0.1 - 0.2 would be negative, so the flash is stopped at 0.
    EXPECT_EQ(g.at(10, 10).sensorCameraFlash, 0.0f);
    EXPECT_EQ(g.nextProducerNumber, 5u);
}

TEST(Tick, UnpoweredCounterAndSensorLoseTheirPulses) {
    // Without 5 V the signal pass clears pulse and flash before the tick could run them down.
    Game g;
    put(g, 14, 10, LOGIC_COUNTER).counterPulse = 0.1f;
    put(g, 16, 10, SENSOR).sensorCameraFlash = 0.3f;
    // Running down for 0.01 s would leave 0.09 and 0.29, so the exact zeros below can only come
    // from clearing.
    g.update(0.01f, false);
    EXPECT_EQ(g.at(14, 10).counterPulse, 0.0f);
    EXPECT_FALSE(g.at(14, 10).signalState);
    EXPECT_EQ(g.at(16, 10).sensorCameraFlash, 0.0f);
}

TEST(Tick, FastForwardSnapsCargoToItsCells) {
    Game g;
    for (int x = 10; x < 30; ++x) put(g, x, 10, BELT, E);
    g.items.emplace_back(10, 10, E, LOG);
    for (int i = 0; i < 6; ++i) {
        // Each tick is about one transport step long, and the true flag turns on fast-forward.
        g.update(1.0f / 1.7f, true);
        ASSERT_EQ(g.items.size(), 1u);
        const Item& item = g.items[0];
        EXPECT_TRUE(item.visualPath.empty());
        EXPECT_EQ(item.visualX, static_cast<float>(item.x));
        EXPECT_EQ(item.visualY, static_cast<float>(item.y));
    }
    // Cargo that never left its cell would pass the checks above, so this makes sure that it
    // moved.
    EXPECT_GT(g.items[0].x, 10);
}

TEST(Tick, StorageBirthsMoveOnceInTheirTick) {
    Game g;
    Tile& storage = put(g, 10, 10, STORAGE, E);
    storage.storageOutput = true;
    for (int i = 0; i < 3; ++i) {
        // Cargo and ids are parallel lists, so both must grow together. The first entry is
        // released first, which is why the born item carries serial 1.
        storage.storageCargo.push_back(LOG);
        storage.storageIds.push_back(CargoTrace(CargoId{7, static_cast<uint64_t>(i + 1), ""}, {}));
    }
    for (int x = 11; x <= 20; ++x) put(g, x, 10, BELT, E);
    g.update(1.0f / 60.0f, false);
    ASSERT_EQ(g.items.size(), 1u);
    const Item& born = g.items[0];
    EXPECT_EQ(born.id, (CargoId{7, 1, ""}));
    EXPECT_EQ(g.at(10, 10).storageCargo.size(), 2u);
    // Released onto (11, 10) and moved on at once, in the same tick.
    EXPECT_EQ(born.x, 12);
    EXPECT_EQ(born.y, 10);
    EXPECT_LE(born.beltCredit, 2);
}
