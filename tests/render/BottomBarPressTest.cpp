// Presses on the bottom bar and its two panels through the dispatch order, in a fresh temporary program directory:
// the calendar skips and how the main loop runs them off, the settings panel's two switches and the settings file,
// the language chooser (switched, stored, every text of the next frame in the new language), quick save and the save
// list, the statistics button, and the undo records each press leaves.

#include "RenderFixture.h"

#include "ArmAudio.h"
#include "Localization.h"
#include "Settings.h"
#include "game/Calendar.h"
#include "game/Game.h"
#include "main/AppState.h"
#include "main/MainLoop.h"
#include "main/MapFrame.h"
#include "main/MapPress.h"
#include "render/Font.h"
#include "ui/BottomBar.h"
#include "ui/MapSidebar.h"
#include "ui/SidebarLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Stage = MapSidebar::Stage;

namespace {

bool sameRect(SDL_Rect a, SDL_Rect b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// A 1024 x 768 window: the map view is 704 x 768.
constexpr int WINDOW_W = 1024;
constexpr int WINDOW_H = 768;
constexpr int VIEW_W = WINDOW_W - SIDEBAR_W;
constexpr int VIEW_H = WINDOW_H;

class BottomBarPressTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {WINDOW_W, WINDOW_H}; }

    void SetUp() override {
        RenderFixture::SetUp();
        previous = fs::current_path();
        directory = fs::temp_directory_path() / ("quorvanta-bar-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
        fs::current_path(directory);
        directory = fs::current_path();
        I18n::setLanguage(I18n::German);
        SDL_SetModState(KMOD_NONE);
        state = std::make_unique<AppState>(game, nullptr, renderer, WINDOW_W, WINDOW_H, nullptr, false, 1.0);
        state->rememberWindow = true;
        state->autosaveDirectory = directory;
        state->autosaveDirectoryRead = true;
        // The toolbar waits in the top left corner, away from the bar.
        state->toolbarX = state->toolbarY = 0;
        state->clampToolbar();
    }
    void TearDown() override {
        state.reset();
        fs::current_path(previous);
        fs::remove_all(directory);
        I18n::setLanguage(I18n::English);
        RenderFixture::TearDown();
    }

    void pressAt(int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = button;
        event.button.state = SDL_PRESSED;
        event.button.x = x;
        event.button.y = y;
        handleMousePress(*state, event);
    }
    void press(SDL_Rect r, uint8_t button = SDL_BUTTON_LEFT) { pressAt(r.x + r.w / 2, r.y + r.h / 2, button); }
    std::size_t undoRecords() const { return state->undo.states.size(); }
    std::string dateNow() const {
        const auto [date, time] = gameDateAndTime(game.gameClockSeconds);
        return date + " " + time;
    }
    // Runs frames of 1/60 s until the pending skip is done (at most `frames`).
    void runSkip(int frames) {
        for (int i = 0; i < frames && state->pendingFastForwardSeconds > 0.0; ++i) simulationStep(*state, 1.0f / 60);
    }
    // Lit pixels of `chars` cells of text at (x, y) in `color`, against the same text drawn raw on a cleared strip.
    bool textReads(int x, int y, const std::string& text, Rgba color) {
        const int chars = static_cast<int>(text.size()) + 1;
        const auto mask = [&](int mx, int my, Rgba c) {
            std::vector<bool> lit;
            for (const Rgba& p : readPixels({mx, my, 6 * chars, 7})) lit.push_back(p == c);
            return lit;
        };
        const std::vector<bool> actual = mask(x, y, color);
        const SDL_Rect strip{0, 0, 6 * chars, 9};
        setColor({0, 0, 0, 255});
        SDL_RenderFillRect(renderer, &strip);
        setColor({255, 255, 255, 255});
        drawRawLabel(renderer, std::string_view(text), 0, 1, 1);
        return actual == mask(0, 1, {255, 255, 255, 255});
    }

    fs::path previous;
    fs::path directory;
    Game game;
    std::unique_ptr<AppState> state;
};

} // namespace

