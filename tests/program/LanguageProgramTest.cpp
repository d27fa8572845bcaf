// The program in a real window on an X server of its own, driven by the mouse through xdotool: the language chooser
// and the sound switch of the bottom bar, quitting through the main menu, and a second start that speaks the chosen
// language and keeps sound off. The X server is private so that windows of tests running alongside cannot take the
// clicks.

#include "Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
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
using namespace std::chrono_literals;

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
        std::string pattern = (fs::temp_directory_path() / "qv-language-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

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

// A child process with the environment given added to ours; output to a file.
class Process {
public:
    Process(const std::vector<std::string>& argv, const fs::path& outputFile,
            const std::map<std::string, std::string>& env = {}, int keepFd = -1) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            if (env.count(text.substr(0, text.find('='))) == 0) environment.push_back(text);
        }
        for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
        std::vector<std::string> args = argv;
        pid = fork();
        if (pid == 0) {
            const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            for (int other = 3; other < 256; ++other) {
                if (other != keepFd) close(other);
            }
            std::vector<char*> cargs, cenv;
            for (std::string& arg : args) cargs.push_back(arg.data());
            cargs.push_back(nullptr);
            for (std::string& entry : environment) cenv.push_back(entry.data());
            cenv.push_back(nullptr);
            execve(cargs[0], cargs.data(), cenv.data());
            _exit(127);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() {
        if (pid > 0 && !done) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    pid_t id() const { return pid; }
    void terminate() const { kill(pid, SIGTERM); }

    // The exit code; -1 when the process had to be killed after the limit.
    int wait(std::chrono::seconds limit = 60s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                done = true;
                return -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        done = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid = -1;
    bool done = false;
};

// A private X server; its display name once it has said it is ready.
class XServer {
public:
    explicit XServer(const fs::path& xvfb, const fs::path& log) {
        int fds[2];
        if (pipe(fds) != 0) return;
        process =
            std::make_unique<Process>(std::vector<std::string>{xvfb.string(), "-displayfd", std::to_string(fds[1]),
                                                               "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                                      log, std::map<std::string, std::string>{}, fds[1]);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    ~XServer() {
        if (process) {
            process->terminate();
            process->wait(10s);
        }
    }
    std::string display;

private:
    std::unique_ptr<Process> process;
};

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
        : display(display),
          process({program.string(), "--window-size", "1024x768", "--log", (directory / "q.log").string()},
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
    int wait() { return process.wait(); }
    void terminate() const { process.terminate(); }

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
    const fs::path xvfb = onPath("Xvfb");
    if (xvfb.empty() || onPath("xdotool").empty()) GTEST_SKIP() << "needs Xvfb and xdotool";
    TempDir dir;
    XServer server(xvfb, dir.path / "xvfb.txt");
    ASSERT_FALSE(server.display.empty()) << readFile(dir.path / "xvfb.txt");

    const fs::path game = dir.path / "game";
    fs::create_directories(game);
    fs::copy_file(PROGRAM, game / PROGRAM.filename());
    fs::copy(PROGRAM.parent_path() / "assets", game / "assets", fs::copy_options::recursive);
    writeFile(game / "quorvanta.ini", "[settings]\nautosave_minutes=0\nsound_enabled=1\nlanguage=de\n"
                                      "window_width=1024\nwindow_height=768\nfullscreen=0\n");

    {
        GameRun first(game / PROGRAM.filename(), server.display, dir.path);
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
        GameRun second(game / PROGRAM.filename(), server.display, dir.path);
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
