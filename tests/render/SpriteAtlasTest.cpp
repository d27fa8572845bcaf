// Machine tile pictures from the sprite cache and the control sprite atlases: the appearance key of every
// machine state, cached pictures against the direct painter, the atlas frames an index names and the ones
// it may not name, damaged indexes (a table and truncated or mutated copies of a good one), the export
// loaded back, and the staged writing of exported files onto a full disk.

#include "PainterFixture.h"

#include "render/SpriteAtlas.h"
#include "render/StagedFile.h"
#include "render/TilePainter.h"

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fields other than type and direction keep Tile's defaults, and several expected values rest on
// those: an arm takes everything, a sink is active and an ejector is enabled without being told
// so.
Tile tileOf(TileType type, Dir dir = E) {
    Tile tile;
    tile.type = type;
    tile.dir = dir;
    return tile;
}

// Reads byte for byte. A file that cannot be opened comes back as an empty string, so a comparison
// with expected text fails without a separate check.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream closes at the end of the function, so the text is out of
// its buffer before the caller goes on.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Collects SDL's log messages while it lives.
class LogCapture {
public:
    // The old function is fetched before it is replaced, otherwise there would be nothing to
    // restore. SDL keeps the this pointer from here on, so the object has to stay where it is
    // until its destructor runs.
    LogCapture() {
        SDL_LogGetOutputFunction(&previous, &previousData);
        SDL_LogSetOutputFunction(&LogCapture::collect, this);
    }
    // Runs before the message vector is destroyed, so SDL cannot call collect on a vector that is
    // gone.
    ~LogCapture() { SDL_LogSetOutputFunction(previous, previousData); }
    std::vector<std::string> messages;

private:
    // SDL takes a C function pointer, so this is a static member and finds its object through the
    // user data pointer. Category and priority are dropped, and tests compare the text alone.
    static void collect(void* self, int, SDL_LogPriority, const char* message) {
        static_cast<LogCapture*>(self)->messages.emplace_back(message);
    }
    SDL_LogOutputFunction previous = nullptr;
    void* previousData = nullptr;
};

// ---------------------------------------------------------------------------------------------------------------
// The appearance key

struct KeyCase {
    // Becomes part of the test's name, so it must be unique in the table and consist of letters,
    // digits and underscores, as GoogleTest demands.
    const char* name;
    // A function rather than a Tile, so that the tile is built when the test runs and not when the
    // table is set up.
    std::function<Tile()> tile;
    int size;
    float time;
    bool powered;
    // The fields in order are type, size, direction, belt speed, arm cargo, state, animation phase
    // and second phase. What does not alter the picture has to be 0, or equal pictures would take
    // separate cache entries.
    TileSpriteKey want;
};

class TileSpriteKeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TileSpriteKeyTable, HoldsExactlyWhatChangesThePicture) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(tileSpriteKey(c.tile(), c.size, c.time, c.powered), c.want);
}

// Builds a tile and lets the callback change it, so that a table row can state its few differences
// from the defaults in one expression.
Tile with(TileType type, Dir dir, const std::function<void(Tile&)>& set) {
    Tile tile = tileOf(type, dir);
    set(tile);
    return tile;
}

