/*
 * Converts between map tiles, camera-relative pixels and screen pixels, and works out where moving
 * cargo appears. Tile size follows from the zoom level, and the camera is subtracted last to reach
 * the screen. The cargo functions build on one geometry routine that yields a picture's rectangle,
 * clip and rotation; the highlight and the pointer search both call it, so they agree on what is
 * visible. View size must be set before the camera is clamped or centred, since both depend on it.
 */
#include "render/Coordinates.h"

#include "game/Game.h"
#include "render/Geometry.h"

#include <algorithm>
#include <cmath>

int zoomTileSize(int zoomLevel) {
    return ZOOM_LEVELS[static_cast<std::size_t>(std::clamp(zoomLevel, 0, ZOOM_LEVEL_COUNT - 1))];
}

void setViewportForWindow(MapView& view, int windowW, int windowH) {
    view.viewportW = std::max(0, windowW - MAP_VIEW_PANEL_W);
    view.viewportH = std::max(0, windowH);
}

void clampCamera(int& cameraX, int& cameraY, int size, int viewportW, int viewportH) {
    // The inner max keeps the upper bound at 0 or more, because std::clamp needs its low bound not
    // to exceed its high one.
    cameraX = std::clamp(cameraX, 0, std::max(0, size * GRID_W - viewportW));
    cameraY = std::clamp(cameraY, 0, std::max(0, size * GRID_H - viewportH));
}

void clampCamera(MapView& view) {
    clampCamera(view.cameraX, view.cameraY, view.tileSize(), view.viewportW, view.viewportH);
}

std::pair<int, int> screenTile(const MapView& view, int x, int y) {
    // A double makes the division fractional, so floor can work: pixel -5 at size 32 gives -1,
    // where integer division would give 0.
    const double s = view.tileSize();
    return {static_cast<int>(std::floor((x + view.cameraX) / s)), static_cast<int>(std::floor((y + view.cameraY) / s))};
}

void centerCameraOn(MapView& view, int x, int y) {
    const int s = view.tileSize();
    // Doubling keeps the half tile whole until the end: tile 3 at size 32 has its centre at 7 * 32
    // / 2 = 112.
    view.cameraX = ((2 * x + 1) * s) / 2 - view.viewportW / 2;
    view.cameraY = ((2 * y + 1) * s) / 2 - view.viewportH / 2;
    clampCamera(view);
}

SDL_Rect tileScreenRect(int x, int y, int cameraX, int cameraY, int size) {
    return {x * size - cameraX, y * size - cameraY, size, size};
}

SDL_Point tileScreenCentre(int x, int y, int cameraX, int cameraY, int size) {
    return {x * size + size / 2 - cameraX, y * size + size / 2 - cameraY};
}

TileSpan visibleTiles(int cameraX, int cameraY, int size, int viewportW, int viewportH) {
    TileSpan span;
    // Returns the empty span before the divisions below can divide by zero.
    if (size <= 0) return span;
    // A camera left of or above the map still starts at the first tile.
    span.firstY = std::max(0, cameraY / size);
    span.endY = span.firstY;
    while (span.endY <= GRID_H - 1 && span.endY * size - cameraY < viewportH) ++span.endY;
    span.firstX = std::max(0, cameraX / size);
    // With size 32, camera 40 and width 100, columns start at 1 (pixel -8) and stop at 5 (pixel
    // 120), so 1 to 4 are drawn.
    span.endX = span.firstX;
    while (span.endX <= GRID_W - 1 && span.endX * size - cameraX < viewportW) ++span.endX;
    // An empty span on one axis leaves nothing to draw on the other.
    if (span.endY == span.firstY || span.endX == span.firstX) {
        span.endX = span.firstX;
        span.endY = span.firstY;
    }
    return span;
}

int toPixel(float v, int camera, int size) {
    const float scaled = (v + 0.5f) * static_cast<float>(size);
    // Rounding comes before the camera is subtracted, so a camera move shifts everything by the
    // same whole pixels.
    return roundHalfAway(scaled) - camera;
}

namespace {

constexpr double ARM_PI = 3.141592654;

} // namespace

