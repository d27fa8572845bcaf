// The interface state without the main loop: view conversions, panel selection and closing, the
// simulation step of each kind, income labels, window settings and the demo runner's bookkeeping.

#include "main/AppState.h"
#include "ArmAudio.h"
#include "main/MainLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh Game and an AppState of 1024 x 768 pixels that has neither a window nor
// a renderer, so the tests reach state and simulation directly and nothing is drawn. A test that
// needs other conditions changes the fields by hand.
class AppStateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver that the environment has already chosen. This has to
        // come before the initialisation below, because SDL picks its video driver there.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
    }

    void SetUp() override {
        state = std::make_unique<AppState>(game, nullptr, nullptr, 1024, 768, nullptr, false, 1.0);
        state->audio = &audio;
    }

    // The game and the audio are declared before the state, which works on both of them. Members
    // are destroyed in reverse order, so the state goes first.
    Game game;
    ArmAudio audio;
    std::unique_ptr<AppState> state;
};

// The side panel takes 320 pixels off the right of the window: 1024 - 320 = 704 is both the view's
// width and the panel's x. Below a 48-pixel header, 768 - 48 = 720 pixels are left for the
// content.
TEST_F(AppStateTest, StartsWithTheDocumentedView) {
    EXPECT_EQ(state->viewportW, 704);
    EXPECT_EQ(state->viewportH, 768);
    EXPECT_EQ(state->tileSize(), 32);
    EXPECT_EQ(state->activeTool, Tool::BELT);
    EXPECT_EQ(state->timeScale, 1);
    EXPECT_TRUE(state->minimapVisible);
    EXPECT_TRUE(state->windowSettingsDirty);
    EXPECT_EQ(state->openToolGroup, -1);
    const SDL_Rect panel = state->panel;
    EXPECT_EQ(panel.x, 704);
    EXPECT_EQ(panel.w, 320);
    EXPECT_EQ(panel.h, 768);
    // These four rectangles cover the same area, so the panels replace each other instead of
    // sharing the space.
    for (const SDL_Rect& r : {state->content, state->sourceMenu, state->armMenu, state->cargoInfo}) {
        EXPECT_EQ(r.x, 704);
        EXPECT_EQ(r.y, 48);
        EXPECT_EQ(r.w, 320);
        EXPECT_EQ(r.h, 720);
    }
}

TEST_F(AppStateTest, ScreenTileFloorsAndCameraStaysInTheMap) {
    state->cameraX = 10;
    state->cameraY = 0;
    // With cameraX = 10 the world x is -11 + 10 = -1, which must floor to tile -1. Plain integer
    // division would cut it to 0 and make positions off the map look like the first column. On the
    // other side, 21 + 10 = 31 is still tile 0 and 22 + 10 = 32 is tile 1.
    EXPECT_EQ(state->screenTile(-11, -1), std::make_pair(-1, -1));
    EXPECT_EQ(state->screenTile(21, 31), std::make_pair(0, 0));
    EXPECT_EQ(state->screenTile(22, 32), std::make_pair(1, 1));

    // The map has 80 x 60 tiles, so (79, 59) is its last tile. Centring there would show space
    // beyond the edge; the camera stops at 2560 - 704 = 1856 and 1920 - 768 = 1152 instead.
    state->centerCameraOn(79, 59);
    EXPECT_EQ(state->cameraX, 32 * 80 - 704);
    EXPECT_EQ(state->cameraY, 32 * 60 - 768);
    state->centerCameraOn(0, 0);
    EXPECT_EQ(state->cameraX, 0);
    EXPECT_EQ(state->cameraY, 0);

    // At zoom 0 the map (1920 x 1440) is narrower than a 2400-pixel view: the camera stays 0 there.
    state->zoomLevel = 0;
    // The view is the window less the panel, 2720 - 320 = 2400 pixels wide. Only x is narrower
    // than the view here; the map's height of 1440 still exceeds 1000, so y is limited to 440 and
    // not to 0.
    state->windowResized(2720, 1000, AppState::Clock::now());
    state->cameraX = 500;
    state->cameraY = 5000;
    state->clampCamera();
    EXPECT_EQ(state->cameraX, 0);
    EXPECT_EQ(state->cameraY, 1440 - 1000);
    EXPECT_EQ(state->panel.x, 2400);
    EXPECT_EQ(state->content.h, 952);
}