// The arm rows show that the cargo mask is reduced to four values: 0 for nothing, 8191 for the
// full set, 1 for logs alone, and 2 for whatever else. The mask 0xFFFFFFFF has bits above the
// thirteen of 8191, so it is not the full set and becomes 2. The molder's progress becomes steps:
// 2.0 gives 4, 5.0 is held at 7, and step 8 is kept for a finished part, so an overlong run cannot
// pass for one.
INSTANTIATE_TEST_SUITE_P(
    Table, TileSpriteKeyTable,
    ::testing::Values(
        // int(1.7 * (32 * (5 * 0.5 / 3))) = 45, mod 8
        KeyCase{"beltPhase", [] { return with(BELT, E, [](Tile& t) { t.beltSpeed = 5; }); }, 32, 0.5f, false,
                {2, 32, 2, 5, 0, 0, 5, 0}},
        KeyCase{"beltWithoutDirectionStands", [] { return with(BELT, NONE, [](Tile& t) { t.beltSpeed = 5; }); }, 32,
                0.5f, false, {2, 32, 0, 5, 0, 0, 0, 0}},
        KeyCase{"beltAtSpeedZeroStands", [] { return with(BELT, N, [](Tile& t) { t.beltSpeed = 0; }); }, 48, 7.3f,
                false, {2, 48, 1, 0, 0, 0, 0, 0}},
        KeyCase{"wallHasNoDirection", [] { return tileOf(WALL, S); }, 24, 1.0f, true, {1, 24, 0, 0, 0, 0, 0, 0}},
        KeyCase{"pipeHasNoDirection", [] { return tileOf(WATER_PIPE, W); }, 24, 1.0f, false,
                {23, 24, 0, 0, 0, 0, 0, 0}},
        KeyCase{"sensorKeepsItsDirection", [] { return tileOf(SENSOR, W); }, 24, 1.0f, false,
                {24, 24, 4, 0, 0, 0, 0, 0}},
        KeyCase{"armTakingNothing", [] { return with(ARM, N, [](Tile& t) { t.armCargoMask = 0; }); }, 32, 0.0f,
                false, {5, 32, 1, 0, 0, 0, 0, 0}},
        KeyCase{"armTakingAll", [] { return tileOf(ARM, N); }, 32, 0.0f, false, {5, 32, 1, 0, 8191, 0, 0, 0}},
        KeyCase{"armTakingLogs", [] { return with(LONG_ARM, N, [](Tile& t) { t.armCargoMask = 1; }); }, 32, 0.0f,
                false, {6, 32, 1, 0, 1, 0, 0, 0}},
        KeyCase{"armTakingSome", [] { return with(ARM, N, [](Tile& t) { t.armCargoMask = 6; }); }, 32, 0.0f, false,
                {5, 32, 1, 0, 2, 0, 0, 0}},
        KeyCase{"armWithStrayBits", [] { return with(ARM, N, [](Tile& t) { t.armCargoMask = 0xFFFFFFFFu; }); }, 32,
                0.0f, false, {5, 32, 1, 0, 2, 0, 0, 0}},
        KeyCase{"activeSource", [] { return with(SOURCE, N, [](Tile& t) { t.sourceActive = true; }); }, 32, 0.0f,
                false, {3, 32, 1, 0, 0, 1, 0, 0}},
        KeyCase{"sinkActiveByDefault", [] { return tileOf(SINK, NONE); }, 32, 0.0f, false,
                {4, 32, 0, 0, 0, 1, 0, 0}},
        // int(14 * 0.5) mod 6 = 1, int(3 * 0.5) mod 2 = 1; the mixer's int(5 * 0.5) mod 2 = 0
        KeyCase{"distributorPhases", [] { return tileOf(DISTRIBUTOR_BRANCH, S); }, 40, 0.5f, false,
                {8, 40, 3, 0, 0, 0, 1, 1}},
        KeyCase{"mixerPhases", [] { return tileOf(MIXER_MAIN, S); }, 40, 0.5f, false, {9, 40, 3, 0, 0, 0, 1, 0}},
        // the kiln's flame turns whether it works or not: int(6 * 0.3) mod 4 = 1
        KeyCase{"idleOven", [] { return tileOf(OVEN); }, 32, 0.3f, false, {11, 32, 2, 0, 0, 0, 1, 0}},
        KeyCase{"workingSmelter", [] { return with(SMELTER, E, [](Tile& t) { t.smelterProgress = 0.2f; }); }, 32,
                0.7f, false, {12, 32, 2, 0, 0, 1, 0, 0}},
        KeyCase{"idleFillerStands", [] { return tileOf(FILLER); }, 32, 0.5f, false, {13, 32, 2, 0, 0, 0, 0, 0}},
        KeyCase{"workingFiller", [] { return with(FILLER, E, [](Tile& t) { t.fillerProgress = 1.0f; }); }, 32,
                0.5f, false, {13, 32, 2, 0, 0, 1, 2, 0}},
        KeyCase{"storageOutput", [] { return with(STORAGE, E, [](Tile& t) { t.storageOutput = true; }); }, 32,
                0.5f, false, {15, 32, 2, 0, 0, 1, 0, 0}},
        KeyCase{"burningGenerator",
                [] {
                    return with(COAL_GENERATOR, E, [](Tile& t) {
                        // Enabled counts 1 and burning fuel counts 2, so both together give state
                        // 3. The next row has fuel without the switch: state 2, and its flame
                        // phase stays 0 because nothing moves.
                        t.generatorEnabled = true;
                        t.generatorBurn = 3.0f;
                    });
                },
                32, 0.7f, false, {19, 32, 2, 0, 0, 3, 3, 0}},
        KeyCase{"fuelledGeneratorSwitchedOff", [] { return with(COAL_GENERATOR, E, [](Tile& t) { t.generatorBurn = 3.0f; }); },
                32, 0.7f, false, {19, 32, 2, 0, 0, 2, 0, 0}},
        KeyCase{"poweredPole", [] { return tileOf(POWER_POLE, NONE); }, 32, 0.4f, true, {20, 32, 0, 0, 0, 1, 2, 0}},
        KeyCase{"unpoweredPole", [] { return tileOf(POWER_POLE, NONE); }, 32, 0.4f, false,
                {20, 32, 0, 0, 0, 0, 0, 0}},
        KeyCase{"moldingHalfway",
                [] { return with(INJECTION_MOLDER, E, [](Tile& t) { t.injectionProgress = 2.0f; }); }, 32, 0.0f,
                false, {21, 32, 2, 0, 0, 1, 4, 0}},
        KeyCase{"moldingPastTheEnd",
                [] { return with(INJECTION_MOLDER, E, [](Tile& t) { t.injectionProgress = 5.0f; }); }, 32, 0.0f,
                false, {21, 32, 2, 0, 0, 1, 7, 0}},
        KeyCase{"moldedPartReady", [] { return with(INJECTION_MOLDER, E, [](Tile& t) { t.injectionReady = 1; }); },
                32, 0.0f, false, {21, 32, 2, 0, 0, 2, 8, 0}},
        KeyCase{"ejectorEnabledByDefault", [] { return tileOf(EJECTOR, W); }, 32, 0.0f, false,
                {25, 32, 4, 0, 0, 1, 0, 0}},
        KeyCase{"andGateStates",
                [] {
                    return with(LOGIC_AND, E, [](Tile& t) {
                        // The state packs three bits: the signal is worth 1, the first input 2 and
                        // the second 4. Here that makes 1 + 0 + 4 = 5.
                        t.signalState = true;
                        t.logicInputs = {false, true};
                    });
                },
                32, 0.0f, false, {26, 32, 2, 0, 0, 5, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// Cached pictures

class TileSpriteCacheTest : public PainterFixture {
protected:
    // The cache and the atlas catalogue are global and outlive a test, so leftovers from an
    // earlier one could change the texture counts. They are cleared once the base class has set up
    // its renderer.
    void SetUp() override {
        PainterFixture::SetUp();
        destroyTileSpriteCache();
        destroyControlSpriteAtlases();
    }
    // The reverse of SetUp: the textures go while the fixture still has the renderer they were
    // made with.
    void TearDown() override {
        destroyTileSpriteCache();
        destroyControlSpriteAtlases();
        PainterFixture::TearDown();
    }
    // The tile through drawTile and through the direct painter on a cleared target; whether both give the
    // same pixels everywhere.
    bool drawsLikeDirect(const Tile& tile, int gx, int gy, int cameraX, int cameraY, int size, float time,
                         bool powered) {
        // The sentinel colour makes untouched pixels visible. Because the whole target is
        // compared, a picture that spills out of its cell or leaves part of it unpainted fails
        // too, and the same clear before both runs keeps translucent edges comparable.
        clear(SENTINEL);
        drawTile(renderer, tile, gx, gy, cameraX, cameraY, size, time, powered);
        const std::vector<Rgba> viaTile = readPixels();
        clear(SENTINEL);
        drawTileDirect(renderer, tile, gx, gy, cameraX, cameraY, size, time, powered);
        return viaTile == readPixels();
    }
};

// One tile of every type in a few states, at the frame's sizes and times: the cached picture is the painted one.
TEST_F(TileSpriteCacheTest, CachedPicturesAreThePaintedOnes) {
    std::vector<Tile> tiles;
    for (int type = 0; type < TILE_TYPE_COUNT; ++type) {
        // Two directions with two states make four tiles per type. The first is stored with the
        // defaults before the changes are made, and push_back copies, so the later assignments do
        // not reach it.
        for (const Dir dir : {N, E}) {
            Tile tile = tileOf(static_cast<TileType>(type), dir);
            tiles.push_back(tile);
            // The same fields are set whatever the type, so the loop needs no table of which
            // machine uses which field.
            tile.sourceActive = true;
            tile.ovenProgress = tile.smelterProgress = tile.fillerProgress = 1.0f;
            tile.generatorEnabled = true;
            tile.generatorBurn = 1.0f;
            tile.injectionProgress = 1.3f;
            tile.signalState = true;
            tile.logicInputs = {true, false};
            tile.beltSpeed = 4;
            tile.armCargoMask = 1;
            tiles.push_back(tile);
        }
    }
    int compared = 0;
    for (const Tile& tile : tiles) {
        for (const int size : {24, 32, 64}) {
            for (const float time : {0.0f, 0.37f, 2.9f}) {
                for (const bool powered : {false, true}) {
                    // The camera offset of 7 and 3 moves the cell off the multiples of its size,
                    // so a cached texture copied to an uncorrected grid position would show.
                    ASSERT_TRUE(drawsLikeDirect(tile, 1, 1, 7, 3, size, time, powered))
                        << "type " << tile.type << " dir " << tile.dir << " size " << size << " time " << time
                        << " powered " << powered;
                    ++compared;
                }
            }
        }
    }
    // Three sizes, three times and two power states make 18 comparisons for each of the four tiles
    // per type. The count proves that the loops ran in full, and the cache count that pictures did
    // come from the cache and not from the painter alone.
    EXPECT_EQ(compared, TILE_TYPE_COUNT * 4 * 18);
    EXPECT_GT(tileSpriteCacheCount(), 0);
}

// Whenever two instants give one key, the painter draws the same picture at both: what the key leaves out
// never shows. Checked over 3 s of animation for every animated machine at two sizes.
TEST_F(TileSpriteCacheTest, OneKeyIsOnePicture) {
    std::vector<Tile> tiles;
    // The speed sets how fast the belt pattern moves, so each speed reaches its phase changes at
    // other instants.
    for (const int speed : {1, 2, 3, 4, 5}) {
        Tile belt = tileOf(BELT, S);
        belt.beltSpeed = speed;
        tiles.push_back(belt);
    }
    for (const TileType type : {DISTRIBUTOR_IN, DISTRIBUTOR_BRANCH, MIXER_MAIN, MIXER_BRANCH, OVEN, SMELTER}) {
        tiles.push_back(tileOf(type, W));
    }
    // Filler and generator need progress, fuel and the switch to move. An idle one keeps phase 0,
    // and the loop below would compare a still picture with itself.
    Tile filler = tileOf(FILLER);
    filler.fillerProgress = 0.5f;
    Tile generator = tileOf(COAL_GENERATOR);
    generator.generatorEnabled = true;
    generator.generatorBurn = 2.0f;
    tiles.push_back(filler);
    tiles.push_back(generator);
    tiles.push_back(tileOf(POWER_POLE));
    for (const Tile& tile : tiles) {
        for (const int size : {24, 64}) {
            // Holds the first picture seen for each key at this size. The map is new for each tile
            // and size, so a failure points at one machine.
            std::map<TileSpriteKey, std::vector<Rgba>> pictures;
            for (int step = 0; step <= 300; ++step) {
                const float time = 0.01f * static_cast<float>(step);
                clear(SENTINEL);
                // Paints without the cache, since a cached texture would give equal pixels for
                // equal keys whatever the painter does. Power is on because a pole without it does
                // not animate.
                drawTileDirect(renderer, tile, 0, 0, 0, 0, size, time, true);
                const std::vector<Rgba> picture = readPixels({0, 0, size, size});
                // emplace leaves an existing entry alone and returns it, so a key met again is
                // compared with its first picture. A fresh key has nothing to compare with and
                // passes.
                const auto [entry, fresh] = pictures.emplace(tileSpriteKey(tile, size, time, true), picture);
                ASSERT_TRUE(fresh || entry->second == picture)
                    << "type " << tile.type << " speed " << tile.beltSpeed << " size " << size << " time " << time;
            }
        }
    }
}

TEST_F(TileSpriteCacheTest, OneTexturePerAppearanceAndNoneForDirectTypes) {
    // An odd clip rectangle, set before the first draw, because painting into the cache switches
    // the render target and SDL keeps clip state along with it.
    const SDL_Rect clip{3, 4, 150, 160};
    SDL_RenderSetClipRect(renderer, &clip);
    Tile oven = tileOf(OVEN);
    drawTile(renderer, oven, 1, 1, 0, 0, 32, 0.0f, false);
    EXPECT_EQ(tileSpriteCacheCount(), 1);
    // The painting into the texture left target and clip as they were.
    EXPECT_EQ(SDL_GetRenderTarget(renderer), target);
    EXPECT_TRUE(SDL_RenderIsClipEnabled(renderer));
    SDL_Rect after{};
    SDL_RenderGetClipRect(renderer, &after);
    EXPECT_TRUE(after.x == 3 && after.y == 4 && after.w == 150 && after.h == 160);
    SDL_RenderSetClipRect(renderer, nullptr);

    // Another oven with other contents, the same progress and phase: the same picture.
    oven.ovenLoad = 3;
    // The flame phase is int(6 * time) mod 4: 0.1 still gives 0, like the first draw, while 0.2
    // gives int(1.2) = 1. The cell on the grid is not part of the key either, so this draw adds no
    // texture.
    drawTile(renderer, oven, 2, 1, 0, 0, 32, 0.1f, false);
    EXPECT_EQ(tileSpriteCacheCount(), 1);
    drawTile(renderer, oven, 2, 1, 0, 0, 32, 0.2f, false); // the next flame phase
    // The size belongs to the key, so the same phase at 40 pixels needs its own texture: one for
    // the first picture, one for the new phase and one for the zoom make three.
    drawTile(renderer, oven, 2, 1, 0, 0, 40, 0.2f, false); // another zoom
    EXPECT_EQ(tileSpriteCacheCount(), 3);

    // These always come from the painter.
    for (const TileType type :
         {POWER_SUPPLY, LOGIC_COUNTER, LOGIC_TIMER, LOGIC_CLOCK, LOGIC_SWITCH, LOGIC_BUTTON, LOGIC_STEPPER}) {
        EXPECT_TRUE(drawsLikeDirect(tileOf(type), 1, 1, 0, 0, 32, 0.4f, false)) << type;
    }
    EXPECT_EQ(tileSpriteCacheCount(), 3);
    // The gates, the lamp and the latch are cached by their signal and inputs.
    drawTile(renderer, tileOf(LOGIC_AND), 1, 1, 0, 0, 32, 0.0f, false);
    // Gate and latch differ in type, so they add two entries to the three there were.
    drawTile(renderer, tileOf(LOGIC_RS), 1, 1, 0, 0, 32, 0.0f, false);
    EXPECT_EQ(tileSpriteCacheCount(), 5);
}

// A texture can be used with the renderer that created it and no other. Drawing through a second
// renderer therefore has to drop the two cached pictures first, which leaves a count of 1 and not
// 3.
TEST_F(TileSpriteCacheTest, AnotherRendererStartsAnEmptyCache) {
    drawTile(renderer, tileOf(OVEN), 1, 1, 0, 0, 32, 0.0f, false);
    drawTile(renderer, tileOf(SHOP), 1, 1, 0, 0, 32, 0.0f, false);
    EXPECT_EQ(tileSpriteCacheCount(), 2);
    SDL_Surface* surface = nullptr;
    SDL_Renderer* other = makeSoftwareRenderer(64, 64, &surface);
    ASSERT_NE(other, nullptr);
    drawTile(other, tileOf(OVEN), 0, 0, 0, 0, 32, 0.0f, false);
    EXPECT_EQ(tileSpriteCacheCount(), 1);
    // The cache now holds a texture of the second renderer, so it is emptied before that renderer
    // is destroyed. The surface goes last, because the software renderer draws into its pixels.
    destroyTileSpriteCache();
    SDL_DestroyRenderer(other);
    SDL_FreeSurface(surface);
    EXPECT_TRUE(drawsLikeDirect(tileOf(OVEN), 1, 1, 0, 0, 32, 0.0f, false));
}

// ---------------------------------------------------------------------------------------------------------------
// Atlases named by an index

constexpr Rgba ATLAS_RED{200, 10, 20, 255};
// Two flat colours far apart, so that one pixel tells which atlas a machine was drawn from.
constexpr Rgba ATLAS_BLUE{10, 20, 200, 255};

// Runs each test with the current directory in a fresh temporary directory holding assets/controls/.
class ControlAtlasTest : public TileSpriteCacheTest {
protected:
    void SetUp() override {
        TileSpriteCacheTest::SetUp();
        // Saved before the directory changes, as TearDown has to return to it.
        previous = fs::current_path();
        // The process id keeps test programs that run at the same time apart. The removal that
        // follows clears what an aborted run with the same id may have left.
        root = fs::temp_directory_path() / ("qv_control_atlas_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "controls");
        // The sprite code opens assets/controls relative to the current directory, so changing it
        // is enough to make the code read and write in here.
        fs::current_path(root);
    }
    void TearDown() override {
        // Leaves the directory before deleting it, so that the process does not end up with a
        // current directory that no longer exists.
        fs::current_path(previous);
        fs::remove_all(root);
        TileSpriteCacheTest::TearDown();
    }
    // A w x h PNG in one colour.
    static void writeAtlas(const std::string& name, int w, int h, Rgba colour) {
        // The format fixes the byte order as R, G, B, A on either endianness. An ASSERT inside
        // this helper ends the helper alone: the calling test goes on and then fails at its own
        // checks.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a));
        ASSERT_EQ(IMG_SavePNG(surface, ("assets/controls/" + name).c_str()), 0);
        SDL_FreeSurface(surface);
    }
    // Puts the valid first line in front, so callers pass records alone. A record is the eight
    // numbers of a TileSpriteKey, the file name, and x, y, width and height of the frame in that
    // picture.
    static void writeIndex(const std::string& records) {
        writeText("assets/controls/index.txt", std::string("QUORVANTA_CONTROL_SPRITES 1\n") + records);
    }
    // The middle of a grid cell with the camera at 0, 0: cell 1, 1 at size 32 gives pixel 48, 48.
    Rgba centre(int gx, int gy, int size = 32) const { return pixel(gx * size + size / 2, gy * size + size / 2); }

    fs::path previous;
    fs::path root;
};

TEST_F(ControlAtlasTest, FramesStandInForTheirKeysOnly) {
    // Room for two frames of 64 side by side, so that the repeated key can name a second frame
    // that differs from the first in x.
    writeAtlas("red.png", 128, 64, ATLAS_RED);
    writeIndex("11 64 2 0 0 0 0 0 red.png 0 0 64 64\n"   // an idle oven facing east, first flame phase
               "11 64 2 0 0 0 0 0 red.png 64 0 64 64\n"  // the same key again: ignored
               "2 64 2 3 0 0 0 0 red.png 0 0 64 64\n"    // belts never use an atlas
               "37 64 2 0 0 0 0 0 red.png 0 0 64 64\n"   // nor does the 5 V supply
               "18 32 2 0 0 0 0 0 red.png 0 0 64 64\n"); // a frame of another size is never looked up
    ASSERT_TRUE(ensureControlSpriteCatalog(renderer));
    // Five records with one key repeated leave four frames. Records that drawing will not use
    // still count, so this number says what was read and not what can be shown. The next line
    // shows that the first of the two equal keys wins: its frame is at x = 0, not at 64.
    EXPECT_EQ(controlSpriteFrameCount(), 4);
    EXPECT_EQ(findControlSpriteFrame({11, 64, 2, 0, 0, 0, 0, 0})->source.x, 0);

    clear(SENTINEL);
    // Drawn at 32 pixels, yet the frame was indexed for 64: the lookup uses the key at size 64 and
    // scales the picture to the zoom. At 0.1 s the flame is still in phase 0, which is the phase
    // the record names.
    drawTile(renderer, tileOf(OVEN), 1, 1, 0, 0, 32, 0.1f, false);
    EXPECT_EQ(centre(1, 1), ATLAS_RED);
    EXPECT_EQ(pixel(32, 32), ATLAS_RED); // the whole cell, scaled from 64 pixels
    EXPECT_EQ(pixel(63, 63), ATLAS_RED);
    EXPECT_EQ(pixel(64, 64), SENTINEL);
    // An atlas frame is copied straight from the atlas, so it takes no entry in the tile cache.
    EXPECT_EQ(tileSpriteCacheCount(), 0);

    // The next flame phase has no frame: painted and cached.
    EXPECT_TRUE(drawsLikeDirect(tileOf(OVEN), 1, 1, 0, 0, 32, 0.2f, false));
    const Tile belt = tileOf(BELT);
    EXPECT_TRUE(drawsLikeDirect(belt, 1, 1, 0, 0, 32, 0.0f, false));
    EXPECT_TRUE(drawsLikeDirect(tileOf(POWER_SUPPLY), 1, 1, 0, 0, 32, 0.0f, false));
    EXPECT_TRUE(drawsLikeDirect(tileOf(SHOP), 1, 1, 0, 0, 32, 0.0f, false));
    EXPECT_EQ(tileSpriteCacheCount(), 3); // oven phase 1, belt, shop
}

// A frame the index places partly outside its picture would show a cut-off machine: that atlas is refused and
// its machines are painted; other atlases still serve.
TEST_F(ControlAtlasTest, AnAtlasTooSmallForItsFramesIsRefused) {
    // Wide enough for both frames but too low for the second: 960 + 64 = 1024 just fits, while 32
    // + 64 = 96 exceeds the height of 64.
    writeAtlas("small.png", 1024, 64, ATLAS_RED);
    writeAtlas("blue.png", 64, 64, ATLAS_BLUE);
    writeIndex("11 64 2 0 0 0 0 0 small.png 0 0 64 64\n"
               "12 64 2 0 0 0 0 0 small.png 960 32 64 64\n" // reaches 32 rows below the picture
               "18 64 2 0 0 0 0 0 blue.png 0 0 64 64\n");
    LogCapture log;
    // The oven's own frame lies inside the picture, but it shares the atlas with the bad one and
    // is given up with it. This is the first draw that needs the atlas, and the place where its
    // real size becomes known.
    EXPECT_TRUE(drawsLikeDirect(tileOf(OVEN), 1, 1, 0, 0, 32, 0.0f, false));
    EXPECT_TRUE(drawsLikeDirect(tileOf(SMELTER), 1, 1, 0, 0, 32, 0.0f, false));
    // Two machines of the refused atlas were drawn, but the message comes once, since it concerns
    // the file and not the machine.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "Control-Atlas assets/controls/small.png ist 1024 x 64 Pixel gross, der Index legt "
                               "den Ausschnitt 960 32 64 64 hinein; diese Maschinen werden ohne Atlas gezeichnet");
    // Both frames of the refused atlas have left the catalogue, and the shop's frame in the blue
    // one remains.
    EXPECT_EQ(controlSpriteFrameCount(), 1);
    clear(SENTINEL);
    drawTile(renderer, tileOf(SHOP), 1, 1, 0, 0, 32, 0.0f, false);
    EXPECT_EQ(centre(1, 1), ATLAS_BLUE);
    EXPECT_EQ(log.messages.size(), 1u);
}

TEST_F(ControlAtlasTest, AMissingAtlasIsLoggedOnceAndTriedAgainUntilItIsThere) {
    writeIndex("11 64 2 0 0 0 0 0 late.png 0 0 64 64\n");
    LogCapture log;
    // Repeated draws stand for successive frames of the running program, where a message per draw
    // would flood the log.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(drawsLikeDirect(tileOf(OVEN), 1, 1, 0, 0, 32, 0.0f, false));
    }
    ASSERT_EQ(log.messages.size(), 1u);
    // rfind with position 0 can match at the very start and nowhere else, which makes it a prefix
    // test. What follows the prefix is the loader's own error text and may differ between systems.
    EXPECT_EQ(log.messages[0].rfind("Control-Atlas assets/controls/late.png konnte nicht geladen werden: ", 0), 0u)
        << log.messages[0];
    // The index is not read again: its frame stayed in the catalogue, so the file is found at the
    // next draw. The oven painted meanwhile must not hide it, so a frame comes before the cached
    // picture.
    writeAtlas("late.png", 64, 64, ATLAS_BLUE);
    clear(SENTINEL);
    drawTile(renderer, tileOf(OVEN), 1, 1, 0, 0, 32, 0.0f, false);
    EXPECT_EQ(centre(1, 1), ATLAS_BLUE);
    EXPECT_EQ(log.messages.size(), 1u);
}

TEST_F(ControlAtlasTest, NoIndexMeansNoAtlasAndNoMessage) {
    // A missing index is a normal state and not damage, so the log stays empty, unlike in the
    // damaged cases below.
    LogCapture log;
    EXPECT_FALSE(ensureControlSpriteCatalog(renderer));
    EXPECT_TRUE(drawsLikeDirect(tileOf(OVEN), 1, 1, 0, 0, 32, 0.0f, false));
    EXPECT_TRUE(log.messages.empty());
}

struct DamagedIndex {
    const char* name;
    std::string text;
    std::string problem; // in the log line
};

// The parameter comes through WithParamInterface because the fixture already derives from
// GoogleTest's Test class. TestWithParam would bring in a second copy of that base.
class DamagedIndexTable : public ControlAtlasTest, public ::testing::WithParamInterface<DamagedIndex> {};

// A damaged index is refused as a whole with one log line; every machine is then painted, once per renderer.
TEST_P(DamagedIndexTable, IsRefusedWithALogLineAndMachinesArePainted) {
    // A real picture large enough for the frames in the valid records, so that a refusal can come
    // from the index text alone.
    writeAtlas("red.png", 1024, 64, ATLAS_RED);
    writeText("assets/controls/index.txt", GetParam().text);
    LogCapture log;
    EXPECT_FALSE(ensureControlSpriteCatalog(renderer));
    EXPECT_EQ(controlSpriteFrameCount(), 0);
    EXPECT_TRUE(drawsLikeDirect(tileOf(OVEN), 1, 1, 0, 0, 32, 0.0f, false));
    EXPECT_TRUE(drawsLikeDirect(tileOf(SHOP), 1, 1, 0, 0, 32, 0.0f, false));
    // One explicit load and two draws give a single line, so a refused index is remembered and not
    // read again at each draw.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "Control-Grafikindex assets/controls/index.txt wird nicht verwendet (" +
                                   GetParam().problem + "); Maschinen werden ohne Atlas gezeichnet");
}

const std::string HEADER = "QUORVANTA_CONTROL_SPRITES 1\n";
const std::string OVEN_RECORD = "11 64 2 0 0 0 0 0 red.png 0 0 64 64\n";
// Its frame is the second 64 pixels of the picture, beside the oven's, so both records are valid
// together and a case can damage one of them.
const std::string SHOP_RECORD = "18 64 2 0 0 0 0 0 red.png 64 0 64 64\n";

// Fields are read across line ends. In shortLine the first record takes the 18 of the next line as
// its height; the second record then starts at 64 and meets red.png as its eighth number. In
// missingFileName the ninth field, 0, is taken as the name, so one number is lacking at the end.
// The garbage string passes its length 6 because it holds a zero byte that would otherwise end it.
// With x at 2147483647 a check by x + width would overflow int, so the reader has to compare in
// another way.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedIndexTable,
    ::testing::Values(DamagedIndex{"empty", "", "die erste Zeile ist nicht \"QUORVANTA_CONTROL_SPRITES 1\""},
                      DamagedIndex{"otherVersion", "QUORVANTA_CONTROL_SPRITES 2\n" + OVEN_RECORD,
                                   "die erste Zeile ist nicht \"QUORVANTA_CONTROL_SPRITES 1\""},
                      DamagedIndex{"trailingBlank", "QUORVANTA_CONTROL_SPRITES 1 \n" + OVEN_RECORD,
                                   "die erste Zeile ist nicht \"QUORVANTA_CONTROL_SPRITES 1\""},
                      DamagedIndex{"carriageReturn", "QUORVANTA_CONTROL_SPRITES 1\r\n" + OVEN_RECORD,
                                   "die erste Zeile ist nicht \"QUORVANTA_CONTROL_SPRITES 1\""},
                      DamagedIndex{"bridgeHeader", "QUORVANTA_BRIDGE_SPRITES 1\n" + OVEN_RECORD,
                                   "die erste Zeile ist nicht \"QUORVANTA_CONTROL_SPRITES 1\""},
                      DamagedIndex{"headerOnly", HEADER, "kein Eintrag"},
                      // A short line pulls the next record's fields into it, so the fault shows in that record.
                      DamagedIndex{"shortLine", HEADER + "11 64 2 0 0 0 0 0 red.png 0 0 64\n" + SHOP_RECORD,
                                   "Eintrag 2: \"red.png\" ist keine ganze Zahl"},
                      DamagedIndex{"shortLastLine", HEADER + OVEN_RECORD + "18 64 2 0 0 0 0 0 red.png 64 0\n",
                                   "Eintrag 2: unvollstaendig, die Datei endet vorher"},
                      DamagedIndex{"cutInTheLastNumber", HEADER + OVEN_RECORD + "18 64 2 0 0 0 0 0 red.png 64 0 64 6",
                                   "die letzte Zeile endet ohne Zeilenumbruch, die Datei ist wohl abgeschnitten"},
                      DamagedIndex{"missingFileName", HEADER + "11 64 2 0 0 0 0 0 0 0 64 64\n",
                                   "Eintrag 1: unvollstaendig, die Datei endet vorher"},
                      DamagedIndex{"letterInANumber", HEADER + "11 64 2 0 0 0 0 0 red.png 0 0 6x4 64\n",
                                   "Eintrag 1: \"6x4\" ist keine ganze Zahl"},
                      DamagedIndex{"decimalPoint", HEADER + "11 64.0 2 0 0 0 0 0 red.png 0 0 64 64\n",
                                   "Eintrag 1: \"64.0\" ist keine ganze Zahl"},
                      DamagedIndex{"plusSign", HEADER + "11 64 2 0 0 0 0 0 red.png +0 0 64 64\n",
                                   "Eintrag 1: \"+0\" ist keine ganze Zahl"},
                      DamagedIndex{"tooLarge", HEADER + OVEN_RECORD + "18 64 2 0 0 0 0 0 red.png 99999999999 0 64 64\n",
                                   "Eintrag 2: \"99999999999\" ist keine ganze Zahl"},
                      DamagedIndex{"binaryGarbage", HEADER + OVEN_RECORD + std::string("\x89PNG\0\x1a", 6) + "\n",
                                   "Eintrag 2: \"?PNG??\" ist keine ganze Zahl"},
                      DamagedIndex{"negativeWidth", HEADER + "11 64 2 0 0 0 0 0 red.png 0 0 -64 64\n",
                                   "Eintrag 1: der Ausschnitt 0 0 -64 64 liegt nicht im Bild"},
                      DamagedIndex{"zeroHeight", HEADER + "11 64 2 0 0 0 0 0 red.png 0 0 64 0\n",
                                   "Eintrag 1: der Ausschnitt 0 0 64 0 liegt nicht im Bild"},
                      DamagedIndex{"leftOfThePicture", HEADER + OVEN_RECORD + "18 64 2 0 0 0 0 0 red.png -1 0 64 64\n",
                                   "Eintrag 2: der Ausschnitt -1 0 64 64 liegt nicht im Bild"},
                      DamagedIndex{"pastTheLargestNumber", HEADER + "11 64 2 0 0 0 0 0 red.png 2147483647 0 64 64\n",
                                   "Eintrag 1: der Ausschnitt 2147483647 0 64 64 liegt nicht im Bild"},
                      DamagedIndex{"parentDirectory", HEADER + "11 64 2 0 0 0 0 0 ../red.png 0 0 64 64\n",
                                   "Eintrag 1: der Dateiname \"../red.png\" liegt nicht in assets/controls"},
                      DamagedIndex{"absolutePath", HEADER + "11 64 2 0 0 0 0 0 /etc/passwd 0 0 64 64\n",
                                   "Eintrag 1: der Dateiname \"/etc/passwd\" liegt nicht in assets/controls"}),
    [](const auto& info) { return std::string(info.param.name); });

// A good index cut at every byte, or with one byte replaced at every position: the reader takes it only as
// whole records ending in a line break, and anything it takes is a usable frame.
TEST(ControlSpriteIndexFuzz, CutAndMutatedIndexesAreTakenWholeOrNotAtAll) {
    const std::string records[] = {"11 64 2 0 0 0 0 0 tile_11_64.png 0 0 64 64\n",
                                   "12 64 3 0 0 1 2 0 tile_12_64.png 64 128 64 64\n",
                                   "21 64 4 0 0 2 8 0 tile_21_64.png 960 192 64 64\n"};
    std::string good = HEADER;
    // Text lengths at which a cut leaves whole records. The header's own length is not among them,
    // as an index without records is refused.
    std::vector<std::size_t> boundaries;
    for (const std::string& record : records) {
        good += record;
        boundaries.push_back(good.size());
    }
    // Clears the catalogue before reading, so that the frame count afterwards belongs to this text
    // and not to the one before.
    const auto read = [](const std::string& text, std::string& problem) {
        destroyControlSpriteAtlases();
        std::istringstream in(text);
        return readControlSpriteIndex(in, problem);
    };
    std::string problem;
    // Runs up to and including the full length, so the undamaged index is tried as well. A cut
    // just before a line break leaves the numbers complete but must still fail: nothing tells a
    // finished 64 from the start of a longer number.
    for (std::size_t cut = 0; cut <= good.size(); ++cut) {
        const bool taken = read(good.substr(0, cut), problem);
        const auto boundary = std::find(boundaries.begin(), boundaries.end(), cut);
        EXPECT_EQ(taken, boundary != boundaries.end()) << "cut at " << cut << ": " << problem;
        // The position in the boundary list plus one is the number of records kept: a cut at the
        // second boundary gives 2 frames. A refused index leaves none, not even the good records
        // before the damage.
        EXPECT_EQ(controlSpriteFrameCount(), taken ? static_cast<int>(boundary - boundaries.begin()) + 1 : 0);
        // The same string is passed to each read, so the reader has to empty it on success.
        // Otherwise the reason for the previous refusal would still be there.
        EXPECT_EQ(taken, problem.empty());
    }
    int taken = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        // Each replacement aims at one rule: blank and line break shift the fields, x and the zero
        // byte spoil numbers, the minus makes them negative, 9 changes a value, and the slash
        // would lead a file name into another directory.
        for (const char c : {' ', '\n', 'x', '-', '/', '9', '\0'}) {
            std::string mutated = good;
            mutated[at] = c;
            // A refused text needs no look at its frames, only proof that none were kept.
            if (!read(mutated, problem)) {
                EXPECT_EQ(controlSpriteFrameCount(), 0);
                continue;
            }
            ++taken;
            // Looks the frames up by the undamaged keys. A change inside a key makes its lookup
            // return null, which is fine here: the checks apply to the frames that are found.
            for (const auto& record : records) {
                std::istringstream fields(record);
                TileSpriteKey key{};
                for (int& k : key) fields >> k;
                if (const ControlSpriteFrame* frame = findControlSpriteFrame(key)) {
                    EXPECT_TRUE(frame->source.x >= 0 && frame->source.y >= 0 && frame->source.w > 0 &&
                                frame->source.h > 0);
                    // A slash put into a file name has to lead to a refusal, so no accepted frame
                    // may carry one.
                    EXPECT_EQ(frame->file.find('/'), std::string::npos);
                }
            }
        }
    }
    EXPECT_GT(taken, 0); // blanks for blanks, digits for digits
    // This test has no fixture to clean up after it, so it drops the frames itself before other
    // tests draw.
    destroyControlSpriteAtlases();
}

