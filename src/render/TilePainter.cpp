/*
 * Paints a map tile as layers of filled rectangles whose colours and sizes follow from the tile's
 * state and the animation time. drawTileDirect works out the cell's screen rectangle, fills the
 * background, hands the cell to the helper for the tile's type and then adds the outline and the
 * overlays, so a later layer covers an earlier one. The painters here keep nothing between calls:
 * a moving part derives its step from the time passed in. The renderer's draw colour changes along
 * the way, and drawArrow paints with whatever was set last.
 */
#include "render/TilePainter.h"

#include "render/Coordinates.h"
#include "render/LogicArtwork.h"
#include "render/ProcessorPainters.h"
#include "render/TransportPainters.h"

#include <algorithm>
#include <cmath>

using design::fill;

namespace {

void beltSpeedMarks(SDL_Renderer* renderer, const SDL_Rect& cell, int beltSpeed) {
    // Speed 3 is the pace at which drawTileDirect passes the time on unscaled; it carries no
    // marks.
    if (beltSpeed == 3) return;
    const int s = cell.w;
    for (int k = 1; k <= 5; ++k) {
        // At 32 pixels the marks start at x 3, 7, 11, 15 and 19 and are 2 wide; at speed 2 the
        // first two are green and the other three grey. On small tiles the minimum pitch of 3 and
        // width of 2 still leave a one-pixel gap.
        fill(renderer, {cell.x + 3 + (k - 1) * std::max(3, s / 7), cell.y + s - 5, std::max(2, s / 12), 3},
             k <= beltSpeed ? Rgb{120, 215, 141} : Rgb{67, 73, 78});
    }
}

// Source and sink share one housing with feet; the flag picks two of its colours and the inner
// picture. Positions are in design units, which design::sized maps onto the cell.
void sourceOrSink(SDL_Renderer* renderer, const SDL_Rect& cell, bool source) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::sized(cell, a, b, w, h), c); };
    d(3, 5, 26, 24, {19, 27, 34});
    d(5, 4, 22, 3, source ? Rgb{112, 166, 237} : Rgb{248, 190, 76});
    d(5, 7, 22, 20, source ? Rgb{43, 79, 153} : Rgb{157, 105, 35});
    d(7, 9, 18, 15, {24, 34, 41});
    d(8, 10, 16, 3, {84, 101, 109});
    d(6, 27, 6, 3, {21, 27, 31});
    d(20, 27, 6, 3, {21, 27, 31});
    if (source) {
        d(9, 20, 14, 3, {38, 48, 52});
        for (int x : {10, 15, 20}) d(x, 21, 2, 2, {139, 157, 159});
        d(11, 13, 10, 8, {20, 25, 28});
        d(12, 12, 8, 8, {218, 181, 91});
        d(13, 13, 6, 2, {249, 220, 139});
        d(15, 12, 2, 8, {145, 105, 50});
    } else {
        d(9, 13, 14, 3, {231, 170, 55});
        d(10, 16, 12, 3, {202, 139, 38});
        d(12, 19, 8, 3, {113, 75, 31});
        d(14, 22, 4, 3, {8, 12, 15});
        d(10, 13, 2, 6, {255, 210, 105});
        d(20, 13, 2, 6, {93, 59, 27});
    }
}

void sourceOutputMarker(SDL_Renderer* renderer, const SDL_Rect& cell, Dir dir) {
    const int s = cell.w;
    // The east position is the starting value and the other directions override it, so NONE ends
    // up on the right as well. At 32 pixels the marker is 3 by 3, at (25, 14) for east and (4, 14)
    // for west, each time 4 pixels clear of its edge.
    int x = cell.x + s - 7, y = cell.y + s / 2 - 2; // E and NONE
    if (dir == W) x = cell.x + 4, y = cell.y + s / 2 - 2;
    if (dir == N) x = cell.x + s / 2 - 2, y = cell.y + 4;
    if (dir == S) x = cell.x + s / 2 - 2, y = cell.y + s - 7;
    const int side = std::max(3, s / 9);
    fill(renderer, {x, y, side, side}, {241, 222, 145});
}

void stateLamp(SDL_Renderer* renderer, const SDL_Rect& cell, bool active) {
    const int s = cell.w;
    // At 32 pixels the lamp is 6 wide at (23, 3) inside a dark 8 by 8 square at (22, 2), which
    // leaves a rim of one pixel all round.
    const int a = std::max(6, s / 5);
    fill(renderer, {cell.x + s - a - 4, cell.y + 2, a + 2, a + 2}, {20, 24, 28});
    fill(renderer, {cell.x + s - a - 3, cell.y + 3, a, a}, active ? Rgb{70, 220, 95} : Rgb{220, 65, 65});
}