TEST_F(AppStateTest, SelectControlNormalisesMultiCellMachinesAndOpensOnePanel) {
    // A distributor at (10, 10) facing E has its branch cell south of it.
    game.at(10, 10).type = DISTRIBUTOR_IN;
    game.at(10, 10).dir = E;
    game.at(10, 11).type = DISTRIBUTOR_BRANCH;
    game.at(10, 11).dir = E;
    // Tunnel ends at (20, 5) and (24, 5).
    game.at(20, 5).type = TUNNEL_IN;
    game.at(20, 5).tunnelPartnerX = 24;
    game.at(20, 5).tunnelPartnerY = 5;
    game.at(24, 5).type = TUNNEL_OUT;
    // A bridge running east over (30..32, 7); its first ramp is (30, 7).
    for (int i = 0; i < 3; ++i) {
        game.at(30 + i, 7).bridgePart = i;
        game.at(30 + i, 7).bridgeDir = E;
    }

    // A row holds the tile that is clicked, the tile and type that must end up selected, and a
    // pointer to the AppState flag of the panel that must open. A branch cell leads to the
    // distributor's input, a tunnel entrance to its exit, and either bridge ramp to the middle
    // part. The source at (3, 9) and the sink at (76, 9) are not placed by the test; a new Game
    // already has them.
    struct Case {
        int x, y;
        int wantX, wantY;
        TileType wantType;
        bool AppState::*panel;
    } cases[] = {
        {10, 11, 10, 10, DISTRIBUTOR_IN, &AppState::controlInfoOpen},
        {20, 5, 24, 5, TUNNEL_OUT, &AppState::controlInfoOpen},
        {30, 7, 31, 7, BRIDGE, &AppState::controlInfoOpen},
        {32, 7, 31, 7, BRIDGE, &AppState::controlInfoOpen},
        {3, 9, 3, 9, SOURCE, &AppState::sourceMenuOpen},
        {76, 9, 76, 9, SINK, &AppState::sinkMenuOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        ASSERT_TRUE(state->selectControl(c.x, c.y));
        EXPECT_EQ(state->selectedControlX, c.wantX);
        EXPECT_EQ(state->selectedControlY, c.wantY);
        EXPECT_EQ(state->selectedControlType, c.wantType);
        EXPECT_TRUE((*state).*(c.panel));
        EXPECT_EQ(state->anyControlMenuOpen(), true);
    }
    // The sink was the last row, so it is still selected here. The checks below rely on that.
    EXPECT_EQ(state->menuSinkX, 76);

    // Selecting the same machine again changes nothing, not even the feedback line.
    state->controlMessage = "BLEIBT";
    EXPECT_TRUE(state->selectControl(76, 9));
    EXPECT_EQ(state->controlMessage, "BLEIBT");

    // Empty tiles and tiles off the map are not selectable and leave the selection alone.
    EXPECT_FALSE(state->selectControl(0, 0));
    // Columns run from 0 to 79, so x = 80 is the first one outside the map.
    EXPECT_FALSE(state->selectControl(80, 0));
    EXPECT_TRUE(state->sinkMenuOpen);
}

TEST_F(AppStateTest, CloseMenusClosesPanelsAndTheMapMenuButKeepsGlobalSettings) {
    ASSERT_TRUE(state->selectControl(3, 9));
    state->statisticsOpen = state->powerOverviewOpen = state->languageMenuOpen = true;
    state->globalSettingsOpen = state->multiSettingsOpen = true;
    // The number only has to differ from -1, the value that stands for no open group and that
    // closeMenus must restore.
    state->openToolGroup = 45;
    state->mapPanel.openMain();
    state->controlMessage = "X";
    state->closeMenus();
    EXPECT_FALSE(state->anyControlMenuOpen());
    EXPECT_FALSE(state->languageMenuOpen);
    EXPECT_EQ(state->openToolGroup, -1);
    EXPECT_FALSE(state->mapPanel.active());
    EXPECT_EQ(state->selectedControlX, -1);
    EXPECT_TRUE(state->controlMessage.empty());
    EXPECT_TRUE(state->globalSettingsOpen);
    EXPECT_TRUE(state->multiSettingsOpen);
}

TEST_F(AppStateTest, ReleasingAHeldLogicButton) {
    EXPECT_FALSE(state->releaseLogicButton());
    game.at(5, 5).type = LOGIC_BUTTON;
    ASSERT_TRUE(game.setLogicButton(5, 5, true));
    // The button was pressed through the game and not with the pointer, so the test itself has to
    // record which button is held. Releasing clears both the tile's pressed flag and this record,
    // with -1 meaning that none is held.
    state->heldButtonX = 5;
    state->heldButtonY = 5;
    EXPECT_TRUE(state->releaseLogicButton());
    EXPECT_FALSE(game.at(5, 5).logicButtonPressed);
    EXPECT_EQ(state->heldButtonX, -1);
}

TEST_F(AppStateTest, StaleMenusCloseWhenTheirMachineIsGone) {
    ASSERT_TRUE(state->selectControl(76, 9));
    // While the sink is still there the call must leave its menu open; only the replaced tile
    // makes the menu stale.
    state->closeStaleMenus();
    EXPECT_TRUE(state->sinkMenuOpen);
    game.at(76, 9) = Tile();
    state->closeStaleMenus();
    EXPECT_FALSE(state->sinkMenuOpen);

    game.at(12, 12).bridgePart = 1;
    game.at(12, 12).bridgeDir = N;
    ASSERT_TRUE(state->selectControl(12, 12));
    ASSERT_TRUE(state->controlInfoOpen);
    // Only the bridge part is removed and the tile's type is left as it was. The check for stale
    // menus therefore has to look at bridgePart too, not just at the type.
    game.at(12, 12).bridgePart = -1;
    state->closeStaleMenus();
    EXPECT_FALSE(state->controlInfoOpen);
}

TEST_F(AppStateTest, FrameTimeIsCappedAtFiftyMilliseconds) {
    const auto start = AppState::Clock::now();
    state->prevTime = start;
    // The result is capped but prevTime still moves to the real time. The next call thus measures
    // 316 - 300 = 16 ms; the 250 ms that were cut off are dropped and not made up in later frames.
    EXPECT_FLOAT_EQ(measureFrameTime(*state, start + std::chrono::milliseconds(300)), 0.05f);
    EXPECT_NEAR(measureFrameTime(*state, start + std::chrono::milliseconds(316)), 0.016f, 1e-5);
    EXPECT_EQ(state->prevTime, start + std::chrono::milliseconds(316));
}

TEST_F(AppStateTest, NormalSpeedAdvancesTheClockTimeScaleTimes) {
    for (int scale : {1, 2, 4}) {
        SCOPED_TRACE(scale);
        state->timeScale = scale;
        // The same game and state serve all three scales, so the test compares differences and not
        // totals. The game clock runs 1440 times as fast as real time: a step of 0.05 s adds 72
        // game seconds at scale 1 and 288 at scale 4.
        const double before = game.gameClockSeconds;
        const float elapsedBefore = state->statistics.elapsed;
        const float animationBefore = state->animationTime;
        simulationStep(*state, 0.05f);
        EXPECT_NEAR(game.gameClockSeconds - before, 1440.0 * 0.05 * scale, 1e-3);
        EXPECT_NEAR(state->statistics.elapsed - elapsedBefore, 0.05f * scale, 1e-5);
        EXPECT_NEAR(state->animationTime - animationBefore, 0.05f * scale, 1e-5);
    }
}

TEST_F(AppStateTest, PauseHoldsAndSingleStepRunsOneSixtiethOfASecond) {
    state->paused = true;
    const double before = game.gameClockSeconds;
    simulationStep(*state, 0.05f);
    EXPECT_EQ(game.gameClockSeconds, before);
    EXPECT_EQ(state->statistics.elapsed, 0.0f);
    // A paused step still reports to the audio once, with an empty list of moving arms.
    EXPECT_EQ(audio.setMovingCalls, 1);
    EXPECT_TRUE(audio.moving.empty());

    state->singleStepPending = true;
    simulationStep(*state, 0.05f);
    // The single step ignores the frame time passed in. 1/60 s gives 1440 / 60 = 24 game seconds,
    // whereas 0.05 s would give 72.
    EXPECT_NEAR(game.gameClockSeconds - before, 1440.0 / 60.0, 1e-3);
    EXPECT_FLOAT_EQ(state->statistics.elapsed, 1.0f / 60.0f);
    EXPECT_FALSE(state->singleStepPending);
    EXPECT_EQ(state->animationTime, 0.0f); // animations stand still while paused

    // The map menu holds the world even when not paused.
    state->paused = false;
    state->mapPanel.openMain();
    simulationStep(*state, 0.05f);
    EXPECT_NEAR(game.gameClockSeconds - before, 1440.0 / 60.0, 1e-3);
}

TEST_F(AppStateTest, DaySkipRunsInTwoFramesMutedAndRestoresTheSoundSetting) {
    for (bool soundEnabled : {true, false}) {
        SCOPED_TRACE(soundEnabled);
        // The second round reuses the game, so the clock and statistics go back to their starting
        // values first.
        game.gameClockSeconds = INITIAL_GAME_CLOCK_SECONDS;
        state->statistics = ProductionStatistics{};
        state->soundEnabled = soundEnabled;
        audio.setMuted(!soundEnabled);
        state->requestDaySkip();
        // A game day of 86400 s at 1440 game seconds per second is 60 s of simulation.
        EXPECT_DOUBLE_EQ(state->pendingFastForwardSeconds, 60.0);
        state->requestDaySkip(); // ignored while one runs
        simulationStep(*state, 0.016f);
        EXPECT_TRUE(audio.isMuted());
        EXPECT_GT(state->pendingFastForwardSeconds, 0.0);
        // The first frame stops after 100 sub-steps of about 1/1.7 s, which is 58.82 s. The
        // remaining 1.18 s fall to the second frame. Had the second request been added to the
        // first, 120 s would be pending and two frames would not be enough.
        EXPECT_NEAR(state->statistics.elapsed, 100 * 0.5882352590560913, 1e-3);
        simulationStep(*state, 0.016f);
        EXPECT_EQ(state->pendingFastForwardSeconds, 0.0);
        EXPECT_EQ(audio.isMuted(), !soundEnabled);
        // Exactly one game day: the skip frames run no normal-speed step.
        EXPECT_NEAR(game.gameClockSeconds - INITIAL_GAME_CLOCK_SECONDS, 86400.0, 1.0);
    }
}

TEST_F(AppStateTest, MonthSkipRunsToTheSameDayOfTheNextMonth) {
    state->singleStepPending = true;
    state->requestMonthSkip();
    // Asking for a skip discards a single step that was still waiting.
    EXPECT_FALSE(state->singleStepPending);
    EXPECT_DOUBLE_EQ(state->pendingFastForwardSeconds, 31.0 * 86400.0 / 1440.0);
    int frames = 0;
    // The limit of 100 frames ends the loop if the skip never finishes, so the test fails instead
    // of hanging.
    while (state->pendingFastForwardSeconds > 0.0 && frames < 100) {
        simulationStep(*state, 0.016f);
        ++frames;
    }
    // 1860 x 1.7 = 3162 sub-steps fill 31 frames of 100 and leave a remainder for the 32nd.
    EXPECT_EQ(frames, 32); // 1860 s in sub-steps of 1/1.7 s, at most 100 a frame
    EXPECT_NEAR(game.gameClockSeconds, INITIAL_GAME_CLOCK_SECONDS + 31.0 * 86400.0, 2.0);
}

TEST_F(AppStateTest, IncomePopupsKeepTheLast32AndVanishWithTheirShop) {
    // The shop has to stand there, because a label is dropped as soon as its tile is no longer a
    // shop.
    game.at(40, 40).type = SHOP;
    for (int i = 0; i < 40; ++i) game.shopSales.push_back({40, 40, i});
    updateIncomePopups(*state, 0.0f);
    ASSERT_EQ(state->shopIncomePopups.size(), 32u);
    // Of the amounts 0 to 39 the oldest eight are dropped, which leaves 8 to 39. The sales queue
    // is emptied all the same, so no sale is shown twice.
    EXPECT_EQ(state->shopIncomePopups.front().amount, 8);
    EXPECT_EQ(state->shopIncomePopups.back().amount, 39);
    EXPECT_TRUE(game.shopSales.empty());

    updateIncomePopups(*state, 1.0f);
    EXPECT_EQ(state->shopIncomePopups.size(), 32u);
    updateIncomePopups(*state, 0.35f); // 1.35 s old
    EXPECT_TRUE(state->shopIncomePopups.empty());

    game.shopSales.push_back({40, 40, 5});
    updateIncomePopups(*state, 0.0f);
    game.at(40, 40) = Tile();
    // No time passes in this call, so the label cannot have expired; it goes only because the shop
    // is gone.
    updateIncomePopups(*state, 0.0f);
    EXPECT_TRUE(state->shopIncomePopups.empty());
}

// Replaces the base fixture's state with one that has a real but hidden window and a scratch
// directory, so that settings files can be written and checked without touching the user's own.
class WindowSettingsTest : public AppStateTest {
protected:
    void SetUp() override {
        AppStateTest::SetUp();
        // mkdtemp writes the final name over the X characters, so it needs a string of its own
        // that it may change.
        std::string pattern = (fs::temp_directory_path() / "qv-appstate-XXXXXX").string();
        directory = mkdtemp(pattern.data());
        window = SDL_CreateWindow("Quorvanta", 0, 0, 1100, 700, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        state = std::make_unique<AppState>(game, window, nullptr, 1100, 700, nullptr, false, 1.0);
        state->autosaveDirectory = directory;
        state->autosaveDirectoryRead = true;
        state->rememberWindow = true;
    }
    void TearDown() override {
        // The state holds the window pointer and is therefore destroyed before the window. The
        // null check matters because TearDown also runs when SetUp has failed.
        state.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        fs::remove_all(directory);
    }
    fs::path directory;
    SDL_Window* window = nullptr;
};

TEST_F(WindowSettingsTest, WritesTheWindowSizeOnceItDiffersAndOnlyForRememberedWindows) {
    state->rememberWindow = false;
    state->saveWindowSettings();
    EXPECT_FALSE(fs::exists(directory / "quorvanta.ini"));

    state->rememberWindow = true;
    // The stored file has other settings but not this window's size. Saving must read it, change
    // the size and write it back, or the language and the autosave interval would be lost.
    GameSettings stored;
    stored.language = I18n::German;
    stored.autosaveMinutes = 10;
    ASSERT_TRUE(saveGameSettings(directory, stored));
    state->saveWindowSettings();
    GameSettings saved = loadGameSettings(directory);
    EXPECT_EQ(saved.windowWidth, 1100);
    EXPECT_EQ(saved.windowHeight, 700);
    EXPECT_EQ(saved.language, I18n::German); // the other settings stay as read
    EXPECT_EQ(saved.autosaveMinutes, 10);

    // Unchanged: the file is not rewritten.
    fs::remove(directory / "quorvanta.ini");
    ASSERT_TRUE(saveGameSettings(directory, saved));
    const auto stamp = fs::last_write_time(directory / "quorvanta.ini");
    std::ofstream(directory / "marker") << "x";
    // The file already holds 1100 x 700, the window's present size, so there is nothing to write
    // and the file time must stay the same.
    state->saveWindowSettings();
    EXPECT_EQ(fs::last_write_time(directory / "quorvanta.ini"), stamp);
}

TEST_F(WindowSettingsTest, SettingsWaitHalfASecondAfterTheLastChange) {
    // The times are handed in, so the test needs no real waiting. A resize restarts the wait even
    // if the size is the same: at 800 ms only 400 have passed since the second one, and at 900 ms
    // exactly 500 have, which is enough.
    const auto t0 = AppState::Clock::now();
    state->windowResized(1100, 700, t0);
    updateWindowSettings(*state, t0 + std::chrono::milliseconds(400));
    EXPECT_FALSE(fs::exists(directory / "quorvanta.ini"));
    state->windowResized(1100, 700, t0 + std::chrono::milliseconds(400));
    updateWindowSettings(*state, t0 + std::chrono::milliseconds(800));
    EXPECT_FALSE(fs::exists(directory / "quorvanta.ini"));
    updateWindowSettings(*state, t0 + std::chrono::milliseconds(900));
    EXPECT_TRUE(fs::exists(directory / "quorvanta.ini"));
    EXPECT_FALSE(state->windowSettingsDirty);
}

// ---------------------------------------------------------------------------------------------
// Demo runner bookkeeping

DemoScript scriptOf(const std::string& text) {
    // A script that cannot be read is reported with its error but still returned, since the fatal
    // ASSERT macros cannot be used in a function that returns a value.
    DemoScript script;
    std::istringstream in(text);
    EXPECT_TRUE(script.read(in)) << script.error;
    return script;
}

// Empties SDL's event queue and hands the events over if a list is given. The queue is shared by
// the whole process, so tests drain it before counting events, and afterwards so that theirs do
// not reach the next test.
void drainEvents(std::vector<SDL_Event>* events = nullptr) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (events != nullptr) events->push_back(event);
    }
}

