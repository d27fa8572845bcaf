// Water pipes: which pipes water reaches and which flow towards a molder, the side masks the frame hands to
// the painter, the generated pipe picture, flanges and glint, the picture cache across renderers, and the
// molder's water gauge in the frame.

#include "PainterFixture.h"

#include "game/Game.h"
#include "render/WaterPipes.h"
#include "ui/FrameDrawing.h"

#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr Rgba GLINT{174, 229, 255, 255};

// A map with nothing on the ground but what a test lays.
class WaterMap : public ::testing::Test {
protected:
    void SetUp() override {
        for (Tile& t : game.tiles) t = Tile{};
    }
    void lay(int x, int y, TileType type) { game.at(x, y).type = type; }
    // Lays a row of tiles from (x, y) eastwards, one letter each: S source, P pipe, M molder, B belt, '.' empty.
    void row(int x, int y, const char* cells) {
        for (; *cells != '\0'; ++cells, ++x) {
            switch (*cells) {
            case 'S':
                lay(x, y, WATER_SOURCE);
                break;
            case 'P':
                lay(x, y, WATER_PIPE);
                break;
            case 'M':
                lay(x, y, INJECTION_MOLDER);
                break;
            case 'B':
                lay(x, y, BELT);
                break;
            default:
                break;
            }
        }
    }
    static int at(int x, int y) { return y * GRID_W + x; }

    Game game;
};

TEST_F(WaterMap, SourceThroughTwoPipesIntoAMolder) {
    row(10, 10, "SPPM");
    const WaterFlowView view = waterFlowView(game);
    EXPECT_EQ(view.distance[at(11, 10)], 0);
    EXPECT_EQ(view.distance[at(12, 10)], 1);
    EXPECT_EQ(view.flowing[at(11, 10)], 1);
    EXPECT_EQ(view.flowing[at(12, 10)], 1);
    EXPECT_EQ(view.connected[at(13, 10)], 1);
    EXPECT_EQ(view.distance[at(10, 10)], -1); // sources and molders have no distance
    EXPECT_EQ(view.flowing[at(13, 10)], 0);

    const WaterPipeSides first = waterPipeSides(game, view, 11, 10);
    EXPECT_EQ(first.mask, PIPE_E | PIPE_W);
    EXPECT_EQ(first.incoming, PIPE_W); // the source, at distance 0
    EXPECT_EQ(first.outgoing, PIPE_E);
    const WaterPipeSides second = waterPipeSides(game, view, 12, 10);
    EXPECT_EQ(second.incoming, PIPE_W);
    EXPECT_EQ(second.outgoing, PIPE_E); // the connected molder
}

TEST_F(WaterMap, NetworksThatFeedNoMolderStandStill) {
    row(0, 5, "PPP");    // no source anywhere near
    row(0, 8, "SPPP.M"); // reached, but the molder is one cell off the last pipe
    row(20, 8, "PPM");   // a molder beside pipes no source reaches
    const WaterFlowView view = waterFlowView(game);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(view.distance[at(x, 5)], -1) << x;
        EXPECT_EQ(view.flowing[at(x, 5)], 0) << x;
    }
    for (int x = 1; x < 4; ++x) {
        EXPECT_EQ(view.distance[at(x, 8)], x - 1) << x;
        EXPECT_EQ(view.flowing[at(x, 8)], 0) << x;
        const WaterPipeSides sides = waterPipeSides(game, view, x, 8);
        EXPECT_EQ(sides.incoming | sides.outgoing, 0u) << "no glint where nothing flows, x " << x;
    }
    EXPECT_EQ(view.connected[at(5, 8)], 0);
    EXPECT_EQ(view.connected[at(22, 8)], 0);
    // An unreached pipe's picture still shows its connections.
    EXPECT_EQ(waterPipeSides(game, view, 1, 5).mask, PIPE_E | PIPE_W);
}

