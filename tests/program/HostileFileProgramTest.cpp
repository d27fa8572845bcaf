// The program given a device, a FIFO without writer or a directory as its map or demo script: it refuses at once
// with its load message and exit code 2, within an address-space limit, before any window.

#include "ProgramSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace program_support;

namespace {

// Runs the program with its address space limited to 1 GiB (the limit prlimit --as would set); a run still going
// after 20 seconds is killed and reported.
ProgramRun runLimited(const std::vector<std::string>& args, const fs::path& output) {
    Process process(PROGRAM, args, output, {}, {}, rlim_t{1} << 30);
    return process.wait(std::chrono::seconds(20));
}

class HostileFileProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fifo = dir / "pipe";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    }
    TempDir temp{"qv-hostile"};
    const fs::path dir = temp.path;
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
            const ProgramRun run = runLimited({"--log", log.string(), c.option, path.string()}, dir / "out.txt");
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
