// The program given a device, a FIFO without writer or a directory as its map or demo script: it refuses at once
// with its load message and exit code 2, within an address-space limit, before any window.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path PROGRAM = QV_PROGRAM;

struct LimitedRun {
    int exitCode = -1;
    bool timedOut = false;
};

// Runs the program with its address space limited to 1 GiB (the limit prlimit --as would set); a run still going
// after 20 seconds is killed and reported.
LimitedRun runLimited(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<std::string> argv{PROGRAM.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit bound{rlim_t{1} << 30, rlim_t{1} << 30};
        if (::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(126);
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<char*> cargs;
        for (std::string& arg : argv) cargs.push_back(arg.data());
        cargs.push_back(nullptr);
        ::execv(cargs[0], cargs.data());
        ::_exit(127);
    }
    LimitedRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.timedOut = true;
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class HostileFileProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qv-hostile-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        fifo = dir / "pipe";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    fs::path fifo;
};

TEST_F(HostileFileProgram, MapOrScriptThatIsNoRegularFileIsRefusedAtOnce) {
    struct Case {
        const char* option;
        const char* message;
    };
    for (const Case c : {Case{"--load", "Karte konnte nicht geladen werden: "},
                         Case{"--demo", "Drehbuch konnte nicht geoeffnet werden: "}}) {
        for (const fs::path& path : {fs::path("/dev/zero"), fs::path("/dev/urandom"), fifo, dir}) {
            const fs::path log = dir / "q.log";
            const LimitedRun run = runLimited({"--log", log.string(), c.option, path.string()}, dir / "out.txt");
            ASSERT_FALSE(run.timedOut) << c.option << " " << path;
            EXPECT_EQ(run.exitCode, 2) << c.option << " " << path << "\n" << readFile(dir / "out.txt");
            const std::string text = readFile(log);
            EXPECT_NE(text.find(std::string("INFO: ") + c.message + path.string() + "\n"), std::string::npos)
                << c.option << " " << path << "\n"
                << text;
        }
    }
}

} // namespace
