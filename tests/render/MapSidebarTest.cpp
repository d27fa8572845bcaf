// The map menu's state machine on real files: each test runs in a fresh temporary directory made the current
// directory, as the program directory is in the game. Slots, names, rename and delete, refused loads, the autosave
// timer on a fake clock, quick save, read-only runs, and the menu reached through presses and keys.

#include "ui/MapSidebar.h"

#include "Localization.h"
#include "Settings.h"
#include "game/Game.h"
#include "main/AppState.h"
#include "main/MainLoop.h"
#include "main/MapPress.h"
#include "ui/Menu.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using Stage = MapSidebar::Stage;
using namespace std::chrono_literals;

namespace {

// Time seen by the menus under test. The tests move it by hand, so an interval of minutes passes
// without waiting. It is shared by the whole file, and SetUp puts it back to a fixed value before
// a test starts.
MapSidebar::Clock::time_point fakeNow{};
// A plain function, because the menu's clock member takes its address. It reads fakeNow at the
// moment of the call, so a change to fakeNow is seen at once by a menu that already holds the
// pointer.
MapSidebar::Clock::time_point fakeClock() {
    return fakeNow;
}

// Reads in binary mode, so the comparisons hold byte for byte, line ends included. A file that
// cannot be opened yields an empty string rather than an error, which is why tests about absence
// ask fs::exists instead.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncates first, so a shorter text leaves no tail of an earlier, longer one. The stream closes
// on return, and the menu can read the complete file right afterwards.
void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// The text form of a world serves as its identity: two games count as equal when their map texts
// match. The same text is expected in a saved file, so it can also be compared with readFile.
std::string mapText(const Game& game) {
    std::string text;
    game.writeMap(text);
    return text;
}

// The menu rectangle of a 1024 x 768 window, as the shell lays it out.
const SDL_Rect MENU = mainMenuRect(1024, 768);

// Integer halves keep the point inside a rectangle of positive size, so a click there hits the
// button that the layout function returned.
SDL_Point centre(SDL_Rect r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// Drives a bare MapSidebar with clicks and direct calls, without the shell. The working directory
// and the language are process-wide, so SetUp changes them and TearDown has to put them back for
// the tests that follow.
class MapSidebarTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        // Process id and test name together keep test processes that run side by side out of each
        // other's files. A directory left by an aborted run under the same name is removed before
        // it is created anew.
        directory = fs::temp_directory_path() / ("quorvanta-slots-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
        // The clicks pass no directory to the menu, so the files it touches are found relative to
        // the current one. Without this step they would land wherever the test program was
        // started.
        fs::current_path(directory);
        // Read back after the change, since the system may report the directory with symbolic
        // links resolved. The paths compared later then start with the same text as those the menu
        // builds.
        directory = fs::current_path();
        I18n::setLanguage(I18n::German);
        // Far from the default time point, which stands for a switched-off autosave timer. A due
        // time worked out from this start cannot be mistaken for that value.
        fakeNow = MapSidebar::Clock::time_point{} + 1000h;
        menu.clock = &fakeClock;
    }
    void TearDown() override {
        // Leave the directory before deleting it, as some systems refuse to remove the current
        // directory of a running process.
        fs::current_path(previous);
        fs::remove_all(directory);
        I18n::setLanguage(I18n::English);
    }

    // Sends the click to the fixture's own game. Tests that need another world must call choose
    // and execute directly. The result replaces quit each time, so quit tells about the latest
    // click alone.
    void clickAt(SDL_Rect r) {
        const SDL_Point p = centre(r);
        quit = menu.click(game, MENU, p.x, p.y);
    }
    fs::path slot(int n) const { return MapSidebar::slotPath(directory, n); }
    // A world that differs from the start map.
    void touch(Game& g, int x = 10) { ASSERT_TRUE(g.connectBelt(x, 10, x + 1, 10)); }

    fs::path previous;
    fs::path directory;
    Game game;
    MapSidebar menu;
    bool quit = false;
};

} // namespace

TEST_F(MapSidebarTest, PathsAndDefaultNames) {
    EXPECT_EQ(MapSidebar::slotPath("d", 3), fs::path("d") / "karte-3.map");
    EXPECT_EQ(MapSidebar::namePath("d", 10), fs::path("d") / "karte-10.name");
    EXPECT_EQ(MapSidebar::autosavePath("d"), fs::path("d") / "autosave.map");
    EXPECT_EQ(MapSidebar::defaultName(7), "KARTE 7");
    // The default name is made from the current language at the time of the call, so switching the
    // language changes the name of an unnamed slot without touching a file.
    I18n::setLanguage(I18n::English);
    EXPECT_EQ(MapSidebar::defaultName(7), "MAP 7");
}