TEST_F(BottomBarPressTest, DayAndMonthSkipsRunInTheMainLoop) {
    state->paused = true;
    state->singleStepPending = true;
    press(calendarAdvanceDayButtonRect(VIEW_W, VIEW_H));
    EXPECT_DOUBLE_EQ(state->pendingFastForwardSeconds, 60.0);
    EXPECT_FALSE(state->singleStepPending);
    // While the skip runs both buttons do nothing.
    press(calendarAdvanceMonthButtonRect(VIEW_W, VIEW_H));
    press(calendarAdvanceDayButtonRect(VIEW_W, VIEW_H));
    EXPECT_DOUBLE_EQ(state->pendingFastForwardSeconds, 60.0);
    // One game day, even while paused: 100 sub-steps per frame run it off in two frames.
    runSkip(1);
    EXPECT_GT(state->pendingFastForwardSeconds, 0.0);
    runSkip(1);
    EXPECT_EQ(state->pendingFastForwardSeconds, 0.0);
    EXPECT_EQ(dateNow(), "02.01.2000 08:00");

    // The month skip goes to the same day of the next month.
    press(calendarAdvanceMonthButtonRect(VIEW_W, VIEW_H));
    EXPECT_DOUBLE_EQ(state->pendingFastForwardSeconds, 31 * GAME_DAY_SECONDS / GAME_SECONDS_PER_REAL_SECOND);
    runSkip(100);
    EXPECT_EQ(dateNow(), "02.02.2000 08:00");
    EXPECT_TRUE(game.hasPreviousMonthResult);

    // Elsewhere on the account panel a press is taken and nothing happens, not even on the map below it.
    state->activeTool = Tool::SINK;
    const SDL_Rect bar = accountStatusRect(VIEW_W, VIEW_H);
    pressAt(bar.x + 100, bar.y + 20);
    EXPECT_EQ(state->pendingFastForwardSeconds, 0.0);
    const auto [tx, ty] = state->screenTile(bar.x + 100, bar.y + 20);
    EXPECT_EQ(game.at(tx, ty).type, EMPTY);
    // No skip press records anything to undo.
    EXPECT_EQ(undoRecords(), 0u);

    // With the map menu open the bar's presses go to the menu.
    state->mapPanel.open(true, false);
    press(calendarAdvanceDayButtonRect(VIEW_W, VIEW_H));
    EXPECT_EQ(state->pendingFastForwardSeconds, 0.0);
}

TEST_F(BottomBarPressTest, SettingsPanelSwitchesSourcesAndSoundAndStoresTheSound) {
    press(globalSettingsButtonRect(VIEW_W, VIEW_H));
    ASSERT_TRUE(state->globalSettingsOpen);

    // All sources: a change of the map, undone by one Ctrl+Z.
    press(globalSourcesToggleRect(VIEW_H));
    EXPECT_FALSE(game.sourcesEnabled);
    EXPECT_EQ(undoRecords(), 1u);
    EXPECT_TRUE(state->undo.undo(game));
    EXPECT_TRUE(game.sourcesEnabled);

    // Sound: the engine, the setting and the settings file, no undo record.
    ArmAudio audio;
    audio.openWithoutDevice();
    state->audio = &audio;
    press(globalSoundToggleRect(VIEW_H));
    EXPECT_FALSE(state->soundEnabled);
    EXPECT_TRUE(audio.isMuted());
    EXPECT_FALSE(loadSoundEnabled(directory));
    EXPECT_EQ(undoRecords(), 0u);
    // What a new start reads: sound off, and the rest of the file as it was.
    const GameSettings stored = loadGameSettings(directory);
    EXPECT_FALSE(stored.soundEnabled);
    EXPECT_EQ(stored.language, I18n::English);
    press(globalSoundToggleRect(VIEW_H));
    EXPECT_TRUE(state->soundEnabled);
    EXPECT_FALSE(audio.isMuted());
    EXPECT_TRUE(loadSoundEnabled(directory));

    // The status line beside the pointer keeps off the open panel.
    EXPECT_TRUE(sameRect(frameOverlayInputs(*state).globalSettingsPanel, globalSettingsPanelRect(VIEW_H)));

    // Elsewhere in the panel a press is taken: nothing is built under it.
    const SDL_Rect panel = globalSettingsPanelRect(VIEW_H);
    state->activeTool = Tool::SINK;
    pressAt(panel.x + 5, panel.y + 5);
    const auto [tx, ty] = state->screenTile(panel.x + 5, panel.y + 5);
    EXPECT_EQ(game.at(tx, ty).type, EMPTY);
    EXPECT_TRUE(state->globalSettingsOpen);

    // A demo run switches the sound without writing the file.
    state->rememberWindow = false;
    press(globalSoundToggleRect(VIEW_H));
    EXPECT_FALSE(state->soundEnabled);
    EXPECT_TRUE(loadSoundEnabled(directory));

    state->audio = nullptr;
    // The button closes the panel; closing every menu does not.
    state->closeMenus();
    EXPECT_TRUE(state->globalSettingsOpen);
    press(globalSettingsButtonRect(VIEW_W, VIEW_H));
    EXPECT_FALSE(state->globalSettingsOpen);
    // While it is closed its switches are map again.
    press(globalSourcesToggleRect(VIEW_H));
    EXPECT_TRUE(game.sourcesEnabled);
}