void armPlate(SDL_Renderer* renderer, const SDL_Rect& cell, const Tile& tile) {
    const int s = cell.w;
    const int cx = cell.x + s / 2, cy = cell.y + s / 2;
    // Multiplying before dividing gives 64 / 7 = 9 at 32 pixels, where twice s / 7 would give 8.
    // The plate then covers pixels 12 to 20 of the cell on both axes, and the hub, 4 wide, starts
    // at 14.
    const int plate = std::max(4, 2 * s / 7);
    fill(renderer, {cx - s / 7, cy - s / 7, plate, plate}, {190, 199, 195});
    const int hub = std::max(2, s / 7);
    fill(renderer, {cx - s / 14, cy - s / 14, hub, hub}, {38, 42, 46});
    const int m = std::max(6, s / 5);
    fill(renderer, {cell.x + s - m - 2, cell.y + 2, m, m}, armFilterLampColor(tile.armCargoMask));
}

// Draws the whole two-tile machine clipped to this cell, so that each cell shows its own half.
void junctionHalf(SDL_Renderer* renderer, const SDL_Rect& cell, const Tile& tile, float animationTime) {
    const int s = cell.w;
    const DirVec side = dirVec(sideDir(tile.dir));
    const int sx = static_cast<int>(side.x), sy = static_cast<int>(side.y);
    const bool branch = tile.type == DISTRIBUTOR_BRANCH || tile.type == MIXER_BRANCH;
    const bool mixer = tile.type == MIXER_MAIN || tile.type == MIXER_BRANCH;
    // A branch half steps back one tile against the side direction to find the main half's corner,
    // so both halves arrive at the same body and their pictures meet at the seam. With the side
    // pointing up, size 32 and the main cell at y 100, the branch at y 68 also gets mainY 100, and
    // the minimum below places the 64-high body at y 68 for either half.
    const int mainX = cell.x - (branch ? s * sx : 0);
    const int mainY = cell.y - (branch ? s * sy : 0);
    const SDL_Rect body{mainX + std::min(0, s * sx), mainY + std::min(0, s * sy), s * (sx != 0 ? 2 : 1),
                        s * (sy != 0 ? 2 : 1)};

    // SDL hands back an empty rectangle when clipping is off, so the flag is read too; at the end
    // it decides between restoring the old rectangle and switching clipping off again.
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_Rect previous{};
    SDL_RenderGetClipRect(renderer, &previous);
    SDL_Rect clip = cell;
    // An empty clip rectangle would switch clipping off: nothing of this cell can show then.
    if (clipped && SDL_IntersectRect(&cell, &previous, &clip) != SDL_TRUE) return;
    SDL_RenderSetClipRect(renderer, &clip);
    drawJunction(renderer, body, tile.dir, mixer, animationTime);
    SDL_RenderSetClipRect(renderer, clipped ? &previous : nullptr);
}

void coalGenerator(SDL_Renderer* renderer, const SDL_Rect& cell, const Tile& tile, float animationTime) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::sized(cell, a, b, w, h), c); };
    // Fire and smoke need both conditions, so fuel left in a disabled generator shows a cold
    // grate. The small lamp further down follows generatorEnabled alone.
    const bool burning = tile.generatorEnabled && tile.generatorBurn > 0.0f;
    d(2, 12, 8, 16, {30, 34, 37});
    d(3, 10, 6, 4, {99, 75, 54});
    d(4, 11, 4, 3, {24, 25, 27});
    d(9, 8, 16, 21, {29, 34, 37});
    d(10, 9, 14, 18, {105, 92, 75});
    d(11, 10, 12, 3, {151, 129, 94});
    d(12, 15, 10, 10, {31, 35, 37});
    d(13, 16, 8, 8, burning ? Rgb{151, 57, 31} : Rgb{64, 55, 50});
    d(14, 18, 6, 5, burning ? Rgb{245, 143, 42} : Rgb{91, 68, 56});
    if (burning) d(16, 17, 2, 4, {255, 226, 94});
    d(25, 15, 5, 12, {31, 37, 41});
    d(26, 16, 3, 9, {70, 126, 135});
    d(25, 18, 5, 2, {153, 184, 181});
    d(27, 21, 2, 2, tile.generatorEnabled ? Rgb{105, 225, 139} : Rgb{174, 64, 61});
    d(26, 5, 4, 11, {45, 48, 50});
    d(25, 4, 6, 3, {135, 143, 140});
    if (burning) {
        // Four steps of 0.2 seconds: the puff takes (27, 1), (27, 2), (26, 3) and (26, 4), then
        // starts over. At time 0.5 the value 2.5 truncates to 2, which is (26, 3).
        const int f = static_cast<int>(5.0f * animationTime) % 4;
        d(27 - f / 2, f + 1, 3, 2, {104, 108, 106, 210});
    }
    d(8, 27, 19, 2, {19, 23, 25});
}

