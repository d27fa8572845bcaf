#pragma once
// Translucent fills on SDL's software renderer drawn by our own code on the target's pixels: SDL blends a
// rectangle pixel by pixel through a general per-format routine for most 32-bit layouts, several times the work of
// the same formula done a row at a time here.

#include <SDL_render.h>

// As SDL_RenderFillRect. A blended fill is computed here on the pixels of a 32-bit target with 8-bit channels (a
// target texture, or the window's surface of a software renderer) with SDL's own formula: each channel value v
// becomes v * (255 - a) / 255 + c * a / 255, both terms truncated, the alpha channel taking 255 as its colour and an
// unused byte becoming 0. An opaque blended fill is drawn unblended. Anything else (other blend modes, render
// scales, other renderers or formats, alpha 0) is SDL's own call.
void fillRectBlendAware(SDL_Renderer* renderer, const SDL_Rect& rect);

// As SDL_RenderDrawLine. A blended translucent line along a row or a column, of more than one point, takes the
// pixels of the rectangle from one end to the other, both included, with the fill's formula (SDL blends a line's
// pixels as it blends a fill's), and is drawn as fillRectBlendAware draws that rectangle. Anything else is
// drawLineOpaqueAware.
void drawLineBlendAware(SDL_Renderer* renderer, int x1, int y1, int x2, int y2);

// Off, fillRectBlendAware and drawLineBlendAware leave every translucent fill and line to SDL and paintTargetPixels
// refuses (the reference for tests); on by default.
void setOwnBlendedFills(bool on);

// Pixels of the renderer's target in a 32-bit format with 8-bit channels, to be changed in place: the pixel at
// drawing coordinates (x, y) inside `area` is pixels[(y - area.y) * pitch + (x - area.x)].
struct TargetPixels {
    Uint32* pixels = nullptr;
    int pitch = 0; // in pixels
    SDL_Rect area{0, 0, 0, 0};
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
};

// Hands the target's pixels under rect (in drawing coordinates, cut by the viewport, the clip rectangle and the
// target as SDL cuts a fill of rect) to paint, after everything drawn before has landed, and puts them back: a
// target texture's pixels through a copy, the window surface of a software renderer in place. False, with nothing
// painted, where that cannot be done (other renderers, render scales, formats, or off); true without a call to
// paint when no pixel is left.
using TargetPainter = void (*)(void* context, const TargetPixels& target);
bool paintTargetPixels(SDL_Renderer* renderer, const SDL_Rect& rect, TargetPainter paint, void* context);

template <typename Paint> bool paintTargetPixels(SDL_Renderer* renderer, const SDL_Rect& rect, const Paint& paint) {
    const TargetPainter call = [](void* context, const TargetPixels& target) {
        (*static_cast<const Paint*>(context))(target);
    };
    return paintTargetPixels(renderer, rect, call, const_cast<void*>(static_cast<const void*>(&paint)));
}

// The add and keep of blendPixelRun for a blended fill of the colour into that format; false for formats
// paintTargetPixels does not hand over.
bool blendLayout(Uint32 format, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha, Uint32& add, Uint32& keep);

// The pixel value an unblended fill of the opaque colour writes in that format (as SDL_MapRGBA does), for formats
// paintTargetPixels hands over.
Uint32 opaquePixel(Uint32 format, Uint8 red, Uint8 green, Uint8 blue);

// One run of pixels blended in place: each byte b of a pixel becomes b * inverseAlpha / 255 + the byte of add at its
// place, and the bytes outside keep become 0. add must leave no byte sum above 255 (it holds c * a / 255 where
// inverseAlpha is 255 - a).
void blendPixelRun(Uint32* pixels, int count, Uint32 add, unsigned inverseAlpha, Uint32 keep);
