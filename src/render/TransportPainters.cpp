/*
 * Paints belts, two-cell junctions, tunnel portals and ejectors out of plain rectangles and lines,
 * where later shapes cover earlier ones, so the order of calls is part of each picture. Junctions
 * and portals are written down for one facing only, and a small functor turns every rectangle to
 * the real facing just before it is filled; the belt and the ejector branch on the axis instead.
 * Movement comes from the time argument alone, scaled, cut to a whole number and wrapped into a
 * slat phase or a two-state mechanism. The ejector's pusher is a separate call that takes its
 * position from the tile.
 */
#include "render/TransportPainters.h"

#include "render/Coordinates.h"

#include <algorithm>

using design::fill;

namespace {

// Remainder that stays within 0 to divisor - 1 for negative values too, where % would keep the
// sign: wrapMod(-1, 6) is 5. A divisor of zero or less gives 0, which drawBelt relies on for tiles
// under 4 pixels, where its slat step is 0.
int wrapMod(int value, int divisor) {
    if (divisor <= 0) return 0;
    const int m = value % divisor;
    return m < 0 ? m + divisor : m;
}

// Leaves `c` set as the renderer's draw colour. Both end pixels belong to the line, hence the - 1
// in the far ends that callers pass.
void line(SDL_Renderer* renderer, int x0, int y0, int x1, int y1, Rgb c) {
    design::setColor(renderer, c);
    SDL_RenderDrawLine(renderer, x0, y0, x1, y1);
}

void point(SDL_Renderer* renderer, int x, int y, Rgb c) {
    design::setColor(renderer, c);
    SDL_RenderDrawPoint(renderer, x, y);
}

// The junction is designed facing E on 32 x 64 units (main cell on top, branch below); other facings turn
// each design rectangle and swap the grid for N and S.
struct JunctionGrid {
    SDL_Renderer* renderer;
    SDL_Rect body;
    Dir dir;