void powerPole(SDL_Renderer* renderer, const SDL_Rect& cell, bool powered, float animationTime) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::sized(cell, a, b, w, h), c); };
    d(5, 6, 22, 3, {34, 40, 43});
    d(4, 5, 24, 2, {132, 140, 137});
    for (int x : {7, 15, 23}) {
        d(x, 9, 2, 3, {85, 94, 94});
        d(x - 1, 11, 4, 2, {31, 37, 39});
        d(x, 11, 2, 5, powered ? Rgb{103, 225, 196} : Rgb{205, 211, 199});
        d(x - 1, 13, 4, 1, powered ? Rgb{137, 247, 209} : Rgb{151, 160, 156});
    }
    d(13, 8, 6, 3, {47, 54, 56});
    d(12, 11, 8, 2, {113, 122, 120});
    d(12, 13, 3, 14, {73, 82, 83});
    d(17, 13, 3, 14, {73, 82, 83});
    d(10, 26, 5, 3, {50, 58, 60});
    d(17, 26, 5, 3, {50, 58, 60});
    d(9, 29, 14, 2, {27, 33, 35});
    for (int y : {14, 18, 22}) {
        d(14, y, 4, 2, {126, 134, 130});
        // y % 8 is 6 for 14 and 22 but 2 for 18, so the side pieces alternate left, right, left.
        d(y % 8 == 6 ? 13 : 17, y - 1, 2, 4, {157, 151, 125});
    }
    // Has to follow the rungs: it hides the middle one at 18 and the upper row of the one at 22,
    // leaving a dark box for the lamp.
    d(14, 18, 4, 5, {22, 28, 30});
    d(15, 19, 2, 3, powered ? Rgb{104, 240, 151} : Rgb{128, 62, 58});
    if (powered) {
        // One bright mark jumps over columns 7, 15 and 23, those of the fittings above, and stays
        // a sixth of a second on each. Time 0.4 gives 2.4, truncated to 2, so x is 23.
        const int k = static_cast<int>(6.0f * animationTime) % 3;
        d(7 + 8 * k, 4, 3, 2, {229, 255, 174});
    }
}

