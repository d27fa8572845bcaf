#include "render/DrawnArea.h"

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