    // An axis that gets reversed is measured from its far end, hence terms such as 64 - b - h.
    // Facing S, the mouth outline (22, 7, 10, 18) becomes (39, 22, 18, 10) on a 64 x 32 grid: the
    // outlet lies on the bottom edge and the main cell is the right one. N puts the main cell on
    // the left, W puts it at the bottom, and NONE is drawn like E.
    void operator()(int a, int b, int w, int h, Rgb c) const {
        SDL_Rect r{};
        switch (dir) {
        case S:
            r = design::bareEdge(body, 64 - b - h, a, h, w, 64, 32);
            break;
        case W:
            r = design::bareEdge(body, 32 - a - w, 64 - b - h, w, h, 32, 64);
            break;
        case N:
            r = design::bareEdge(body, b, 32 - a - w, h, w, 64, 32);
            break;
        default:
            r = design::bareEdge(body, a, b, w, h, 32, 64);
            break;
        }
        fill(renderer, r, c);
    }
};

constexpr Rgb J_OUTLINE{15, 23, 28};
constexpr Rgb J_STEEL{93, 112, 121};
constexpr Rgb J_HIGHLIGHT{179, 198, 200};

// `x` is the left edge of the mouth and `y` the centre line of its lane, so the 18-unit outline
// starts at y - 9.
void junctionMouth(const JunctionGrid& d, int x, int y, int phase) {
    d(x, y - 9, 10, 18, J_OUTLINE);
    d(x, y - 8, 10, 2, J_HIGHLIGHT);
    d(x, y + 6, 10, 2, J_STEEL);
    d(x, y - 6, 10, 12, {29, 40, 46});
    // Slats stand 6 apart and move right as the phase grows, which is with the flow. At phase 3
    // they start at 3 and 9, and the second is cut to width 1 so that it ends with the 10-unit
    // mouth.
    for (int k = phase; k < 10; k += 6) d(x + k, y - 5, std::min(2, 10 - k), 10, {86, 103, 108});
}

// Expects mechanism 0 or 1, which sets the flap and the lit outlet together; with another value
// neither outlet would be lit.
void distributorBody(const JunctionGrid& d, int mechanism) {
    constexpr Rgb accent{237, 187, 83};
    d(7, 4, 21, 24, J_OUTLINE);
    d(11, 25, 17, 35, J_OUTLINE);
    d(8, 5, 18, 21, J_STEEL);
    d(12, 26, 14, 32, J_STEEL);
    d(8, 5, 18, 2, J_HIGHLIGHT);
    d(8, 7, 2, 17, {135, 158, 165});
    d(12, 27, 2, 29, {135, 158, 165});
    d(24, 7, 2, 49, {48, 65, 75});
    d(14, 56, 10, 2, {42, 57, 65});
    // Switch box over the chute to the branch outlet.
    d(11, 11, 12, 11, J_OUTLINE);
    d(12, 12, 10, 8, accent);
    d(11, 14, 4, 4, {255, 235, 171});
    d(15, 20, 8, 32, J_OUTLINE);
    d(16, 20, 6, 30, {191, 139, 49});
    d(17, 21, 2, 27, {247, 207, 104});
    d(20, 44, 7, 8, accent);
    // State 0 lays the flap level, towards the main outlet. State 1 builds it from four
    // overlapping steps going from (14, 17) to (17, 23), slanting down to the branch.
    if (mechanism == 0) {
        d(14, 14, 10, 4, J_OUTLINE);
        d(14, 14, 10, 2, {255, 232, 156});
    } else {
        for (int k = 0; k < 4; ++k) {
            d(14 + k, 17 + 2 * k, 4, 4, J_OUTLINE);
            d(14 + k, 17 + 2 * k, 2, 3, {255, 232, 156});
        }
    }
    d(7, 29, 9, 12, J_OUTLINE);
    d(8, 30, 7, 9, {116, 137, 144});
    d(9, 31, 5, 2, J_HIGHLIGHT);
    d(10, 35, 3, 3, {42, 57, 65});
    // The lit output alternates between main (0) and branch (1).
    for (int output = 0; output < 2; ++output) {
        const int y = output == 0 ? 16 : 48;
        const Rgb light = output == mechanism ? Rgb{255, 235, 163} : Rgb{119, 89, 42};
        d(27, y - 3, 2, 6, light);
        d(29, y - 1, 2, 2, light);
    }
}

// The plus-shaped marks follow the flow: two on the left at 16 and 48 for the inlets, one on the
// right at the main lane for the single outlet.
void mixerBody(const JunctionGrid& d, int mechanism) {
    constexpr Rgb mark{196, 245, 216};
    d(9, 3, 18, 58, J_OUTLINE);
    d(7, 7, 22, 50, J_OUTLINE);
    d(10, 4, 15, 55, {37, 91, 88});
    d(8, 8, 19, 47, {54, 126, 116});
    d(10, 5, 14, 3, {151, 224, 199});
    d(8, 9, 3, 44, {101, 189, 163});
    d(24, 8, 3, 47, {29, 72, 75});
    d(11, 55, 13, 3, {25, 65, 67});
    for (int y : {16, 48}) {
        d(4, y - 1, 6, 2, mark);
        d(7, y - 3, 2, 6, mark);
        d(9, y - 1, 2, 2, mark);
    }
    d(25, 15, 5, 2, mark);
    d(27, 13, 2, 6, mark);
    // Mixing chamber with two rollers whose paddles move in opposition.
    d(11, 24, 13, 16, J_OUTLINE);
    d(12, 25, 11, 2, J_HIGHLIGHT);
    d(12, 27, 11, 12, {41, 59, 65});
    d(13, 29, 4, 8, {115, 152, 151});
    d(18, 29, 4, 8, {115, 152, 151});
    // The paddles swap heights: state 0 puts them at 30 and 33, state 1 at 33 and 30. Both stay
    // within the rollers, which cover 29 to 36, so mechanism must be 0 or 1 here too.
    d(13, 30 + 3 * mechanism, 4, 2, {202, 238, 217});
    d(18, 33 - 3 * mechanism, 4, 2, {202, 238, 217});
    d(13, 10, 8, 2, {151, 224, 199});
    d(13, 51, 8, 2, {33, 88, 85});
}

// The tunnel portal is designed facing S.
struct TunnelGrid {
    SDL_Renderer* renderer;
    SDL_Rect rect;
    Dir facing;

