#pragma once
// What the black-box tests of the program share: temporary directories, a copy of the program with its assets, a
// child process with a time limit, and the log lines it writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace program_support {

namespace fs = std::filesystem;

inline const fs::path PROGRAM = QV_PROGRAM;

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// A temporary directory, removed with everything in it at the end of the test.
struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& prefix = "qv-program") {
        std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The program with its assets/ and demo/ copied into `directory`; returns the copied program.
inline fs::path copyProgram(const fs::path& directory, bool withDemo = true) {
    fs::create_directories(directory);
    const fs::path source = PROGRAM.parent_path();
    fs::copy_file(PROGRAM, directory / PROGRAM.filename());
    fs::copy(source / "assets", directory / "assets", fs::copy_options::recursive);
    if (withDemo) fs::copy(source / "demo", directory / "demo", fs::copy_options::recursive);
    return directory / PROGRAM.filename();
}

struct ProgramRun {
    int exitCode = -1;
    bool timedOut = false;
    std::string output; // stdout and stderr together
};

class Process {
public:
    // Starts the program with the arguments; stdout and stderr go to `outputFile`. Environment
    // entries with an empty value are removed. A non-zero `addressSpaceLimit` bounds the child's
    // address space in bytes.
    Process(const fs::path& program, const std::vector<std::string>& args, const fs::path& outputFile,
            const std::map<std::string, std::string>& env = {}, const fs::path& workdir = {},
            rlim_t addressSpaceLimit = 0) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            if (env.count(name) == 0) environment.push_back(text);
        }
        for (const auto& [name, value] : env) {
            if (!value.empty()) environment.push_back(name + "=" + value);
        }
        std::vector<std::string> argv{program.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        pid = fork();
        if (pid == 0) {
            if (addressSpaceLimit != 0) {
                const rlimit bound{addressSpaceLimit, addressSpaceLimit};
                if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(126);
            }
            const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(127);
            std::vector<char*> cargs, cenv;
            for (std::string& arg : argv) cargs.push_back(arg.data());
            cargs.push_back(nullptr);
            for (std::string& entry : environment) cenv.push_back(entry.data());
            cenv.push_back(nullptr);
            execve(cargs[0], cargs.data(), cenv.data());
            _exit(127);
        }
    }

    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    // A child not waited for (a test that stopped early) is killed.
    ~Process() {
        if (pid > 0 && !done) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    pid_t id() const { return pid; }
    void signal(int number) const { kill(pid, number); }

    // Waits for the end; a program still running after the limit is killed and reported.
    ProgramRun wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
        ProgramRun run;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                done = true;
                run.timedOut = true;
                return run;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        done = true;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return run;
    }

private:
    pid_t pid = -1;
    bool done = false;
};

inline ProgramRun runProgram(const fs::path& program, const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env = {}, const fs::path& workdir = {},
                             std::chrono::seconds limit = std::chrono::seconds(60)) {
    TempDir out;
    const fs::path outputFile = out.path / "output.txt";
    Process process(program, args, outputFile, env, workdir);
    ProgramRun run = process.wait(limit);
    run.output = readFile(outputFile);
    return run;
}

// Waits until the file contains the text, at most `limit`.
inline bool waitForText(const fs::path& file, const std::string& text, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (readFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

inline bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}

#define REQUIRE_DISPLAY()                                                                                              \
    if (!hasDisplay()) GTEST_SKIP() << "needs DISPLAY (run under xvfb-run)"

inline const std::regex
    LOG_LINE(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} (UNKNOWN|VERBOSE|DEBUG|INFO|WARN|ERROR|CRITICAL): .*)");

// The messages of a log file, without time stamp and priority.
inline std::vector<std::string> messagesOf(const fs::path& log) {
    std::vector<std::string> messages;
    for (const std::string& line : lines(readFile(log))) {
        const std::size_t colon = line.find(": ", 24);
        messages.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
    }
    return messages;
}

// Every line of a log file is a log line; returns the messages.
inline std::vector<std::string> logMessages(const fs::path& log) {
    for (const std::string& line : lines(readFile(log))) {
        EXPECT_TRUE(std::regex_match(line, LOG_LINE)) << "not a log line: " << line;
    }
    return messagesOf(log);
}

inline bool contains(const std::vector<std::string>& messages, const std::string& message) {
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

// A private X server for runs that must not share their screen: another window opening beside the program takes the
// focus, and losing the focus cuts a scripted drag short. Empty `display` when it could not start.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    // The environment entry that sends a program to this server.
    std::map<std::string, std::string> env() const { return {{"DISPLAY", display}}; }

    std::string display;

private:
    pid_t pid = -1;
};

} // namespace program_support
