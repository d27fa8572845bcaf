// Files that are not what they claim to be: devices, FIFOs, directories and oversized files given as maps or
// demo scripts, allocation failures while a map is read, read-only and empty save targets.

#include "DemoScript.h"
#include "game/Game.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

std::string mapText(const Game& game) {
    std::string text;
    game.writeMap(text);
    return text;
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Virtual memory of this process in bytes.
std::size_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Runs `body` in a forked child with its address space limited to `limit` bytes (0: no limit) and an alarm of a
// minute; returns the child's exit code (4 when an exception escaped), or 128 + the signal that ended it (SIGALRM
// when it blocked).
int inChild(std::size_t limit, const std::function<bool()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60);
        if (limit > 0) {
            const rlimit bound{limit, limit};
            if (::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(3);
        }
        // An exception must not unwind into the test framework of the child.
        int code = 4;
        try {
            code = body() ? 0 : 1;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class HostileFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qv-hostile-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fifo = dir / "pipe.map";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A sparse regular file of the given size.
    fs::path sparseFile(const std::string& name, std::uint64_t size) const {
        const fs::path path = dir / name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        ::close(fd);
        return path;
    }
    // Paths that are no regular file: devices, a FIFO without writer, a directory.
    std::vector<fs::path> notRegular() const { return {"/dev/zero", "/dev/urandom", "/dev/null", fifo, dir}; }

    fs::path dir;
    fs::path fifo;
};

// ---------------------------------------------------------------------------------------------------------------
// Whole-file reads

TEST_F(HostileFile, ReadRegularFileRefusesEverythingButARegularFileWithinTheBound) {
    for (const fs::path& path : notRegular()) {
        // In a child: a blocking open of the FIFO would hang there until the alarm, not here.
        EXPECT_EQ(inChild(0,
                          [&] {
                              std::string text = "old";
                              return !readRegularFile(path, 1 << 20, text) && text.empty();
                          }),
                  0)
            << path;
    }
    const fs::path file = dir / "small.txt";
    writeFile(file, "0123456789");
    std::string text;
    EXPECT_TRUE(readRegularFile(file, 10, text));
    EXPECT_EQ(text, "0123456789");
    EXPECT_FALSE(readRegularFile(file, 9, text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(readRegularFile(dir / "missing.txt", 10, text));
    EXPECT_FALSE(readRegularFile(fs::path(), 10, text));
}

TEST_F(HostileFile, LoadMapRefusesDevicesFifosDirectoriesAndOversizedFilesAndKeepsTheWorld) {
    std::vector<fs::path> refused = notRegular();
    refused.push_back(sparseFile("huge.map", Game::MAX_MAP_FILE_BYTES + 1));
    const std::size_t limit = SANITIZED ? 0 : addressSpaceInUse() + (std::size_t{512} << 20);
    for (const fs::path& path : refused) {
        EXPECT_EQ(inChild(limit,
                          [&] {
                              Game game;
                              const std::string before = mapText(game);
                              return !game.loadMap(path) && mapText(game) == before;
                          }),
                  0)
            << path;
    }
    // A map that is exactly its text still loads.
    const fs::path good = dir / "good.map";
    writeFile(good, mapText(Game()));
    EXPECT_TRUE(Game().loadMap(good));
}

// A count in the text sizes a list before its entries are read; when that allocation fails the text is refused.
TEST_F(HostileFile, AllocationFailureWhileReadingIsARefusal) {
    if (SANITIZED) GTEST_SKIP() << "an address-space limit starves the sanitizer's own allocator";
    const std::string valid = mapText(Game());
    // The first tile state line follows the state line; its 34th token counts the delivered identities.
    const std::size_t state = valid.find("\nSTATE ");
    std::size_t at = valid.find('\n', state + 1) + 1;
    for (int token = 0; token < 33; ++token) at = valid.find(' ', at) + 1;
    const std::string hungry = valid.substr(0, at) + "1000000 1 1 \"A\"";
    const fs::path file = dir / "hungry.map";
    writeFile(file, hungry);
    const fs::path good = dir / "good.map";
    writeFile(good, valid);

    // 1,000,000 identities need about 48 MB; leave less than that.
    const std::size_t limit = addressSpaceInUse() + (std::size_t{24} << 20);
    EXPECT_EQ(inChild(limit,
                      [&] {
                          // The limit does bite: a list of a million identities cannot be had.
                          try {
                              std::vector<CargoId> million(1'000'000);
                              return false;
                          } catch (const std::bad_alloc&) {
                          }
                          Game game;
                          const std::string before = mapText(game);
                          const bool refused = !game.readMap(std::string_view(hungry)) && !game.loadMap(file);
                          return refused && mapText(game) == before && game.loadMap(good);
                      }),
              0);
    // Without a limit the text is merely refused (one identity where a million are counted). Only now: the reader
    // keeps the capacity of the lists it sized, which would spare the child the allocation.
    EXPECT_FALSE(Game().readMap(std::string_view(hungry)));
}

// ---------------------------------------------------------------------------------------------------------------
// Saving

TEST_F(HostileFile, SaveOntoATargetWithoutWriteBitsIsRefusedAndKeepsIt) {
    const fs::path target = dir / "karte-1.map";
    writeFile(target, "OLD CONTENT");
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Game world;
    EXPECT_FALSE(world.saveMap(target));
    EXPECT_EQ(fileText(target), "OLD CONTENT");
    EXPECT_EQ(fileText(dir / "karte-1.map.tmp"), mapText(world)); // the verified text stays beside it
    // One write bit, for anyone, is enough.
    fs::permissions(target, fs::perms::others_write, fs::perm_options::add);
    EXPECT_TRUE(world.saveMap(target));
    EXPECT_EQ(fileText(target), mapText(world));
}

TEST_F(HostileFile, SaveToAnEmptyPathIsRefusedAndWritesNothing) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    EXPECT_FALSE(Game().saveMap(fs::path()));
    EXPECT_FALSE(fs::exists(dir / ".tmp"));
    fs::current_path(previous);
}

// ---------------------------------------------------------------------------------------------------------------
// Demo scripts

TEST_F(HostileFile, ScriptThatIsNoRegularFileOrTooLargeCannotBeOpened) {
    std::vector<fs::path> refused = notRegular();
    refused.push_back(sparseFile("huge.demo", DemoScript::MAX_BYTES + 1));
    for (const fs::path& path : refused) {
        EXPECT_EQ(inChild(0,
                          [&] {
                              DemoScript script;
                              return !script.load(path) &&
                                     script.error == "Drehbuch konnte nicht geoeffnet werden: " + pathToUtf8(path) &&
                                     script.commands.empty();
                          }),
                  0)
            << path;
    }
    const fs::path largest = dir / "largest.demo";
    writeFile(largest, "CLICK\n" + std::string(DemoScript::MAX_BYTES - 6, '\n'));
    DemoScript script;
    EXPECT_TRUE(script.load(largest)) << script.error;
}

// An endless stream of one byte, or of one line over and over.
class EndlessBuffer : public std::streambuf {
public:
    explicit EndlessBuffer(std::string unit) : unit_(std::move(unit)) {
        for (int i = 0; i < 1024; ++i) chunk_ += unit_;
    }

protected:
    int_type underflow() override {
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    std::string unit_;
    std::string chunk_;
};

TEST_F(HostileFile, ScriptLinesAndScriptsAreBoundedWhileTheyAreRead) {
    const std::size_t limit = SANITIZED ? 0 : addressSpaceInUse() + (std::size_t{256} << 20);
    struct Case {
        std::string unit;
        std::string error;
    };
    const std::size_t clicks = DemoScript::MAX_BYTES / 6 + 1; // the line that passes the bound
    for (const Case& c : {Case{"x", "Ungueltiger Demo-Befehl in Zeile 1"},
                          Case{std::string(1, '\0'), "Ungueltiger Demo-Befehl in Zeile 1"},
                          Case{"CLICK\n", "Ungueltiger Demo-Befehl in Zeile " + std::to_string(clicks)}}) {
        EXPECT_EQ(inChild(limit,
                          [&] {
                              EndlessBuffer buffer(c.unit);
                              std::istream in(&buffer);
                              DemoScript script;
                              return !script.read(in) && script.error == c.error && script.commands.empty();
                          }),
                  0)
            << c.error;
    }

    // A line of exactly the bound is read; one byte more is not.
    const std::string wait = "WAIT 1";
    for (const std::size_t length : {DemoScript::MAX_LINE_BYTES, DemoScript::MAX_LINE_BYTES + 1}) {
        std::istringstream in("CLICK\n" + wait + std::string(length - wait.size(), ' ') + "\nFINISH\n");
        DemoScript script;
        const bool within = length <= DemoScript::MAX_LINE_BYTES;
        EXPECT_EQ(script.read(in), within) << length;
        EXPECT_EQ(script.error, within ? "" : "Ungueltiger Demo-Befehl in Zeile 2");
        EXPECT_EQ(script.commands.size(), within ? 3u : 0u);
    }
}

} // namespace
