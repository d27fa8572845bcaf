/*
 * Paints each machine or sign as a stack of flat rectangles on a grid of 32 by 32 units, which
 * design::edge or design::sized maps into the rectangle given. Later fills cover earlier ones, so
 * the order of the calls is part of the picture and moving a line can hide a detail. Animation
 * comes from a small frame number worked out from the time passed in, so equal arguments give
 * equal pictures. Only the output marker and the shop's entrance follow the tile's direction; the
 * rest of a machine looks the same whichever way it faces.
 */
#include "render/ProcessorPainters.h"

#include "render/Coordinates.h"

#include <cmath>

using design::fill;

namespace {

constexpr Rgb MARKER{241, 222, 145};

// The % operator keeps the sign of the value, so a negative time would give a negative frame: -1 %
// 4 is -1, which becomes 3 here. The result lies in 0 to divisor - 1 for a positive divisor.
int wrapMod(int value, int divisor) {
    const int m = value % divisor;
    return m < 0 ? m + divisor : m;
}

// Output marker of kiln, smelter and filler (inset 2) or storage (inset 1): a 3 x 3 square at the faced side.
void outputMarker(SDL_Renderer* renderer, SDL_Rect rect, Dir dir, int inset, bool edgeMapping) {
    // The east side is the starting value, and it also serves a direction without a case below.
    // With inset 2 the square starts at column 27 and covers 27 to 29, leaving columns 30 and 31
    // free.
    int a = 32 - inset - 3, b = 15;
    switch (dir) {
    case W:
        a = inset, b = 15;
        break;
    case N:
        a = 15, b = inset;
        break;
    case S:
        a = 15, b = 32 - inset - 3;
        break;
    default:
        break;
    }
    // The flag has to name the mapping the calling painter uses for its own rectangles, so that
    // the marker is placed on the same grid as the body under it.
    fill(renderer, edgeMapping ? design::edge(rect, a, b, 3, 3) : design::sized(rect, a, b, 3, 3), MARKER);
}

// One span (y, x0..x1) of the bolt: one unit high.
struct Span {
    // Both ends are included: {1, 20, 22} is three units wide, on row 1.
    signed char y, x0, x1;
};

// The widest layer, drawn first. The spans of the other three tables stay within it row by row, so
// what they leave uncovered shows as the dark border.
constexpr Span BOLT_OUTLINE[] = {
    {1, 20, 22},  {2, 19, 22},  {3, 18, 21},  {4, 17, 20},  {5, 16, 19},  {6, 15, 18},  {7, 14, 17},  {8, 13, 16},
    {9, 12, 15},  {10, 11, 14}, {11, 10, 17}, {12, 9, 27},  {13, 8, 27},  {14, 7, 26},  {15, 6, 25},  {16, 4, 24},
    {17, 4, 23},  {18, 13, 22}, {19, 13, 21}, {20, 12, 20}, {21, 12, 19}, {22, 11, 18}, {23, 11, 17}, {24, 10, 16},
    {25, 10, 15}, {26, 9, 14},  {27, 9, 13},  {28, 8, 12},  {29, 8, 11},  {30, 7, 10},
};
constexpr Span BOLT_BODY[] = {
    {3, 20, 20},  {4, 19, 20},  {5, 18, 19},  {6, 17, 18},  {7, 16, 17},  {8, 15, 16},  {9, 14, 15},
    {10, 13, 14}, {11, 12, 13}, {12, 11, 15}, {13, 10, 25}, {14, 9, 25},  {15, 8, 24},  {16, 7, 23},
    {17, 6, 22},  {18, 14, 21}, {19, 14, 20}, {20, 13, 19}, {21, 13, 18}, {22, 12, 17}, {23, 12, 16},
    {24, 11, 15}, {25, 11, 14}, {26, 10, 13}, {27, 10, 12}, {28, 9, 11},  {29, 9, 10},
};
// Not confined to the body: on row 12 it reaches column 18 while the body ends at 15, so it has to
// be drawn after the body and keep within the outline.
constexpr Span BOLT_CORE[] = {
    {4, 19, 19},  {5, 18, 18},  {6, 17, 17}, {7, 16, 16}, {8, 15, 15}, {9, 14, 14},  {10, 13, 13}, {11, 12, 14},
    {12, 11, 18}, {13, 10, 19}, {14, 9, 19}, {15, 8, 18}, {16, 7, 18}, {17, 14, 18}, {18, 14, 17},
};
constexpr Span BOLT_HIGHLIGHT[] = {{7, 15, 15}, {8, 14, 14}, {9, 13, 13}, {14, 10, 12}, {15, 9, 11}};

// One fill per span, with the table's length taken from its type. A bright bolt costs 30 + 27 + 15
// + 5 = 77 fills, a dim one 72.
template <std::size_t N> void spans(SDL_Renderer* renderer, SDL_Rect rect, const Span (&list)[N], Rgb c) {
    for (const Span& s : list) fill(renderer, design::edge(rect, s.x0, s.y, s.x1 - s.x0 + 1, 1), c);
}

} // namespace

