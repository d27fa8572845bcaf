// Black-box tests of the program shell's window and path rules: a size on the command line against
// the stored window, "fullscreen" at the stored size, the shutdown save of a window closed early,
// demo variables that plain runs ignore, and the test script found two levels up.

#include "ProgramSupport.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace program_support;

namespace {

// A plain run that is ended with SIGTERM once the start-up is done (and `settle` later).
int runUntilStarted(const fs::path& program, const std::vector<std::string>& args, const fs::path& log,
                    std::chrono::milliseconds settle, const std::map<std::string, std::string>& env = {}) {
    std::vector<std::string> all{"--log", log.string()};
    all.insert(all.end(), args.begin(), args.end());
    Process process(program, all, log.parent_path() / "out.txt", env);
    if (!waitForText(log, "Steuerung: ", std::chrono::seconds(30))) {
        process.signal(SIGTERM);
        process.wait();
        return -2;
    }
    std::this_thread::sleep_for(settle);
    process.signal(SIGTERM);
    return process.wait().exitCode;
}

std::string settingsText(int width, int height, bool fullscreen) {
    return "[settings]\nautosave_minutes=0\nsound_enabled=1\nlanguage=de\nwindow_width=" + std::to_string(width) +
           "\nwindow_height=" + std::to_string(height) + "\nfullscreen=" + (fullscreen ? "1" : "0") + "\n";
}

TEST(ShellWindowRules, SizeOnTheCommandLineOverridesTheStoredFullScreenAndFullscreenKeepsTheStoredSize) {
    REQUIRE_DISPLAY();
    TempDir dir("qv-shell");
    const fs::path game = dir.path / "game";
    const fs::path program = copyProgram(game, true);
    const fs::path log = dir.path / "q.log";

    // A given size opens windowed at that size, whatever the file says about full screen.
    writeFile(game / "quorvanta.ini", settingsText(1100, 600, true));
    ASSERT_EQ(runUntilStarted(program, {"--window-size", "1280x720"}, log, std::chrono::milliseconds(700)), 0)
        << readFile(log);
    GameSettings stored = loadGameSettings(game);
    EXPECT_EQ(stored.windowWidth, 1280);
    EXPECT_EQ(stored.windowHeight, 720);
    EXPECT_FALSE(stored.fullscreen);
    EXPECT_EQ(stored.language, I18n::German); // the other settings stay

    // "fullscreen" opens desktop full screen; the stored windowed size is kept.
    writeFile(game / "quorvanta.ini", settingsText(1100, 600, false));
    ASSERT_EQ(runUntilStarted(program, {"--window-size", "fullscreen"}, log, std::chrono::milliseconds(700)), 0)
        << readFile(log);
    stored = loadGameSettings(game);
    EXPECT_EQ(stored.windowWidth, 1100);
    EXPECT_EQ(stored.windowHeight, 600);
    EXPECT_TRUE(stored.fullscreen);

    // Without a size the stored window is reopened as it was: the file stays as written.
    const std::string text = settingsText(1100, 600, false);
    writeFile(game / "quorvanta.ini", text);
    ASSERT_EQ(runUntilStarted(program, {}, log, std::chrono::milliseconds(700)), 0) << readFile(log);
    EXPECT_EQ(readFile(game / "quorvanta.ini"), text);
}

TEST(ShellWindowRules, WindowClosedBeforeTheDelayedSaveIsStillSavedAtShutdown) {
    REQUIRE_DISPLAY();
    TempDir dir("qv-shell");
    const fs::path game = dir.path / "game";
    const fs::path program = copyProgram(game, true);
    const fs::path log = dir.path / "q.log";
    writeFile(game / "quorvanta.ini", settingsText(1024, 768, false));
    ASSERT_EQ(runUntilStarted(program, {"--window-size", "1300x700"}, log, std::chrono::milliseconds(0)), 0)
        << readFile(log);
    const GameSettings stored = loadGameSettings(game);
    EXPECT_EQ(stored.windowWidth, 1300);
    EXPECT_EQ(stored.windowHeight, 700);
}

TEST(ShellWindowRules, DemoVariablesDoNothingInAPlainRun) {
    REQUIRE_DISPLAY();
    TempDir dir("qv-shell");
    const fs::path game = dir.path / "game";
    const fs::path program = copyProgram(game, true);
    const fs::path log = dir.path / "q.log";
    const std::map<std::string, std::string> env{{"QUORVANTA_DEMO_RECORDING", "1"},
                                                 {"QUORVANTA_DEMO_FULLSCREEN_DESKTOP", "1"},
                                                 {"QUORVANTA_DEMO_WINDOW_ID_FILE", (dir.path / "id").string()}};
    ASSERT_EQ(runUntilStarted(program, {"--window-size", "1280x720"}, log, std::chrono::milliseconds(700), env), 0)
        << readFile(log);
    const std::string text = readFile(log);
    EXPECT_EQ(text.find("Demo-Renderer: "), std::string::npos) << text;
    EXPECT_EQ(text.find("Fenster-ID-Aufnahme"), std::string::npos) << text;
    const GameSettings stored = loadGameSettings(game);
    EXPECT_EQ(stored.windowWidth, 1280);
    EXPECT_FALSE(stored.fullscreen);
}

TEST(ShellPaths, TestModePlaysTheScriptTwoLevelsUpWhenNoneIsBesideTheProgram) {
    REQUIRE_DISPLAY();
    TempDir dir("qv-shell");
    const fs::path program = copyProgram(dir.path / "a" / "b", false);
    fs::create_directories(dir.path / "demo");
    writeFile(dir.path / "demo" / "kompakt.demo", "SCENE \"ZWEI EBENEN\"\nWAIT 0.1\nFINISH\n");
    const fs::path log = dir.path / "q.log";
    Process process(program, {"--log", log.string(), "--testmode"}, dir.path / "out.txt");
    EXPECT_EQ(process.wait().exitCode, 0) << readFile(log);
    const std::string text = readFile(log);
    EXPECT_NE(text.find("Demo-Szene: ZWEI EBENEN"), std::string::npos) << text;
    EXPECT_NE(text.find("Test mode: passed"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(dir.path / "a" / "b" / "quorvanta.ini"));
}

} // namespace
