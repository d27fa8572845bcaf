// Black-box tests of the program shell's window and path rules: a size on the command line against
// the stored window, "fullscreen" at the stored size, the shutdown save of a window closed early,
// demo variables that plain runs ignore, and the test script found two levels up.

#include "Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path PROGRAM = QV_PROGRAM;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "qv-shell-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The program and its assets copied into `directory`, optionally without its demo/ directory.
fs::path copyProgram(const fs::path& directory, bool withDemo) {
    fs::create_directories(directory);
    const fs::path source = PROGRAM.parent_path();
    fs::copy_file(PROGRAM, directory / PROGRAM.filename());
    fs::copy(source / "assets", directory / "assets", fs::copy_options::recursive);
    if (withDemo) fs::copy(source / "demo", directory / "demo", fs::copy_options::recursive);
    return directory / PROGRAM.filename();
}

// One run of the program; output to a file, extra environment entries added.
class Process {
public:
    Process(const fs::path& program, const std::vector<std::string>& args, const fs::path& outputFile,
            const std::map<std::string, std::string>& env = {}) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            if (env.count(text.substr(0, text.find('='))) == 0) environment.push_back(text);
        }
        for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
        std::vector<std::string> argv{program.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        pid = fork();
        if (pid == 0) {
            const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> cargs, cenv;
            for (std::string& arg : argv) cargs.push_back(arg.data());
            cargs.push_back(nullptr);
            for (std::string& entry : environment) cenv.push_back(entry.data());
            cenv.push_back(nullptr);
            execve(cargs[0], cargs.data(), cenv.data());
            _exit(127);
        }
    }

    void terminate() const { kill(pid, SIGTERM); }

    // The exit code; -1 when the program had to be killed after the limit.
    int wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid = -1;
};

bool waitForText(const fs::path& file, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (readFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}

// A plain run that is ended with SIGTERM once the start-up is done (and `settle` later).
int runUntilStarted(const fs::path& program, const std::vector<std::string>& args, const fs::path& log,
                    std::chrono::milliseconds settle, const std::map<std::string, std::string>& env = {}) {
    std::vector<std::string> all{"--log", log.string()};
    all.insert(all.end(), args.begin(), args.end());
    Process process(program, all, log.parent_path() / "out.txt", env);
    if (!waitForText(log, "Steuerung: ")) {
        process.terminate();
        process.wait();
        return -2;
    }
    std::this_thread::sleep_for(settle);
    process.terminate();
    return process.wait();
}

std::string settingsText(int width, int height, bool fullscreen) {
    return "[settings]\nautosave_minutes=0\nsound_enabled=1\nlanguage=de\nwindow_width=" + std::to_string(width) +
           "\nwindow_height=" + std::to_string(height) + "\nfullscreen=" + (fullscreen ? "1" : "0") + "\n";
}

#define REQUIRE_DISPLAY()                                                                                              \
    if (!hasDisplay()) GTEST_SKIP() << "needs DISPLAY (run under xvfb-run)"

TEST(ShellWindowRules, SizeOnTheCommandLineOverridesTheStoredFullScreenAndFullscreenKeepsTheStoredSize) {
    REQUIRE_DISPLAY();
    TempDir dir;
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
    TempDir dir;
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
    TempDir dir;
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
    TempDir dir;
    const fs::path program = copyProgram(dir.path / "a" / "b", false);
    fs::create_directories(dir.path / "demo");
    writeFile(dir.path / "demo" / "kompakt.demo", "SCENE \"ZWEI EBENEN\"\nWAIT 0.1\nFINISH\n");
    const fs::path log = dir.path / "q.log";
    Process process(program, {"--log", log.string(), "--testmode"}, dir.path / "out.txt");
    EXPECT_EQ(process.wait(), 0) << readFile(log);
    const std::string text = readFile(log);
    EXPECT_NE(text.find("Demo-Szene: ZWEI EBENEN"), std::string::npos) << text;
    EXPECT_NE(text.find("Test mode: passed"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(dir.path / "a" / "b" / "quorvanta.ini"));
}

} // namespace
