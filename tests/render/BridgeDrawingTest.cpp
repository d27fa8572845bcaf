// Bridge decks: the procedural deck of each direction and part at two zooms (through the rendered-texture
// cache), how far a deck reaches above its cell, the atlas index and its frames, renderer changes, and the
// atlas export.

#include "PainterFixture.h"

#include "game/Game.h"
#include "render/BridgeDrawing.h"
#include "ui/FrameDrawing.h"

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The deck is painted in these flat colours, so a single pixel tells which part of it was drawn
// there.
constexpr Rgba SHADOW{16, 21, 27, 255};
constexpr Rgba RAIL_BED{96, 119, 131, 255};
constexpr Rgba BELT_BED{39, 47, 52, 255};
constexpr Rgba SLAT{79, 94, 99, 255};
constexpr Rgba RAIL_LEFT{231, 187, 79, 255};
constexpr Rgba RAIL_RIGHT{174, 127, 48, 255};
constexpr Rgba POST_LEFT{255, 221, 122, 255};
constexpr Rgba POST_RIGHT{234, 186, 72, 255};
constexpr Rgba STUD{157, 181, 190, 255};
constexpr Rgba PILLAR{64, 83, 96, 255};
constexpr Rgba NONE_DRAWN{1, 2, 3, 255}; // the fixture's sentinel: nothing drawn there

// Offsets may be negative, since a raised deck reaches above its cell.
struct RelativeProbe {
    const char* what;
    int dx, dy; // from the cell's top-left corner
    Rgba want;  // SENTINEL: nothing drawn there
};

// The part counts along the direction of travel: 0 climbs from the ground, 1 is the raised middle,
// 2 goes down again. The time only picks the position of the slats, at 14 steps a second.
struct DeckCase {
    const char* name;
    Dir direction;
    int part;
    int size;
    float time;
    std::vector<RelativeProbe> probes;
};

class BridgeDrawingTest : public PainterFixture {
protected:
    void expectRelative(const SDL_Rect& cell, const std::vector<RelativeProbe>& probes, const std::string& context) {
        // The whole target is read once and indexed by row, so a probe outside it would read past
        // the vector. The ASSERT below stops this helper before that happens.
        const std::vector<Rgba> all = readPixels();
        for (const RelativeProbe& p : probes) {
            const int x = cell.x + p.dx;
            const int y = cell.y + p.dy;
            ASSERT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << context << ": " << p.what;
            EXPECT_EQ(all[static_cast<std::size_t>(y * width + x)], p.want)
                << context << ": " << p.what << " at (" << p.dx << ", " << p.dy << ") of the cell";
        }
    }
};