// ---------------------------------------------------------------------------------------------------------------
// The export, loaded back

class ControlExportTest : public ControlAtlasTest {
protected:
    // Two cells of 64 pixels side by side: the atlas picture goes into the left one and the
    // painter's into the right one.
    SDL_Point targetSize() const override { return {128, 64}; }
};

TEST_F(ControlExportTest, WhatTheExportWritesDrawsLikeThePainter) {
    // The export paints into textures of its own, so the target and this clip rectangle have to be
    // the same afterwards as before.
    const SDL_Rect clip{5, 6, 70, 40};
    SDL_RenderSetClipRect(renderer, &clip);
    LogCapture log;
    ASSERT_TRUE(exportControlSpriteAtlases(renderer));
    EXPECT_EQ(SDL_GetRenderTarget(renderer), target);
    SDL_Rect after{};
    SDL_RenderGetClipRect(renderer, &after);
    EXPECT_TRUE(after.x == 5 && after.y == 6 && after.w == 70 && after.h == 40);
    SDL_RenderSetClipRect(renderer, nullptr);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "Control-Grafiken exportiert: 884 Bilder in 26 Atlanten, Brueckenatlas und 16 "
                               "Wasserrohr-Bilder in assets/controls");
    // Besides the two text files there may be nothing but pictures. A temporary file left by the
    // export would end in .tmp and fail here.
    for (const auto& entry : fs::directory_iterator("assets/controls")) {
        EXPECT_EQ(entry.path().extension(),
                  entry.path().filename() == "index.txt" || entry.path().filename() == "bridges.txt" ? ".txt" : ".png");
    }

    // Forgets what is in memory, so that the frames below come from the written files.
    destroyControlSpriteAtlases();
    ASSERT_TRUE(ensureControlSpriteCatalog(renderer));
    EXPECT_EQ(controlSpriteFrameCount(), 884);
    int total = 0;
    // The range from EMPTY to EJECTOR is what the export covers. Types after EJECTOR, such as the
    // logic gates, have no atlas and are left to the painter.
    for (int type = EMPTY; type <= EJECTOR; ++type) {
        const auto variants = controlSpriteVariants(static_cast<TileType>(type));
        total += static_cast<int>(variants.size());
        // A variant holds a tile, a time and a power state that produce its key. Computing the key
        // again from them guards against a picture being filed under the wrong key, which would
        // show the wrong state in the program.
        for (const auto& [key, v] : variants) {
            ASSERT_NE(findControlSpriteFrame(key), nullptr);
            ASSERT_EQ(tileSpriteKey(v.tile, 64, v.time, v.powered), key);
            clear(SENTINEL);
            // Drawn at 64, the size of the exported frames, so the copy is not scaled and the
            // pixels can be compared exactly.
            drawTile(renderer, v.tile, 0, 0, 0, 0, 64, v.time, v.powered);
            drawTileDirect(renderer, v.tile, 1, 0, 0, 0, 64, v.time, v.powered);
            ASSERT_EQ(readPixels({0, 0, 64, 64}), readPixels({64, 0, 64, 64})) << "type " << type;
        }
    }
    EXPECT_EQ(total, 884);
    // Belts do not use their frames when drawn, so each belt variant went through the cache, and
    // the other variants added nothing to it.
    EXPECT_EQ(tileSpriteCacheCount(), 330); // only the belts were painted into the cache
}