bool cargoScreenGeometry(const Game& game, const Item& item, int cameraX, int cameraY, int size, SDL_Rect viewport,
                         SDL_Rect& dest, SDL_Rect& clip, double& angle) {
    const float lift = item.armAnimating ? 0.0f : game.bridgeLift(item);
    dest = {toPixel(item.visualX, cameraX, size) - size / 2, toPixel(item.visualY - lift, cameraY, size) - size / 2,
            size, size};
    angle = 0.0;
    // The grid test must come before at(), which reads the arm's angle from the item's own tile.
    if (item.armAnimating && item.armPhase > 0 && game.inGrid(item.x, item.y)) {
        angle = 180.0 * static_cast<double>(game.at(item.x, item.y).armAngle) / ARM_PI;
    }
    // An arm-held item is limited by the viewport alone, and true comes back without testing that
    // dest overlaps it.
    if (item.armAnimating) {
        clip = viewport;
        return true;
    }
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    if (!game.visibleCargoRect(item, x0, y0, x1, y1)) {
        clip = {0, 0, 0, 0};
        return false;
    }
    const int left = toPixel(x0, cameraX, size);
    const int top = toPixel(y0 - lift, cameraY, size);
    // Width and height are differences of rounded edges, so parts that share an edge meet on the
    // same pixel.
    const SDL_Rect visible{left, top, toPixel(x1, cameraX, size) - left, toPixel(y1 - lift, cameraY, size) - top};
    if (SDL_IntersectRect(&visible, &viewport, &clip) != SDL_TRUE) {
        clip = {0, 0, 0, 0};
        return false;
    }
    return true;
}

bool cargoOutsideColumns(const Item& item, int cameraX, int size, const SDL_Rect& viewport) {
    // The negated comparison also catches NaN; false here only means the position alone does not
    // settle it.
    if (item.armAnimating || !(std::fabs(item.visualX) < 1.0e6f)) return false;
    return toPixel(item.visualX + 0.5f, cameraX, size) <= viewport.x ||
           toPixel(item.visualX - 0.5f, cameraX, size) >= viewport.x + viewport.w;
}

bool cargoHighlightRect(const Game& game, const Item& item, int cameraX, int cameraY, int size, SDL_Rect viewport,
                        SDL_Rect& highlight) {
    SDL_Rect dest{}, clip{};
    double angle = 0.0;
    if (!cargoScreenGeometry(game, item, cameraX, cameraY, size, viewport, dest, clip, angle)) return false;
    SDL_Rect both{};
    if (SDL_IntersectRect(&dest, &clip, &both) != SDL_TRUE) return false;
    // A visible part two pixels wide or less shrinks to nothing, hence the size test that follows.
    highlight = {both.x + 1, both.y + 1, both.w - 2, both.h - 2};
    return highlight.w > 0 && highlight.h > 0;
}

const Item* cargoAtScreen(const Game& game, int x, int y, int cameraX, int cameraY, int size, SDL_Rect viewport) {
    if (!containsPoint(viewport, x, y)) return nullptr;
    const double half = size / 2.0;
    for (int layer = 2; layer >= 0; --layer) {
        // Reverse order makes the first hit within a layer the latest item.
        for (auto it = game.items.rbegin(); it != game.items.rend(); ++it) {
            const Item& item = *it;
            const int itemLayer = item.armAnimating ? 2 : (game.drawsAboveBridge(item) ? 1 : 0);
            if (itemLayer != layer) continue;
            SDL_Rect dest{}, clip{};
            double angle = 0.0;
            if (!cargoScreenGeometry(game, item, cameraX, cameraY, size, viewport, dest, clip, angle)) continue;
            if (!containsPoint(clip, x, y)) continue;
            const double dx = x + 0.5 - (dest.x + dest.w / 2);
            const double dy = y + 0.5 - (dest.y + dest.h / 2);
            const double a = angle * ARM_PI / 180.0;
            // Turns the pointer's offset back by the picture's rotation, so an upright square test
            // suffices: at 90 degrees, an offset of (0, 10) becomes (10, 0).
            const double localX = std::cos(a) * dx + std::sin(a) * dy;
            const double localY = -std::sin(a) * dx + std::cos(a) * dy;
            if (std::fabs(localX) < half && std::fabs(localY) < half) return &item;
        }
    }
    return nullptr;
}