TEST_F(WaterMap, TwoSourcesShareOneFieldAndTheWholeNetworkFlows) {
    // S P P P P S along row 3, a molder below the second pipe and a dead-end branch up from the fourth.
    row(0, 3, "SPPPPS");
    lay(2, 4, INJECTION_MOLDER);
    lay(4, 2, WATER_PIPE);
    lay(4, 1, WATER_PIPE);
    const WaterFlowView view = waterFlowView(game);
    const std::vector<std::pair<std::pair<int, int>, int>> distances{{{1, 3}, 0}, {{2, 3}, 1}, {{3, 3}, 1},
                                                                     {{4, 3}, 0}, {{4, 2}, 1}, {{4, 1}, 2}};
    for (const auto& [cell, want] : distances) {
        EXPECT_EQ(view.distance[at(cell.first, cell.second)], want) << cell.first << ", " << cell.second;
        EXPECT_EQ(view.flowing[at(cell.first, cell.second)], 1) << cell.first << ", " << cell.second;
    }
    EXPECT_EQ(view.connected[at(2, 4)], 1);
    // Equal distances give neither way; the branch flows out of the run.
    const WaterPipeSides middle = waterPipeSides(game, view, 3, 3);
    EXPECT_EQ(middle.incoming, PIPE_E);
    EXPECT_EQ(middle.outgoing, 0u);
    const WaterPipeSides fork = waterPipeSides(game, view, 4, 3);
    EXPECT_EQ(fork.mask, PIPE_N | PIPE_E | PIPE_W);
    EXPECT_EQ(fork.incoming, PIPE_E);
    EXPECT_EQ(fork.outgoing, PIPE_N | PIPE_W);
}

TEST_F(WaterMap, MasksCountPipesSourcesAndMoldersInsideTheMap) {
    lay(5, 5, WATER_PIPE);
    lay(5, 4, WATER_PIPE);
    lay(6, 5, WATER_SOURCE);
    lay(5, 6, INJECTION_MOLDER);
    lay(4, 5, BELT);
    lay(0, 0, WATER_PIPE);
    lay(0, 1, WATER_PIPE);
    lay(GRID_W - 1, GRID_H - 1, WATER_PIPE);
    lay(GRID_W - 2, GRID_H - 1, WATER_SOURCE);
    const WaterFlowView view = waterFlowView(game);
    const struct {
        int x, y;
        unsigned mask;
    } cases[] = {{5, 5, PIPE_N | PIPE_E | PIPE_S}, {0, 0, PIPE_S}, {GRID_W - 1, GRID_H - 1, PIPE_W}, {5, 4, PIPE_S}};
    for (const auto& c : cases) EXPECT_EQ(waterPipeSides(game, view, c.x, c.y).mask, c.mask) << c.x << ", " << c.y;
    EXPECT_EQ(view.distance[at(GRID_W - 1, GRID_H - 1)], 0); // seeded at the map's corner
}

TEST_F(WaterMap, RebuildReusesTheViewsBuffers) {
    row(10, 10, "SPPM");
    WaterFlowView view;
    rebuildWaterFlowView(game, view);
    const int* distance = view.distance.data();
    const unsigned char* flowing = view.flowing.data();
    const int* queue = view.queue.data();
    lay(12, 10, EMPTY); // the molder loses its water
    rebuildWaterFlowView(game, view);
    EXPECT_EQ(view.distance.data(), distance);
    EXPECT_EQ(view.flowing.data(), flowing);
    EXPECT_EQ(view.queue.data(), queue);
    EXPECT_EQ(view.connected[at(13, 10)], 0);
    EXPECT_EQ(view.flowing[at(11, 10)], 0);
}

// ---------------------------------------------------------------------------------------------------------------

class WaterPipePicture : public PainterFixture {
protected:
    const SDL_Rect cell{0, 0, 32, 32};

    // Copies a picture without blending, so its transparent pixels read back as (0, 0, 0, 0).
    void copyRaw(SDL_Texture* texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, texture, nullptr, &cell);
    }
};