// ---------------------------------------------------------------------------------------------------------------
// Staged files

class StagedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A directory per process, so that parallel runs do not delete each other's files. It is
        // removed first in case an earlier run was killed before its TearDown.
        dir = fs::temp_directory_path() / ("qv_staged_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary file of `target` written to /dev/full: every write meets a full disk.
    void fillUp(const fs::path& target) { fs::create_symlink("/dev/full", target.string() + ".tmp"); }
    fs::path dir;
};

TEST_F(StagedFileTest, AppearsUnderItsNameOnlyOnceCommitted) {
    const fs::path target = dir / "index.txt";
    StagedFile file(target);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("QUORVANTA_CONTROL_SPRITES 1\n"));
    // Until the commit the text is under the temporary name alone, so a reader cannot meet a
    // half-written file under the real one.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::exists(file.temporary()));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readText(target), "QUORVANTA_CONTROL_SPRITES 1\n");
    EXPECT_FALSE(fs::exists(file.temporary()));

    // Abandoned: the temporary file goes, the target stays as it was.
    {
        // The inner scope ends without a commit, and the destructor has to clean up. The target's
        // text from the first commit is what must survive.
        StagedFile again(target);
        ASSERT_TRUE(again.open());
        ASSERT_TRUE(again.write("half"));
    }
    EXPECT_EQ(readText(target), "QUORVANTA_CONTROL_SPRITES 1\n");
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