TEST_F(BottomBarPressTest, LanguageChooserSwitchesEveryTextAtOnceAndStoresTheChoice) {
    state->globalSettingsOpen = true;
    state->openToolGroup = 0;
    state->buildingLeft = true;
    drawFrame(*state);
    const SDL_Rect bar = accountStatusRect(VIEW_W, VIEW_H);
    EXPECT_TRUE(textReads(bar.x + 8, bar.y + 5, "KONTO", {235, 225, 174, 255}));
    EXPECT_TRUE(textReads(state->panel.x + 10, 16, "INFORMATIONEN", {221, 234, 239, 255}));

    press(languageButtonRect(VIEW_W, VIEW_H));
    EXPECT_TRUE(state->languageMenuOpen);
    EXPECT_FALSE(state->globalSettingsOpen);
    EXPECT_EQ(state->openToolGroup, -1);
    EXPECT_FALSE(state->buildingLeft);

    game.titlePending = false;
    press(languageOptionRect(VIEW_W, VIEW_H, 1));
    EXPECT_EQ(I18n::language(), I18n::English);
    EXPECT_TRUE(game.titlePending);
    EXPECT_TRUE(state->languageMenuOpen);
    EXPECT_FALSE(state->languageSaveFailed);
    EXPECT_EQ(loadGameSettings(directory).language, I18n::English);
    EXPECT_EQ(undoRecords(), 0u);

    // The next frame speaks English everywhere: the bar, the side panel head, the chooser itself.
    drawFrame(*state);
    EXPECT_TRUE(textReads(bar.x + 8, bar.y + 5, "ACCOUNT", {235, 225, 174, 255}));
    EXPECT_TRUE(textReads(bar.x + 245, bar.y + 6, "DATE / TIME", {151, 164, 169, 255}));
    EXPECT_TRUE(textReads(state->panel.x + 10, 16, "INFORMATION", {221, 234, 239, 255}));
    const SDL_Rect chooser = languagePanelRect(VIEW_W, VIEW_H);
    EXPECT_TRUE(textReads(chooser.x + 10, chooser.y + 8, "LANGUAGE", {235, 239, 241, 255}));

    // Back to German: stored again.
    press(languageOptionRect(VIEW_W, VIEW_H, 0));
    EXPECT_EQ(I18n::language(), I18n::German);
    EXPECT_EQ(loadGameSettings(directory).language, I18n::German);
    // The language already chosen writes the settings again; the panel stays open.
    fs::remove(settingsPath(directory));
    press(languageOptionRect(VIEW_W, VIEW_H, 0));
    EXPECT_TRUE(fs::exists(settingsPath(directory)));
    EXPECT_TRUE(state->languageMenuOpen);

    // A press outside closes the chooser and does nothing else.
    state->activeTool = Tool::SINK;
    pressAt(200, 200);
    EXPECT_FALSE(state->languageMenuOpen);
    const auto [tx, ty] = state->screenTile(200, 200);
    EXPECT_EQ(game.at(tx, ty).type, EMPTY);
    // A right press inside closes it too; the button toggles it.
    press(languageButtonRect(VIEW_W, VIEW_H));
    press(languageOptionRect(VIEW_W, VIEW_H, 1), SDL_BUTTON_RIGHT);
    EXPECT_FALSE(state->languageMenuOpen);
    EXPECT_EQ(I18n::language(), I18n::German);
    press(languageButtonRect(VIEW_W, VIEW_H));
    press(languageButtonRect(VIEW_W, VIEW_H));
    EXPECT_FALSE(state->languageMenuOpen);
}

