// Whole frames of the dense reference factory with the kept scaled pictures and the wire canvas against the plain
// way, at the zooms FramePixelsTest leaves out (where arm parts take odd sizes) and with the pointer's tool
// showing the pole areas; and the program's whole frame, which leaves the clearing to the map layers, drawn over
// two different old contents of the target: the same pixels.

#include "DenseScene.h"
#include "RenderFixture.h"

#include "../../bench/ReferenceMaps.h"

#include "main/AppState.h"
#include "main/MainLoop.h"
#include "render/ArmSprites.h"
#include "render/CargoPictures.h"
#include "render/WaterPipes.h"
#include "ui/FrameDrawing.h"

#include <SDL_image.h>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int VIEW_W = 1280;
constexpr int VIEW_H = 720;

class FrameCachesTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {VIEW_W, VIEW_H}; }

    static DenseScene& scene(SDL_Renderer* renderer) {
        static DenseScene shared = makeDenseScene(renderer, 420);
        return shared;
    }

    std::vector<Rgba> layers(const DenseScene& s, int tileSize, int cameraX, int cameraY, Tool tool,
                             MapLayerScratch& scratch) {
        const MapLayerInputs in = denseSceneInputs(s, tileSize, cameraX, cameraY, VIEW_W, VIEW_H, 3.5f, tool);
        clear({0, 0, 0, 255});
        drawMapLayers(renderer, in, scratch);
        SDL_RenderSetClipRect(renderer, nullptr);
        return readPixels();
    }
};

TEST_F(FrameCachesTest, OtherZoomsMatchThePlainFrame) {
    DenseScene& s = scene(renderer);
    for (const SDL_Texture* picture : s.cargo) ASSERT_NE(picture, nullptr) << "cargo pictures under " QV_ASSET_DIR;
    ASSERT_TRUE(s.armsLoaded);
    MapLayerScratch fast;
    for (const int size : AppState::ZOOM_PIXELS) {
        for (const Tool tool : {Tool::SELECT, Tool::POWER_POLE}) {
            // Centred, and past the bottom-right corner so that wires and arms cross the view's edges.
            for (const bool corner : {false, true}) {
                const int cameraX = corner ? GRID_W * size - VIEW_W + 37 : (GRID_W * size - VIEW_W) / 2;
                const int cameraY = corner ? GRID_H * size - VIEW_H + 29 : (GRID_H * size - VIEW_H) / 2;
                SCOPED_TRACE("tile size " + std::to_string(size) + (corner ? ", corner" : ", centre") +
                             (tool == Tool::POWER_POLE ? ", pole tool" : ""));
                MapLayerScratch plain;
                plain.plain = true;
                const std::vector<Rgba> reference = layers(s, size, cameraX, cameraY, tool, plain);
                EXPECT_TRUE(layers(s, size, cameraX, cameraY, tool, fast) == reference);
            }
        }
    }
}

TEST_F(FrameCachesTest, TheWholeFrameCoversWhatTheTargetHeld) {
    DenseScene& s = scene(renderer);
    Game game = s.game;
    AppState state(game, nullptr, renderer, VIEW_W, VIEW_H, nullptr, false, 1.0);
    state.cargoTextures = s.cargo;
    state.armSprites = &s.arms;
    state.animationTime = 1.25f;
    for (const int zoom : {0, 2, 6}) {
        state.zoomLevel = zoom;
        state.centerCameraOn(GRID_W / 2, GRID_H / 2);
        state.clampCamera();
        rebuildWaterFlowView(state.game, state.waterView);
        clear({250, 10, 120, 255});
        drawFrame(state);
        SDL_RenderSetClipRect(renderer, nullptr);
        const std::vector<Rgba> first = readPixels();
        clear({3, 240, 60, 0});
        drawFrame(state);
        SDL_RenderSetClipRect(renderer, nullptr);
        EXPECT_TRUE(readPixels() == first) << "zoom " << zoom;
    }
}

} // namespace
