#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

// Shared base for drawing tests: one software renderer for the whole test program (so caches keyed
// by renderer stay valid across tests) and a fresh RGBA32 target texture per test, cleared to the
// background colour, with blend mode none as at the start of a frame. Pixels are read back exactly.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Rgba& c) {
        return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
    }
};

class RenderFixture : public ::testing::Test {
protected:
    // Override to change the target size; called once per test.
    virtual SDL_Point targetSize() const { return {256, 128}; }
    virtual Rgba background() const { return {0, 0, 0, 255}; }

    void SetUp() override {
        renderer = sharedRenderer();
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        const SDL_Point size = targetSize();
        width = size.x;
        height = size.y;
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        ASSERT_NE(target, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_SetRenderTarget(renderer, target), 0) << SDL_GetError();
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        clear(background());
    }

    void TearDown() override {
        if (renderer != nullptr) SDL_SetRenderTarget(renderer, nullptr);
        if (target != nullptr) SDL_DestroyTexture(target);
        target = nullptr;
    }

    void setColor(Rgba c) { SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a); }

    void clear(Rgba c) {
        setColor(c);
        SDL_RenderClear(renderer);
    }

    // The whole target, row-major, width * height pixels.
    std::vector<Rgba> readPixels() const { return readPixels({0, 0, width, height}); }

    std::vector<Rgba> readPixels(SDL_Rect area) const {
        std::vector<Rgba> pixels(static_cast<std::size_t>(area.w) * area.h);
        static_assert(sizeof(Rgba) == 4);
        if (SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, pixels.data(), area.w * 4) != 0) {
            ADD_FAILURE() << "SDL_RenderReadPixels: " << SDL_GetError();
        }
        return pixels;
    }

    Rgba pixel(int x, int y) const { return readPixels({x, y, 1, 1})[0]; }

    // Makes a further software renderer, e.g. to test that caches follow a renderer change.
    // The caller destroys it (after freeing any textures cached for it).
    static SDL_Renderer* makeSoftwareRenderer(int w, int h, SDL_Surface** surfaceOut) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface == nullptr) return nullptr;
        *surfaceOut = surface;
        return SDL_CreateSoftwareRenderer(surface);
    }

    // Runs `check(texture, format)` with a w x h target texture of each format as the renderer's target in turn,
    // then sets the fixture's own target back.
    template <class Formats, class Check> void inTargetsOf(const Formats& formats, int w, int h, Check check) {
        for (const Uint32 format : formats) {
            SCOPED_TRACE(SDL_GetPixelFormatName(format));
            SDL_Texture* drawn = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
            ASSERT_NE(drawn, nullptr) << SDL_GetError();
            ASSERT_EQ(SDL_SetRenderTarget(renderer, drawn), 0) << SDL_GetError();
            check(drawn, format);
            SDL_SetRenderTarget(renderer, target);
            SDL_DestroyTexture(drawn);
        }
    }

    // Runs `check(windowRenderer, format)` with the software renderer of a hidden w x h window, which draws into the
    // window's own surface (the program's case). Caches kept per renderer are to be given back inside `check`.
    template <class Check> static void onHiddenWindow(const char* title, int w, int h, Check check) {
        SDL_Window* window = SDL_CreateWindow(title, 0, 0, w, h, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_Renderer* onWindow = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(onWindow, nullptr) << SDL_GetError();
        const SDL_Surface* surface = SDL_GetWindowSurface(window);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        SCOPED_TRACE(std::string("window ") + SDL_GetPixelFormatName(surface->format->format));
        check(onWindow, surface->format->format);
        SDL_DestroyRenderer(onWindow);
        SDL_DestroyWindow(window);
    }

    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    int width = 0;
    int height = 0;

private:
    static SDL_Renderer* sharedRenderer() {
        static SDL_Renderer* shared = [] {
            setenv("SDL_VIDEODRIVER", "dummy", 0);
            setenv("SDL_RENDER_DRIVER", "software", 0);
            setenv("SDL_AUDIODRIVER", "dummy", 0);
            if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                return (SDL_Renderer*)nullptr;
            SDL_Surface* surface = nullptr;
            // Lives until the test program exits.
            return makeSoftwareRenderer(16, 16, &surface);
        }();
        return shared;
    }
};
