// A small factory built through the editing commands, run for a few seconds and drawn by the frame into a real
// window under X11; the picture is saved as an artefact for a person to look at.

#include "game/Game.h"
#include "main/AppState.h"
#include "main/MainLoop.h"
#include "render/ArmSprites.h"
#include "render/CargoPictures.h"
#include "render/Font.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void belts(Game& game, int x0, int x1, int y, Dir dir) {
    for (int x = x0; x <= x1; ++x) {
        game.at(x, y).type = BELT;
        game.at(x, y).dir = dir;
    }
}

// Logs from a source through a kiln to a shop, ore and coal into a smelter, an arm between two belts, a
// distributor, a powered generator with a pole, a camera sensor, a gate and a sink.
void buildFactory(Game& game) {
    ASSERT_TRUE(game.addSource(2, 3));
    ASSERT_TRUE(game.toggleSource(2, 3));
    belts(game, 3, 5, 3, E);
    ASSERT_TRUE(game.placeOrRotateOven(6, 3));
    belts(game, 7, 9, 3, E);
    ASSERT_TRUE(game.placeOrRotateShop(10, 3));

    ASSERT_TRUE(game.addSource(2, 6));
    ASSERT_TRUE(game.setSourceCargo(2, 6, IRON_ORE));
    ASSERT_TRUE(game.toggleSource(2, 6));
    belts(game, 3, 5, 6, E);
    ASSERT_TRUE(game.placeOrRotateSmelter(6, 6));
    belts(game, 7, 8, 6, E);
    ASSERT_TRUE(game.addSink(9, 6));

    belts(game, 2, 5, 9, E);
    ASSERT_TRUE(game.placeOrRotateArm(6, 9));
    belts(game, 7, 9, 9, E);
    ASSERT_TRUE(game.placeOrRotateDistributor(12, 9));
    ASSERT_TRUE(game.placeOrRotateMixer(14, 9));
    ASSERT_TRUE(game.placeOrRotateStorage(16, 9));
    ASSERT_TRUE(game.placeOrRotateFiller(18, 9));
    ASSERT_TRUE(game.placeOrRotateInjectionMolder(18, 6));
    ASSERT_TRUE(game.placeOrRotateEjector(16, 6));

    ASSERT_TRUE(game.placeGenerator(12, 13));
    ASSERT_TRUE(game.placePowerPole(15, 13));
    ASSERT_TRUE(game.togglePowerLink(12, 13, 15, 13));
    game.at(12, 13).generatorCoal = 10;
    game.at(12, 13).generatorEnabled = true;

    ASSERT_TRUE(controlFor(POWER_SUPPLY).place(game, 5, 13));
    Tile sensor;
    sensor.type = SENSOR;
    sensor.dir = E;
    sensor.sensorCameraEnabled = true;
    game.at(4, 8) = sensor;
    ASSERT_TRUE(controlFor(LOGIC_AND).place(game, 7, 13));
    ASSERT_TRUE(controlFor(LOGIC_SWITCH).place(game, 9, 13));
    // The 5 V supply hangs on the pole and feeds the camera and the gate; the switch stays without 5 V.
    ASSERT_TRUE(game.togglePowerLink(15, 13, 5, 13));
    ASSERT_TRUE(game.toggleDcLink(5, 13, 4, 8));
    ASSERT_TRUE(game.toggleDcLink(5, 13, 7, 13));
    game.applySensorSignals(0.0f);
}

class FactoryScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "needs DISPLAY (run under xvfb-run)";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("Quorvanta", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
        if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        // The pictures lie beside the built program.
        previousDirectory = fs::current_path();
        fs::current_path(fs::path(QV_PROGRAM).parent_path());
    }

    void TearDown() override {
        for (SDL_Texture*& texture : cargo) {
            if (texture != nullptr) SDL_DestroyTexture(texture);
            texture = nullptr;
        }
        destroyArmSprites(arms);
        destroyGlyphTextures();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        renderer = nullptr;
        window = nullptr;
        if (!previousDirectory.empty()) fs::current_path(previousDirectory);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::array<SDL_Texture*, CARGO_COUNT> cargo{};
    ArmSprites arms;
    fs::path previousDirectory;
};

TEST_F(FactoryScreenshotTest, DrawsTheFactoryIntoARealWindow) {
    Game game;
    buildFactory(game);
    if (HasFatalFailure()) return;
    // Long enough for logs to reach the kiln and ore the smelter.
    for (int i = 0; i < 360; ++i) {
        game.update(1.0f / 60.0f, false);
        game.advanceCalendar(1.0f / 60.0f);
    }
    ASSERT_FALSE(game.items.empty());

    for (int c = 0; c < CARGO_COUNT; ++c) {
        cargo[static_cast<std::size_t>(c)] = IMG_LoadTexture(renderer, (fs::path("assets") / CARGO_FILES[c]).c_str());
        ASSERT_NE(cargo[static_cast<std::size_t>(c)], nullptr) << IMG_GetError();
    }
    ASSERT_TRUE(loadArmSprites(renderer, arms));

    AppState state(game, window, renderer, 1024, 768, nullptr, false, 1.0);
    state.cargoTextures = cargo;
    state.armSprites = &arms;
    state.animationTime = 6.0f;
    state.activeTool = Tool::POWER_POLE; // shows the pole's supply area, and the one under the pointer
    SDL_WarpMouseInWindow(window, 19 * 32 + 16, 17 * 32 + 16);
    SDL_PumpEvents();
    ASSERT_TRUE(state.selectControl(6, 3));

    drawFrame(state);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch), 0)
        << SDL_GetError();
    SDL_RenderPresent(renderer);

    const auto pixel = [&](int x, int y) {
        const auto* row = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch;
        const Uint8* p = row + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The kiln, the shop and the floor between them are each drawn and differ from each other.
    const auto floor = pixel(20 * 32 + 16, 20 * 32 + 16);
    const auto kiln = pixel(6 * 32 + 16, 3 * 32 + 16);
    const auto shop = pixel(10 * 32 + 16, 3 * 32 + 16);
    EXPECT_NE(kiln, floor);
    EXPECT_NE(shop, floor);
    EXPECT_NE(floor, (std::array<int, 3>{14, 15, 18})); // the floor covers the clear colour

    fs::create_directories(QV_ARTEFACT_DIR);
    const fs::path file = fs::path(QV_ARTEFACT_DIR) / "factory_screenshot.png";
    EXPECT_EQ(IMG_SavePNG(shot, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(shot);
}

} // namespace
