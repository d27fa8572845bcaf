// Whole map frames of the dense reference factory drawn the plain way (every wire and arm drawn whole) and the fast
// way (what lies off the view culled) must be the same pixels, at the widest, the default and the closest zoom.

#include "DenseScene.h"
#include "RenderFixture.h"

#include "../../bench/ReferenceMaps.h"

#include "render/ArmSprites.h"
#include "render/CargoPictures.h"
#include "render/Minimap.h"
#include "render/WaterPipes.h"
#include "ui/FrameDrawing.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int VIEW_W = 1600; // a 1920 x 1080 window less the side panel
constexpr int VIEW_H = 1080;

class FramePixelsTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {VIEW_W, VIEW_H}; }

    // Built once: the factory after 10 simulated seconds, so that cargo stands between cells, in arms and on decks.
    static DenseScene& scene(SDL_Renderer* renderer) {
        static DenseScene shared = makeDenseScene(renderer, 600);
        return shared;
    }

    std::vector<Rgba> frame(const DenseScene& s, int tileSize, int cameraX, int cameraY, MapLayerScratch& scratch) {
        const MapLayerInputs in = denseSceneInputs(s, tileSize, cameraX, cameraY, VIEW_W, VIEW_H, 1.25f, Tool::SELECT);
        clear({0, 0, 0, 255});
        drawMapLayers(renderer, in, scratch);
        SDL_RenderSetClipRect(renderer, nullptr);
        return readPixels();
    }

    static std::size_t differingPixels(const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] == b[i] ? 0 : 1;
        return count + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    }
};

TEST_F(FramePixelsTest, FastFrameMatchesThePlainFrameAtThreeZooms) {
    DenseScene& s = scene(renderer);
    for (const SDL_Texture* picture : s.cargo) ASSERT_NE(picture, nullptr) << "cargo pictures under " QV_ASSET_DIR;
    ASSERT_TRUE(s.armsLoaded) << "arm pictures under " QV_ASSET_DIR;
    MapLayerScratch fast;
    struct View {
        int tileSize;
        int cameraX;
        int cameraY;
    };
    // Centred on the map, at zoom 64 also past the bottom-right corner, at zoom 32 at the top-left one; the fast
    // scratch is kept from one view to the next as the program keeps its own.
    for (const View v : {View{24, (GRID_W * 24 - VIEW_W) / 2, (GRID_H * 24 - VIEW_H) / 2},
                         View{32, (GRID_W * 32 - VIEW_W) / 2, (GRID_H * 32 - VIEW_H) / 2},
                         View{64, (GRID_W * 64 - VIEW_W) / 2, (GRID_H * 64 - VIEW_H) / 2},
                         View{64, GRID_W * 64 - VIEW_W + 40, GRID_H * 64 - VIEW_H + 40}, View{32, 0, 0}}) {
        SCOPED_TRACE("tile size " + std::to_string(v.tileSize) + ", camera " + std::to_string(v.cameraX) + ", " +
                     std::to_string(v.cameraY));
        MapLayerScratch plain;
        plain.plain = true;
        const std::vector<Rgba> reference = frame(s, v.tileSize, v.cameraX, v.cameraY, plain);
        EXPECT_EQ(differingPixels(reference, frame(s, v.tileSize, v.cameraX, v.cameraY, fast)), 0u);
    }
}

// The minimap as it was drawn before neighbouring dots of one colour were merged: one 2 x 2 rectangle per cell.
void drawMinimapCellByCell(SDL_Renderer* r, const Game& game, SDL_Rect minimap, int cameraX, int cameraY, int size,
                           int viewportW, int viewportH) {
    constexpr int BORDER = 4;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 15, 19, 24, 220);
    SDL_RenderFillRect(r, &minimap);
    SDL_SetRenderDrawColor(r, 125, 143, 151, 235);
    SDL_RenderDrawRect(r, &minimap);
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            const Tile& tile = game.at(x, y);
            if (tile.type == EMPTY && tile.bridgePart < 0) continue;
            const SDL_Color c = game.controlWarnings(x, y) != 0 ? SDL_Color{225, 74, 69, 255} : minimapColor(tile.type);
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
            const SDL_Rect dot{minimap.x + BORDER + 2 * x, minimap.y + BORDER + 2 * y, 2, 2};
            SDL_RenderFillRect(r, &dot);
        }
    }
    const SDL_Rect view{minimap.x + BORDER + cameraX * 2 * GRID_W / (size * GRID_W),
                        minimap.y + BORDER + cameraY * 2 * GRID_H / (size * GRID_H),
                        std::max(2, viewportW * 2 * GRID_W / (size * GRID_W)),
                        std::max(2, viewportH * 2 * GRID_H / (size * GRID_H))};
    SDL_SetRenderDrawColor(r, 99, 222, 226, 255);
    SDL_RenderDrawRect(r, &view);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
}

TEST_F(FramePixelsTest, MinimapOfTheDenseFactoryMatchesTheCellByCellDrawing) {
    DenseScene& s = scene(renderer);
    const SDL_Rect minimap = minimapRect(VIEW_W, VIEW_H);
    for (const int size : {24, 32, 64}) {
        const int cameraX = (GRID_W * size - VIEW_W) / 2;
        const int cameraY = (GRID_H * size - VIEW_H) / 2;
        clear({40, 44, 46, 255});
        drawMinimapCellByCell(renderer, s.game, minimap, cameraX, cameraY, size, VIEW_W, VIEW_H);
        const std::vector<Rgba> reference = readPixels(minimap);
        clear({40, 44, 46, 255});
        drawMinimap(renderer, s.game, minimap, cameraX, cameraY, size, VIEW_W, VIEW_H);
        EXPECT_EQ(differingPixels(reference, readPixels(minimap)), 0u) << "tile size " << size;
    }
}

} // namespace