void injectionMolder(SDL_Renderer* renderer, const SDL_Rect& cell, const Tile& tile) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::sized(cell, a, b, w, h), c); };
    // A progress of 4 is a full cycle, and anything beyond is held at 1. The mould closes until
    // 0.12, a bright stream grows until 0.52, a block fades until 0.82, and then the mould opens.
    // An idle machine has cycle 0 and so stands fully open.
    const float cycle = std::clamp(tile.injectionProgress / 4.0f, 0.0f, 1.0f);
    const bool working = tile.injectionProgress > 0.0f;
    float opening = 0.0f;
    if (cycle < 0.12f)
        opening = 1.0f - cycle / 0.12f;
    else if (cycle > 0.82f)
        opening = (cycle - 0.82f) / 0.18f;
    const int gap = static_cast<int>(std::lround(opening * 6.0f)) + 1;

    d(2, 24, 28, 5, {24, 31, 34});
    d(4, 11, 8, 5, {91, 184, 190});
    d(5, 16, 6, 4, {53, 105, 116});
    d(6, 20, 4, 6, {39, 72, 80});
    d(11, 17, 8, 6, {42, 91, 103});
    d(12, 18, 7, 2, working ? Rgb{239, 161, 65} : Rgb{112, 139, 142});
    d(19, 9, 10, 15, {28, 39, 44});

    // The outer edges stay at 10 and 24 while the inner ones move, so both heights must shrink by
    // the same amount as lowerY grows. Closed, a gap of 1 gives halves 7 high that meet at 17;
    // fully open, a gap of 7 gives halves 4 high, starting at 10 and 20.
    const int topHeight = std::max(1, 7 - gap / 2);
    const int lowerY = 17 + gap / 2;
    const int lowerHeight = std::max(1, 7 - gap / 2);
    d(20, 10, 8, topHeight, {75, 151, 160});
    d(20, lowerY, 8, lowerHeight, {75, 151, 160});
    d(21, 11, 6, std::max(1, topHeight - 2), {24, 34, 38});
    d(21, lowerY + 1, 6, std::max(1, lowerHeight - 2), {24, 34, 38});

    if (cycle >= 0.12f && cycle < 0.52f) {
        // The stream grows from 3 to 9 units. At cycle 0.32, 17 * 0.2 = 3.4 truncates to 3, which
        // makes it 6 long with a bright core of 4.
        const int flowLength = static_cast<int>(17.0f * (cycle - 0.12f)) + 3;
        d(15, 15, flowLength, 2, {255, 112, 34});
        d(15, 15, std::max(1, flowLength - 2), 1, {255, 218, 109});
    }
    if (cycle >= 0.52f && cycle < 0.82f) {
        // Red falls from 230 towards 140 over this span (0.3 * 300 = 90), so the value stays
        // within the range of a Uint8.
        d(22, 15, 3, 2, {static_cast<Uint8>(static_cast<int>(230.0f - (cycle - 0.52f) * 300.0f)), 113, 61});
    }
    // A ready piece stays visible even while a new cycle closes the mould. It is painted after
    // both halves, which would otherwise cover it.
    if (cycle >= 0.82f || tile.injectionReady > 0) {
        const Rgb gear = cycle > 0.9f ? Rgb{247, 164, 66} : Rgb{215, 123, 46};
        d(22, 14, 2, 6, gear);
        d(20, 16, 6, 2, gear);
        d(21, 15, 4, 4, gear);
        d(22, 16, 2, 2, {37, 47, 50});
    }
    // Shares column 23 with the piece, so it must come after it to stay visible.
    d(23, 14, 2, 4, working ? Rgb{107, 223, 137} : Rgb{194, 66, 67});
    d(4, 7, 8, 3, {33, 47, 52});
    d(5, 8, 6, 2, {161, 214, 213});
    d(4, 28, 4, 2, {125, 143, 143});
    d(24, 28, 4, 2, {125, 143, 143});
    // The arrow takes the colour last set, that of the feet.
    drawArrow(renderer, cell, tile.dir);
}

void waterSource(SDL_Renderer* renderer, const SDL_Rect& cell) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::edge(cell, a, b, w, h), c); };
    d(2, 3, 28, 26, {4, 16, 26});
    d(3, 3, 26, 24, {5, 78, 115});
    d(4, 4, 24, 22, {17, 145, 186});
    d(5, 5, 22, 20, {4, 30, 53});
    d(6, 6, 20, 18, {110, 154, 179});
    d(7, 7, 18, 16, {7, 24, 44});
    d(8, 8, 16, 14, {7, 167, 241});
    d(8, 18, 16, 4, {5, 135, 227});
    d(9, 9, 3, 8, {132, 233, 255});
    // The stubs reach both ends of the design grid: the upper one starts at row 0, and the three
    // layers of the lower one all end at 32 (26 + 6, 27 + 5, 28 + 4).
    d(12, 0, 8, 5, {5, 18, 29});
    d(13, 1, 6, 4, {125, 153, 175});
    d(12, 26, 8, 6, {5, 18, 29});
    d(13, 27, 6, 5, {132, 163, 184});
    d(14, 28, 4, 4, {53, 91, 121});
}

} // namespace

// A type without its own case gets the logic colour, so a new machine type needs a case here as
// well as in drawTileDirect.
Rgb tileBackgroundColor(TileType type) {
    switch (type) {
    case EMPTY:
        return {32, 34, 40};
    case WALL:
        return {92, 92, 100};
    case BELT:
    case BRIDGE:
        return {46, 50, 52};
    case SOURCE:
        return {56, 102, 196};
    case SINK:
        return {206, 150, 48};
    case ARM:
        return {48, 58, 65};
    case LONG_ARM:
        return {38, 67, 82};
    case DISTRIBUTOR_IN:
    case DISTRIBUTOR_BRANCH:
        return {55, 64, 75};
    case MIXER_MAIN:
    case MIXER_BRANCH:
        return {48, 69, 63};
    case OVEN:
        return {77, 62, 55};
    case SMELTER:
        return {65, 72, 82};
    case FILLER:
        return {45, 76, 93};
    case STORAGE:
        return {79, 68, 52};
    case TUNNEL_IN:
    case TUNNEL_OUT:
        return {40, 46, 55};
    case SHOP:
        return {130, 87, 59};
    case COAL_GENERATOR:
        return {75, 61, 49};
    case POWER_POLE:
        return {42, 48, 52};
    case INJECTION_MOLDER:
        return {47, 72, 79};
    case WATER_SOURCE:
    case WATER_PIPE:
        return {29, 35, 43};
    case SENSOR:
        return {27, 89, 108};
    case EJECTOR:
        return {65, 76, 83};
    case POWER_SUPPLY:
        return {37, 53, 65};
    default:
        return {25, 42, 47}; // every logic type
    }
}