// The slot is free at first, so the save runs without a question. The second save finds a file and
// has to pass through Confirm, which is where a player can still turn back.
TEST_F(MapSidebarTest, SaveIntoFreeSlotAtOnceAndAskBeforeOverwriting) {
    touch(game);
    menu.open(true, false);
    // The last argument picks the button in the slot's row: 0 saves, 1 loads, 2 renames and 3
    // deletes.
    clickAt(mapSlotActionRect(MENU, 3, 0));
    EXPECT_EQ(menu.stage, Stage::Result);
    EXPECT_FALSE(menu.failed);
    EXPECT_EQ(menu.message, "SPIELSTAND GESPEICHERT");
    EXPECT_EQ(readFile(slot(3)), mapText(game));
    // No temporary file may stay beside the slot after a successful save.
    EXPECT_FALSE(fs::exists(slot(3).string() + ".tmp"));
    EXPECT_EQ(menu.activeGamePath, slot(3));

    // Saving onto the slot again asks first; the file stays as it was until confirmed.
    menu.back();
    ASSERT_EQ(menu.stage, Stage::Slots);
    // Changes the world after the first save. Without it the old file and the new map text would
    // be equal, and the checks before and after confirming would prove nothing.
    touch(game, 20);
    clickAt(mapSlotRect(MENU, 3)); // the row saves too while saving
    EXPECT_EQ(menu.stage, Stage::Confirm);
    EXPECT_NE(readFile(slot(3)), mapText(game));
    clickAt(mapActionRect(MENU, true));
    EXPECT_EQ(menu.stage, Stage::Result);
    EXPECT_EQ(menu.message, "SPIELSTAND GESPEICHERT");
    EXPECT_EQ(readFile(slot(3)), mapText(game));
}

// Whether the menu asks depends on the world in play and not on the file. The start map can be
// replaced at once, while a map with a belt laid since needs a confirmation.
TEST_F(MapSidebarTest, LoadAsksOnlyWhenTheWorldWouldBeLost) {
    Game saved;
    touch(saved, 30);
    // Written by a second Game straight to the slot's path, so the menu meets a file it did not
    // save itself.
    ASSERT_TRUE(saved.saveMap(slot(3)));

    // Onto the untouched start map: loads at once and closes.
    menu.open(false, false);
    clickAt(mapSlotActionRect(MENU, 3, 1));
    EXPECT_EQ(menu.stage, Stage::Closed);
    EXPECT_FALSE(menu.failed);
    EXPECT_EQ(menu.message, "SPIELSTAND GELADEN");
    EXPECT_EQ(mapText(game), mapText(saved));
    EXPECT_EQ(menu.activeGamePath, slot(3));

    // Onto a touched map: asks, and the world stays until confirmed.
    touch(game, 40);
    const std::string before = mapText(game);
    menu.open(false, false);
    clickAt(mapSlotRect(MENU, 3));
    EXPECT_EQ(menu.stage, Stage::Confirm);
    EXPECT_EQ(mapText(game), before);
    clickAt(mapActionRect(MENU, true));
    EXPECT_EQ(menu.stage, Stage::Closed);
    EXPECT_EQ(mapText(game), mapText(saved));

    // The row of a free slot does nothing while loading.
    menu.open(false, false);
    clickAt(mapSlotRect(MENU, 5));
    EXPECT_EQ(menu.stage, Stage::Slots);
    // Slot 0 means that no slot is chosen; the slots themselves count from 1.
    EXPECT_EQ(menu.selectedSlot, 0);
}