// Every direction with its ramps and middle, at 32 and 64 pixels per tile. At 32 a design unit is one pixel;
// at 64 two. Time 0 puts the slats on the along columns 0, 1, 8, 9, ...
const std::vector<DeckCase>& deckCases() {
    // Built on the first call and shared by the tests of both painters, so both are held to the
    // same picture. The raise is 6 design units. For E the left rail lies at row 3 on the ground,
    // at 0 halfway up a ramp (16 * 6 / 32 = 3) and at -3 on top; at 64 pixels the same rows are 6,
    // 0 and -6. For N and S the raise shifts the deck along its own length, so a middle at 32
    // covers the rows -6 to 25 instead of 0 to 31.
    static const std::vector<DeckCase> cases = {
        {"E middle 32",
         E,
         1,
         32,
         0.0f,
         {{"above the shadow", 10, -5, NONE_DRAWN},
          {"shadow raised by 6", 10, -4, SHADOW},
          {"left rail", 10, -2, RAIL_LEFT},
          {"left post", 3, -2, POST_LEFT},
          {"rail bed", 10, 0, RAIL_BED},
          {"belt bed", 10, 5, BELT_BED},
          {"slat", 8, 5, SLAT},
          {"slat ends above the belt bed's edge", 8, 1, BELT_BED},
          {"right rail", 10, 20, RAIL_RIGHT},
          {"right post", 4, 20, POST_RIGHT},
          {"shadow below the rail bed", 10, 22, SHADOW},
          {"pillar", 3, 24, PILLAR},
          {"no pillar between", 10, 24, NONE_DRAWN},
          {"no stud on the middle", 3, 0, RAIL_BED}}},
        {"E first ramp 32",
         E,
         0,
         32,
         0.0f,
         {{"rail at ground at the start", 0, 3, RAIL_LEFT},
          {"shadow at the start", 0, 2, SHADOW},
          {"nothing above the start", 0, 1, NONE_DRAWN},
          {"rail raised 3 halfway", 16, 0, RAIL_LEFT},
          {"rail raised 6 at the end", 31, -3, RAIL_LEFT},
          {"shadow at the end", 31, -4, SHADOW},
          {"stud", 3, 6, STUD},
          {"no pillar on a ramp", 3, 29, SHADOW}}},
        {"E last ramp 32",
         E,
         2,
         32,
         0.0f,
         {{"rail raised 6 at the start", 0, -3, RAIL_LEFT},
          {"rail at ground at the end", 31, 3, RAIL_LEFT},
          {"nothing above the end", 31, 1, NONE_DRAWN}}},
        {"W first ramp 32 climbs toward the left",
         W,
         0,
         32,
         0.0f,
         {{"rail raised 6 at the left edge", 0, -3, RAIL_LEFT},
          {"rail at ground at the right edge", 31, 3, RAIL_LEFT},
          {"shadow at the right edge", 31, 2, SHADOW}}},
        {"N middle 32",
         N,
         1,
         32,
         0.0f,
         {{"left rail", 4, 10, RAIL_LEFT},
          {"left post", 4, -3, POST_LEFT},
          {"right rail", 26, 10, RAIL_RIGHT},
          {"right post", 26, -2, POST_RIGHT},
          {"slat", 12, 10, SLAT},
          {"belt bed", 12, 12, BELT_BED},
          {"rail bed", 6, 12, RAIL_BED},
          {"pillar", 29, -4, PILLAR},
          {"shadow", 2, 12, SHADOW},
          {"left of the shadow", 1, 12, NONE_DRAWN},
          {"above the deck", 12, -7, NONE_DRAWN},
          {"below the deck", 12, 26, NONE_DRAWN}}},
        {"S first ramp 32 at phase 1",
         S,
         0,
         32,
         0.1f,
         {{"rail at ground at the top", 4, 0, RAIL_LEFT},
          {"rail raised 6 at the bottom", 4, 25, RAIL_LEFT},
          {"slats moved one unit down", 12, 1, SLAT},
          {"slat", 12, 2, SLAT},
          {"belt bed before the slats", 12, 0, BELT_BED},
          {"stud", 6, 3, STUD}}},
        {"E middle 64",
         E,
         1,
         64,
         0.0f,
         {{"above the shadow", 20, -9, NONE_DRAWN},
          {"shadow raised by 12", 20, -8, SHADOW},
          {"left rail", 20, -3, RAIL_LEFT},
          {"left post", 7, -3, POST_LEFT},
          {"slat", 17, 10, SLAT},
          {"belt bed", 20, 10, BELT_BED},
          {"right rail", 20, 40, RAIL_RIGHT},
          {"pillar", 5, 49, PILLAR},
          {"below the pillar", 5, 50, NONE_DRAWN}}},
        {"W first ramp 64",
         W,
         0,
         64,
         0.0f,
         {{"rail raised 12 at the left edge", 1, -6, RAIL_LEFT},
          {"shadow above it", 1, -7, SHADOW},
          {"rail at ground at the right edge", 63, 6, RAIL_LEFT},
          {"stud raised 10", 7, 2, STUD}}},
        {"N last ramp 64",
         N,
         2,
         64,
         0.0f,
         {{"rail at ground at the top", 8, 0, RAIL_LEFT},
          {"nothing above the top", 8, -1, NONE_DRAWN},
          {"rail raised 12 at the bottom", 8, 51, RAIL_LEFT},
          {"right rail", 52, 30, RAIL_RIGHT}}},
        {"S middle 64",
         S,
         1,
         64,
         0.0f,
         {{"left rail", 8, 30, RAIL_LEFT},
          {"slat", 20, 4, SLAT},
          {"belt bed", 20, 8, BELT_BED},
          {"pillar", 58, -4, PILLAR},
          {"above the deck", 20, -13, NONE_DRAWN}}},
    };
    return cases;
}

