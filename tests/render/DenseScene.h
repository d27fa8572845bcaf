#pragma once
// The dense reference factory with everything its map layers draw from: cargo pictures, arm sprites and the
// water view, for whole-frame comparisons of the fast and the plain way of drawing.

#include "../../bench/ReferenceMaps.h"
#include "RenderFixture.h"

#include "render/ArmSprites.h"
#include "render/CargoPictures.h"
#include "render/WaterPipes.h"
#include "ui/FrameDrawing.h"

#include <SDL_image.h>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

struct DenseScene {
    Game game;
    std::array<SDL_Texture*, CARGO_COUNT> cargo{};
    ArmSprites arms{};
    bool armsLoaded = false;
    WaterFlowView water;
};

// The factory after `ticks` frame ticks, so that cargo stands between cells, in arms and on decks.
inline DenseScene makeDenseScene(SDL_Renderer* renderer, int ticks) {
    DenseScene s;
    s.game = ReferenceMaps::denseFactory();
    for (int i = 0; i < ticks; ++i) s.game.update(1.0f / 60.0f, false);
    for (int i = 0; i < CARGO_COUNT; ++i) {
        const std::string path = std::string(QV_ASSET_DIR "/") + CARGO_FILES[i];
        s.cargo[static_cast<std::size_t>(i)] = IMG_LoadTexture(renderer, path.c_str());
    }
    // The arm pictures load from "assets/" beside the built program.
    std::error_code ignored;
    const std::filesystem::path before = std::filesystem::current_path(ignored);
    std::filesystem::current_path(std::filesystem::path(QV_ASSET_DIR).parent_path(), ignored);
    s.armsLoaded = loadArmSprites(renderer, s.arms);
    std::filesystem::current_path(before, ignored);
    rebuildWaterFlowView(s.game, s.water);
    return s;
}

inline MapLayerInputs denseSceneInputs(const DenseScene& s, int tileSize, int cameraX, int cameraY, int viewW,
                                       int viewH, float animationTime, Tool tool) {
    MapLayerInputs in;
    in.game = &s.game;
    in.tileSize = tileSize;
    in.cameraX = cameraX;
    in.cameraY = cameraY;
    in.viewportW = viewW;
    in.viewportH = viewH;
    in.animationTime = animationTime;
    in.activeTool = tool;
    in.cargoTextures = &s.cargo;
    in.armSprites = &s.arms;
    in.waterView = &s.water;
    return in;
}

// A 1280 x 720 target with the dense scene after 420 ticks, shared by the tests of one fixture, and the map layers
// drawn into it.
class DenseLayersFixture : public RenderFixture {
protected:
    static constexpr int VIEW_W = 1280;
    static constexpr int VIEW_H = 720;

    SDL_Point targetSize() const override { return {VIEW_W, VIEW_H}; }

    static DenseScene& scene(SDL_Renderer* renderer) {
        static DenseScene shared = makeDenseScene(renderer, 420);
        return shared;
    }

    std::vector<Rgba> frame(const MapLayerInputs& in, MapLayerScratch& scratch) {
        clear({0, 0, 0, 255});
        drawMapLayers(renderer, in, scratch);
        SDL_RenderSetClipRect(renderer, nullptr);
        return readPixels();
    }
};