TEST_F(AppStateTest, RunnerConsumesScenesAndFinishInOneFrameAndPushesQuit) {
    drainEvents();
    const DemoScript script = scriptOf("SCENE A\nSCENE B\nFINISH\n");
    DemoRunner runner(nullptr, &script, false, 1.0);
    EXPECT_TRUE(runner.active());
    int camX = 0, camY = 0, group = -1;
    // None of the three commands takes time, so a single update must work through them all and not
    // one per frame.
    runner.update(0.016f, game, 0, 0, camX, camY, 32, &group, 704, 768);
    EXPECT_TRUE(runner.finished());
    std::vector<SDL_Event> events;
    drainEvents(&events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, SDL_QUIT);
}

TEST_F(AppStateTest, RunnerFailsOnAWaitAtATileWithoutSinkAndOnUnknownKeys) {
    drainEvents();
    for (const char* text :
         {"WAIT_SINK 0 0 LOG 1\n", "KEY F1\n", "TOOL HAMMER 0\n", "TEXT \"0123456789012345678901234567890123\"\n"}) {
        SCOPED_TRACE(text);
        // These scripts are all read without an error; they fail only when the runner carries out
        // the command. A failed run is neither active nor finished.
        const DemoScript script = scriptOf(text);
        DemoRunner runner(nullptr, &script, false, 1.0);
        int camX = 0, camY = 0, group = -1;
        runner.update(0.016f, game, 0, 0, camX, camY, 32, &group, 704, 768);
        EXPECT_TRUE(runner.failed());
        EXPECT_FALSE(runner.finished());
        EXPECT_FALSE(runner.active());
        drainEvents();
    }
}