TEST_F(BridgeDrawingTest, DeckOfEveryDirectionAndPartAtTwoZooms) {
    for (const DeckCase& c : deckCases()) {
        // The cases are drawn at the same place in different sizes, so a deck left over from the
        // case before would answer probes that expect nothing.
        clear(SENTINEL);
        // The distance from the target's edge leaves room for the rows above the cell, up to 14 of
        // them at 64 pixels.
        const SDL_Rect cell{64, 64, c.size, c.size};
        drawBridge(renderer, cell, c.direction, c.part, c.time);
        expectRelative(cell, c.probes, c.name);
    }
}

TEST_F(BridgeDrawingTest, DirectPainterMatchesTheCachedTexture) {
    for (const DeckCase& c : deckCases()) {
        clear(SENTINEL);
        const SDL_Rect cell{64, 64, c.size, c.size};
        // This paints straight into the target, without the texture that drawBridge keeps. The
        // probes are the same, so a difference between the two ways shows as a failure in only one
        // of these tests.
        drawBridgeDirect(renderer, cell, c.direction, c.part, c.time);
        expectRelative(cell, c.probes, std::string(c.name) + " (direct)");
    }
}

TEST_F(BridgeDrawingTest, RenderedDeckCoversItsCellAndTheRowsAboveIt) {
    // The values fit the raise in pixels, rounded up, plus 2: 6 + 2 at 32, 12 + 2 at 64, and 4.5
    // rounded to 5 plus 2 at 24.
    EXPECT_EQ(bridgeTextureTop(32), 8);
    EXPECT_EQ(bridgeTextureTop(64), 14);
    EXPECT_EQ(bridgeTextureTop(24), 7);
    for (int size : {24, 32, 64}) {
        for (Dir d : {N, E, S, W}) {
            for (int part = 0; part <= 2; ++part) {
                clear(SENTINEL);
                const SDL_Rect cell{64, 64, size, size};
                drawBridge(renderer, cell, d, part, 0.3f);
                const int top = bridgeTextureTop(size);
                // A pixel changed outside the cell and its rows above would belong to no part of
                // the rendered texture, which is exactly this large: at 32 pixels 32 wide and 40
                // high.
                EXPECT_EQ(pixelsOutside({cell.x, cell.y - top, size, size + top}), 0)
                    << "size " << size << " dir " << d << " part " << part;
            }
        }
    }
}

TEST_F(BridgeDrawingTest, SlatsMoveInTheDirectionOfTravel) {
    // E: along is x; from phase 0 to phase 1 the slat columns 0, 1 move to 1, 2.
    const SDL_Rect cell{64, 64, 32, 32};
    // Row 70 is 6 below the cell's top, inside the belt bed of a raised E deck, so only slats and
    // bed can be met there.
    drawBridge(renderer, cell, E, 1, 0.0f);
    EXPECT_EQ(pixel(64, 70), SLAT);
    EXPECT_EQ(pixel(66, 70), BELT_BED);
    // The small addition keeps the product with 14 from landing just under 1 through rounding,
    // which would still be phase 0.
    drawBridge(renderer, cell, E, 1, 1.0f / 14.0f + 0.001f);
    EXPECT_EQ(pixel(64, 70), BELT_BED);
    EXPECT_EQ(pixel(66, 70), SLAT);
    // W: the same step moves them the other way, to columns 7, 0.
    drawBridge(renderer, cell, W, 1, 1.0f / 14.0f + 0.001f);
    EXPECT_EQ(pixel(64, 70), SLAT);
    EXPECT_EQ(pixel(65, 70), BELT_BED);
    EXPECT_EQ(pixel(71, 70), SLAT);
    EXPECT_EQ(bridgePhase(0.0f), 0);
    EXPECT_EQ(bridgePhase(9.0f / 14.0f + 0.001f), 1); // eight frames, then round again
}