    // The grid is square, so only E and W swap width and height. The bottom edge of the design
    // becomes the facing side: (10, 19, 12, 10) turns into (19, 10, 10, 12) for E and (3, 10, 10,
    // 12) for W.
    void operator()(int a, int b, int w, int h, Rgb c) const {
        SDL_Rect r{};
        switch (facing) {
        case N:
            r = design::edge(rect, 32 - a - w, 32 - b - h, w, h);
            break;
        case E:
            r = design::edge(rect, b, 32 - a - w, h, w);
            break;
        case W:
            r = design::edge(rect, 32 - b - h, a, h, w);
            break;
        default:
            r = design::edge(rect, a, b, w, h);
            break;
        }
        fill(renderer, r, c);
    }
};

} // namespace

// The triangle is scaled by the rectangle's width alone: the tip lies 0.28 of it ahead of the
// centre, the base 0.14 behind, and the base corners 0.168 to either side. In a 32-pixel square at
// the origin, pointing right, the corners are (24, 16), (11, 21) and (11, 10).
void drawArrow(SDL_Renderer* renderer, SDL_Rect rect, Dir dir) {
    if (dir != N && dir != E && dir != S && dir != W) return;
    const DirVec v = dirVec(dir);
    const float cx = static_cast<float>(rect.x) + static_cast<float>(rect.w) / 2.0f;
    const float cy = static_cast<float>(rect.y) + static_cast<float>(rect.h) / 2.0f;
    const float s = 0.28f * static_cast<float>(rect.w);
    const float tipX = cx + v.x * s, tipY = cy + v.y * s;
    const float baseX = cx - v.x * s * 0.5f, baseY = cy - v.y * s * 0.5f;
    // The direction turned by a quarter, which runs along the base of the triangle.
    const float px = -v.y, py = v.x;
    const int b1x = static_cast<int>(baseX + px * s * 0.6f), b1y = static_cast<int>(baseY + py * s * 0.6f);
    const int b2x = static_cast<int>(baseX - px * s * 0.6f), b2y = static_cast<int>(baseY - py * s * 0.6f);
    const int tx = static_cast<int>(tipX), ty = static_cast<int>(tipY);
    SDL_RenderDrawLine(renderer, tx, ty, b1x, b1y);
    SDL_RenderDrawLine(renderer, tx, ty, b2x, b2y);
    SDL_RenderDrawLine(renderer, b1x, b1y, b2x, b2y);
}

