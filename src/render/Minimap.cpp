/*
 * Draws the minimap, the lettered warning badge and the income labels over shops, and computes the
 * geometry that goes with them. The minimap has two drawing paths that share one scan of the grid:
 * forEachDotRun asks dotColour for each cell and hands on runs of equal colour. paintGroundAndDots
 * writes these runs straight into the target's pixels, and where that cannot be done drawMinimap
 * fills the same ground and dots through the renderer. The border and the view frame come last in
 * both cases. For the income labels, incomePopupText fixes the text, incomePopupPlacement sizes
 * and places the box from the text's length, and drawShopIncomePopups paints what these two
 * return.
 */
#include "render/Minimap.h"

#include "game/Game.h"
#include "render/BlendedFill.h"
#include "render/DrawnArea.h"
#include "render/Font.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

constexpr int BORDER = 4;
// The factor of 2 pixels per tile is also written out in minimapTileAt, which halves, and in both
// dot painters, which double; all of them must change together.
constexpr int MAP_PIXELS_W = GRID_W * 2;
constexpr int MAP_PIXELS_H = GRID_H * 2;
constexpr float POPUP_SECONDS = 1.35f;
constexpr float POPUP_FADE_SECONDS = 0.35f;
constexpr Uint8 GROUND_ALPHA = 220;
static_assert(MINIMAP_W >= MAP_PIXELS_W + 2 * BORDER && MINIMAP_H >= MAP_PIXELS_H + 2 * BORDER);

void setColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha = 255) {
    SDL_SetRenderDrawColor(r, red, green, blue, alpha);
}

} // namespace

// In a view too small for the minimap and its margin the corner stops at 0, so the rectangle may
// then reach past the right or bottom edge. An 800 x 600 view gives the corner (622, 462).
SDL_Rect minimapRect(int viewportW, int viewportH) {
    return {std::max(0, viewportW - MINIMAP_W - MINIMAP_MARGIN), std::max(0, viewportH - MINIMAP_H - MINIMAP_MARGIN),
            MINIMAP_W, MINIMAP_H};
}

// Clamping to the last map pixel before halving keeps the result within 0 to GRID_W - 1 and 0 to
// GRID_H - 1. With the minimap at x = 622, a point at x = 631 is map pixel 5 and so column 2.
std::pair<int, int> minimapTileAt(SDL_Rect minimap, int x, int y) {
    return {std::clamp(x - minimap.x - BORDER, 0, MAP_PIXELS_W - 1) / 2,
            std::clamp(y - minimap.y - BORDER, 0, MAP_PIXELS_H - 1) / 2};
}

// Each colour here has alpha 255. The dot painting depends on that: it overwrites pixels instead
// of blending, and forEachDotRun compares only red, green and blue.
SDL_Color minimapColor(TileType type) {
    switch (type) {
    case WALL:
        return {130, 130, 138, 255};
    case BELT:
    case BRIDGE:
        return {105, 116, 116, 255};
    case SOURCE:
        return {75, 127, 225, 255};
    case SINK:
        return {232, 177, 65, 255};
    case ARM:
    case LONG_ARM:
        return {96, 184, 185, 255};
    case DISTRIBUTOR_IN:
    case DISTRIBUTOR_BRANCH:
        return {190, 145, 224, 255};
    case MIXER_MAIN:
    case MIXER_BRANCH:
        return {97, 177, 143, 255};
    case OVEN:
        return {224, 133, 75, 255};
    case SMELTER:
        return {152, 171, 192, 255};
    case FILLER:
        return {75, 174, 202, 255};
    case STORAGE:
        return {193, 156, 98, 255};
    case TUNNEL_IN:
    case TUNNEL_OUT:
        return {86, 150, 184, 255};
    case SHOP:
        return {222, 148, 68, 255};
    case COAL_GENERATOR:
        return {202, 112, 58, 255};
    case POWER_POLE:
        return {211, 195, 145, 255};
    case INJECTION_MOLDER:
        return {80, 193, 202, 255};
    case WATER_SOURCE:
        return {56, 173, 213, 255};
    case WATER_PIPE:
        return {42, 162, 204, 255};
    case EJECTOR:
        return {214, 151, 63, 255};
    case POWER_SUPPLY:
        return {120, 174, 218, 255};
    default:
        return {32, 36, 42, 255};
    }
}