// A small file fits the write buffer, so a full disk shows only at the flush and the close; the commit fails
// there, the old file keeps its content and no temporary file is left.
TEST_F(StagedFileTest, AFullDiskAtTheCloseFailsTheCommit) {
    const fs::path target = dir / "index.txt";
    // An earlier version under the real name, to show that a failed commit does not cost the user
    // the file that was there.
    writeText(target, "old\n");
    // The link has to exist before open, because it is the opening of the temporary name that
    // leads the writes to /dev/full.
    fillUp(target);
    StagedFile file(target);
    ASSERT_TRUE(file.open());
    // The write succeeds since the text merely reaches the buffer. A caller that checked the
    // writes and ignored the commit would take this file for saved.
    EXPECT_TRUE(file.write("QUORVANTA_CONTROL_SPRITES 1\n"));
    EXPECT_FALSE(file.commit());
    // The system's reason has to get through to SDL's error text, where callers look for it. It
    // must not be lost to the cleanup that follows the failure.
    EXPECT_NE(std::string(SDL_GetError()).find("No space left on device"), std::string::npos) << SDL_GetError();
    EXPECT_EQ(readText(target), "old\n");
    // symlink_status looks at the link itself. A plain exists would follow it and answer for
    // /dev/full instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target.string() + ".tmp")));
}

