#pragma once
// A target's pixels in its own layout, unused bytes included: put in and read back raw, from a target texture or a
// software renderer's window surface, for comparisons of drawing shortcuts with SDL's own calls byte for byte.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

inline std::vector<Uint32> randomPixels(Uint32 seed, std::size_t count) {
    std::vector<Uint32> pixels(count);
    for (Uint32& p : pixels) {
        seed = seed * 1664525u + 1013904223u;
        p = seed ^ (seed >> 15);
    }
    return pixels;
}

// Puts raw pixels of w x h into the target: the texture, else the renderer's window surface.
inline void putRaw(SDL_Renderer* r, SDL_Texture* texture, int w, int h, const std::vector<Uint32>& pixels) {
    if (texture != nullptr) {
        SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_RenderGetWindow(r));
    for (int y = 0; y < h; ++y) {
        std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch, pixels.data() + y * w,
                    static_cast<std::size_t>(w) * 4);
    }
}

// The target's raw pixels of w x h, after everything drawn has landed.
inline std::vector<Uint32> takeRaw(SDL_Renderer* r, SDL_Texture* texture, Uint32 format, int w, int h) {
    SDL_RenderFlush(r);
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * h);
    if (texture != nullptr) {
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, format, pixels.data(), w * 4), 0) << SDL_GetError();
        return pixels;
    }
    const SDL_Surface* surface = SDL_GetWindowSurface(SDL_RenderGetWindow(r));
    for (int y = 0; y < h; ++y) {
        std::memcpy(pixels.data() + y * w, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch,
                    static_cast<std::size_t>(w) * 4);
    }
    return pixels;
}
