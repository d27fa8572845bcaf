#pragma once
// The direct tile painter: one map tile drawn entirely from rectangles (background of its type, the picture of
// its machine, a one-pixel outline and the small overlays of sources, sinks, belts and arms). It is the
// procedural ground truth of a tile's look; sprite caches fall back to it and render it into textures.
// Bridge decks, rotating arms, cables, water pipes, cargo, ejector pushers and the signs over machines are drawn
// by the frame, not here.

#include "Control.h"

#include <SDL_render.h>

struct Rgb;

// Background colour of a tile type.
Rgb tileBackgroundColor(TileType type);
// Colour of an arm's status lamp for its cargo filter.
Rgb armFilterLampColor(uint32_t armCargoMask);

// The animation time a tile is drawn with: 0 for a powered transport (arms, distributor and mixer halves)
// without power, so it stands still; the clock's time for every other tile.
float tileAnimationTime(const Tile& tile, float animationTime);

// Paints tile (gx, gy) into (gx * tileSize - cameraX, gy * tileSize - cameraY, tileSize, tileSize); a caller
// rendering into a one-tile texture passes 0 for gx, gy and the camera. `animationTime` is the tile's own
// (0 for an unpowered powered transport); `powered` is the tile's electricConnected, read by the power pole.
void drawTileDirect(SDL_Renderer* renderer, const Tile& tile, int gx, int gy, int cameraX, int cameraY, int tileSize,
                    float animationTime, bool powered);
