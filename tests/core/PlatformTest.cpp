#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qv-platform-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    static void write(const fs::path& p, const std::string& text) {
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(PlatformTest, ExecutableDirIsTheTestBinaryDirectory) {
    fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(executableDir(), exe.parent_path());
    EXPECT_TRUE(fs::is_directory(executableDir()));
}

TEST_F(PlatformTest, ReplaceCreatesAndReplacesTarget) {
    fs::path target = dir / "x.map";
    write(dir / "x.map.tmp", "first");
    ASSERT_TRUE(replaceFileAtomically(dir / "x.map.tmp", target));
    EXPECT_EQ(read(target), "first");
    EXPECT_FALSE(fs::exists(dir / "x.map.tmp"));

    write(dir / "x.map.tmp", "second, longer");
    ASSERT_TRUE(replaceFileAtomically(dir / "x.map.tmp", target));
    EXPECT_EQ(read(target), "second, longer");
}

TEST_F(PlatformTest, FailedReplaceLeavesTargetAsItWas) {
    fs::path target = dir / "keep.map";
    write(target, "original");
    // Missing source.
    EXPECT_FALSE(replaceFileAtomically(dir / "missing.tmp", target));
    EXPECT_EQ(read(target), "original");
    // Source into a directory that does not exist.
    write(dir / "a.tmp", "new");
    EXPECT_FALSE(replaceFileAtomically(dir / "a.tmp", dir / "no-such-dir" / "keep.map"));
    EXPECT_TRUE(fs::exists(dir / "a.tmp"));
    // A target that is a non-empty directory cannot be replaced by a file.
    fs::create_directories(dir / "busy" / "inner");
    EXPECT_FALSE(replaceFileAtomically(dir / "a.tmp", dir / "busy"));
    EXPECT_TRUE(fs::is_directory(dir / "busy" / "inner"));
    EXPECT_EQ(read(dir / "a.tmp"), "new");
    EXPECT_FALSE(replaceFileAtomically("", target));
    EXPECT_EQ(read(target), "original");
}

TEST_F(PlatformTest, RelativeTargetInCurrentDirectory) {
    fs::path old = fs::current_path();
    fs::current_path(dir);
    write("r.tmp", "rel");
    bool ok = replaceFileAtomically("r.tmp", "r.map");
    fs::current_path(old);
    ASSERT_TRUE(ok);
    EXPECT_EQ(read(dir / "r.map"), "rel");
}

TEST_F(PlatformTest, OpensUtf8Paths) {
    std::string name = pathToUtf8(dir) + "/Karte \xC3\xBC\xC3\x9F.map"; // "Karte üß.map"
    FILE* f = openFileUtf8(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("hallo", f);
    std::fclose(f);
    EXPECT_EQ(read(pathFromUtf8(name)), "hallo");
    EXPECT_EQ(pathToUtf8(pathFromUtf8(name)), name);
    EXPECT_EQ(openFileUtf8(pathToUtf8(dir / "nope" / "x"), "rb"), nullptr);
}

TEST_F(PlatformTest, ReopenStreamOntoFile) {
    fs::path log = dir / "log.txt";
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(reopenFile(log, "a", f), nullptr);
    std::fputs("line\n", f);
    std::fclose(f);
    EXPECT_EQ(read(log), "line\n");
}

} // namespace

namespace {

long pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Page faults of allocating the two tile layers of a world copy, writing every byte and freeing them again.
long faultsOfFreshLayers(std::size_t bytes) {
    const long before = pageFaults();
    void* ground = ::operator new(bytes);
    void* deck = ::operator new(bytes);
    std::memset(ground, 1, bytes);
    std::memset(deck, 1, bytes);
    asm volatile("" : : "r"(ground), "r"(deck) : "memory");
    ::operator delete(deck);
    ::operator delete(ground);
    return pageFaults() - before;
}

} // namespace

// With the program's heap settings the freed layers of a world copy stay with the process: the next copy's are not
// faulted in again page by page (by default they go back to the system on free, a thousand faults per layer).
TEST(ProgramHeapTest, FreedWorldSizedBlocksAreReused) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps its own heap";
#else
    ASSERT_TRUE(configureProgramHeap());
    constexpr std::size_t BYTES = 4u << 20;
    constexpr long PAGES = static_cast<long>(2 * BYTES / 4096);
    faultsOfFreshLayers(BYTES); // the first copy's layers may have to come from the system
    for (int copy = 0; copy < 3; ++copy) EXPECT_LT(faultsOfFreshLayers(BYTES), PAGES / 16) << copy;
#endif
}
