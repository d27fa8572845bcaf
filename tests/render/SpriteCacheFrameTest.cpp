// Whole frames of the dense reference factory through the tile sprite cache: once every appearance has been
// seen, drawing a frame creates no texture at all. Textures are counted by wrapping SDL's two texture
// constructors for this test program (each forwards to SDL's own).

#include "../../bench/ReferenceMaps.cpp" // the one unit of the render tests that compiles the generator

#include "RenderFixture.h"

#include "render/ArmSprites.h"
#include "render/SpriteAtlas.h"
#include "render/WaterPipes.h"
#include "ui/FrameDrawing.h"

#include <SDL_image.h>

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int texturesCreated = 0;

} // namespace

// Every texture the program makes passes through one of these two, also those IMG_LoadTexture makes.
extern "C" SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    using Create = SDL_Texture* (*)(SDL_Renderer*, Uint32, int, int, int);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "SDL_CreateTexture"));
    ++texturesCreated;
    return real(renderer, format, access, w, h);
}

extern "C" SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    using Create = SDL_Texture* (*)(SDL_Renderer*, SDL_Surface*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "SDL_CreateTextureFromSurface"));
    ++texturesCreated;
    return real(renderer, surface);
}

namespace {

namespace fs = std::filesystem;

class DenseFrameTest : public RenderFixture {
protected:
    // The map view of a small window at 24 pixels per tile: 28 x 20 tiles.
    SDL_Point targetSize() const override { return {672, 480}; }
};

TEST_F(DenseFrameTest, AFrameCreatesNoTextureOnceEveryAppearanceIsCached) {
    destroyTileSpriteCache();
    destroyControlSpriteAtlases();
    Game game = ReferenceMaps::denseFactory();
    for (int tick = 0; tick < 240; ++tick) game.update(1.0f / 60.0f, false); // machines at work, belts full

    // The build's own cargo and arm pictures, as the program loads them.
    const fs::path previous = fs::current_path();
    fs::current_path(fs::path(QV_ARTEFACT_DIR).parent_path());
    std::array<SDL_Texture*, CARGO_COUNT> cargo{};
    const char* files[CARGO_COUNT] = {
        "log",         "planks",     "coal",        "iron_ore",          "iron_ingot", "steel_ingot", "empty_bottle",
        "full_bottle", "iron_plate", "steel_plate", "plastic_granulate", "water",      "plastic_gear"};
    for (int i = 0; i < CARGO_COUNT; ++i) {
        cargo[static_cast<std::size_t>(i)] =
            IMG_LoadTexture(renderer, (std::string("assets/") + files[i] + ".png").c_str());
        ASSERT_NE(cargo[static_cast<std::size_t>(i)], nullptr) << files[i] << ": " << IMG_GetError();
    }
    ArmSprites arms{};
    ASSERT_TRUE(loadArmSprites(renderer, arms));
    fs::current_path(previous);

    WaterFlowView water = waterFlowView(game);
    MapLayerInputs in;
    in.game = &game;
    in.tileSize = 24;
    in.cameraY = GRID_H * 24 - height; // two machine strips, the router strip and the ring below them
    in.viewportW = width;
    in.viewportH = height;
    in.activeTool = Tool::SELECT;
    in.cargoTextures = &cargo;
    in.armSprites = &arms;
    in.waterView = &water;
    MapLayerScratch scratch;

    // Warm-up: one frame inside every interval of constant animation phases, so that every appearance the
    // frames below can show has been seen: the machines' phases int(f * t) for f = 14, 3, 5 and 6 repeat
    // together every 6 s; a belt's phase at speed v, int(13.6 * v * t) mod 6, within half a second.
    std::vector<double> cuts{0.0, 6.0};
    for (const double f : {14.0, 3.0, 5.0, 6.0}) {
        for (int k = 1; k < 6.0 * f; ++k) cuts.push_back(k / f);
    }
    for (int speed = 1; speed <= 5; ++speed) {
        const double f = 1.7 * 24.0 * speed / 3.0;
        for (int k = 1; k / f < 0.5; ++k) cuts.push_back(k / f);
    }
    std::sort(cuts.begin(), cuts.end());
    const int before = texturesCreated;
    int warmUpFrames = 0;
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        if (cuts[i] - cuts[i - 1] < 1e-6) continue;
        in.animationTime = static_cast<float>((cuts[i - 1] + cuts[i]) / 2.0);
        drawMapLayers(renderer, in, scratch);
        ++warmUpFrames;
    }
    const int warmUp = texturesCreated - before;
    EXPECT_GT(tileSpriteCacheCount(), 100);
    EXPECT_GE(warmUp, tileSpriteCacheCount());

    // Frames at other instants, as a running game draws them: not one new texture.
    const int afterWarmUp = texturesCreated;
    for (int frame = 0; frame < 40; ++frame) {
        in.animationTime = 6.0f + 0.1237f * static_cast<float>(frame);
        drawMapLayers(renderer, in, scratch);
    }
    EXPECT_EQ(texturesCreated - afterWarmUp, 0) << "cached appearances: " << tileSpriteCacheCount();
    RecordProperty("cachedAppearances", tileSpriteCacheCount());
    RecordProperty("texturesInWarmUp", warmUp);
    RecordProperty("warmUpFrames", warmUpFrames);

    SDL_RenderSetClipRect(renderer, nullptr);
    destroyArmSprites(arms);
    for (SDL_Texture* texture : cargo) SDL_DestroyTexture(texture);
    destroyTileSpriteCache();
}

} // namespace