// Only rect.w is read, so the tile must be square. At 48 pixels the rail is 4, the inset 6 and the
// step 12; across the belt the frame then covers 2 to 45 and the surface 6 to 41. The minimums
// keep the inset larger than the rail, so the frame starts inside the tile.
void drawBelt(SDL_Renderer* renderer, SDL_Rect rect, Dir dir, float time) {
    const int size = rect.w;
    const bool vertical = dir == N || dir == S;
    const int rail = std::max(2, size / 12);
    const int inset = std::max(3, size / 8);
    const int step = size / 4;
    const int x = rect.x, y = rect.y;

    // Frame and surface span across the belt; along it they cover the whole tile.
    const int frameSpan = size + 2 * rail - 2 * inset;
    const int surfaceSpan = size - 2 * inset;
    if (vertical) {
        fill(renderer, {x + inset - rail, y, frameSpan, size}, {76, 81, 83});
        fill(renderer, {x + inset, y, surfaceSpan, size}, {37, 43, 42});
    } else {
        fill(renderer, {x, y + inset - rail, size, frameSpan}, {76, 81, 83});
        fill(renderer, {x, y + inset, size, surfaceSpan}, {37, 43, 42});
    }

    int phase = 0;
    // At 48 pixels a time of 0.1 gives 8.16, cut to 8. NONE keeps phase 0 and shows a standing
    // belt drawn horizontally.
    if (dir != NONE) phase = wrapMod(static_cast<int>(static_cast<float>(size) * time * 1.7f), step);
    // N and W run towards smaller coordinates, so their phase counts down: 8 becomes 4 with a step
    // of 12. The second wrap turns 12 - 0 back into 0, without which the slat at the starting edge
    // would be missing.
    if (dir == N || dir == W) phase = wrapMod(step - phase, step);
    const int across0 = inset + 1, across1 = size - inset - 2;
    // With a step of 0 the loop would never advance, so very small tiles get no slats.
    if (step > 0) {
        for (int p = phase; p < size; p += step) {
            if (vertical) {
                line(renderer, x + across0, y + p, x + across1, y + p, {113, 123, 116});
                // The shadow two pixels further on is dropped when it would leave the tile, so the
                // painting stays inside its rectangle.
                if (p + 2 < size) line(renderer, x + across0, y + p + 2, x + across1, y + p + 2, {25, 29, 29});
            } else {
                line(renderer, x + p, y + across0, x + p, y + across1, {113, 123, 116});
                if (p + 2 < size) line(renderer, x + p + 2, y + across0, x + p + 2, y + across1, {25, 29, 29});
            }
        }
    }

    // The outermost frame pixels on either side, 2 and 45 at 48 pixels. The rivets sit half a rail
    // further in, at 4 and 43.
    const int rail0 = inset - rail, rail1 = size + rail - inset - 1;
    const int rivet0 = inset - rail / 2, rivet1 = size + rail / 2 - inset - 1;
    if (vertical) {
        line(renderer, x + rail0, y, x + rail0, y + size - 1, {163, 169, 163});
        line(renderer, x + rail1, y, x + rail1, y + size - 1, {163, 169, 163});
        for (int along : {size / 4, 3 * size / 4}) {
            point(renderer, x + rivet0, y + along, {198, 180, 109});
            point(renderer, x + rivet1, y + along, {198, 180, 109});
        }
    } else {
        line(renderer, x, y + rail0, x + size - 1, y + rail0, {163, 169, 163});
        line(renderer, x, y + rail1, x + size - 1, y + rail1, {163, 169, 163});
        for (int along : {size / 4, 3 * size / 4}) {
            point(renderer, x + along, y + rivet0, {198, 180, 109});
            point(renderer, x + along, y + rivet1, {198, 180, 109});
        }
    }
}

void drawJunction(SDL_Renderer* renderer, SDL_Rect body, Dir dir, bool mixer, float time) {
    const JunctionGrid d{renderer, body, dir};
    // At time 0.5 the slats are at 7 mod 6 = 1. The distributor's 1.5 is cut to state 1, while the
    // mixer's 2.5 is cut to 2 and wraps to state 0.
    const int phase = wrapMod(static_cast<int>(14.0f * time), 6);
    const int mechanism = wrapMod(static_cast<int>((mixer ? 5.0f : 3.0f) * time), 2);
    // Mouths go first because the body reaches over their inner ends; painted afterwards they
    // would cut into it.
    junctionMouth(d, 0, 16, phase);
    junctionMouth(d, 22, 16, phase);
    if (mixer) {
        // The branch cell's mouth is an inlet on the left for the mixer, but an outlet on the
        // right for the distributor.
        junctionMouth(d, 0, 48, phase);
        mixerBody(d, mechanism);
    } else {
        junctionMouth(d, 22, 48, phase);
        distributorBody(d, mechanism);
    }
}

