#pragma once
// Drawing into a texture: the renderer's state to put back afterwards, and the target texture to draw into.

#include <SDL.h>

#include <string>

// The renderer's target, viewport, clip and draw blend mode, put back after drawing into a texture.
struct TargetState {
    SDL_Texture* target = nullptr;
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    SDL_Rect viewport{0, 0, 0, 0};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;

    explicit TargetState(SDL_Renderer* r) {
        target = SDL_GetRenderTarget(r);
        clipped = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
        SDL_RenderGetClipRect(r, &clip);
        SDL_RenderGetViewport(r, &viewport);
        SDL_GetRenderDrawBlendMode(r, &blend);
    }
    void restore(SDL_Renderer* r) const {
        SDL_SetRenderDrawBlendMode(r, blend);
        SDL_SetRenderTarget(r, target);
        SDL_RenderSetViewport(r, &viewport);
        SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);
    }
};

// An RGBA texture of the size, made the renderer's target; null when the renderer cannot make or target one, with
// `saved` put back and SDL_GetError() telling why.
inline SDL_Texture* beginTargetTexture(SDL_Renderer* r, int width, int height, const TargetState& saved) {
    SDL_Texture* texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (texture == nullptr) return nullptr;
    if (SDL_SetRenderTarget(r, texture) != 0) {
        const std::string reason = SDL_GetError();
        saved.restore(r);
        SDL_DestroyTexture(texture);
        SDL_SetError("%s", reason.c_str());
        return nullptr;
    }
    return texture;
}
