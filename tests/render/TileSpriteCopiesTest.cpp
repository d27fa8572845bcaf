// Machine tiles drawn from the kept copies in the target's pixel format against the painted appearances copied
// by SDL itself: every kind of tile of the dense reference factory at every zoom, inside the target, over its
// edges and cut by a clip rectangle, into target textures of the usual formats and into a window's own surface.

#include "RenderFixture.h"

#include "../../bench/ReferenceMaps.h"

#include "main/AppState.h"
#include "render/SpriteAtlas.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class TileSpriteCopiesTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {150, 110}; }

    // One tile of each kind and direction the dense factory holds, with the state it has after some ticks.
    static const std::vector<Tile>& sampleTiles() {
        static const std::vector<Tile> tiles = [] {
            Game game = ReferenceMaps::denseFactory();
            for (int tick = 0; tick < 120; ++tick) game.update(1.0f / 60.0f, false);
            std::vector<Tile> found;
            std::set<std::pair<int, int>> seen;
            for (int y = 0; y < GRID_H; ++y) {
                for (int x = 0; x < GRID_W; ++x) {
                    const Tile& tile = game.at(x, y);
                    if (seen.insert({static_cast<int>(tile.type), static_cast<int>(tile.dir)}).second) {
                        found.push_back(tile);
                    }
                }
            }
            return found;
        }();
        return tiles;
    }

    // Stripes of colours and alphas under the tiles, so that a copy that blends anywhere shows.
    void paintBackground(SDL_Renderer* r, int w, int h) {
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        for (int y = 0; y < h; y += 4) {
            const SDL_Rect row{0, y, w, 4};
            SDL_SetRenderDrawColor(r, static_cast<Uint8>(y * 5), static_cast<Uint8>(200 - y), 90,
                                   static_cast<Uint8>(100 + y));
            SDL_RenderFillRect(r, &row);
        }
    }

    std::vector<Rgba> readFrom(SDL_Renderer* r, int w, int h) {
        std::vector<Rgba> pixels(static_cast<std::size_t>(w) * h);
        if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
            ADD_FAILURE() << "SDL_RenderReadPixels: " << SDL_GetError();
        }
        return pixels;
    }

    // Every sample tile at every zoom and place, drawn plain and from the kept copies: the same pixels.
    void compareAll(SDL_Renderer* r, int w, int h) {
        const SDL_Rect clip{17, 11, w - 40, h - 30};
        for (const int size : AppState::ZOOM_PIXELS) {
            // Wholly inside, over the left and top edges, over the right and bottom edges.
            const SDL_Point places[] = {{30, 20}, {-size / 3, -size / 2}, {w - size / 2, h - size / 3}};
            for (const Tile& tile : sampleTiles()) {
                for (const SDL_Point at : places) {
                    for (const bool clipped : {false, true}) {
                        SCOPED_TRACE("type " + std::to_string(static_cast<int>(tile.type)) + " size " +
                                     std::to_string(size) + " at " + std::to_string(at.x) + ", " +
                                     std::to_string(at.y) + (clipped ? " clipped" : ""));
                        std::vector<Rgba> drawn[2];
                        for (const bool plain : {true, false}) {
                            paintBackground(r, w, h);
                            SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);
                            // Cell (2, 1) with the camera placing it at `at`.
                            drawTile(r, tile, 2, 1, 2 * size - at.x, size - at.y, size, 1.25f, true, plain);
                            SDL_RenderSetClipRect(r, nullptr);
                            drawn[plain ? 0 : 1] = readFrom(r, w, h);
                        }
                        ASSERT_TRUE(drawn[1] == drawn[0]);
                    }
                }
            }
        }
    }
};

TEST_F(TileSpriteCopiesTest, TargetTexturesOfEveryUsualFormatGetThePlainPixels) {
    ASSERT_GT(sampleTiles().size(), 20u);
    destroyTileSpriteCache();
    // The tests' and benchmark's target, the painted appearances' own format and the usual window surfaces.
    for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_ARGB8888,
                                SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        destroyTileSpriteCache();
        SDL_Texture* drawn = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
        ASSERT_NE(drawn, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_SetRenderTarget(renderer, drawn), 0) << SDL_GetError();
        compareAll(renderer, width, height);
        // Every format but the painted one copies from kept copies in it.
        EXPECT_EQ(convertedTileSpriteCount() > 0, format != SDL_PIXELFORMAT_RGBA8888);
        SDL_SetRenderTarget(renderer, target);
        SDL_DestroyTexture(drawn);
    }
    destroyTileSpriteCache();
}

TEST_F(TileSpriteCopiesTest, AWindowsOwnSurfaceGetsThePlainPixels) {
    SDL_Window* window = SDL_CreateWindow("tiles", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* windowRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(windowRenderer, nullptr) << SDL_GetError();
    destroyTileSpriteCache();
    compareAll(windowRenderer, width, height);
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(convertedTileSpriteCount() > 0, surface->format->format != SDL_PIXELFORMAT_RGBA8888);
    destroyTileSpriteCache();
    SDL_DestroyRenderer(windowRenderer);
    SDL_DestroyWindow(window);
}

} // namespace