// Column 15 of the east-west picture, top to bottom; the upper half is the lit side.
std::vector<Rgba> eastWestColumn() {
    const Rgba clear{0, 0, 0, 0};
    std::vector<Rgba> column(32, clear);
    const std::vector<std::pair<int, Rgba>> rows{
        {7, {8, 18, 27, 255}},     {8, {3, 11, 20, 255}},     {9, {58, 79, 95, 255}},     {10, {198, 224, 238, 255}},
        {11, {4, 43, 104, 255}},   {12, {16, 158, 244, 255}}, {13, {16, 158, 244, 255}},  {14, {30, 185, 250, 255}},
        {15, {30, 185, 250, 255}}, {16, {9, 117, 231, 255}},  {17, {9, 117, 231, 255}},   {18, {7, 103, 216, 255}},
        {19, {7, 103, 216, 255}},  {20, {4, 43, 104, 255}},   {21, {103, 139, 162, 255}}, {22, {58, 79, 95, 255}},
        {23, {3, 11, 20, 255}},    {24, {8, 18, 27, 255}}};
    for (const auto& [y, c] : rows) column[static_cast<std::size_t>(y)] = c;
    return column;
}

TEST_F(WaterPipePicture, GeneratedEastWestPictureColumn) {
    SDL_Texture* texture = createWaterPipeTexture(renderer, PIPE_E | PIPE_W, "");
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    copyRaw(texture);
    SDL_DestroyTexture(texture);
    const std::vector<Rgba> want = eastWestColumn();
    const std::vector<Rgba> got = readPixels({15, 0, 1, 32});
    for (int y = 0; y < 32; ++y) EXPECT_EQ(got[static_cast<std::size_t>(y)], want[static_cast<std::size_t>(y)]) << y;
}

TEST_F(WaterPipePicture, DistanceFieldShapes) {
    // A lone pipe is a disc, a bend a quarter circle of radius 10 about its corner, a straight run a line.
    const struct {
        unsigned mask;
        float x, y;
        float value;
        bool lit;
    } cases[] = {
        {0, 16.0f, 20.0f, 4.0f, false},
        {0, 10.0f, 16.0f, 6.0f, true},
        {PIPE_N | PIPE_E, 26.0f, 16.0f, 0.0f, false},     // where the arc meets the east stub
        {PIPE_N | PIPE_E, 16.0f, 16.0f, 4.142136f, true}, // outside the circle: the lit side
        {PIPE_N | PIPE_S, 12.0f, 3.0f, 4.0f, true},
        {PIPE_N | PIPE_S, 20.0f, 30.0f, 4.0f, false},
        {PIPE_E, 10.0f, 16.0f, 6.0f, false}, // past the centre the single end is rounded
    };
    for (const auto& c : cases) {
        const PipeDistance d = waterPipeDistance(c.mask, c.x, c.y);
        EXPECT_NEAR(d.value, c.value, 1e-4f) << c.mask << " at " << c.x << ", " << c.y;
        EXPECT_EQ(d.lightSide, c.lit) << c.mask << " at " << c.x << ", " << c.y;
    }
}

TEST_F(WaterPipePicture, SavedPngHoldsThePictureAndABadPathGivesNull) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quorvanta_water_pipe_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "water_pipe_10.png").string();
    SDL_Texture* texture = createWaterPipeTexture(renderer, PIPE_E | PIPE_W, path);
    ASSERT_NE(texture, nullptr);
    SDL_DestroyTexture(texture);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    const std::vector<Rgba> want = eastWestColumn();
    for (int y = 0; y < 32; ++y) {
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + 15 * 4;
        EXPECT_EQ((Rgba{p[0], p[1], p[2], p[3]}), want[static_cast<std::size_t>(y)]) << y;
    }
    SDL_FreeSurface(rgba);
    std::filesystem::remove_all(dir);

    EXPECT_EQ(createWaterPipeTexture(renderer, 10, (dir / "missing" / "x.png").string()), nullptr);
}