// Three kinds of bad file go through the same load. A load must either succeed completely or leave
// the world, and the quick-save target with it, as they were.
TEST_F(MapSidebarTest, RefusedLoadLeavesTheWorldAndTheTargetUnchanged) {
    const struct {
        const char* what;
        const char* text; // null: the file is a directory
    } files[] = {
        {"not a map", "HELLO\n"},
        {"cut short", "VIDOZIDEREV_MAP 43\n80 60\n"},
        {"a directory named like the slot", nullptr},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        // Clears what the previous case left. This matters most before the directory case, since a
        // directory cannot be created where a file of that name still stands.
        fs::remove_all(slot(2));
        if (file.text != nullptr) {
            writeFile(slot(2), file.text);
        } else {
            fs::create_directory(slot(2));
        }
        Game world;
        // A touched world makes choose stop at Confirm, so the file is first read in execute. It
        // also gives the world content that a half-finished load would visibly damage.
        touch(world, 12);
        // A made-up target that no slot has. If the failed load changed the target, the comparison
        // at the end of the pass would show it.
        menu.activeGamePath = "elsewhere.map";
        const std::string before = mapText(world);
        menu.open(false, false);
        menu.saving = false;
        // Called directly because a click would act on the fixture's game, whereas this case needs
        // its own fresh world.
        menu.choose(world, 2, directory);
        ASSERT_EQ(menu.stage, Stage::Confirm);
        menu.execute(world);
        EXPECT_EQ(menu.stage, Stage::Result);
        EXPECT_TRUE(menu.failed);
        EXPECT_EQ(menu.message,
                  "LADEN FEHLGESCHLAGEN. DATEI FEHLT ODER IST UNGUELTIG. DER AKTUELLE STAND BLEIBT ERHALTEN.");
        EXPECT_EQ(mapText(world), before);
        EXPECT_EQ(menu.activeGamePath, fs::path("elsewhere.map"));
    }

    // A save that cannot be written fails and keeps the target as it was.
    fs::remove_all(slot(2));
    fs::create_directory(slot(2));
    menu.open(true, false);
    // The parent directory does not exist, so the file cannot be opened for writing. Setting path
    // and saving by hand and then calling execute skips the slot list, which offers no such path.
    menu.path = directory / "missing-dir" / "karte-2.map";
    menu.saving = true;
    menu.execute(game);
    EXPECT_TRUE(menu.failed);
    EXPECT_EQ(menu.message, "SPEICHERN FEHLGESCHLAGEN");
    EXPECT_EQ(menu.activeGamePath, fs::path("elsewhere.map"));
}

// A name counts when the first line has 1 to 24 characters from capitals, digits, blank, dot and
// hyphen. Otherwise the slot falls back to its default name. Later lines are ignored, and a final
// newline is not required.
TEST_F(MapSidebarTest, SlotNamesComeFromValidFirstLinesOnly) {
    ASSERT_TRUE(game.saveMap(slot(4)));
    const struct {
        const char* file; // null: no ".name" file
        const char* shown;
    } cases[] = {
        {nullptr, "KARTE 4"},
        {"FABRIK 2\n", "FABRIK 2"},
        {"A-B.C 0123456789 XYZ\nsecond line\n", "A-B.C 0123456789 XYZ"},
        {"ABCDEFGHIJKLMNOPQRSTUVWX\n", "ABCDEFGHIJKLMNOPQRSTUVWX"}, // 24 characters
        {"ABCDEFGHIJKLMNOPQRSTUVWXY\n", "KARTE 4"},                 // 25
        {"fabrik\n", "KARTE 4"},
        {"\nFABRIK\n", "KARTE 4"},
        {"FABRIK_2\n", "KARTE 4"},
        {"FABRIK", "FABRIK"}, // no newline at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file == nullptr ? "(none)" : c.file);
        // Without this the case that has no name file would still see one from an earlier run of
        // the loop or directory.
        fs::remove(MapSidebar::namePath(directory, 4));
        if (c.file != nullptr) writeFile(MapSidebar::namePath(directory, 4), c.file);
        EXPECT_EQ(MapSidebar::slotName(directory, 4), c.shown);
    }
}

// Follows a rename from the click to the file, then the ways it is turned down. After a refusal
// the name file must still hold the last good name, so that content is compared again each time.
TEST_F(MapSidebarTest, RenameWritesTheNameFileAndRefusesEmptyNames) {
    ASSERT_TRUE(game.saveMap(slot(6)));
    writeFile(MapSidebar::namePath(directory, 6), "ALT\n");
    menu.open(false, false);
    clickAt(mapSlotActionRect(MENU, 6, 2));
    ASSERT_EQ(menu.stage, Stage::Rename);
    // The draft starts with the name the slot shows, read from the file without its newline.
    EXPECT_EQ(menu.nameDraft, "ALT");
    EXPECT_EQ(menu.selectedSlot, 6);

    // Typed text: upper-cased, invalid bytes dropped, at most 24 characters.
    menu.nameDraft.clear();
    // The underscore and the slash are dropped and the rest is upper-cased, leaving the six
    // characters NEU2 X.
    menu.appendNameText("neu_/2 x");
    EXPECT_EQ(menu.nameDraft, "NEU2 X");
    // Appending fills up to the limit and drops the rest: 6 characters are there, so 18 of the 26
    // letters fit, A to R.
    menu.appendNameText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(menu.nameDraft.size(), 24u);
    EXPECT_EQ(menu.nameDraft, "NEU2 XABCDEFGHIJKLMNOPQR");

    clickAt(mapActionRect(MENU, true));
    EXPECT_EQ(menu.stage, Stage::Result);
    EXPECT_FALSE(menu.failed);
    EXPECT_EQ(menu.message, "SPIELSTAND UMBENANNT");
    EXPECT_EQ(readFile(MapSidebar::namePath(directory, 6)), "NEU2 XABCDEFGHIJKLMNOPQR\n");
    EXPECT_EQ(MapSidebar::slotName(directory, 6), "NEU2 XABCDEFGHIJKLMNOPQR");

    // An empty draft fails and writes nothing.
    menu.back();
    menu.beginRename(directory, 6);
    menu.nameDraft.clear();
    clickAt(mapActionRect(MENU, true));
    EXPECT_EQ(menu.stage, Stage::Result);
    EXPECT_TRUE(menu.failed);
    EXPECT_EQ(menu.message, "UMBENENNEN FEHLGESCHLAGEN");
    EXPECT_EQ(readFile(MapSidebar::namePath(directory, 6)), "NEU2 XABCDEFGHIJKLMNOPQR\n");

    // A draft the slot list would not show is refused too.
    menu.beginRename(directory, 6);
    // Set directly, because appendNameText would turn it into capitals. This shows that
    // finishRename checks the draft itself and does not rely on how it was typed.
    menu.nameDraft = "lower";
    menu.finishRename(directory);
    EXPECT_TRUE(menu.failed);
    EXPECT_EQ(readFile(MapSidebar::namePath(directory, 6)), "NEU2 XABCDEFGHIJKLMNOPQR\n");

    // Buttons of a free slot take the click without effect.
    menu.open(false, false);
    // Starts at 1, since action 0 is the save button and a free slot is a valid place to save.
    // Loading, renaming and deleting need an existing file.
    for (int action = 1; action < 4; ++action) {
        clickAt(mapSlotActionRect(MENU, 7, action));
        EXPECT_EQ(menu.stage, Stage::Slots);
        EXPECT_EQ(menu.selectedSlot, 0);
        EXPECT_TRUE(menu.path.empty());
    }
}

