// The program in a real window on an X server of its own, driven by the mouse through xdotool: the language chooser
// and the sound switch of the bottom bar, quitting through the main menu, and a second start that speaks the chosen
// language and keeps sound off. The X server is private so that windows of tests running alongside cannot take the
// clicks.

#include "ProgramSupport.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace program_support;
using namespace std::chrono_literals;

namespace {

// A program found on PATH, or empty.
fs::path onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const fs::path candidate = fs::path(dir) / name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Runs xdotool on the display; its first output line.
std::string xdotool(const std::string& display, const std::string& args) {
    const std::string command = "DISPLAY=" + display + " xdotool " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
    const std::size_t end = out.find('\n');
    return end == std::string::npos ? out : out.substr(0, end);
}

// Polls until `ready` holds or 30 seconds have passed.
template <typename Ready> bool eventually(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// One run of the game in the X server: its window, the title, clicks at points of the window.
class GameRun {
public:
    GameRun(const fs::path& program, const std::string& display, const fs::path& directory)
        : display(display), process(program, {"--window-size", "1024x768", "--log", (directory / "q.log").string()},
                                    directory / "out.txt", {{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}}) {
        eventually([&] {
            window = xdotool(display, "search --onlyvisible --pid " + std::to_string(process.id()));
            return !window.empty();
        });
    }
    std::string title() const { return window.empty() ? "" : xdotool(display, "getwindowname " + window); }
    void click(int x, int y) const {
        xdotool(display, "mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
        std::this_thread::sleep_for(100ms);
        xdotool(display, "click 1");
        std::this_thread::sleep_for(200ms);
    }
    void key(const std::string& name) const {
        xdotool(display, "key " + name);
        std::this_thread::sleep_for(200ms);
    }
    int wait() { return process.wait().exitCode; }
    void terminate() const { process.signal(SIGTERM); }

    std::string display;
    Process process;
    std::string window;
};

// Window points of a 1024 x 768 window (map view 704 x 768): the centres of the bottom bar's language button, the
// chooser's English option, the settings button, the sound switch, and the main menu's BEENDEN with its confirmation.
constexpr int LANGUAGE_BUTTON[2] = {585, 736};
constexpr int ENGLISH_OPTION[2] = {569, 658};
constexpr int SETTINGS_BUTTON[2] = {543, 736};
constexpr int SOUND_SWITCH[2] = {150, 669};
constexpr int QUIT_OPTION[2] = {512, 379};
constexpr int QUIT_CONFIRM[2] = {402, 650};

} // namespace

TEST(LanguageProgram, EnglishChosenWithTheMouseAndSoundSwitchedOffStayAfterARestart) {
    if (onPath("Xvfb").empty() || onPath("xdotool").empty()) GTEST_SKIP() << "needs Xvfb and xdotool";
    TempDir dir("qv-language");
    XServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";

    const fs::path game = dir.path / "game";
    const fs::path program = copyProgram(game, false);
    writeFile(game / "quorvanta.ini", "[settings]\nautosave_minutes=0\nsound_enabled=1\nlanguage=de\n"
                                      "window_width=1024\nwindow_height=768\nfullscreen=0\n");

    {
        GameRun first(program, server.display, dir.path);
        ASSERT_FALSE(first.window.empty()) << readFile(dir.path / "q.log");
        ASSERT_TRUE(eventually([&] { return first.title().find("Geliefert") != std::string::npos; })) << first.title();

        first.click(LANGUAGE_BUTTON[0], LANGUAGE_BUTTON[1]);
        first.click(ENGLISH_OPTION[0], ENGLISH_OPTION[1]);
        EXPECT_TRUE(eventually([&] { return loadGameSettings(game).language == I18n::English; }))
            << readFile(game / "quorvanta.ini");
        // The title is translated at once.
        EXPECT_TRUE(eventually([&] { return first.title().find("Delivered") != std::string::npos; })) << first.title();

        // The language button closes the chooser; the settings panel switches the sound off.
        first.click(LANGUAGE_BUTTON[0], LANGUAGE_BUTTON[1]);
        first.click(SETTINGS_BUTTON[0], SETTINGS_BUTTON[1]);
        first.click(SOUND_SWITCH[0], SOUND_SWITCH[1]);
        EXPECT_TRUE(eventually([&] { return !loadGameSettings(game).soundEnabled; }))
            << readFile(game / "quorvanta.ini");

        // Quit through the main menu: Esc, BEENDEN, and the confirmation.
        first.key("Escape");
        first.click(QUIT_OPTION[0], QUIT_OPTION[1]);
        first.click(QUIT_CONFIRM[0], QUIT_CONFIRM[1]);
        EXPECT_EQ(first.wait(), 0) << readFile(dir.path / "q.log");
    }
    GameSettings stored = loadGameSettings(game);
    EXPECT_EQ(stored.language, I18n::English);
    EXPECT_FALSE(stored.soundEnabled);

    {
        GameRun second(program, server.display, dir.path);
        ASSERT_FALSE(second.window.empty()) << readFile(dir.path / "q.log");
        EXPECT_TRUE(eventually([&] { return second.title().find("Delivered") != std::string::npos; }))
            << second.title();
        second.terminate();
        EXPECT_EQ(second.wait(), 0) << readFile(dir.path / "q.log");
    }
    stored = loadGameSettings(game);
    EXPECT_EQ(stored.language, I18n::English);
    EXPECT_FALSE(stored.soundEnabled);
}