TEST_F(AppStateTest, RunnerMarksItsEventsAndRealInputInterruptsIt) {
    drainEvents();
    const DemoScript script = scriptOf("KEY CTRL+Z\nWAIT 10\n");
    DemoRunner runner(nullptr, &script, false, 2.0);
    int camX = 0, camY = 0, group = -1;
    runner.update(0.016f, game, 0, 0, camX, camY, 32, &group, 704, 768);
    std::vector<SDL_Event> events;
    drainEvents(&events);
    // One KEY command yields two events, and both must carry the mark. An unmarked one would be
    // taken for the player's input and interrupt the demo that sent it.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, SDL_KEYDOWN);
    EXPECT_EQ(events[0].key.keysym.sym, SDLK_z);
    EXPECT_NE(events[0].key.keysym.mod & KMOD_CTRL, 0);
    EXPECT_TRUE(DemoRunner::isSyntheticInput(events[0]));
    EXPECT_TRUE(DemoRunner::isSyntheticInput(events[1]));

    // A real key press through the state's event handling interrupts the run; in test mode it ends it.
    AppState demoState(game, nullptr, nullptr, 1024, 768, &script, false, 1.0);
    demoState.demo = &script;
    demoState.testmode = true;
    // Zeroed apart from its type and key, the event has no mark and so counts as real input.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    handleEvent(demoState, key);
    EXPECT_TRUE(demoState.demoRunner.interrupted());
    EXPECT_FALSE(demoState.running);
    drainEvents();
}

TEST_F(AppStateTest, SpaceAndPeriodPauseAndStepButNotWhileTheMapMenuIsOpen) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_PERIOD;
    handleEvent(*state, key);
    EXPECT_FALSE(state->singleStepPending); // only while paused
    key.key.keysym.sym = SDLK_SPACE;
    handleEvent(*state, key);
    EXPECT_TRUE(state->paused);
    key.key.keysym.sym = SDLK_PERIOD;
    handleEvent(*state, key);
    EXPECT_TRUE(state->singleStepPending);
    state->mapPanel.openMain();
    key.key.keysym.sym = SDLK_SPACE;
    handleEvent(*state, key);
    // Space would have switched the pause off, so the unchanged flag shows that the key was
    // ignored.
    EXPECT_TRUE(state->paused);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The map menu is still open here: it holds back the pause key but not a request to quit.
    handleEvent(*state, quit);
    EXPECT_FALSE(state->running);
}

} // namespace