Rgb armFilterLampColor(uint32_t armCargoMask) {
    // The special masks are tested first: the empty one, the full one and LOG alone. Any other
    // selection falls through to the last colour.
    if (armCargoMask == 0) return {185, 68, 70};
    if (armCargoMask == ALL_CARGO_MASK) return {90, 205, 151};
    if (armCargoMask == cargoBit(LOG)) return {223, 123, 85};
    return {223, 185, 85};
}

float tileAnimationTime(const Tile& tile, float animationTime) {
    // drawTileDirect does not apply this itself and paints whatever time it is given, so a caller
    // must pass this result to make an unpowered machine stand still.
    return isPoweredTransport(tile.type) && !tile.electricPowered ? 0.0f : animationTime;
}

void drawTileDirect(SDL_Renderer* renderer, const Tile& tile, int gx, int gy, int cameraX, int cameraY, int tileSize,
                    float animationTime, bool powered) {
    const SDL_Rect cell = tileScreenRect(gx, gy, cameraX, cameraY, tileSize);
    fill(renderer, cell, tileBackgroundColor(tile.type));

    switch (tile.type) {
    case BELT:
        // At time 1.2 a belt of speed 3 is drawn with 1.2 and one of speed 1 with 0.4.
        drawBelt(renderer, cell, tile.dir, static_cast<float>(tile.beltSpeed) * animationTime / 3.0f);
        beltSpeedMarks(renderer, cell, tile.beltSpeed);
        break;
    case SOURCE:
    case SINK:
        sourceOrSink(renderer, cell, tile.type == SOURCE);
        break;
    case ARM:
    case LONG_ARM:
        armPlate(renderer, cell, tile);
        break;
    case DISTRIBUTOR_IN:
    case DISTRIBUTOR_BRANCH:
    case MIXER_MAIN:
    case MIXER_BRANCH:
        junctionHalf(renderer, cell, tile, animationTime);
        break;
    case OVEN:
    case SMELTER:
        drawProcessor(renderer, cell, tile, animationTime);
        break;
    case FILLER:
        drawFiller(renderer, cell, tile, animationTime);
        break;
    case STORAGE:
        drawStorage(renderer, cell, tile);
        break;
    case TUNNEL_IN:
    case TUNNEL_OUT:
        drawTunnel(renderer, cell, tile);
        break;
    case SHOP:
        drawShop(renderer, cell, tile);
        break;
    case EJECTOR:
        drawEjector(renderer, cell, tile);
        break;
    case COAL_GENERATOR:
        coalGenerator(renderer, cell, tile, animationTime);
        break;
    case POWER_POLE:
        // The pole's look comes from the powered argument; the tile itself is not passed on.
        powerPole(renderer, cell, powered, animationTime);
        break;
    case INJECTION_MOLDER:
        injectionMolder(renderer, cell, tile);
        break;
    case WATER_SOURCE:
        waterSource(renderer, cell);
        break;
    case SENSOR:
        drawSensor(renderer, cell);
        break;
    case POWER_SUPPLY:
        drawPowerSupply(renderer, cell, tile);
        return; // no outline, no overlays
    default:
        if (isLogicControl(tile.type)) drawLogic(renderer, cell, tile);
        break; // EMPTY, WALL, BRIDGE and WATER_PIPE have no picture of their own here
    }

    // Belts and the power supply, which has already returned, are the types without an outline. It
    // comes after the picture, which would otherwise paint over it.
    if (tile.type != BELT) {
        design::setColor(renderer, {18, 19, 23});
        SDL_RenderDrawRect(renderer, &cell);
    }
    if (tile.type == SINK && tile.dir != NONE) {
        // The outline left a near-black draw colour, so white must be set before drawArrow. A sink
        // without a direction gets no arrow.
        design::setColor(renderer, {255, 255, 255});
        drawArrow(renderer, cell, tile.dir);
    }
    // Unlike the sink's arrow, the marker is painted without a direction too, and then sits on the
    // east side.
    if (tile.type == SOURCE) sourceOutputMarker(renderer, cell, tile.dir);
    if (tile.type == SOURCE || tile.type == SINK) {
        stateLamp(renderer, cell, tile.type == SOURCE ? tile.sourceActive : tile.sinkActive);
    }
}