// The deleted slot is also the quick-save target. The target has to be cleared with it, or the
// next quick save would bring the deleted file back under slot 8.
TEST_F(MapSidebarTest, DeleteRemovesMapAndNameAndForgetsTheQuickSaveTarget) {
    ASSERT_TRUE(game.saveMap(slot(8)));
    writeFile(MapSidebar::namePath(directory, 8), "WEG\n");
    menu.activeGamePath = slot(8);
    menu.open(true, false);
    clickAt(mapSlotActionRect(MENU, 8, 3));
    ASSERT_EQ(menu.stage, Stage::ConfirmDelete);
    EXPECT_EQ(menu.path, slot(8));
    EXPECT_TRUE(fs::exists(slot(8)));
    clickAt(mapActionRect(MENU, true));
    EXPECT_EQ(menu.stage, Stage::Result);
    EXPECT_FALSE(menu.failed);
    EXPECT_EQ(menu.message, "SPIELSTAND GELOESCHT");
    EXPECT_FALSE(fs::exists(slot(8)));
    EXPECT_FALSE(fs::exists(MapSidebar::namePath(directory, 8)));
    EXPECT_TRUE(menu.activeGamePath.empty());
    // With no target left the quick save falls back to the autosave file and makes that the
    // target, which the last check of this test relies on.
    ASSERT_TRUE(menu.performQuickSave(game, directory));
    EXPECT_TRUE(fs::exists(MapSidebar::autosavePath(directory)));

    // The file vanished between asking and confirming.
    ASSERT_TRUE(game.saveMap(slot(9)));
    menu.open(true, false);
    clickAt(mapSlotActionRect(MENU, 9, 3));
    ASSERT_EQ(menu.stage, Stage::ConfirmDelete);
    // Removing the file behind the menu's back leaves it in ConfirmDelete with a path that no
    // longer exists. The confirmation then has to report a failure instead of a deletion.
    fs::remove(slot(9));
    clickAt(mapActionRect(MENU, true));
    EXPECT_TRUE(menu.failed);
    EXPECT_EQ(menu.message, "LOESCHEN FEHLGESCHLAGEN");
    EXPECT_EQ(menu.activeGamePath, MapSidebar::autosavePath(directory));
}