namespace {

// The colour of a cell's dot, or false for a cell without one. `warnings`: the cells' warning bits made for this
// frame, or null to ask the cell's.
bool dotColour(const Game& game, const std::vector<unsigned>* warnings, int x, int y, SDL_Color& colour) {
    const Tile& tile = game.at(x, y);
    // An EMPTY cell whose bridgePart is 0 or more still gets a dot; without a warning it takes
    // minimapColor's default colour.
    if (tile.type == EMPTY && tile.bridgePart < 0) return false;
    // The table is read row by row and without a size check, so it must hold GRID_W * GRID_H
    // entries.
    const unsigned bits =
        warnings != nullptr ? (*warnings)[static_cast<std::size_t>(y * GRID_W + x)] : game.controlWarnings(x, y);
    // Any warning bit, whichever it is, replaces the type's colour with red.
    colour = bits != 0 ? SDL_Color{225, 74, 69, 255} : minimapColor(tile.type);
    return true;
}

// Calls run(x0, x1, y, colour) for each run of neighbouring cells in a row whose dots have one colour.
template <typename Run> void forEachDotRun(const Game& game, const std::vector<unsigned>* warnings, Run&& run) {
    for (int y = 0; y < GRID_H; ++y) {
        int runStart = -1;
        SDL_Color runColour{0, 0, 0, 255};
        // x runs one step past the row so that a run touching the right edge is still handed on;
        // the test of x < GRID_W comes first, so no cell is read there.
        for (int x = 0; x <= GRID_W; ++x) {
            SDL_Color c{0, 0, 0, 255};
            const bool dot = x < GRID_W && dotColour(game, warnings, x, y, c);
            if (runStart >= 0 && (!dot || c.r != runColour.r || c.g != runColour.g || c.b != runColour.b)) {
                // x is the first cell after the run, so x1 is exclusive. With walls in columns 3
                // to 5 and a belt in 6, run gets (3, 6), and the reset of runStart lets the belt's
                // run begin in the same step.
                run(runStart, x, y, runColour);
                runStart = -1;
            }
            if (dot && runStart < 0) {
                runStart = x;
                runColour = c;
            }
        }
    }
}

// The translucent ground and the opaque dots written straight into the target's pixels: the ground blended as
// fillRectBlendAware blends it, each dot's pixels set to the value an unblended fill of its colour writes (a
// blended fill of an opaque colour replaces a pixel as that does). False where the pixels cannot be reached.
bool paintGroundAndDots(SDL_Renderer* r, const Game& game, const std::vector<unsigned>* warnings,
                        const SDL_Rect& minimap) {
    const auto paint = [&](const TargetPixels& target) {
        const SDL_Rect& area = target.area;
        Uint32 add = 0, keep = 0;
        blendLayout(target.format, 15, 19, 24, GROUND_ALPHA, add, keep);
        Uint32* row = target.pixels;
        // pitch is added to a Uint32 pointer, so it counts pixels, not bytes.
        for (int y = 0; y < area.h; ++y, row += target.pitch)
            blendPixelRun(row, area.w, add, 255u - GROUND_ALPHA, keep);
        const int left = minimap.x + BORDER;
        const int top = minimap.y + BORDER;
        // opaquePixel puts each channel in a byte of its own over black's value (its alpha byte, if any), so that a
        // colour's value is black's plus each channel's share: no carry crosses a byte.
        const Uint32 black = opaquePixel(target.format, 0, 0, 0);
        // The difference to black is a 1 in the channel's own byte. If red lay in bits 16 to 23, a
        // red of 130 would add 130 * 0x10000 = 0x820000.
        const Uint32 redUnit = opaquePixel(target.format, 1, 0, 0) - black;
        const Uint32 greenUnit = opaquePixel(target.format, 0, 1, 0) - black;
        const Uint32 blueUnit = opaquePixel(target.format, 0, 0, 1) - black;
        forEachDotRun(game, warnings, [&](int x0, int x1, int y, SDL_Color c) {
            const Uint32 value = black + c.r * redUnit + c.g * greenUnit + c.b * blueUnit;
            // Runs are cut to the target's area, since the minimap may lie partly outside it; a
            // run wholly outside leaves an empty loop.
            const int from = std::max(left + 2 * x0, area.x);
            const int to = std::min(left + 2 * x1, area.x + area.w);
            for (int py = std::max(top + 2 * y, area.y); py < std::min(top + 2 * y + 2, area.y + area.h); ++py) {
                // Taking area.x off here lets px below stay a coordinate of the same space as the
                // minimap rectangle.
                Uint32* line = target.pixels + static_cast<std::ptrdiff_t>(py - area.y) * target.pitch - area.x;
                for (int px = from; px < to; ++px) line[px] = value;
            }
        });
    };
    return paintTargetPixels(r, minimap, paint);
}

} // namespace