TEST_F(BridgeDrawingTest, DrawingANewAppearanceKeepsTargetClipAndBlendMode) {
    // A first draw renders into a texture of its own; the frame's clip must survive and the texture must not
    // be clipped by it.
    const SDL_Rect clip{0, 0, 80, 192};
    SDL_RenderSetClipRect(renderer, &clip);
    drawBridge(renderer, {70, 64, 40, 40}, E, 1, 0.5f); // 40 pixels: not drawn by any other test
    SDL_Rect after{};
    SDL_RenderGetClipRect(renderer, &after);
    EXPECT_TRUE(SDL_RenderIsClipEnabled(renderer));
    EXPECT_EQ(after.x, 0);
    EXPECT_EQ(after.w, 80);
    EXPECT_EQ(after.h, 192);
    EXPECT_EQ(SDL_GetRenderTarget(renderer), target);
    // Starts as a different mode, so a query that failed to write its result could not pass for
    // the expected one.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &blend);
    EXPECT_EQ(blend, SDL_BLENDMODE_NONE);
    EXPECT_EQ(pixel(90, 80), SENTINEL); // outside the clip

    SDL_RenderSetClipRect(renderer, nullptr);
    clear(SENTINEL);
    // The same appearance as above, now drawn whole and from the texture made under the clip. Had
    // the clip reached into that texture, columns would be missing here, and the comparison with
    // the direct painter covers the entire target.
    drawBridge(renderer, {64, 64, 40, 40}, E, 1, 0.5f);
    const std::vector<Rgba> cached = readPixels();
    clear(SENTINEL);
    drawBridgeDirect(renderer, {64, 64, 40, 40}, E, 1, 0.5f);
    EXPECT_EQ(readPixels(), cached);
}

TEST_F(BridgeDrawingTest, FrameDrawsTheDeckOfEveryBridgeCellAboveItsCell) {
    Game game;
    // The three parts lie side by side from west to east, so together they form a complete bridge:
    // up, across and down.
    for (int part = 0; part < 3; ++part) {
        Tile& t = game.at(2 + part, 3);
        t.bridgeDir = E;
        t.bridgePart = part;
    }
    MapLayerInputs in;
    in.game = &game;
    in.tileSize = 32;
    in.viewportW = width;
    in.viewportH = height;
    in.activeTool = Tool::SELECT;
    MapLayerScratch scratch;
    // The probes below use only rails and shadow, whose places do not depend on the animation
    // time.
    drawMapLayers(renderer, in, scratch);
    SDL_RenderSetClipRect(renderer, nullptr);
    // Cells at x 64, 96 and 128, y 96: the ramp starts on the ground, the middle stands 6 above its cell.
    expectPixels({{"first ramp rail on the ground", 64, 99, RAIL_LEFT},
                  {"middle shadow above its cell", 106, 92, SHADOW},
                  {"middle rail above its cell", 106, 94, RAIL_LEFT},
                  {"last ramp rail on the ground at its end", 159, 99, RAIL_LEFT}});
}

TEST_F(BridgeDrawingTest, IndexReading) {
    // The index is shared by the whole process, so frames read by an earlier draw would add to the
    // counts below.
    destroyBridgeSpriteCache();
    {
        // A record holds the tile size, direction, part, phase, file name, the frame's x, y, width
        // and height in the atlas, and the rows above the cell. Directions are written as numbers:
        // 1 is N, 2 is E and 4 is W. The record here is complete, so only the 2 in the header can
        // be the reason to refuse it.
        std::istringstream in("QUORVANTA_BRIDGE_SPRITES 2\n64 2 1 0 a.png 0 0 64 78 14\n");
        EXPECT_FALSE(readBridgeBitmapIndex(in));
        EXPECT_EQ(bridgeBitmapFrameCount(), 0);
    }
    {
        // A later record with the same key loses; a truncated last record is dropped, the rest stay.
        std::istringstream in("QUORVANTA_BRIDGE_SPRITES 1\n"
                              "64 2 1 0 a.png 0 0 64 78 14\n"
                              "64 2 1 0 b.png 64 0 64 78 14\n"
                              "64 4 2 7 a.png 704 546 64 78 14\n"
                              "64 1 0 3 a.png 10 20\n");
        EXPECT_TRUE(readBridgeBitmapIndex(in));
        // Of the four records the second repeats the key of the first and the fourth lacks its
        // last three numbers, which leaves two.
        EXPECT_EQ(bridgeBitmapFrameCount(), 2);
        const BridgeBitmapFrame* first = findBridgeBitmapFrame(64, E, 1, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->file, "a.png");
        EXPECT_EQ(first->source.x, 0);
        const BridgeBitmapFrame* last = findBridgeBitmapFrame(64, W, 2, 7);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->source.x, 704);
        EXPECT_EQ(last->source.y, 546);
        EXPECT_EQ(last->source.w, 64);
        EXPECT_EQ(last->source.h, 78);
        EXPECT_EQ(last->top, 14);
        EXPECT_EQ(findBridgeBitmapFrame(64, N, 0, 3), nullptr);
    }
    // The call empties the index as well as the textures, which the tests with their own index
    // file rely on.
    destroyBridgeSpriteCache();
    EXPECT_EQ(bridgeBitmapFrameCount(), 0);
}