void drawProcessor(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile, float time) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::edge(rect, a, b, w, h), c); };
    // Six steps a second through frames 0 to 3; time 0.5 gives 3, and time 0.7 gives 4, which
    // wraps to 0.
    const int frame = wrapMod(static_cast<int>(6.0f * time), 4);
    const bool oven = tile.type == OVEN;
    // Only the progress field of the tile's own kind is read; a type other than OVEN is treated as
    // a smelter.
    const bool working = oven ? tile.ovenProgress > 0.0f : tile.smelterProgress > 0.0f;
    d(3, 26, 26, 4, {25, 28, 32});
    d(5, 28, 22, 2, {17, 19, 23});
    if (oven) {
        d(7, 2, 7, 8, {42, 39, 40});
        d(8, 3, 5, 5, {91, 76, 68});
        d(8, 2, 5, 2, {139, 119, 99});
        d(4, 9, 24, 18, {55, 45, 43});
        d(5, 10, 22, 16, {124, 84, 65});
        d(5, 10, 22, 2, {185, 126, 88});
        d(6, 14, 20, 1, {76, 53, 49});
        d(5, 19, 22, 1, {78, 54, 49});
        d(9, 12, 1, 7, {80, 55, 49});
        d(20, 13, 1, 6, {80, 55, 49});
        d(4, 25, 24, 2, {177, 121, 85});
        d(9, 15, 14, 11, {32, 31, 32});
        d(10, 16, 12, 9, {72, 68, 67});
        d(11, 17, 10, 7, {28, 27, 30});
        d(12, 22, 8, 2, {89, 46, 34});
        // The two flames move against each other: columns 13 and 16 on even frames, 14 and 15 on
        // odd ones. They then share column 15, where the later, brighter one wins. This flicker
        // does not depend on working.
        d(13 + frame % 2, 20, 2, 3, {216, 75, 31});
        d(16 - frame % 2, 19, 3, 4, {243, 124, 42});
        d(15, 21, 2, 2, {255, 202, 83});
        d(9, 15, 14, 1, {175, 153, 129});
        d(9, 25, 14, 1, {184, 149, 116});
        d(23, 19, 2, 3, {54, 49, 47});
        d(24, 20, 1, 1, {207, 183, 125});
        if (working) {
            const int rise = 2 * frame;
            d(9, rise + 1, 3, 2, {119, 111, 108});
            // For frames 0 to 3, rise - 2 is -2, 0, 2 and 4; the clamp turns the -2 into 0 so that
            // the puff does not leave the top of the tile.
            d(12, rise - 2 > 0 ? rise - 2 : 0, 3, 2, {159, 150, 143});
        }
    } else {
        d(8, 3, 16, 5, {37, 44, 52});
        d(9, 4, 14, 3, {144, 164, 178});
        d(6, 8, 20, 18, {33, 40, 48});
        d(7, 9, 18, 16, {112, 134, 150});
        d(8, 10, 16, 14, {62, 79, 92});
        d(9, 11, 14, 3, {30, 35, 42});
        d(10, 12, 12, 2, {182, 67, 38});
        d(10, 13, 12, 1, {246, 133, 47});
        d(11, 14, 10, 7, {27, 31, 37});
        d(12, 17, 8, 3, {175, 58, 34});
        d(12, 19, 8, 2, {250, 112, 38});
        d(13 + frame % 2, 17, 3, 2, {255, 210, 78});
        d(8, 22, 16, 2, {161, 178, 186});
        d(5, 11, 2, 11, {58, 70, 78});
        d(25, 11, 2, 11, {58, 70, 78});
        d(5, 24, 22, 3, {42, 49, 57});
        d(8, 25, 16, 1, {178, 189, 189});
        d(10, 27, 3, 2, {91, 104, 109});
        d(19, 27, 3, 2, {91, 104, 109});
        if (working) {
            // The sparks cross sideways: this one starts at columns 13, 15, 17, 19 and the next at
            // 21, 19, 17, 15. On frame 2 both are in column 17, but on rows 7 and 5, so they do
            // not overlap.
            d(13 + 2 * frame, 7 - frame % 2, 1, 2, {255, 183, 60});
            d(21 - 2 * frame, 5 + frame % 2, 1, 1, {255, 219, 103});
        }
    }
    outputMarker(renderer, rect, tile.dir, 2, true);
}