// Each pass starts at the time the previous one ended. With one minute and a start of 0 s, the
// autosave is due at 60 s, a quick save at 90 s moves the next one to 150 s, so nothing happens at
// 120 s and a file appears at 180 s.
TEST_F(MapSidebarTest, AutosaveTimerFollowsTheIntervalOnTheClock) {
    const fs::path autosave = MapSidebar::autosavePath(directory);
    for (int minutes : {1, 5, 10}) {
        SCOPED_TRACE(minutes);
        fs::remove(autosave);
        const auto interval = std::chrono::minutes(minutes);
        const auto start = fakeNow;
        ASSERT_TRUE(menu.configureAutosave(directory, minutes));
        EXPECT_EQ(loadGameSettings(directory).autosaveMinutes, minutes);
        EXPECT_EQ(menu.nextAutosave, start + interval);

        // One millisecond early is not yet due, and the exact due time is. The pair pins the
        // comparison to include the boundary.
        fakeNow = start + interval - 1ms;
        menu.updateAutosave(game, directory);
        EXPECT_FALSE(fs::exists(autosave));
        fakeNow = start + interval;
        menu.updateAutosave(game, directory);
        EXPECT_EQ(readFile(autosave), mapText(game));
        EXPECT_EQ(menu.nextAutosave, start + 2 * interval);
        EXPECT_TRUE(menu.activeGamePath.empty()); // the autosave is no quick-save target

        // A quick save restarts the interval.
        fs::remove(autosave);
        fakeNow = start + interval + 30s;
        ASSERT_TRUE(menu.performQuickSave(game, directory));
        EXPECT_EQ(menu.nextAutosave, fakeNow + interval);
        // The quick save made the autosave file the target. Clearing it restores the state that
        // the next pass checks for after its first timed save.
        menu.activeGamePath.clear();
        // Removes the file the quick save wrote, so that a file found after this point can come
        // from the timer alone.
        fs::remove(autosave);
        fakeNow = start + 2 * interval;
        menu.updateAutosave(game, directory);
        EXPECT_FALSE(fs::exists(autosave));
        fakeNow += interval;
        menu.updateAutosave(game, directory);
        EXPECT_TRUE(fs::exists(autosave));
    }

    // Off: never due.
    fs::remove(autosave);
    ASSERT_TRUE(menu.configureAutosave(directory, 0));
    // The default time point marks the timer as off. It lies before the fake time, so
    // updateAutosave must treat it as a special value and not as a time long past.
    EXPECT_EQ(menu.nextAutosave, MapSidebar::Clock::time_point{});
    fakeNow += 1000h;
    menu.updateAutosave(game, directory);
    EXPECT_FALSE(fs::exists(autosave));

    // Other intervals are refused and change nothing.
    for (int minutes : {-1, 2, 15}) {
        // 0, 1, 5 and 10 minutes are accepted. For other values neither the menu's field nor the
        // settings file may change, so both are compared with the 0 set before.
        EXPECT_FALSE(menu.configureAutosave(directory, minutes));
        EXPECT_EQ(menu.autosaveMinutes, 0);
        EXPECT_EQ(loadGameSettings(directory).autosaveMinutes, 0);
    }

    // The start-up read takes the settings file's value and schedules from now.
    GameSettings settings;
    settings.autosaveMinutes = 5;
    // Written past the menu, which still holds 0. The value 5 can therefore reach it only through
    // loadAutosaveConfig.
    ASSERT_TRUE(saveGameSettings(directory, settings));
    menu.loadAutosaveConfig(directory);
    EXPECT_EQ(menu.autosaveMinutes, 5);
    EXPECT_EQ(menu.nextAutosave, fakeNow + 5min);
}

TEST_F(MapSidebarTest, AutosaveButtonsSetTheIntervalAndLoadTheAutosave) {
    menu.open(false, false);
    const int minutes[4] = {0, 1, 5, 10};
    // The clicks set 5, 10, 1 and 0 minutes in turn. A later click without effect would leave the
    // value of the one before and fail the comparison.
    for (int option : {2, 3, 1, 0}) {
        clickAt(mapAutosaveOptionRect(MENU, option));
        EXPECT_EQ(menu.stage, Stage::Slots);
        EXPECT_EQ(menu.autosaveMinutes, minutes[option]);
        EXPECT_EQ(loadGameSettings(directory).autosaveMinutes, minutes[option]);
    }

    // LADEN does nothing while there is no autosave.
    clickAt(mapAutosaveOptionRect(MENU, 4));
    EXPECT_EQ(menu.stage, Stage::Slots);

    Game saved;
    touch(saved, 50);
    ASSERT_TRUE(saved.saveMap(MapSidebar::autosavePath(directory)));
    // Left over as if the list had been opened for saving. Confirm serves both directions and
    // saving tells execute which one to take, so the load button has to clear it, or confirming
    // would write over the autosave.
    menu.saving = true;
    clickAt(mapAutosaveOptionRect(MENU, 4));
    // The game is still the untouched start map here, and the menu asks nevertheless. Loading the
    // autosave differs in this from loading a slot.
    ASSERT_EQ(menu.stage, Stage::Confirm);
    EXPECT_FALSE(menu.saving);
    EXPECT_EQ(menu.selectedSlot, 0);
    clickAt(mapActionRect(MENU, true));
    EXPECT_EQ(menu.stage, Stage::Closed);
    EXPECT_EQ(mapText(game), mapText(saved));
    // A loaded autosave becomes the quick-save target, whereas an autosave written by the timer
    // does not.
    EXPECT_EQ(menu.activeGamePath, MapSidebar::autosavePath(directory));
}