void drawTunnel(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile) {
    Dir facing = S;
    if (tile.type == TUNNEL_OUT && (tile.dir == N || tile.dir == E || tile.dir == W)) facing = tile.dir;
    const TunnelGrid d{renderer, rect, facing};
    const Rgb accent = tile.type == TUNNEL_OUT ? Rgb{101, 207, 133} : Rgb{71, 177, 219};

    // The fills work from the outer shell inwards, so moving one of the large ones further down
    // would bury the details painted before it.
    d(2, 5, 28, 26, {15, 21, 27});
    d(4, 3, 24, 25, {69, 86, 98});
    d(6, 2, 20, 3, {129, 150, 161});
    d(5, 5, 22, 5, {94, 114, 126});
    d(7, 6, 18, 1, {158, 176, 183});
    d(7, 10, 18, 18, {28, 39, 48});
    d(9, 12, 14, 13, {9, 16, 23});
    d(10, 13, 12, 5, {5, 10, 16});
    d(10, 19, 12, 10, {40, 52, 60});
    for (int y : {21, 24, 27}) {
        d(10, y, 12, 1, {87, 104, 112});
        d(11, y + 1, 10, 1, {22, 31, 39});
    }
    d(7, 11, 2, 18, {130, 148, 151});
    d(23, 11, 2, 18, {54, 70, 81});
    // Each pass sets a yellow block and a dark one 3 units below it. With passes 6 apart, both
    // posts carry an unbroken stripe pattern from 13 to 30.
    for (int y : {13, 19, 25}) {
        d(4, y, 3, 3, {220, 171, 65});
        d(25, y, 3, 3, {220, 171, 65});
        d(4, y + 3, 3, 3, {32, 40, 46});
        d(25, y + 3, 3, 3, {32, 40, 46});
    }
    d(11, 8, 10, 2, accent);
    d(12, 8, 8, 1, {185, 226, 226});
    d(5, 7, 1, 1, {203, 214, 214});
    d(26, 7, 1, 1, {203, 214, 214});
    d(3, 29, 7, 2, {88, 105, 113});
    d(22, 29, 7, 2, {88, 105, 113});
}

void drawEjector(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::sized(rect, a, b, w, h), c); };
    d(3, 5, 26, 24, {18, 25, 31});
    d(5, 7, 22, 20, {76, 91, 99});
    d(7, 9, 18, 16, {34, 44, 51});
    d(9, 11, 14, 12, {104, 121, 127});
    d(12, 13, 8, 6, {197, 151, 64});
    d(13, 14, 6, 4, {243, 196, 91});
    const int W = rect.w, H = rect.h;
    // The slot lies along the push: on a 32 x 32 tile it is 4 x 12 at (14, 10) for N and S, else
    // 12 x 4 at (10, 14). Multiplying before dividing avoids rounding 14 / 32 to 0, and the
    // minimum of 1 keeps the slot visible on tiny tiles.
    if (tile.dir == N || tile.dir == S) {
        fill(renderer, {rect.x + W * 14 / 32, rect.y + H * 10 / 32, std::max(1, W / 8), std::max(1, H * 12 / 32)},
             {30, 43, 49});
    } else {
        fill(renderer, {rect.x + W * 10 / 32, rect.y + H * 14 / 32, std::max(1, W * 12 / 32), std::max(1, H / 8)},
             {30, 43, 49});
    }
    d(24, 5, 4, 4, {10, 17, 22});
    d(25, 6, 2, 2, tile.ejectorEnabled ? Rgb{79, 229, 111} : Rgb{235, 72, 73});
}

