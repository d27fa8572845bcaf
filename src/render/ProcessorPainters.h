#pragma once
// Painters of the machines that process or hold cargo (charcoal kiln and smelter, bottle filler, storage,
// shop) and two signs the frame lays over machines: the molder's water gauge and the blinking no-power bolt.
// Each draws into the rectangle it is given, keeps no state and allocates nothing.

#include "Control.h"

#include <SDL_render.h>

// An OVEN or a SMELTER, chosen by the tile's type; smoke or sparks only while working.
void drawProcessor(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile, float time);
void drawFiller(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile, float time);
void drawStorage(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile);
void drawShop(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile);
// The molder's water gauge in the tile's top-right corner: blue when water reaches it, red-brown when not.
void drawInjectionWaterIndicator(SDL_Renderer* renderer, SDL_Rect rect, bool connected);
// The no-power bolt over the whole tile, bright and dim by turns every half second.
void drawInjectionPowerWarning(SDL_Renderer* renderer, SDL_Rect rect, float animationTime);
