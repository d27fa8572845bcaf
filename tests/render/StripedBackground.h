// A target background of stripes in many colours and alphas, so that a blend that differs anywhere shows.
#pragma once

#include <SDL.h>

inline void paintStripedBackground(SDL_Renderer* renderer, int width, int height, int cellW = 5, int cellH = 3) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    for (int y = 0; y < height; y += cellH) {
        for (int x = 0; x < width; x += cellW) {
            const int k = x * 7 + y * 13;
            SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(k * 3), static_cast<Uint8>(k * 5 + 40),
                                   static_cast<Uint8>(255 - k), static_cast<Uint8>(120 + k % 136));
            const SDL_Rect cell{x, y, cellW, cellH};
            SDL_RenderFillRect(renderer, &cell);
        }
    }
}
