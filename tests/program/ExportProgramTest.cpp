// Black-box tests of the export mode: the program in a real window writes exactly the files, frame counts,
// atlas sizes and index lines of the sprite export, which load back through the atlas loader and draw the
// same pixels as the direct painter; exports into a read-only directory or onto a full disk fail with exit
// code 1, name the file, log no success and leave no partial file; a damaged index is reported at start.

#include "ProgramSupport.h"
#include "render/SpriteAtlas.h"
#include "render/TilePainter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <linux/fs.h>
#include <map>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace program_support;

namespace {

const std::string SUCCESS_LINE = "Control-Grafiken exportiert: 884 Bilder in 26 Atlanten, Brueckenatlas und 16 "
                                 "Wasserrohr-Bilder in assets/controls";

bool anyStartsWith(const std::vector<std::string>& messages, const std::string& prefix) {
    return std::any_of(messages.begin(), messages.end(),
                       [&prefix](const std::string& m) { return m.rfind(prefix, 0) == 0; });
}

// The program and its assets copied into `directory` without demo scripts; returns the copied program.
fs::path copyExporter(const fs::path& directory) {
    const fs::path program = copyProgram(directory, false);
    fs::remove_all(directory / "assets" / "controls"); // every test starts without atlases
    return program;
}

ProgramRun runExport(const fs::path& program, const fs::path& log) {
    Process process(program, {"--log", log.string(), "--export-control-pngs"}, log.parent_path() / "out");
    return process.wait();
}

// Width and height of a PNG file, or {0, 0} when it does not decode completely.
SDL_Point pngSize(const fs::path& path) {
    SDL_Surface* surface = IMG_Load(path.string().c_str());
    if (surface == nullptr) return {0, 0};
    const SDL_Point size{surface->w, surface->h};
    SDL_FreeSurface(surface);
    return size;
}

std::set<std::string> filesIn(const fs::path& directory) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(directory, ec)) names.insert(entry.path().filename().string());
    return names;
}

std::set<std::string> exportedFiles() {
    std::set<std::string> names{"index.txt", "bridges.txt", "bridge_64.png"};
    for (int type = 0; type <= 25; ++type) names.insert("tile_" + std::to_string(type) + "_64.png");
    for (int mask = 0; mask < 16; ++mask) names.insert("water_pipe_" + std::to_string(mask) + ".png");
    return names;
}

// Frames of each type's atlas.
const std::map<int, int> FRAMES_PER_TYPE{
    {0, 1},  {1, 1},   {2, 330}, {3, 10},  {4, 10},  {5, 20}, {6, 20},  {7, 60},  {8, 60},
    {9, 60}, {10, 60}, {11, 40}, {12, 40}, {13, 20}, {14, 5}, {15, 10}, {16, 5},  {17, 5},
    {18, 5}, {19, 35}, {20, 20}, {21, 50}, {22, 1},  {23, 1}, {24, 5},  {25, 10},
};

// Every file under `directory` that is there is complete: no temporary file, every PNG decodes at the size
// the export gives it, an index has its header and whole lines.
void expectOnlyCompleteFiles(const fs::path& directory) {
    for (const std::string& name : filesIn(directory)) {
        const fs::path path = directory / name;
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << "left behind: " << name;
        if (name.rfind("tile_", 0) == 0) {
            const int type = std::stoi(name.substr(5));
            const int rows = (FRAMES_PER_TYPE.at(type) + 15) / 16;
            const SDL_Point size = pngSize(path);
            EXPECT_EQ(size.x, 1024) << name;
            EXPECT_EQ(size.y, 64 * rows) << name;
        } else if (name == "bridge_64.png") {
            const SDL_Point size = pngSize(path);
            EXPECT_EQ(size.x, 768);
            EXPECT_EQ(size.y, 624);
        } else if (name.rfind("water_pipe_", 0) == 0) {
            const SDL_Point size = pngSize(path);
            EXPECT_EQ(size.x, 32) << name;
            EXPECT_EQ(size.y, 32) << name;
        } else if (name == "index.txt") {
            EXPECT_EQ(lines(readFile(path)).size(), 885u);
        } else if (name == "bridges.txt") {
            EXPECT_EQ(lines(readFile(path)).size(), 97u);
        } else {
            ADD_FAILURE() << "unexpected file " << name;
        }
    }
}