void drawEjectorPusher(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile, bool drawRod, bool drawWall) {
    // Counted in tiles from the ejector's centre. The lower limit 0.5 is the ejector's own edge,
    // so the wall's centre never lies further in.
    const float wallPosition = std::clamp(tile.ejectorPusherPosition, 0.5f, 2.0f);
    const Dir direction = (tile.dir == E || tile.dir == S || tile.dir == W) ? tile.dir : N;
    const DirVec v = dirVec(direction);
    const int dx = static_cast<int>(v.x), dy = static_cast<int>(v.y);
    const bool horizontal = dx != 0;
    const int w = rect.w, h = rect.h;
    const int cx = rect.x + w / 2, cy = rect.y + h / 2;
    const int startX = cx + static_cast<int>(v.x * static_cast<float>(w) * 0.2f);
    const int startY = cy + static_cast<int>(v.y * static_cast<float>(h) * 0.2f);
    const int wallX = cx + static_cast<int>(static_cast<float>(w) * v.x * wallPosition);
    const int wallY = cy + static_cast<int>(static_cast<float>(h) * v.y * wallPosition);
    const int rodThickness = std::max(5, w / 5);
    const int thickness = std::max(5, w / 6);
    const int crossWidth = std::max(10, 4 * w / 5);
    // The rod stops at the near face of the wall. On a 40-pixel tile at 0, pushing E with position
    // 1.5, it starts at 28, and the wall is centred on 80 and 6 thick, so endX is 77: the rod
    // fills 28 to 76 and the wall begins at 77.
    const int endX = wallX - thickness * dx / 2;
    const int endY = wallY - thickness * dy / 2;

    if (drawRod) {
        SDL_Rect rod{};
        if (horizontal) {
            // Taking the smaller end and the absolute length lets one branch serve both
            // directions, as a push to the left ends at the smaller coordinate.
            rod = {std::min(startX, endX), cy - rodThickness / 2, std::max(1, std::abs(endX - startX)), rodThickness};
            fill(renderer, rod, {12, 20, 26});
            fill(renderer, {rod.x, rod.y + 1, rod.w, rod.h - 2}, {105, 124, 133});
            line(renderer, rod.x, rod.y + 1, rod.x + rod.w - 1, rod.y + 1, {218, 230, 231});
        } else {
            rod = {cx - rodThickness / 2, std::min(startY, endY), rodThickness, std::max(1, std::abs(endY - startY))};
            fill(renderer, rod, {12, 20, 26});
            fill(renderer, {rod.x + 1, rod.y, rod.w - 2, rod.h}, {105, 124, 133});
            line(renderer, rod.x + 1, rod.y, rod.x + 1, rod.y + rod.h - 1, {218, 230, 231});
        }
    }
    if (!drawWall) return;

    const SDL_Rect wall = horizontal ? SDL_Rect{wallX - thickness / 2, wallY - crossWidth / 2, thickness, crossWidth}
                                     : SDL_Rect{wallX - crossWidth / 2, wallY - thickness / 2, crossWidth, thickness};
    const int right = wall.x + wall.w - 1, bottom = wall.y + wall.h - 1;
    // The shadow goes down before the wall, which then covers all of it but a two-pixel strip to
    // the right and below.
    fill(renderer, {wall.x + 2, wall.y + 2, wall.w, wall.h}, {5, 12, 19});
    fill(renderer, wall, {36, 52, 61});
    fill(renderer, {wall.x + 1, wall.y + 1, wall.w - 2, wall.h - 2}, {132, 153, 161});
    constexpr Rgb highlight{184, 202, 205}, bright{238, 246, 238}, bolt{68, 83, 90}, amber{226, 170, 63};
    if (horizontal) {
        // The wall stands across the push: its short ends are top and bottom.
        line(renderer, wall.x + 1, wall.y + 1, right - 1, wall.y + 1, highlight);
        line(renderer, wall.x + 1, bottom - 1, right - 1, bottom - 1, highlight);
        line(renderer, wall.x + 1, wall.y + 2, right - 1, wall.y + 2, bright);
        const int midY = wall.y + wall.h / 2 - 1;
        fill(renderer, {wall.x + 2, midY, 2, 2}, bolt);
        fill(renderer, {right - 3, midY, 2, 2}, bolt);
        // The amber line marks the face that leads the push: the right edge when moving right,
        // else the left edge.
        const int face = dx > 0 ? right : wall.x;
        line(renderer, face, wall.y, face, bottom, amber);
    } else {
        line(renderer, wall.x + 1, wall.y + 1, wall.x + 1, bottom - 1, highlight);
        line(renderer, right - 1, wall.y + 1, right - 1, bottom - 1, highlight);
        line(renderer, wall.x + 2, wall.y + 1, wall.x + 2, bottom - 1, bright);
        const int midX = wall.x + wall.w / 2 - 1;
        fill(renderer, {midX, wall.y + 2, 2, 2}, bolt);
        fill(renderer, {midX, bottom - 3, 2, 2}, bolt);
        const int face = dy > 0 ? bottom : wall.y;
        line(renderer, wall.x, face, right, face, amber);
    }
}
