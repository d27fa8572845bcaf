// Whole map frames of the dense reference factory drawn the plain way (every wire drawn whole) and the fast way
// (what lies off the view culled) must be the same pixels, at the widest, the default and the closest zoom.

#include "RenderFixture.h"

#include "../../bench/ReferenceMaps.cpp" // the one unit of these tests that compiles the generator

#include "render/CargoPictures.h"
#include "render/WaterPipes.h"
#include "ui/FrameDrawing.h"

#include <SDL_image.h>

#include <array>
#include <string>

namespace {

constexpr int VIEW_W = 1600; // a 1920 x 1080 window less the side panel
constexpr int VIEW_H = 1080;

struct DenseScene {
    Game game;
    std::array<SDL_Texture*, CARGO_COUNT> cargo{};
    WaterFlowView water;
};

class FramePixelsTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {VIEW_W, VIEW_H}; }

    // Built once: the factory after 10 simulated seconds, so that cargo stands between cells, in arms and on decks.
    static DenseScene& scene(SDL_Renderer* renderer) {
        static DenseScene shared = [renderer] {
            DenseScene s;
            s.game = ReferenceMaps::denseFactory();
            for (int i = 0; i < 600; ++i) s.game.update(1.0f / 60.0f, false);
            for (int i = 0; i < CARGO_COUNT; ++i) {
                const std::string path = std::string(QV_ASSET_DIR "/") + CARGO_FILES[i];
                s.cargo[static_cast<std::size_t>(i)] = IMG_LoadTexture(renderer, path.c_str());
            }
            rebuildWaterFlowView(s.game, s.water);
            return s;
        }();
        return shared;
    }

    std::vector<Rgba> frame(const DenseScene& s, int tileSize, int cameraX, int cameraY, MapLayerScratch& scratch) {
        MapLayerInputs in;
        in.game = &s.game;
        in.tileSize = tileSize;
        in.cameraX = cameraX;
        in.cameraY = cameraY;
        in.viewportW = VIEW_W;
        in.viewportH = VIEW_H;
        in.animationTime = 1.25f;
        in.activeTool = Tool::SELECT;
        in.cargoTextures = &s.cargo;
        in.waterView = &s.water;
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

} // namespace