TEST_F(StagedFileTest, APictureMeetingAFullDiskIsNotSaved) {
    // The small picture is 8 * 8 * 4 = 256 bytes of pixels and fits the write buffer. The large
    // one is 1048576 bytes, so the buffer has to be written out while the picture is still being
    // encoded, and the error arrives by the other path.
    for (const int side : {8, 512}) { // written at the close, and in the middle of the picture
        const fs::path target = dir / ("atlas_" + std::to_string(side) + ".png");
        fillUp(target);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        // Noise, so that the picture does not compress to nothing.
        auto* pixels = static_cast<Uint32*>(surface->pixels);
        // The product wraps in 32 bits, which is well defined for unsigned numbers. Counting
        // straight through the pixels works because a row of 4-byte pixels has no padding.
        for (int i = 0; i < side * side; ++i) pixels[i] = static_cast<Uint32>(i) * 2654435761u;
        EXPECT_FALSE(savePngFile(surface, target)) << side;
        SDL_FreeSurface(surface);
        EXPECT_FALSE(fs::exists(target)) << side;
        EXPECT_FALSE(fs::exists(fs::symlink_status(target.string() + ".tmp"))) << side;
    }
}

TEST_F(StagedFileTest, ADirectoryThatIsNotThereFailsAtTheOpen) {
    // The parent directory does not exist and is not created, so there is no place for the
    // temporary file.
    StagedFile file(dir / "missing" / "index.txt");
    EXPECT_FALSE(file.open());
    // After a failed open, write and commit have to report failure as well and not touch a missing
    // stream, so a caller may check the commit alone.
    EXPECT_FALSE(file.write("x"));
    EXPECT_FALSE(file.commit());
}

} // namespace