// The target moves through its whole life: empty at first, then the autosave file, a slot, an
// unwritable path and empty again after a new map.
TEST_F(MapSidebarTest, QuickSaveTarget) {
    const fs::path autosave = MapSidebar::autosavePath(directory);
    ASSERT_TRUE(menu.performQuickSave(game, directory));
    EXPECT_TRUE(fs::exists(autosave));
    EXPECT_EQ(menu.activeGamePath, autosave);

    // After a slot save the slot is the target.
    menu.open(true, false);
    clickAt(mapSlotActionRect(MENU, 1, 0));
    ASSERT_EQ(menu.activeGamePath, slot(1));
    // Makes the world differ from what the autosave file holds, so the two comparisons below show
    // which of the two files the quick save wrote.
    touch(game);
    ASSERT_TRUE(menu.performQuickSave(game, directory));
    EXPECT_EQ(readFile(slot(1)), mapText(game));
    EXPECT_NE(readFile(autosave), mapText(game));

    // A failed quick save changes nothing.
    menu.activeGamePath = directory / "no-such-dir" / "x.map";
    EXPECT_FALSE(menu.performQuickSave(game, directory));
    EXPECT_EQ(menu.activeGamePath, directory / "no-such-dir" / "x.map");

    // A new map from the main menu forgets the target.
    menu.openMain();
    // The main menu's options count from 0: close the menu, save, load, new map and quit.
    clickAt(mainMenuOptionRect(MENU, 3));
    ASSERT_EQ(menu.stage, Stage::ConfirmNew);
    clickAt(mapActionRect(MENU, true));
    EXPECT_EQ(menu.stage, Stage::Closed);
    EXPECT_TRUE(game.isMapEmpty());
    EXPECT_TRUE(menu.activeGamePath.empty());
}

// Demo runs keep the menu read-only for files: its stages still follow the clicks and a new map can be started.
TEST_F(MapSidebarTest, ReadOnlyWritesNothingButNavigates) {
    menu.readOnly = true;
    menu.autosaveMinutes = 1;
    menu.scheduleAutosave();
    const auto due = menu.nextAutosave;
    menu.open(true, false);
    clickAt(mapSlotActionRect(MENU, 1, 0));
    clickAt(mapAutosaveOptionRect(MENU, 2));
    EXPECT_EQ(menu.stage, Stage::Slots);
    EXPECT_EQ(menu.autosaveMinutes, 1);

    // Prepares by hand what a click on a slot would have set, so that execute is reached with a
    // complete save request.
    menu.path = slot(1);
    menu.saving = true;
    menu.execute(game);
    EXPECT_FALSE(menu.configureAutosave(directory, 5));
    EXPECT_FALSE(menu.performQuickSave(game, directory));
    // An hour past the due time, so the timer would save if it were allowed to. The due time also
    // stays where it was instead of moving on.
    fakeNow = due + 1h;
    EXPECT_FALSE(menu.performAutosave(game, directory));
    menu.updateAutosave(game, directory);
    EXPECT_EQ(menu.nextAutosave, due);
    menu.selectedSlot = 1;
    menu.nameDraft = "X";
    menu.finishRename(directory);
    menu.deleteSelected(directory);
    // Neither the rename nor the deletion switches to Result, so a read-only run shows no message
    // for them.
    EXPECT_EQ(menu.stage, Stage::Slots);
    EXPECT_TRUE(fs::is_empty(directory));

    // Back to the main menu, then a new map through its confirmation.
    clickAt(mapActionRect(MENU, false));
    menu.openMain();
    // Puts something on the map, so that the check for an empty map after confirming shows the
    // effect of the new map.
    game.placeOrRotateOven(10, 10);
    clickAt(mainMenuOptionRect(MENU, 3));
    ASSERT_EQ(menu.stage, Stage::ConfirmNew);
    clickAt(mapActionRect(MENU, true));
    EXPECT_EQ(menu.stage, Stage::Closed);
    EXPECT_TRUE(game.isMapEmpty());
    EXPECT_TRUE(fs::is_empty(directory));
}