TEST_F(BottomBarPressTest, LanguageWorksOverTheMapMenuAndDemoRunsWriteNothing) {
    state->mapPanel.open(true, false);
    press(languageButtonRect(VIEW_W, VIEW_H));
    EXPECT_TRUE(state->languageMenuOpen);
    EXPECT_TRUE(state->mapPanel.active());

    // A demo run switches the language without writing and without reporting a failure.
    state->rememberWindow = false;
    press(languageOptionRect(VIEW_W, VIEW_H, 1));
    EXPECT_EQ(I18n::language(), I18n::English);
    EXPECT_FALSE(state->languageSaveFailed);
    EXPECT_FALSE(fs::exists(settingsPath(directory)));

    // Without a known program directory the choice holds for this run and the chooser says it was not stored.
    state->autosaveDirectoryRead = false;
    press(languageOptionRect(VIEW_W, VIEW_H, 0));
    EXPECT_EQ(I18n::language(), I18n::German);
    EXPECT_TRUE(state->languageSaveFailed);
    // Pressing the button again clears the message.
    press(languageButtonRect(VIEW_W, VIEW_H));
    EXPECT_FALSE(state->languageSaveFailed);
}

TEST_F(BottomBarPressTest, QuickSaveWritesTheTargetAndShowsTheResult) {
    ASSERT_TRUE(game.connectBelt(10, 10, 11, 10));
    const auto before = AppState::Clock::now();
    press(quickSaveButtonRect(VIEW_W, VIEW_H));
    // No map file in use: the autosave file, which becomes the target.
    EXPECT_TRUE(state->quickSaveSucceeded);
    EXPECT_TRUE(fs::exists(MapSidebar::autosavePath(directory)));
    EXPECT_EQ(state->mapPanel.activeGamePath, MapSidebar::autosavePath(directory));
    EXPECT_GE(state->quickSaveFeedbackUntil, before + std::chrono::seconds(2));
    EXPECT_LE(state->quickSaveFeedbackUntil, AppState::Clock::now() + std::chrono::seconds(2));
    EXPECT_FALSE(state->mapPanel.active());
    EXPECT_EQ(undoRecords(), 0u);

    // The button shows OK in green while the feedback lasts.
    drawFrame(*state);
    const SDL_Rect save = saveGameButtonRect(VIEW_W, VIEW_H);
    const int labelWidth = save.w - quickSaveButtonRect(VIEW_W, VIEW_H).w - 6;
    EXPECT_TRUE(textReads(save.x + (labelWidth - 12) / 2, save.y + (save.h - 7) / 2, "OK", {126, 232, 151, 255}));
    // Then the normal label again.
    state->quickSaveFeedbackUntil = AppState::Clock::now() - std::chrono::milliseconds(1);
    drawFrame(*state);
    EXPECT_TRUE(textReads(save.x + (labelWidth - 6) / 2, save.y + (save.h - 7) / 2, "S", {238, 241, 243, 255}));

    // A map file in use is the target.
    const fs::path slot3 = MapSidebar::slotPath(directory, 3);
    state->mapPanel.activeGamePath = slot3;
    press(quickSaveButtonRect(VIEW_W, VIEW_H));
    EXPECT_TRUE(state->quickSaveSucceeded);
    EXPECT_TRUE(fs::exists(slot3));

    // Read-only runs fail, the button shows "!".
    state->mapPanel.readOnly = true;
    fs::remove(slot3);
    press(quickSaveButtonRect(VIEW_W, VIEW_H));
    EXPECT_FALSE(state->quickSaveSucceeded);
    EXPECT_FALSE(fs::exists(slot3));
    drawFrame(*state);
    EXPECT_TRUE(textReads(save.x + (labelWidth - 6) / 2, save.y + (save.h - 7) / 2, "!", {238, 241, 243, 255}));
}

