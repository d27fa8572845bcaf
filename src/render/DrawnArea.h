#pragma once
// What a draw call can still change: painters leave out pieces that lie wholly outside it (the same pixels,
// fewer calls).

#include <SDL_rect.h>
#include <SDL_render.h>

// The pixels a draw call can reach, in drawing coordinates: the viewport cut by the clip rectangle. False when it
// cannot be told simply (a render scale); then nothing may be left out.
bool drawnArea(SDL_Renderer* renderer, SDL_Rect& area);

// The pixel format of what the renderer draws to: its target texture's, else its window surface's (software renderer
// only); UNKNOWN when that cannot be told.
Uint32 drawnFormat(SDL_Renderer* renderer);

// As SDL_RenderFillRect. A blended fill in an opaque colour replaces each pixel exactly as an unblended one does (the
// blend keeps none of the old pixel and the colour at full opacity), yet the software renderer blends it pixel by
// pixel: such a fill is drawn unblended.
void fillRectOpaqueAware(SDL_Renderer* renderer, const SDL_Rect& rect);

// As SDL_RenderDrawRect and SDL_RenderDrawLine. A blended outline or line in an opaque colour is drawn unblended,
// which puts the same colour on the same pixels without SDL's per-pixel blend.
void drawRectOpaqueAware(SDL_Renderer* renderer, const SDL_Rect& rect);
void drawLineOpaqueAware(SDL_Renderer* renderer, int x1, int y1, int x2, int y2);

// The box from (x0, y0) to (x1, y1), both corners included, has no pixel in area.
inline bool outsideArea(const SDL_Rect& area, int x0, int y0, int x1, int y1) {
    return x1 < area.x || y1 < area.y || x0 >= area.x + area.w || y0 >= area.y + area.h;
}

// Every pixel of rect lies in area.
inline bool insideArea(const SDL_Rect& area, const SDL_Rect& rect) {
    return rect.x >= area.x && rect.y >= area.y && rect.x + rect.w <= area.x + area.w &&
           rect.y + rect.h <= area.y + area.h;
}
