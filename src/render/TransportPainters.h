#pragma once
// Painters of the machines that move cargo: belts, the two-tile distributor and mixer, tunnel ends and the
// ejector with its pusher, plus the direction arrow several pictures share. Each draws from rectangles and
// lines into the rectangle it is given (a tile on screen, a toolbar icon, a one-tile texture), keeps no state
// and allocates nothing.

#include "Control.h"

#include <SDL_render.h>

// An arrow outline in the current draw colour; nothing (and no colour change) for NONE.
void drawArrow(SDL_Renderer* renderer, SDL_Rect rect, Dir dir);
// A belt segment; `time` is beltSpeed * animation time / 3, so slats run 1.7 tiles per unit of it.
void drawBelt(SDL_Renderer* renderer, SDL_Rect rect, Dir dir, float time);
// The whole two-tile distributor (mixer false) or mixer over `body`, both cells together.
void drawJunction(SDL_Renderer* renderer, SDL_Rect body, Dir dir, bool mixer, float time);
// A tunnel portal: TUNNEL_IN always faces S, TUNNEL_OUT its dir (S for NONE).
void drawTunnel(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile);
// The ejector's housing with head, guide slot and lamp.
void drawEjector(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile);
// The ejector's rod and pushing wall, each on request; the wall may reach two tiles beyond the ejector.
void drawEjectorPusher(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile, bool drawRod, bool drawWall);