TEST_F(BottomBarPressTest, SaveButtonOpensTheSaveListAndStatisticsToggles) {
    state->beltMenuOpen = true;
    state->panning = true;
    state->lastBX = 4;
    state->globalSettingsOpen = true;
    const SDL_Rect save = saveGameButtonRect(VIEW_W, VIEW_H);
    pressAt(save.x + 3, save.y + save.h / 2);
    EXPECT_EQ(state->mapPanel.stage, Stage::Slots);
    EXPECT_TRUE(state->mapPanel.saving);
    EXPECT_FALSE(state->mapPanel.returnToMain);
    EXPECT_FALSE(state->beltMenuOpen);
    EXPECT_FALSE(state->panning);
    EXPECT_EQ(state->lastBX, -1);
    EXPECT_TRUE(state->globalSettingsOpen);
    EXPECT_FALSE(fs::exists(MapSidebar::autosavePath(directory)));
    // With the menu open the save button is the menu's.
    state->mapPanel.back();
    ASSERT_FALSE(state->mapPanel.active());

    state->beltMenuOpen = true;
    press(statisticsButtonRect(VIEW_W, VIEW_H));
    EXPECT_TRUE(state->statisticsOpen);
    EXPECT_FALSE(state->beltMenuOpen);
    press(statisticsButtonRect(VIEW_W, VIEW_H));
    EXPECT_FALSE(state->statisticsOpen);
    EXPECT_EQ(undoRecords(), 0u);
}

namespace {

// A right press on the bar never reaches the tile hidden under it: Shift+right would delete that machine unseen and
// a plain right press would lift it.
TEST_F(BottomBarPressTest, RightPressesOnTheBarLeaveTheTileBelowAlone) {
    const struct {
        const char* name;
        SDL_Rect rect;
    } elements[] = {
        {"account", accountStatusRect(VIEW_W, VIEW_H)},       {"settings", globalSettingsButtonRect(VIEW_W, VIEW_H)},
        {"language", languageButtonRect(VIEW_W, VIEW_H)},     {"save", saveGameButtonRect(VIEW_W, VIEW_H)},
        {"statistics", statisticsButtonRect(VIEW_W, VIEW_H)},
    };
    for (const auto& e : elements) {
        const int x = e.rect.x + e.rect.w / 2;
        const int y = e.rect.y + e.rect.h / 2;
        const auto [tx, ty] = state->screenTile(x, y);
        ASSERT_TRUE(game.placeOrRotateOven(tx, ty)) << e.name;
        SDL_SetModState(KMOD_LSHIFT);
        pressAt(x, y, SDL_BUTTON_RIGHT);
        SDL_SetModState(KMOD_NONE);
        EXPECT_EQ(game.at(tx, ty).type, OVEN) << e.name;
        pressAt(x, y, SDL_BUTTON_RIGHT);
        EXPECT_FALSE(state->movingControlActive) << e.name;
        EXPECT_TRUE(game.deleteControl(tx, ty));
    }
    // Beside the bar the same press deletes.
    ASSERT_TRUE(game.placeOrRotateOven(15, 5));
    SDL_SetModState(KMOD_LSHIFT);
    pressAt(15 * 32 + 16, 5 * 32 + 16, SDL_BUTTON_RIGHT);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(game.at(15, 5).type, EMPTY);
}

} // namespace