// Runs back() from the stages in the table. The slot list is the one that has two ways out, chosen
// by returnToMain: the main menu if it was opened from there, closed if a key opened it.
TEST_F(MapSidebarTest, StagesAndBackFollowTheTable) {
    const struct {
        const char* what;
        void (*setUp)(MapSidebar&);
        Stage after;
    } cases[] = {
        {"main closes", [](MapSidebar& m) { m.openMain(); }, Stage::Closed},
        {"slots from main", [](MapSidebar& m) { m.open(true, true); }, Stage::Main},
        {"slots opened by key", [](MapSidebar& m) { m.open(false, false); }, Stage::Closed},
        {"confirm new", [](MapSidebar& m) { m.stage = Stage::ConfirmNew; }, Stage::Main},
        {"confirm quit", [](MapSidebar& m) { m.stage = Stage::ConfirmQuit; }, Stage::Main},
        {"confirm", [](MapSidebar& m) { m.stage = Stage::Confirm; }, Stage::Slots},
        {"rename", [](MapSidebar& m) { m.stage = Stage::Rename; }, Stage::Slots},
        {"confirm delete", [](MapSidebar& m) { m.stage = Stage::ConfirmDelete; }, Stage::Slots},
        {"result", [](MapSidebar& m) { m.stage = Stage::Result; }, Stage::Slots},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh menu for each row, as returnToMain left by one case would change where the next
        // one goes.
        MapSidebar m;
        c.setUp(m);
        // Markers that show what back() clears. On the way to the slot list the failure flag and
        // the draft go, while message and path stay.
        m.failed = true;
        m.nameDraft = "X";
        m.message = "M";
        m.path = "p";
        m.back();
        EXPECT_EQ(m.stage, c.after);
        if (c.after == Stage::Slots) {
            EXPECT_FALSE(m.failed);
            EXPECT_TRUE(m.nameDraft.empty());
            EXPECT_EQ(m.message, "M");
            EXPECT_EQ(m.path, fs::path("p"));
        }
    }

    // The main menu's options, and its bottom buttons are not there.
    menu.openMain();
    clickAt(mapActionRect(MENU, false));
    EXPECT_EQ(menu.stage, Stage::Main);
    clickAt(mainMenuOptionRect(MENU, 1));
    EXPECT_EQ(menu.stage, Stage::Slots);
    EXPECT_TRUE(menu.saving);
    EXPECT_TRUE(menu.returnToMain);
    // The same button that did nothing in the main menu works here, and returnToMain, set by the
    // option, leads back there.
    clickAt(mapActionRect(MENU, false));
    EXPECT_EQ(menu.stage, Stage::Main);
    clickAt(mainMenuOptionRect(MENU, 2));
    EXPECT_FALSE(menu.saving);
    menu.openMain();
    clickAt(mainMenuOptionRect(MENU, 4));
    EXPECT_EQ(menu.stage, Stage::ConfirmQuit);
    // Choosing quit only asks. The click that confirms is the one whose return value requests the
    // end of the program.
    EXPECT_FALSE(quit);
    clickAt(mapActionRect(MENU, true));
    EXPECT_TRUE(quit);
    menu.openMain();
    clickAt(mainMenuOptionRect(MENU, 0));
    EXPECT_EQ(menu.stage, Stage::Closed);
}

// ---------------------------------------------------------------------------------------------------------------
// Through the shell: presses, keys and text input

namespace {

// Sends SDL events through handleEvent into an AppState. The menu under test is state->mapPanel
// here, while the inherited one is left alone. The game is shared, so changes made through the
// shell show in the fixture's game.
class MapMenuShellTest : public MapSidebarTest {
protected:
    static void SetUpTestSuite() {
        // The final 0 keeps a driver already set in the environment. Otherwise the dummy driver
        // lets SDL's video part start without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
    }
    void SetUp() override {
        MapSidebarTest::SetUp();
        // SDL keeps the modifier state for the whole process, so a value left by an earlier test
        // is cleared.
        SDL_SetModState(KMOD_NONE);
        // The window size has to match the one MENU was computed for, or the presses would miss
        // the buttons.
        state = std::make_unique<AppState>(game, nullptr, nullptr, 1024, 768, nullptr, false, 1.0);
        state->mapPanel.clock = &fakeClock;
    }
    void TearDown() override {
        // Text input is switched on and off process-wide. A test that fails in the middle of a
        // rename would otherwise hand it on to the next one.
        SDL_StopTextInput();
        state.reset();
        MapSidebarTest::TearDown();
    }
    void press(SDL_Rect r) {
        const SDL_Point p = centre(r);
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = SDL_PRESSED;
        event.button.x = p.x;
        event.button.y = p.y;
        handleEvent(*state, event);
    }
    void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat;
        handleEvent(*state, event);
    }
    void type(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event holds a fixed-size buffer, so longer text is cut there and still ends with a
        // zero byte.
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        handleEvent(*state, event);
    }

    std::unique_ptr<AppState> state;
};

} // namespace