// A directory that refuses new entries, also to root (through the immutable flag); false when neither
// permissions nor the flag take effect here.
bool makeReadOnly(const fs::path& directory) {
    fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const auto refuses = [&directory]() {
        const fs::path probe = directory / "probe";
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return true;
        close(fd);
        unlink(probe.c_str());
        return false;
    };
    if (refuses()) return true;
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    close(fd);
    return refuses();
}

void makeWritable(const fs::path& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        close(fd);
    }
    std::error_code ec;
    fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add, ec);
}

// A software renderer on a surface in this process (no video subsystem needed), for drawing what the export
// wrote.
struct SoftwareCanvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SoftwareCanvas(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface != nullptr) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SoftwareCanvas() {
        destroyTileSpriteCache();
        destroyControlSpriteAtlases();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    std::vector<Uint32> pixels(SDL_Rect area) const {
        std::vector<Uint32> out(static_cast<std::size_t>(area.w) * area.h);
        SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, out.data(), area.w * 4);
        return out;
    }
};

struct CurrentDirectory {
    fs::path previous = fs::current_path();
    explicit CurrentDirectory(const fs::path& to) { fs::current_path(to); }
    ~CurrentDirectory() { fs::current_path(previous); }
};

TEST(ExportMode, WritesEveryAtlasTheBridgeAtlasAndThePipePicturesAndExitsZero) {
    REQUIRE_DISPLAY();
    TempDir dir("qv-export");
    const fs::path program = copyExporter(dir.path / "game");
    const fs::path log = dir.path / "q.log";
    const ProgramRun run = runExport(program, log);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << readFile(log);
    const std::vector<std::string> messages = messagesOf(log);
    ASSERT_EQ(messages.size(), 2u) << readFile(log); // the version line and the success line
    EXPECT_EQ(messages[1], SUCCESS_LINE);
    EXPECT_FALSE(fs::exists(dir.path / "game" / "quorvanta.ini")); // export runs write no settings

    const fs::path controls = dir.path / "game" / "assets" / "controls";
    EXPECT_EQ(filesIn(controls), exportedFiles());
    expectOnlyCompleteFiles(controls);

    // The index: the strict header, then one record per frame in key order, each frame in its atlas's grid.
    const std::vector<std::string> index = lines(readFile(controls / "index.txt"));
    ASSERT_EQ(index.size(), 885u);
    EXPECT_EQ(index[0], "QUORVANTA_CONTROL_SPRITES 1");
    EXPECT_EQ(index[1], "0 64 0 0 0 0 0 0 tile_0_64.png 0 0 64 64");
    std::map<int, int> framesPerType;
    for (std::size_t i = 1; i < index.size(); ++i) {
        std::istringstream record(index[i]);
        int key[8] = {};
        std::string file;
        int x = 0, y = 0, w = 0, h = 0;
        for (int& k : key) record >> k;
        record >> file >> x >> y >> w >> h;
        ASSERT_TRUE(record && record.eof()) << index[i];
        const int f = framesPerType[key[0]]++;
        EXPECT_EQ(file, "tile_" + std::to_string(key[0]) + "_64.png") << index[i];
        EXPECT_EQ(key[1], 64) << index[i];
        EXPECT_EQ(x, 64 * (f % 16)) << index[i];
        EXPECT_EQ(y, 64 * (f / 16)) << index[i];
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 64);
    }
    EXPECT_EQ(framesPerType, FRAMES_PER_TYPE);
    EXPECT_NE(std::find(index.begin(), index.end(), "11 64 0 0 0 0 0 0 tile_11_64.png 0 0 64 64"), index.end());
    const std::vector<std::string> bridges = lines(readFile(controls / "bridges.txt"));
    ASSERT_EQ(bridges.size(), 97u);
    EXPECT_EQ(bridges[0], "QUORVANTA_BRIDGE_SPRITES 1");

    // Loaded back through the atlas loader, every frame draws exactly what the direct painter paints for the
    // state it was made from.
    SoftwareCanvas canvas(128, 64);
    ASSERT_NE(canvas.renderer, nullptr) << SDL_GetError();
    const CurrentDirectory inGame(dir.path / "game");
    ASSERT_TRUE(ensureControlSpriteCatalog(canvas.renderer));
    EXPECT_EQ(controlSpriteFrameCount(), 884);
    int compared = 0, differing = 0;
    for (int type = 0; type <= 25; ++type) {
        if (type == BELT) continue; // belts never come from an atlas
        for (const auto& [key, v] : controlSpriteVariants(static_cast<TileType>(type))) {
            drawTile(canvas.renderer, v.tile, 0, 0, 0, 0, 64, v.time, v.powered);
            drawTileDirect(canvas.renderer, v.tile, 1, 0, 0, 0, 64, v.time, v.powered);
            ++compared;
            if (canvas.pixels({0, 0, 64, 64}) != canvas.pixels({64, 0, 64, 64})) {
                if (++differing <= 5) ADD_FAILURE() << "frame of type " << type << " differs";
            }
        }
    }
    EXPECT_EQ(compared, 884 - 330);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(controlSpriteAtlasCount(), 25); // every atlas but the belt's was used
    EXPECT_EQ(tileSpriteCacheCount(), 0);     // and no tile needed a painted appearance
}