void drawMinimap(SDL_Renderer* r, const Game& game, SDL_Rect minimap, int cameraX, int cameraY, int tileSize,
                 int viewportW, int viewportH, const std::vector<unsigned>* warnings) {
    // tileSize is a divisor in the view frame below.
    if (r == nullptr || tileSize <= 0) return;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // The border lies outside the dots, so that it may be drawn after them.
    const bool painted = paintGroundAndDots(r, game, warnings, minimap);
    if (!painted) {
        setColor(r, 15, 19, 24, GROUND_ALPHA);
        fillRectBlendAware(r, minimap);
    }
    setColor(r, 125, 143, 151, 235);
    SDL_RenderDrawRect(r, &minimap);

    const int left = minimap.x + BORDER;
    const int top = minimap.y + BORDER;
    // Each used cell is an opaque 2 x 2 dot; neighbours in a row with the same colour are filled as one rectangle,
    // which covers the same pixels with the same colour.
    if (!painted) {
        forEachDotRun(game, warnings, [&](int x0, int x1, int y, SDL_Color c) {
            setColor(r, c.r, c.g, c.b);
            // Columns 3 to 5 arrive as x0 = 3, x1 = 6 and give a rectangle 6 pixels wide, starting
            // 6 pixels right of left.
            const SDL_Rect dots{left + 2 * x0, top + 2 * y, 2 * (x1 - x0), 2};
            fillRectOpaqueAware(r, dots);
        });
    }

    // Multiplying before dividing keeps the integer division from losing the fraction: at tileSize
    // 32 a cameraX of 320 lands 20 pixels in, at column 10. The size is at least 2 so that the
    // frame stays visible; it is not cut to the map, so a view larger than the map gives a frame
    // larger than the dots.
    const SDL_Rect view{left + cameraX * MAP_PIXELS_W / (tileSize * GRID_W),
                        top + cameraY * MAP_PIXELS_H / (tileSize * GRID_H),
                        std::max(2, viewportW * MAP_PIXELS_W / (tileSize * GRID_W)),
                        std::max(2, viewportH * MAP_PIXELS_H / (tileSize * GRID_H))};
    setColor(r, 99, 222, 226);
    drawRectOpaqueAware(r, view);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
}

void drawControlWarning(SDL_Renderer* r, unsigned warnings, SDL_Rect cell) {
    if (r == nullptr || warnings == 0) return;
    // The first matching bit picks the letter, and "X" stands for any other bit. The colour is
    // chosen separately: missing coal together with a blocked output shows "K" on the red badge.
    const char* letter = (warnings & Game::WARNING_FULL) != 0             ? "F"
                         : (warnings & Game::WARNING_MISSING_COAL) != 0   ? "K"
                         : (warnings & Game::WARNING_OUTPUT_BLOCKED) != 0 ? "A"
                                                                          : "X";
    const bool severe = (warnings & (Game::WARNING_FULL | Game::WARNING_OUTPUT_BLOCKED)) != 0;
    // A third of the cell, but at least 10 pixels to hold the letter: a 48-pixel cell gives 16, a
    // 24-pixel cell 10.
    const int side = std::max(10, cell.w / 3);
    const SDL_Rect badge{cell.x + cell.w - side - 1, cell.y + 1, side, side};
    if (severe) {
        setColor(r, 211, 67, 67, 245);
    } else {
        setColor(r, 230, 164, 62, 245);
    }
    fillRectBlendAware(r, badge);
    setColor(r, 255, 250, 235);
    drawLabel(r, letter, badge.x + (side - 5) / 2, badge.y + 2, 1);
}

