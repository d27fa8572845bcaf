// A real window under X11: the visible tiles of a fresh start map painted with the tile painters at the
// default zoom, read back from the window's renderer and saved as PNG pictures for looking at.

#include "game/Game.h"
#include "render/Coordinates.h"
#include "render/TilePainter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Paints the map part of a frame into a real SDL window and compares single pixels with the
// colours expected for floor, source, sink and panel area. The fixture opens window and renderer,
// sets up the map view and owns a fresh game; paintFrame draws with the view's current camera,
// readWindow fetches the result, and savePng keeps it as a picture. The camera has to be set
// before painting, and the pixels read after it. Comparisons leave out alpha, which the window
// does not define usefully.
struct Pixel {
    // The order in memory matches SDL_PIXELFORMAT_RGBA32, so a vector of these can be handed to
    // SDL directly.
    Uint8 r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Pixel& p) {
        return os << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ")";
    }
};

// The map view takes the left 704 of these 1024 columns, and the panel the other 320; the expected
// positions below depend on that.
constexpr int WINDOW_W = 1024;
constexpr int WINDOW_H = 768;

class StartMapScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs DISPLAY (run under xvfb-run)";
        // SDL reads this variable when the video subsystem starts, so it must be set before the
        // next line.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("Quorvanta", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WINDOW_W, WINDOW_H,
                                  SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        // Flags of 0 accept whatever renderer SDL can offer, so the test also runs without an
        // accelerated one.
        if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer, &info) == 0) RecordProperty("renderer", info.name);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        setViewportForWindow(view, WINDOW_W, WINDOW_H);
    }

    void TearDown() override {
        // Also runs after a skipped or half-finished SetUp, hence the checks; the renderer goes
        // before the window it belongs to.
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The floor and machine layers of a frame: clear, clip to the map view, every visible tile.
    void paintFrame(float animationTime) {
        SDL_SetRenderDrawColor(renderer, 14, 15, 18, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect mapClip = view.viewport();
        // Keeps tiles that reach past the view out of the panel area, which therefore stays in the
        // clear colour.
        SDL_RenderSetClipRect(renderer, &mapClip);
        const TileSpan span = visibleTiles(view);
        const int s = view.tileSize();
        for (int y = span.firstY; y < span.endY; ++y) {
            for (int x = span.firstX; x < span.endX; ++x) {
                const Tile& tile = game.at(x, y);
                const bool powered = tile.type != EMPTY && tile.electricConnected;
                drawTileDirect(renderer, tile, x, y, view.cameraX, view.cameraY, s,
                               tileAnimationTime(tile, animationTime), powered);
            }
        }
        SDL_RenderSetClipRect(renderer, nullptr);
    }

    std::vector<Pixel> readWindow() {
        std::vector<Pixel> pixels(static_cast<std::size_t>(WINDOW_W) * WINDOW_H);
        const SDL_Rect all{0, 0, WINDOW_W, WINDOW_H};
        // Read without presenting first, since the back buffer's content is undefined after a
        // present. The pitch is 1024 * 4 = 4096 bytes per row.
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_RGBA32, pixels.data(), WINDOW_W * 4), 0)
            << SDL_GetError();
        return pixels;
    }

    static Pixel at(const std::vector<Pixel>& pixels, int x, int y) {
        // Rows lie one after another: (16, 16) is index 16 * 1024 + 16 = 16400.
        Pixel p = pixels[static_cast<std::size_t>(y * WINDOW_W + x)];
        p.a = 0; // the window's alpha channel is not part of the picture
        return p;
    }

    static void savePng(std::vector<Pixel>& pixels, const std::string& name) {
        std::filesystem::create_directories(QV_ARTEFACT_DIR);
        // Changes the caller's pixels so that the picture is opaque; at() clears alpha again, so
        // later comparisons still hold.
        for (Pixel& p : pixels) p.a = 255;
        // The surface only borrows the vector's memory, so the vector must outlive it, and freeing
        // the surface leaves the pixels alone.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), WINDOW_W, WINDOW_H, 32, WINDOW_W * 4,
                                                                  SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        const std::string path = std::string(QV_ARTEFACT_DIR) + "/" + name;
        EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
        EXPECT_TRUE(std::filesystem::exists(path));
    }

    Game game;
    MapView view;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

} // namespace

TEST_F(StartMapScreenshot, SourceAtTheStartViewAndSinkAtTheRightEdge) {
    ASSERT_EQ(game.at(SRC_X, SRC_Y).type, SOURCE);
    ASSERT_EQ(game.at(SNK_X, SNK_Y).type, SINK);
    const Pixel lampOn{70, 220, 95, 0}, lampOff{220, 65, 65, 0};

    // The start view: camera (0, 0), 32 pixels per tile; the source's cell starts at (96, 288).
    paintFrame(0.0f);
    std::vector<Pixel> start = readWindow();
    const int sx = SRC_X * TILE, sy = SRC_Y * TILE;
    EXPECT_EQ(at(start, 16, 16), (Pixel{32, 34, 40, 0})) << "empty floor";
    EXPECT_EQ(at(start, 0, 0), (Pixel{18, 19, 23, 0})) << "floor outline";
    EXPECT_EQ(at(start, sx + 13, sy + 17), (Pixel{218, 181, 91, 0})) << "source crate";
    EXPECT_EQ(at(start, sx + 26, sy + 15), (Pixel{241, 222, 145, 0})) << "source output marker facing east";
    // The lamp colour follows the game's state, so either state of the source passes as long as
    // the picture agrees.
    EXPECT_EQ(at(start, sx + 25, sy + 5), game.at(SRC_X, SRC_Y).sourceActive ? lampOn : lampOff) << "source lamp";
    EXPECT_EQ(at(start, sx + 1, sy + 16), (Pixel{56, 102, 196, 0})) << "source background";
    EXPECT_EQ(at(start, 800, 100), (Pixel{14, 15, 18, 0})) << "the side panel's area is not map";
    savePng(start, "start-map.png");

    // Centred on the sink the camera clamps at the map's right end: 2560 - 704 = 1856.
    centerCameraOn(view, SNK_X, SNK_Y);
    ASSERT_EQ(view.cameraX, 1856);
    ASSERT_EQ(view.cameraY, 0);
    paintFrame(0.0f);
    std::vector<Pixel> right = readWindow();
    // Map position minus camera gives the window position: column 76 is 76 * 32 - 1856 = 576.
    const int kx = SNK_X * TILE - view.cameraX, ky = SNK_Y * TILE - view.cameraY;
    EXPECT_EQ(kx, 576);
    EXPECT_EQ(at(right, kx + 6, ky + 5), (Pixel{248, 190, 76, 0})) << "sink lid";
    EXPECT_EQ(at(right, kx + 15, ky + 14), (Pixel{231, 170, 55, 0})) << "sink funnel";
    EXPECT_EQ(at(right, kx + 25, ky + 5), game.at(SNK_X, SNK_Y).sinkActive ? lampOn : lampOff) << "sink lamp";
    // Window column 703 is map pixel 703 + 1856 = 2559, the last of the 80 * 32 = 2560; the floor
    // begins one pixel further left.
    EXPECT_EQ(at(right, 703, 16), (Pixel{18, 19, 23, 0})) << "outline of the last map column";
    EXPECT_EQ(at(right, 702, 16), (Pixel{32, 34, 40, 0})) << "floor of the last map column";
    EXPECT_EQ(at(right, 704, 16), (Pixel{14, 15, 18, 0})) << "first panel column";
    savePng(right, "start-map-sink.png");
}
