// Frame budget of the drawing: a whole 1920 x 1080 frame of the dense reference factory, drawn by the program's own
// frame function into an offscreen target of SDL's software renderer, at the widest, the default and the closest
// zoom.

#include "AllocationCounter.h"
#include "ReferenceMaps.h"

#include "main/AppState.h"
#include "main/MainLoop.h"
#include "render/ArmSprites.h"
#include "render/CargoPictures.h"
#include "render/WaterPipes.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int WINDOW_W = 1920;
constexpr int WINDOW_H = 1080;
constexpr int WARM_UP_TICKS = 1200;
constexpr int WARM_UP_FRAMES = 3; // sizes the frame's buffers and caches

// The renderer, pictures and world of the frame cases, made once for the whole binary.
struct FrameRig {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    std::array<SDL_Texture*, CARGO_COUNT> cargoTextures{};
    ArmSprites armSprites{};
    Game game;
    bool ready = false;
    std::string error;

    FrameRig() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        window = SDL_CreateWindow("frame", 0, 0, WINDOW_W, WINDOW_H, SDL_WINDOW_HIDDEN);
        if (window == nullptr) {
            error = SDL_GetError();
            return;
        }
        // As the program makes its renderer, batching included.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (renderer == nullptr) {
            error = SDL_GetError();
            return;
        }
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, WINDOW_W, WINDOW_H);
        if (target == nullptr || SDL_SetRenderTarget(renderer, target) != 0) {
            error = SDL_GetError();
            return;
        }
        // The pictures lie beside the built program, and load as the program loads them.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        std::error_code ignored;
        const std::filesystem::path before = std::filesystem::current_path(ignored);
        std::filesystem::current_path(QV_BUILD_DIR, ignored);
        for (int i = 0; i < CARGO_COUNT; ++i) {
            const std::string path = std::string("assets/") + CARGO_FILES[i];
            cargoTextures[static_cast<std::size_t>(i)] = IMG_LoadTexture(renderer, path.c_str());
        }
        const bool sprites = loadArmSprites(renderer, armSprites);
        std::filesystem::current_path(before, ignored);
        if (!sprites || cargoTextures[0] == nullptr) {
            error = "pictures missing under " QV_BUILD_DIR "/assets";
            return;
        }
        game = ReferenceMaps::denseFactory();
        for (int i = 0; i < WARM_UP_TICKS; ++i) game.update(1.0f / 60.0f, false);
        ready = true;
    }
};

FrameRig& rig() {
    static FrameRig shared;
    return shared;
}

// One frame as the main loop draws it, flushed so that the software renderer has painted every pixel.
void drawOneFrame(AppState& state) {
    rebuildWaterFlowView(state.game, state.waterView);
    drawFrame(state);
    SDL_RenderFlush(state.renderer);
}

// Draws frames of the warmed dense factory at the benchmark's zoom into the renderer's current target, counting
// the allocations of the timed frames.
void measureFrames(benchmark::State& bench, FrameRig& r) {
    AppState state(r.game, r.window, r.renderer, WINDOW_W, WINDOW_H, nullptr, false, 1.0);
    state.cargoTextures = r.cargoTextures;
    state.armSprites = &r.armSprites;
    state.zoomLevel = static_cast<int>(bench.range(0));
    state.centerCameraOn(GRID_W / 2, GRID_H / 2);
    state.clampCamera();
    state.animationTime = 1.25f;
    for (int i = 0; i < WARM_UP_FRAMES; ++i) drawOneFrame(state);
    long long allocations = 0;
    for (auto _ : bench) {
        const long long before = allocationsSoFar();
        drawOneFrame(state);
        allocations += allocationsSoFar() - before;
    }
    bench.counters["tile_px"] = static_cast<double>(state.tileSize());
    bench.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_Frame(benchmark::State& bench) {
    FrameRig& r = rig();
    if (!r.ready) {
        bench.SkipWithError(r.error.c_str());
        return;
    }
    measureFrames(bench, r);
}

// The same frame drawn into the window's own surface, as the program draws it (the window's pixel format, not the
// offscreen target's), without presenting it.
void BM_FrameWindow(benchmark::State& bench) {
    FrameRig& r = rig();
    if (!r.ready) {
        bench.SkipWithError(r.error.c_str());
        return;
    }
    SDL_SetRenderTarget(r.renderer, nullptr);
    measureFrames(bench, r);
    SDL_SetRenderTarget(r.renderer, r.target);
    const SDL_Surface* surface = SDL_GetWindowSurface(r.window);
    bench.SetLabel(surface != nullptr ? SDL_GetPixelFormatName(surface->format->format) : "no window surface");
}

} // namespace

// Zoom levels 0 (24 pixels per tile, the widest view), 2 (32, the default) and 6 (64, the closest).
BENCHMARK(BM_Frame)->ArgName("zoom")->Arg(0)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWindow)->ArgName("zoom")->Arg(0)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);