// Runs the body with the current directory in a fresh temporary directory holding assets/controls/.
class BridgeAtlasTest : public BridgeDrawingTest {
protected:
    // The directory must exist before it can become the current one. It carries the process id, so
    // runs side by side do not share it, and is removed first in case an earlier run left one with
    // the same number.
    void SetUp() override {
        BridgeDrawingTest::SetUp();
        previous = fs::current_path();
        root = fs::temp_directory_path() / ("qv_bridge_atlas_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "controls");
        fs::current_path(root);
        destroyBridgeSpriteCache(); // the next draw reads this directory's index
    }
    void TearDown() override {
        // The current directory is left before it is deleted. The cache is emptied afterwards, so
        // no frame or texture from the deleted files reaches a later test, and before the base
        // class takes down its own state.
        fs::current_path(previous);
        fs::remove_all(root);
        destroyBridgeSpriteCache();
        BridgeDrawingTest::TearDown();
    }

    // An atlas frame of 64 x 78: the 14 rows above the cell in red, the cell in blue.
    static void writeAtlas(const fs::path& file) {
        // The two flat colours meet exactly at the cell's top edge, so a frame placed one row too
        // high or too low shows up as the wrong colour.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 78, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        const SDL_Rect above{0, 0, 64, 14};
        const SDL_Rect cell{0, 14, 64, 64};
        SDL_FillRect(s, &above, SDL_MapRGBA(s->format, 250, 10, 10, 255));
        SDL_FillRect(s, &cell, SDL_MapRGBA(s->format, 10, 10, 250, 255));
        ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    static void writeIndex(const std::string& file) {
        // The path is relative and so lands in the temporary directory that SetUp made current.
        // The single record covers only size 64, E, middle part, phase 0; a draw with any other
        // part or phase finds nothing in it.
        std::ofstream out("assets/controls/bridges.txt");
        out << "QUORVANTA_BRIDGE_SPRITES 1\n64 2 1 0 " << file << " 0 0 64 78 14\n";
    }

    fs::path previous;
    fs::path root;
};

TEST_F(BridgeAtlasTest, AtlasFrameWithTop14ReachesSevenPixelsAboveACellOf32) {
    writeAtlas("assets/controls/atlas.png");
    writeIndex("atlas.png");
    // A cell of 32 uses the frame made for 64 at half its size: 78 rows become 39 and the 14 above
    // the cell become 7, so the picture covers the rows 57 to 95.
    drawBridge(renderer, {64, 64, 32, 32}, E, 1, 0.0f);
    const Rgba red{250, 10, 10, 255};
    const Rgba blue{10, 10, 250, 255};
    expectPixels({{"above the frame", 70, 56, SENTINEL},
                  {"first row above the cell", 70, 57, red},
                  {"last row above the cell", 70, 63, red},
                  {"first row of the cell", 70, 64, blue},
                  {"last row of the cell", 95, 95, blue},
                  {"below", 70, 96, SENTINEL}});
    // Nothing here loads the index by hand; the draw itself has read it.
    EXPECT_EQ(bridgeBitmapFrameCount(), 1);
    // Appearances the index does not hold come from the rendered texture.
    clear(SENTINEL);
    // 0.2 * 14 is 2.8, so this is phase 2. The probed pixel lies 10 right of and 4 above the
    // cell's corner, where the rendered deck has its shadow and the atlas frame would be red.
    drawBridge(renderer, {64, 64, 32, 32}, E, 1, 0.2f);
    EXPECT_EQ(pixel(74, 60), SHADOW);
}

TEST_F(BridgeAtlasTest, MissingAtlasFallsBackAndIsTriedAgain) {
    writeIndex("late.png");
    drawBridge(renderer, {64, 64, 32, 32}, E, 1, 0.0f);
    EXPECT_EQ(pixel(74, 60), SHADOW); // the rendered deck
    // The index entry stays valid although its file cannot be opened, so the missing atlas is
    // reported as null and the draw falls back.
    EXPECT_EQ(bridgeBitmapAtlas(renderer, "late.png"), nullptr);
    writeAtlas("assets/controls/late.png");
    clear(SENTINEL);
    // The same pixel now reads red instead of shadow. A failed load may therefore not be
    // remembered, or the atlas would stay unused until the cache is emptied.
    drawBridge(renderer, {64, 64, 32, 32}, E, 1, 0.0f);
    EXPECT_EQ(pixel(74, 60), (Rgba{250, 10, 10, 255}));
    EXPECT_NE(bridgeBitmapAtlas(renderer, "late.png"), nullptr);
}

TEST_F(BridgeAtlasTest, WrongHeaderIgnoresTheWholeIndex) {
    // The atlas exists and fits the record, so only the header's number can keep it from being
    // drawn.
    writeAtlas("assets/controls/atlas.png");
    {
        std::ofstream out("assets/controls/bridges.txt");
        out << "QUORVANTA_BRIDGE_SPRITES 2\n64 2 1 0 atlas.png 0 0 64 78 14\n";
    }
    EXPECT_FALSE(loadBridgeBitmapIndex());
    // Drawing after the refused index must not bring its frames in either, so the count is checked
    // only after this call.
    drawBridge(renderer, {64, 64, 32, 32}, E, 1, 0.0f);
    EXPECT_EQ(bridgeBitmapFrameCount(), 0);
    EXPECT_EQ(pixel(74, 60), SHADOW);
}

TEST_F(BridgeDrawingTest, RendererChangeDropsTheOldTextures) {
    drawBridge(renderer, {64, 64, 32, 32}, N, 1, 0.0f);
    // Textures that earlier tests made for the shared renderer may still be cached, so only a
    // lower bound is certain here.
    EXPECT_GE(bridgeSpriteCacheCount(), 1);

    SDL_Surface* surface = nullptr;
    // SDL textures belong to the renderer that created them, so a second renderer cannot use what
    // the first one has cached.
    SDL_Renderer* other = makeSoftwareRenderer(64, 64, &surface);
    ASSERT_NE(other, nullptr);
    SDL_SetRenderDrawColor(other, 1, 2, 3, 255);
    SDL_RenderClear(other);
    drawBridge(other, {16, 16, 32, 32}, N, 1, 0.0f);
    EXPECT_EQ(bridgeSpriteCacheCount(), 1); // only the new renderer's texture
    // A texture of the old renderer would draw nothing here.
    SDL_LockSurface(surface);
    // The address is row times pitch plus 4 bytes a pixel. The pixel is 4 right of and 10 below
    // the corner of the cell at (16, 16), which is the left rail in the table's N middle case.
    const auto* px = static_cast<const Uint8*>(surface->pixels) + (16 + 10) * surface->pitch + (16 + 4) * 4;
    const Rgba seen{px[0], px[1], px[2], px[3]};
    SDL_UnlockSurface(surface);
    EXPECT_EQ(seen, RAIL_LEFT);
    // The cached texture belongs to this renderer, so the cache is emptied while the renderer
    // still exists.
    destroyBridgeSpriteCache();
    EXPECT_EQ(bridgeSpriteCacheCount(), 0);
    SDL_DestroyRenderer(other);
    SDL_FreeSurface(surface);

    // Back on the shared renderer everything is made afresh.
    clear(SENTINEL);
    drawBridge(renderer, {64, 64, 32, 32}, N, 1, 0.0f);
    EXPECT_EQ(pixel(68, 74), RAIL_LEFT);
}

TEST_F(BridgeDrawingTest, ExportWritesIndexAndAtlas) {
    const fs::path dir = fs::temp_directory_path() / ("qv_bridge_export_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The export draws into a target of its own. An uneven clip makes it visible if target and
    // clip are not put back afterwards.
    const SDL_Rect clip{5, 6, 70, 80};
    SDL_RenderSetClipRect(renderer, &clip);
    ASSERT_TRUE(exportBridgeBitmaps(renderer, dir));
    EXPECT_EQ(SDL_GetRenderTarget(renderer), target);
    SDL_Rect after{};
    SDL_RenderGetClipRect(renderer, &after);
    EXPECT_EQ(after.x, 5);
    EXPECT_EQ(after.h, 80);
    SDL_RenderSetClipRect(renderer, nullptr);

    std::ifstream in(dir / "bridges.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One header line and 4 directions * 3 parts * 8 phases = 96 records.
    ASSERT_EQ(lines.size(), 97u);
    EXPECT_EQ(lines[0], "QUORVANTA_BRIDGE_SPRITES 1");
    EXPECT_EQ(lines[1], "64 1 0 0 bridge_64.png 0 0 64 78 14");
    // The phase runs fastest, then the part, then the direction, with 12 frames to a row. N, part
    // 1, phase 4 is frame 1 * 8 + 4 = 12, the first of the second row, at y 78.
    EXPECT_EQ(lines[13], "64 1 1 4 bridge_64.png 0 78 64 78 14");
    // The last frame is number 95: column 11 and row 7, so x is 11 * 64 = 704 and y is 7 * 78 =
    // 546.
    EXPECT_EQ(lines[96], "64 4 2 7 bridge_64.png 704 546 64 78 14");

    // The index reads back in full.
    destroyBridgeSpriteCache();
    {
        // What the exporter writes must be what the reader accepts; a shared mistake in the format
        // aside, a count of 96 also shows that no two records have the same key.
        std::ifstream again(dir / "bridges.txt");
        EXPECT_TRUE(readBridgeBitmapIndex(again));
    }
    EXPECT_EQ(bridgeBitmapFrameCount(), 96);
    destroyBridgeSpriteCache();

    SDL_Surface* loaded = IMG_Load((dir / "bridge_64.png").string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader picks the pixel format, so the surface is converted to a known byte order before
    // the lambda below reads single bytes.
    SDL_Surface* atlas = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(atlas, nullptr);
    // 12 frames of 64 across and 8 rows of 78 down.
    EXPECT_EQ(atlas->w, 768);
    EXPECT_EQ(atlas->h, 624);
    const auto at = [atlas](int x, int y) {
        const auto* p = static_cast<const Uint8*>(atlas->pixels) + y * atlas->pitch + x * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    // Frame 0, N first ramp: the left rail starts 12 pixels above the cell at its top (the travel end) and
    // lies on the ground at its bottom.
    EXPECT_EQ(at(8, 1).a, 0);
    EXPECT_EQ(at(8, 2), RAIL_LEFT);
    EXPECT_EQ(at(8, 77), RAIL_LEFT);
    // Frame 95, W last ramp at (704, 546): it falls toward the left, so its left edge lies on the ground and
    // its right edge is raised by 12.
    EXPECT_EQ(at(704 + 1, 546 + 14 + 6), RAIL_LEFT);
    EXPECT_EQ(at(704 + 63, 546 + 14 - 6), RAIL_LEFT);
    EXPECT_EQ(at(704 + 63, 546 + 14 - 8), SHADOW);
    EXPECT_EQ(at(704 + 63, 546 + 14 - 9).a, 0);
    SDL_FreeSurface(atlas);
    fs::remove_all(dir);
}

TEST_F(BridgeDrawingTest, ExportIntoAMissingDirectoryFails) {
    // The exporter does not create directories, so it reports failure, and even then the render
    // target must be the one it found.
    EXPECT_FALSE(exportBridgeBitmaps(renderer, fs::temp_directory_path() / "qv_no_such_dir" / "deeper"));
    EXPECT_EQ(SDL_GetRenderTarget(renderer), target);
}

} // namespace