TEST_F(MapMenuShellTest, F5AndF9OpenTheSlotListAndCloseThePanels) {
    // Both flags are set beforehand, so the checks show that the key closed what was open.
    state->statisticsOpen = true;
    state->buildingLeft = true;
    key(SDLK_F5);
    EXPECT_EQ(state->mapPanel.stage, Stage::Slots);
    EXPECT_TRUE(state->mapPanel.saving);
    EXPECT_FALSE(state->mapPanel.returnToMain);
    EXPECT_FALSE(state->statisticsOpen);
    EXPECT_FALSE(state->buildingLeft);

    key(SDLK_ESCAPE);
    EXPECT_FALSE(state->mapPanel.active());
    key(SDLK_F9);
    EXPECT_EQ(state->mapPanel.stage, Stage::Slots);
    EXPECT_FALSE(state->mapPanel.saving);

    // A repeated key does not reopen a closed list.
    state->mapPanel.stage = Stage::Closed;
    key(SDLK_F5, KMOD_NONE, 1);
    EXPECT_FALSE(state->mapPanel.active());
}

// The undo has to restore the world from just before the load, belt included, in a single step.
// The file target is not part of the undo and stays on the loaded slot.
TEST_F(MapMenuShellTest, LoadThroughAPressIsOneUndoStep) {
    Game saved;
    touch(saved, 30);
    ASSERT_TRUE(saved.saveMap(slot(3)));
    touch(game, 60);
    const std::string before = mapText(game);
    key(SDLK_F9);
    press(mapSlotActionRect(MENU, 3, 1));
    ASSERT_EQ(state->mapPanel.stage, Stage::Confirm);
    EXPECT_EQ(mapText(game), before);
    press(mapActionRect(MENU, true));
    EXPECT_FALSE(state->mapPanel.active());
    EXPECT_EQ(mapText(game), mapText(saved));

    key(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(mapText(game), before);
    EXPECT_EQ(state->mapPanel.activeGamePath, slot(3));
}

TEST_F(MapMenuShellTest, RenameByPressKeysAndTypedText) {
    ASSERT_TRUE(game.saveMap(slot(2)));
    key(SDLK_F9);
    press(mapSlotActionRect(MENU, 2, 2));
    ASSERT_TRUE(state->mapPanel.renaming());
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_EQ(state->mapPanel.nameDraft, "KARTE 2");

    // Ctrl+A empties the draft at once instead of selecting it.
    key(SDLK_a, KMOD_LCTRL);
    EXPECT_TRUE(state->mapPanel.nameDraft.empty());
    key(SDLK_BACKSPACE); // nothing to remove
    key(SDLK_RETURN);    // an empty name is not confirmed by Enter
    EXPECT_TRUE(state->mapPanel.renaming());
    type("werk 7/");
    EXPECT_EQ(state->mapPanel.nameDraft, "WERK 7");
    key(SDLK_BACKSPACE);
    type("9");
    key(SDLK_SPACE); // no pause while typing; the blank arrives as text
    EXPECT_FALSE(state->paused);
    // The draft went from WERK 7 over a backspace to WERK 9, which Enter now confirms just as the
    // button does.
    key(SDLK_RETURN);
    EXPECT_EQ(state->mapPanel.stage, Stage::Result);
    EXPECT_EQ(state->mapPanel.message, "SPIELSTAND UMBENANNT");
    EXPECT_EQ(readFile(MapSidebar::namePath(directory, 2)), "WERK 9\n");
    EXPECT_FALSE(SDL_IsTextInputActive());

    // Esc leaves the field without writing; a press on the back button too.
    state->mapPanel.back();
    press(mapSlotActionRect(MENU, 2, 2));
    // Changes the draft, so leaving with Esc has something to discard. The file must still read
    // WERK 9 at the end.
    type("X");
    key(SDLK_ESCAPE);
    EXPECT_EQ(state->mapPanel.stage, Stage::Slots);
    press(mapSlotActionRect(MENU, 2, 2));
    EXPECT_TRUE(SDL_IsTextInputActive());
    press(mapActionRect(MENU, false));
    EXPECT_EQ(state->mapPanel.stage, Stage::Slots);
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(readFile(MapSidebar::namePath(directory, 2)), "WERK 9\n");
}

TEST_F(MapMenuShellTest, QuitConfirmedEndsTheLoopAndReadOnlyWritesNoSave) {
    // With no menu open Esc brings up the main menu; in the tests above it closes or leaves one.
    key(SDLK_ESCAPE);
    ASSERT_EQ(state->mapPanel.stage, Stage::Main);
    press(mainMenuOptionRect(MENU, 4));
    press(mapActionRect(MENU, true));
    EXPECT_FALSE(state->running);

    // Set back by hand, so the second half runs with the loop flag as in a running game.
    state->running = true;
    state->mapPanel.readOnly = true;
    state->mapPanel.open(true, false);
    press(mapSlotActionRect(MENU, 1, 0));
    EXPECT_FALSE(fs::exists(slot(1)));
    EXPECT_EQ(state->mapPanel.stage, Stage::Slots);
}