void drawFiller(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile, float time) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::edge(rect, a, b, w, h), c); };
    // An idle filler stays at pulse 0, the darkest shade; a working one takes five steps a second
    // through 0, 1 and 2.
    const int pulse = tile.fillerProgress > 0.0f ? wrapMod(static_cast<int>(5.0f * time), 3) : 0;
    d(3, 26, 26, 4, {20, 28, 34});
    d(5, 4, 22, 3, {107, 129, 139});
    d(8, 7, 16, 3, {48, 65, 73});
    d(14, 10, 4, 7, {175, 188, 188});
    d(12, 16, 8, 2, {72, 190, 219});
    d(10, 19, 12, 2, {83, 111, 119});
    d(11, 20, 10, 7, {177, 222, 230});
    d(13, 18, 6, 2, {177, 222, 230});
    // Green runs 151, 169, 187 and blue 205, 217, 229, so both fit a Uint8. A larger step or more
    // pulses must keep them at 255 or below.
    d(12, 22, 8, 4, {51, static_cast<Uint8>(151 + 18 * pulse), static_cast<Uint8>(205 + 12 * pulse)});
    d(13, 21, 6, 1, {75, 183, 226});
    d(13, 23, 1, 2, {174, 224, 242});
    outputMarker(renderer, rect, tile.dir, 2, true);
}

void drawStorage(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::sized(rect, a, b, w, h), c); };
    d(3, 5, 26, 25, {28, 29, 30});
    d(5, 7, 22, 20, {75, 62, 46});
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            // Crates start at columns 7 and 17 and rows 9 and 18. Each is 6 high, so the upper
            // ones end on row 14 and their shelf, drawn after them, lies directly below on row 15.
            const int x = 7 + 10 * c, y = 9 + 9 * r;
            d(x, y, 8, 6, {180, 127, 65});
            d(x, y, 8, 1, {225, 177, 104});
            d(x + 3, y + 1, 2, 5, {128, 83, 43});
        }
        d(5, 15 + 9 * r, 22, 2, {147, 160, 164});
    }
    d(4, 6, 2, 22, {124, 140, 145});
    d(26, 6, 2, 22, {124, 140, 145});
    d(23, 3, 3, 2, tile.storageOutput ? Rgb{111, 215, 115} : Rgb{220, 85, 85});
    outputMarker(renderer, rect, tile.dir, 1, false);
}

void drawShop(SDL_Renderer* renderer, SDL_Rect rect, const Tile& tile) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::sized(rect, a, b, w, h), c); };
    d(3, 8, 26, 21, {37, 42, 48});
    d(5, 12, 22, 16, {193, 156, 87});
    d(5, 8, 22, 5, {220, 72, 68});
    d(5, 7, 22, 2, {246, 213, 129});
    // Drawn after the trim, whose second row is row 8, so the stripes cut into it.
    for (int i = 0; i < 4; ++i) d(6 + 5 * i, 8, 2, 5, {242, 222, 173});
    d(8, 16, 7, 10, {55, 91, 109});
    d(18, 16, 7, 6, {104, 170, 183});
    d(20, 17, 3, 4, {220, 242, 227});
    int a = 14, b = 27; // the entrance: bottom for S and NONE
    if (tile.dir == E) a = 27, b = 14;
    if (tile.dir == W) a = 2, b = 14;
    if (tile.dir == N) a = 14, b = 2;
    d(a, b, 4, 4, {255, 224, 104});
}

void drawInjectionWaterIndicator(SDL_Renderer* renderer, SDL_Rect rect, bool connected) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::sized(rect, a, b, w, h), c); };
    d(22, 2, 9, 10, {18, 31, 39});
    d(23, 3, 7, 8, {138, 163, 169});
    d(24, 4, 5, 6, connected ? Rgb{34, 112, 225} : Rgb{115, 57, 55});
    d(25, 4, 2, 3, connected ? Rgb{169, 207, 255} : Rgb{205, 93, 77});
}

void drawInjectionPowerWarning(SDL_Renderer* renderer, SDL_Rect rect, float animationTime) {
    // Time 0.7 gives 1, so dim. A negative remainder is simply not 0 and counts as dim too, so
    // wrapMod is not needed.
    const bool bright = static_cast<int>(2.0f * animationTime) % 2 == 0;
    spans(renderer, rect, BOLT_OUTLINE, {5, 7, 8});
    spans(renderer, rect, BOLT_BODY, bright ? Rgb{244, 153, 18} : Rgb{177, 103, 24});
    spans(renderer, rect, BOLT_CORE, bright ? Rgb{255, 226, 13} : Rgb{205, 151, 25});
    if (bright) spans(renderer, rect, BOLT_HIGHLIGHT, {255, 255, 225});
}
