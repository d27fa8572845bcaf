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

// Off, fillRectBlendAware leaves every translucent fill to SDL (the reference for tests); on by default.
void setOwnBlendedFills(bool on);

// One run of pixels blended in place: each byte b of a pixel becomes b * inverseAlpha / 255 + the byte of add at its
// place, and the bytes outside keep become 0. add must leave no byte sum above 255 (it holds c * a / 255 where
// inverseAlpha is 255 - a).
void blendPixelRun(Uint32* pixels, int count, Uint32 add, unsigned inverseAlpha, Uint32 keep);
