#pragma once
// How map positions become window pixels and back: zoom levels, camera, map view, tile and pixel
// conversions, the 32 x 32 design grid every procedural picture is composed on, and the screen
// geometry of moving cargo (where it is drawn, rotated and clipped, and which item lies under the pointer).

#include "Control.h"
#include "render/DrawnArea.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <array>
#include <cmath>
#include <utility>

class Game;

inline constexpr int TILE = 32; // design size of a tile; the default zoom shows tiles at this size
inline constexpr std::array<int, 7> ZOOM_LEVELS{24, 28, 32, 40, 48, 56, 64};
inline constexpr int ZOOM_LEVEL_COUNT = static_cast<int>(ZOOM_LEVELS.size());
inline constexpr int DEFAULT_ZOOM = 2;
// The side panel takes this many pixels at the window's right edge; the rest is the map view.
inline constexpr int MAP_VIEW_PANEL_W = 320;

// Pixels per tile of a zoom level; levels outside 0 to 6 are clamped.
int zoomTileSize(int zoomLevel);

// The view state the entry function owns: zoom, camera (map pixel at the view's top-left corner) and
// the map view's size.
struct MapView {
    int zoomLevel = DEFAULT_ZOOM;
    int cameraX = 0;
    int cameraY = 0;
    int viewportW = 0;
    int viewportH = 0;

    int tileSize() const { return zoomTileSize(zoomLevel); }
    SDL_Rect viewport() const { return {0, 0, viewportW, viewportH}; }
};

// The map view of a window: its width less the side panel, its height; never negative.
void setViewportForWindow(MapView& view, int windowW, int windowH);
// Clamps the camera into the map; on an axis where the map is smaller than the view it is 0.
void clampCamera(MapView& view);
// Same rule with explicit values.
void clampCamera(int& cameraX, int& cameraY, int size, int viewportW, int viewportH);
// The tile under a screen pixel, floored, so pixels left of or above the map give -1; may lie off the map.
std::pair<int, int> screenTile(const MapView& view, int x, int y);
// Puts the tile's centre in the middle of the view, then clamps.
void centerCameraOn(MapView& view, int x, int y);

// Screen rectangle and centre of a tile.
SDL_Rect tileScreenRect(int x, int y, int cameraX, int cameraY, int size);
SDL_Point tileScreenCentre(int x, int y, int cameraX, int cameraY, int size);

// The tiles the frame draws: columns [firstX, endX) and rows [firstY, endY), in row order.
struct TileSpan {
    int firstX = 0;
    int firstY = 0;
    int endX = 0;
    int endY = 0;
};
TileSpan visibleTiles(int cameraX, int cameraY, int size, int viewportW, int viewportH);
inline TileSpan visibleTiles(const MapView& view) {
    return visibleTiles(view.cameraX, view.cameraY, view.tileSize(), view.viewportW, view.viewportH);
}

// A float tile coordinate (whole numbers are tile centres) as a screen pixel: (v + 0.5) * size in single
// precision, rounded half away from zero, minus the camera.
int toPixel(float v, int camera, int size);
// static_cast<int>(std::lround(v)): the nearest whole number, halves away from zero. Below 2^23 in magnitude the
// truncation and the fraction it leaves are exact, so the rounding is too; larger values (already whole),
// infinities and NaN are left to the library.
inline int roundHalfAway(float v) {
    if (!(std::fabs(v) < 8388608.0f)) return static_cast<int>(std::lround(v));
    const int whole = static_cast<int>(v);
    const float fraction = v - static_cast<float>(whole);
    return fraction >= 0.5f ? whole + 1 : fraction <= -0.5f ? whole - 1 : whole;
}

// Where an item's picture goes (`dest`, one tile centred on it), the part of the screen it may cover
// (`clip`) and its rotation in degrees; false when no part of it is visible.
bool cargoScreenGeometry(const Game& game, const Item& item, int cameraX, int cameraY, int size, SDL_Rect viewport,
                         SDL_Rect& dest, SDL_Rect& clip, double& angle);
// True when cargoScreenGeometry gives false for an item not held by an arm because it lies wholly left or right of
// the viewport, told from its position alone: the visible part it works out lies between the item's left and right
// edges, and toPixel keeps the order of the finite values tried here.
bool cargoOutsideColumns(const Item& item, int cameraX, int size, const SDL_Rect& viewport);
// The outline of an item's visible part, one pixel inside; false when nothing is left to outline.
bool cargoHighlightRect(const Game& game, const Item& item, int cameraX, int cameraY, int size, SDL_Rect viewport,
                        SDL_Rect& highlight);
// The topmost item under a screen pixel (arm-held, then above bridges, then ground; later items first), or null.
const Item* cargoAtScreen(const Game& game, int x, int y, int cameraX, int cameraY, int size, SDL_Rect viewport);

// ---------------------------------------------------------------------------------------------------------------
// The design grid: pictures are composed of rectangles (a, b, w, h) on a grid of 32 x 32 units laid over
// their target rectangle R, whatever its size; unit u maps to u * R.w / 32 (truncating).

struct Rgb {
    Uint8 r = 0, g = 0, b = 0, a = 255;
};

namespace design {

constexpr int unit(int u, int extent, int grid = TILE) {
    return u * extent / grid;
}

// Each rectangle keeps its own size, at least one pixel.
constexpr SDL_Rect sized(const SDL_Rect& R, int a, int b, int w, int h) {
    const int rw = unit(w, R.w), rh = unit(h, R.h);
    return {R.x + unit(a, R.w), R.y + unit(b, R.h), rw < 1 ? 1 : rw, rh < 1 ? 1 : rh};
}

// Neighbouring rectangles meet without gaps; at least one pixel.
constexpr SDL_Rect edge(const SDL_Rect& R, int a, int b, int w, int h) {
    const int left = unit(a, R.w), top = unit(b, R.h);
    const int rw = unit(a + w, R.w) - left, rh = unit(b + h, R.h) - top;
    return {R.x + left, R.y + top, rw < 1 ? 1 : rw, rh < 1 ? 1 : rh};
}

// As edge on a grid of gridW x gridH units, without the one-pixel minimum: may come out empty.
constexpr SDL_Rect bareEdge(const SDL_Rect& R, int a, int b, int w, int h, int gridW = TILE, int gridH = TILE) {
    const int left = unit(a, R.w, gridW), top = unit(b, R.h, gridH);
    return {R.x + left, R.y + top, unit(a + w, R.w, gridW) - left, unit(b + h, R.h, gridH) - top};
}

// Sets the colour (with its alpha) and fills; an empty rectangle draws nothing.
inline void fill(SDL_Renderer* renderer, const SDL_Rect& rect, Rgb c) {
    if (rect.w <= 0 || rect.h <= 0) return;
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    fillRectOpaqueAware(renderer, rect);
}

inline void setColor(SDL_Renderer* renderer, Rgb c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

} // namespace design