struct ReadOnlyCase {
    const char* name;
    const char* readOnly;        // the directory, under the program directory, that refuses new files
    const char* expectedMessage; // start of the failure line
};

class ExportIntoReadOnlyDirectory : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ExportIntoReadOnlyDirectory, FailsWithOneAndNamesWhatCouldNotBeWritten) {
    REQUIRE_DISPLAY();
    TempDir dir("qv-export");
    const fs::path program = copyExporter(dir.path / "game");
    const fs::path locked = dir.path / "game" / GetParam().readOnly;
    fs::create_directories(locked);
    if (!makeReadOnly(locked)) {
        makeWritable(locked);
        GTEST_SKIP() << "cannot make a directory read-only here";
    }
    const fs::path log = dir.path / "q.log";
    const ProgramRun run = runExport(program, log);
    makeWritable(locked);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> messages = messagesOf(log);
    EXPECT_TRUE(anyStartsWith(messages, GetParam().expectedMessage)) << readFile(log);
    EXPECT_FALSE(anyStartsWith(messages, "Control-Grafiken exportiert")) << readFile(log);
    EXPECT_TRUE(filesIn(dir.path / "game" / "assets" / "controls").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExportIntoReadOnlyDirectory,
    ::testing::Values(ReadOnlyCase{"assets", "assets", "Control-Grafikordner konnte nicht angelegt werden: "},
                      ReadOnlyCase{"controls", "assets/controls",
                                   "Control-Index assets/controls/index.txt konnte nicht geschrieben werden: "}),
    [](const auto& info) { return std::string(info.param.name); });

struct FullDiskCase {
    const char* name;
    const char* fullFile;        // the export file whose writing meets a full disk
    const char* expectedMessage; // the failure line
    int filesBefore;             // complete files written before it
};

class ExportOntoAFullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// The temporary file of one export file is made a link to /dev/full, so that writing it fails with "no space
// left" exactly as on a full file system: large files in a write, small ones at the flush or the close.
TEST_P(ExportOntoAFullDisk, FailsWithOneAndLeavesNoPartialFile) {
    REQUIRE_DISPLAY();
    const FullDiskCase& c = GetParam();
    TempDir dir("qv-export");
    const fs::path program = copyExporter(dir.path / "game");
    const fs::path controls = dir.path / "game" / "assets" / "controls";
    fs::create_directories(controls);
    fs::create_symlink("/dev/full", controls / (std::string(c.fullFile) + ".tmp"));
    const fs::path log = dir.path / "q.log";
    const ProgramRun run = runExport(program, log);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> messages = messagesOf(log);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().rfind(c.expectedMessage, 0), 0u) << readFile(log);
    EXPECT_NE(messages.back().find("No space left on device"), std::string::npos) << messages.back();
    EXPECT_FALSE(anyStartsWith(messages, "Control-Grafiken exportiert")) << readFile(log);