TEST_F(WaterPipePicture, CrossShowsOnlyNorthAndWestFlanges) {
    drawWaterPipeTile(renderer, cell, 15, 0, 0, 0.0f, -1);
    expectPixels({{"north flange outline", 5, 0, {3, 10, 18, 255}},
                  {"north flange highlight", 7, 1, {205, 225, 236, 255}},
                  {"north flange bolt shine", 8, 2, {235, 246, 251, 255}},
                  {"north flange bolt", 9, 3, {30, 57, 80, 255}},
                  {"west flange highlight", 1, 7, {205, 225, 236, 255}},
                  {"no south flange", 6, 30, SENTINEL},
                  {"no east flange", 30, 6, SENTINEL},
                  {"water core", 15, 15, {30, 185, 250, 255}}});
}

TEST_F(WaterPipePicture, StraightPipeFlangesAndGlintFromSourceOutwards) {
    const unsigned ew = PIPE_E | PIPE_W;
    drawWaterPipeTile(renderer, cell, ew, 0, 0, 0.0f, 0);
    expectPixels({{"west flange bolt shine", 2, 8, {231, 246, 251, 255}},
                  {"west flange bolt", 3, 8, {170, 199, 219, 255}},
                  {"west flange body", 4, 12, {87, 119, 144, 255}},
                  {"no north flange", 8, 1, SENTINEL},
                  {"no glint without flow", 8, 16, {9, 117, 231, 255}}},
                 "still");

    // Phase 8: coming in from the west, a quarter of the way; a pipe one step on follows half a cycle later.
    const std::vector<std::pair<float, int>> inbound{{1.0f / 6.0f, 0}, {5.0f / 6.0f, 1}};
    for (const auto& [time, distance] : inbound) {
        clear(SENTINEL);
        drawWaterPipeTile(renderer, cell, ew, PIPE_W, PIPE_E, time, distance);
        expectPixels({{"spot", 8, 16, GLINT},
                      {"spot edge", 9, 17, GLINT},
                      {"beside the spot", 11, 16, {9, 117, 231, 255}},
                      {"not yet out", 24, 16, {9, 117, 231, 255}}},
                     "inbound, distance " + std::to_string(distance));
    }
    clear(SENTINEL);
    drawWaterPipeTile(renderer, cell, ew, PIPE_W, PIPE_E, 0.5f, 0); // phase 24: halfway out to the east
    expectPixels({{"outbound spot", 24, 16, GLINT}, {"inbound gone", 8, 16, {9, 117, 231, 255}}}, "outbound");
    clear(SENTINEL);
    drawWaterPipeTile(renderer, cell, ew, PIPE_W, PIPE_E, 0.5f, 1); // phase 56: dark half of the cycle
    expectPixels({{"dark", 24, 16, {9, 117, 231, 255}}, {"dark", 8, 16, {9, 117, 231, 255}}}, "dark half");
}

TEST_F(WaterPipePicture, BendGlintFollowsTheQuarterCircle) {
    const unsigned ne = PIPE_N | PIPE_E;
    // Phase 8: just round the top of the arc; phase 16: halfway round it, at 135 degrees about (26, 6).
    drawWaterPipeTile(renderer, cell, ne, PIPE_N, PIPE_E, 1.0f / 6.0f, 0);
    expectPixels({{"arc start", 16, 7, GLINT}, {"arc start", 16, 8, GLINT}}, "phase 8");
    clear(SENTINEL);
    drawWaterPipeTile(renderer, cell, ne, PIPE_N, PIPE_E, 1.0f / 3.0f, 0);
    expectPixels({{"mid arc", 19, 13, GLINT}, {"mid arc", 20, 14, GLINT}}, "phase 16");
    EXPECT_NE(pixel(16, 7), GLINT); // the spot has left the arc's start
    clear(SENTINEL);
    drawWaterPipeTile(renderer, cell, ne, PIPE_N, PIPE_E, 1.0f / 3.0f + 2.0f / 3.0f, 0); // phase 48: dark
    const Rgba arcPicture = pixel(19, 13);
    EXPECT_NE(arcPicture, GLINT);
    EXPECT_NE(arcPicture, SENTINEL);

    // The other way round, in from the east and out to the north: phase 8 is just round the arc's east end.
    clear(SENTINEL);
    drawWaterPipeTile(renderer, cell, ne, PIPE_E, PIPE_N, 1.0f / 6.0f, 0);
    expectPixels({{"arc east end", 24, 16, GLINT}, {"arc east end", 25, 17, GLINT}}, "reversed, phase 8");
    EXPECT_NE(pixel(16, 7), GLINT);
}

