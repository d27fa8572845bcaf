#include "render/DrawnArea.h"

#include <cstring>

bool drawnArea(SDL_Renderer* r, SDL_Rect& area) {
    if (r == nullptr) return false;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(r, &scaleX, &scaleY);
    if (scaleX != 1.0f || scaleY != 1.0f) return false;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(r, &viewport);
    area = {0, 0, viewport.w, viewport.h};
    if (SDL_RenderIsClipEnabled(r) == SDL_TRUE) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(r, &clip);
        SDL_Rect both{};
        if (SDL_IntersectRect(&area, &clip, &both) != SDL_TRUE) both = {0, 0, 0, 0};
        area = both;
    }
    return true;
}

Uint32 drawnFormat(SDL_Renderer* r) {
    if (r == nullptr) return SDL_PIXELFORMAT_UNKNOWN;
    if (SDL_Texture* target = SDL_GetRenderTarget(r)) {
        Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
        return SDL_QueryTexture(target, &format, nullptr, nullptr, nullptr) == 0
                   ? format
                   : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
    }
    // The software renderer of a window draws into the window's surface, which it made when it was created; any
    // other renderer must not be given one.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || info.name == nullptr || std::strcmp(info.name, "software") != 0) {
        return SDL_PIXELFORMAT_UNKNOWN;
    }
    SDL_Window* window = SDL_RenderGetWindow(r);
    const SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    return surface != nullptr && surface->format != nullptr ? surface->format->format
                                                            : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
}

namespace {

// The renderer blends in an opaque colour: drawing unblended changes nothing but the work.
bool blendingOpaque(SDL_Renderer* r) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 red = 0, green = 0, blue = 0, alpha = 0;
    return SDL_GetRenderDrawBlendMode(r, &blend) == 0 && SDL_GetRenderDrawColor(r, &red, &green, &blue, &alpha) == 0 &&
           blend == SDL_BLENDMODE_BLEND && alpha == 255;
}

// Calls draw unblended where the renderer blends in an opaque colour, else as it is.
template <typename Draw> void drawOpaqueAware(SDL_Renderer* r, Draw&& draw) {
    if (!blendingOpaque(r)) {
        draw();
        return;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    draw();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

} // namespace

void fillRectOpaqueAware(SDL_Renderer* r, const SDL_Rect& rect) {
    drawOpaqueAware(r, [&] { SDL_RenderFillRect(r, &rect); });
}

// SDL's software renderer draws a blended line of one point as nothing and an unblended one as the point: outlines
// and lines that come down to one point keep their blend.
void drawRectOpaqueAware(SDL_Renderer* r, const SDL_Rect& rect) {
    if (rect.w < 2 || rect.h < 2) {
        SDL_RenderDrawRect(r, &rect);
        return;
    }
    drawOpaqueAware(r, [&] { SDL_RenderDrawRect(r, &rect); });
}

void drawLineOpaqueAware(SDL_Renderer* r, int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2) {
        SDL_RenderDrawLine(r, x1, y1, x2, y2);
        return;
    }
    drawOpaqueAware(r, [&] { SDL_RenderDrawLine(r, x1, y1, x2, y2); });
}