    const std::set<std::string> files = filesIn(controls);
    EXPECT_EQ(files.count(c.fullFile), 0u);
    EXPECT_EQ(static_cast<int>(files.size()), c.filesBefore);
    expectOnlyCompleteFiles(controls); // also: the link is gone with the temporary file
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExportOntoAFullDisk,
    ::testing::Values(
        FullDiskCase{"firstAtlas", "tile_0_64.png",
                     "Control-Atlas assets/controls/tile_0_64.png konnte nicht gespeichert werden: ", 0},
        FullDiskCase{"ovenAtlas", "tile_11_64.png",
                     "Control-Atlas assets/controls/tile_11_64.png konnte nicht gespeichert werden: ", 11},
        FullDiskCase{"index", "index.txt",
                     "Control-Index assets/controls/index.txt konnte nicht geschrieben werden: ", 26},
        FullDiskCase{"bridgeAtlas", "bridge_64.png",
                     "Bruecken-Atlas assets/controls/bridge_64.png konnte nicht gespeichert werden: ", 27},
        FullDiskCase{"bridgeIndex", "bridges.txt",
                     "Bruecken-Index assets/controls/bridges.txt konnte nicht geschrieben werden: ", 28},
        FullDiskCase{"pipePicture", "water_pipe_5.png",
                     "Wasserrohr-PNG assets/controls/water_pipe_5.png konnte nicht gespeichert werden: ", 34}),
    [](const auto& info) { return std::string(info.param.name); });

// A real full file system: a 48 KiB tmpfs mounted over the atlas directory in a mount namespace of the run's
// own (needs the right to mount; skipped otherwise). What the export leaves there is copied out after it.
TEST(ExportMode, OntoATinyFileSystemFailsWithOneAndKeepsOnlyCompleteFiles) {
    REQUIRE_DISPLAY();
    if (access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "no unshare";
    TempDir dir("qv-export");
    const fs::path program = copyExporter(dir.path / "game");
    const fs::path controls = dir.path / "game" / "assets" / "controls";
    const fs::path after = dir.path / "after";
    fs::create_directories(controls);
    fs::create_directories(after);
    const fs::path log = dir.path / "q.log";
    const std::string script = "mount -t tmpfs -o size=48k qvfull '" + controls.string() + "' || exit 77; '" +
                               program.string() + "' --log '" + log.string() +
                               "' --export-control-pngs; code=$?; cp -a '" + controls.string() + "/.' '" +
                               after.string() + "/'; exit $code";
    Process process("/usr/bin/unshare", {"-m", "--propagation", "private", "/bin/sh", "-c", script}, dir.path / "out");
    const ProgramRun run = process.wait();
    ASSERT_FALSE(run.timedOut);
    if (run.exitCode == 77) GTEST_SKIP() << "cannot mount a tmpfs here: " << readFile(dir.path / "out");
    EXPECT_EQ(run.exitCode, 1) << readFile(log);
    const std::vector<std::string> messages = messagesOf(log);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().rfind("Control-Atlas assets/controls/tile_", 0) == 0) << readFile(log);
    EXPECT_NE(messages.back().find("No space left on device"), std::string::npos) << messages.back();
    EXPECT_FALSE(anyStartsWith(messages, "Control-Grafiken exportiert")) << readFile(log);
    const std::set<std::string> files = filesIn(after);
    EXPECT_FALSE(files.empty());
    EXPECT_EQ(files.count("index.txt"), 0u);
    expectOnlyCompleteFiles(after);
}

TEST(ExportMode, ADamagedIndexIsReportedAtStartAndTheGameRuns) {
    REQUIRE_DISPLAY();
    TempDir dir("qv-export");
    const fs::path program = copyExporter(dir.path / "game");
    fs::create_directories(dir.path / "game" / "assets" / "controls");
    writeFile(dir.path / "game" / "assets" / "controls" / "index.txt",
              "QUORVANTA_CONTROL_SPRITES 1\n11 64 0 0 0 0 0 0 tile_11_64.png 0 0 64\n");
    const fs::path log = dir.path / "q.log";
    Process process(program, {"--log", log.string()}, dir.path / "out");
    waitForText(log, "Steuerung: ", std::chrono::seconds(30));
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // a few frames
    process.signal(SIGTERM);
    const ProgramRun run = process.wait();
    EXPECT_EQ(run.exitCode, 0) << readFile(log);
    const std::vector<std::string> messages = messagesOf(log);
    EXPECT_TRUE(anyStartsWith(messages,
                              "Control-Grafikindex assets/controls/index.txt wird nicht verwendet (Eintrag 1: "
                              "unvollstaendig, die Datei endet vorher)"))
        << readFile(log);
}

} // namespace