TEST_F(WaterPipePicture, CacheFollowsTheRenderer) {
    drawWaterPipeTile(renderer, cell, PIPE_E | PIPE_W, 0, 0, 0.0f, 0);
    EXPECT_EQ(pixel(15, 15), (Rgba{30, 185, 250, 255}));

    SDL_Surface* surface = nullptr;
    SDL_Renderer* other = makeSoftwareRenderer(32, 32, &surface);
    ASSERT_NE(other, nullptr);
    SDL_SetRenderDrawColor(other, 1, 2, 3, 255);
    SDL_RenderClear(other);
    drawWaterPipeTile(other, {0, 0, 32, 32}, PIPE_E | PIPE_W, 0, 0, 0.0f, 0);
    SDL_RenderPresent(other);
    std::vector<Rgba> pixels(32 * 32);
    ASSERT_EQ(SDL_RenderReadPixels(other, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), 32 * 4), 0);
    EXPECT_EQ(pixels[15 * 32 + 15], (Rgba{30, 185, 250, 255}));
    destroyWaterPipeTextures(); // before the renderer they belong to goes
    SDL_DestroyRenderer(other);
    SDL_FreeSurface(surface);

    // Back on the shared renderer the pictures are made again.
    clear(SENTINEL);
    drawWaterPipeTile(renderer, cell, PIPE_E | PIPE_W, 0, 0, 0.0f, 0);
    EXPECT_EQ(pixel(15, 15), (Rgba{30, 185, 250, 255}));
}

// ---------------------------------------------------------------------------------------------------------------

// The frame's water layer and the molder's gauge, from a water view of the map.
class WaterFrame : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {256, 96}; }
    void SetUp() override {
        RenderFixture::SetUp();
        for (Tile& t : game.tiles) t = Tile{};
    }

    Game game;
    MapLayerScratch scratch;
};

TEST_F(WaterFrame, GaugeShowsWhichMoldersHaveWater) {
    // Row 0: source, pipe, pipe, molder (connected); row 2: pipe, molder (no source reaches it).
    game.at(0, 0).type = WATER_SOURCE;
    game.at(1, 0).type = WATER_PIPE;
    game.at(2, 0).type = WATER_PIPE;
    game.at(3, 0).type = INJECTION_MOLDER;
    game.at(0, 2).type = WATER_PIPE;
    game.at(1, 2).type = INJECTION_MOLDER;
    WaterFlowView view;
    rebuildWaterFlowView(game, view);

    MapLayerInputs in;
    in.game = &game;
    in.tileSize = 32;
    in.viewportW = width;
    in.viewportH = height;
    in.activeTool = Tool::SELECT;
    in.waterView = &view;
    in.animationTime = 1.0f / 6.0f;
    drawMapLayers(renderer, in, scratch);
    SDL_RenderSetClipRect(renderer, nullptr);

    // The gauge body (design 24, 4, 5, 6) in its colour for water and for none.
    EXPECT_EQ(pixel(3 * 32 + 27, 8), (Rgba{34, 112, 225, 255}));
    EXPECT_EQ(pixel(1 * 32 + 27, 2 * 32 + 8), (Rgba{115, 57, 55, 255}));
    // The pipes' pictures lie over the floor.
    EXPECT_EQ(pixel(1 * 32 + 15, 15), (Rgba{30, 185, 250, 255}));
    EXPECT_EQ(pixel(0 * 32 + 15, 2 * 32 + 15), (Rgba{30, 185, 250, 255}));
    // The first pipe's glint comes in from the source; the second, a step further on, is half a cycle behind.
    EXPECT_EQ(pixel(1 * 32 + 8, 16), GLINT);
    EXPECT_NE(pixel(2 * 32 + 8, 16), GLINT);
}

} // namespace