int incomePopupText(int64_t amount, char* buf, int size) {
    if (buf == nullptr || size <= 0) return 0;
    char text[32];
    text[0] = '+';
    // The 5 bytes held back are for " EUR" and one spare. An int64_t takes at most 20 characters
    // with its sign, so it fits in the 26 left.
    const auto [end, ec] = std::to_chars(text + 1, text + sizeof(text) - 5, amount);
    int length = ec == std::errc() ? static_cast<int>(end - text) : 1;
    std::memcpy(text + length, " EUR", 4);
    length += 4;
    // A short buffer cuts the text and leaves room for the NUL: 250 gives "+250 EUR" and 8, but
    // with size 5 it gives "+250" and 4.
    length = std::min(length, size - 1);
    std::memcpy(buf, text, static_cast<std::size_t>(length));
    buf[length] = '\0';
    return length;
}

IncomePopupPlacement incomePopupPlacement(const std::vector<ShopIncomePopup>& popups, std::size_t index, int cameraX,
                                          int cameraY, int tileSize, int viewportW, int viewportH) {
    IncomePopupPlacement place;
    if (index >= popups.size()) return place;
    const ShopIncomePopup& popup = popups[index];
    char text[32];
    const int length = incomePopupText(popup.amount, text, static_cast<int>(sizeof(text)));
    place.scale = tileSize < 24 ? 1 : 2;
    // Each character takes 6 pixels times the scale, plus 4 pixels of padding on each side: "+250
    // EUR" at scale 2 is 8 * 12 + 8 = 104 wide.
    const int width = length * place.scale * 6 + 8;
    const int height = place.scale * 7 + 6;
    int stack = 0;
    // Counts the entries after this one for the same shop, so the vector must be in order of age,
    // oldest first, for newer labels to sit lowest.
    for (std::size_t later = index + 1; later < popups.size(); ++later) {
        if (popups[later].x == popup.x && popups[later].y == popup.y) ++stack;
    }
    const int centreX = popup.x * tileSize + tileSize / 2 - cameraX;
    // The label starts 3 pixels above the tile, rises 16 pixels a second and moves up one label
    // height plus 2 for each later one. At tileSize 32, row 10, camera 0 and age 0.5 the top is
    // 320 - 20 - 3 - 8 = 289, or 267 with one later label.
    const int rawTop =
        popup.y * tileSize - cameraY - height - 3 - static_cast<int>(16.0f * popup.age) - (height + 2) * stack;
    // The inner std::max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a label wider than the view starts at its left edge.
    place.box = {std::clamp(centreX - width / 2, 0, std::max(0, viewportW - width)),
                 std::clamp(rawTop, 2, std::max(2, viewportH - height)), width, height};
    // Opaque for one second, then fading out; a label past its time is invisible rather than wrapping round.
    const float fade = std::min(1.0f, (POPUP_SECONDS - popup.age) / POPUP_FADE_SECONDS);
    place.alpha = std::clamp(static_cast<int>(255.0f * fade), 0, 255);
    return place;
}

void drawShopIncomePopups(SDL_Renderer* r, const std::vector<ShopIncomePopup>& popups, int cameraX, int cameraY,
                          int tileSize, int viewportW, int viewportH) {
    if (r == nullptr) return;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (std::size_t i = 0; i < popups.size(); ++i) {
        const IncomePopupPlacement place =
            incomePopupPlacement(popups, i, cameraX, cameraY, tileSize, viewportW, viewportH);
        char text[32];
        const int length = incomePopupText(popups[i].amount, text, static_cast<int>(sizeof(text)));
        // The ground fades along with the text at 210/255 of its alpha: 210 while opaque, 104 when
        // the text is at 127.
        setColor(r, 15, 25, 28, static_cast<Uint8>(place.alpha * 210 / 255));
        fillRectBlendAware(r, place.box);
        setColor(r, 250, 215, 105, static_cast<Uint8>(place.alpha));
        // The offsets 4 and 3 are half of the 8 and 6 pixels of padding that incomePopupPlacement
        // adds to the box.
        drawLabel(r, std::string_view(text, static_cast<std::size_t>(length)), place.box.x + 4, place.box.y + 3,
                  place.scale);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
}
