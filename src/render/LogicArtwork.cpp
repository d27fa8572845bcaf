/*
 * Draws logic tiles, the sensor and the power supply as layers of filled rectangles, small bitmaps
 * and short labels. drawLogic paints a shared background, then hands the tile to one helper chosen
 * by its type. Much of the artwork is laid out in units of a 32 x 32 grid that the design
 * functions map onto the cell, while signal lamps and labels are placed in pixels. Later calls
 * paint over earlier ones, so the order of the calls is part of the picture. No state is kept
 * between calls: movement comes from the tile's elapsed time and flags, read anew on each draw.
 */
#include "render/LogicArtwork.h"

#include "game/Game.h"
#include "render/Coordinates.h"
#include "render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using design::fill;

namespace {

// Shared by inputLamp and outputLamp, so that a high or low signal has the same colour on both
// sides of a tile.
constexpr Rgb LAMP_HIGH{76, 231, 115};
constexpr Rgb LAMP_LOW{219, 69, 71};

// Remainder that stays in 0 to divisor - 1 for a positive divisor, where C++'s % keeps the sign of
// the value: -1 with divisor 3 gives 2, not -1.
int wrapMod(int value, int divisor) {
    const int m = value % divisor;
    return m < 0 ? m + divisor : m;
}

// row is the vertical centre of the lamp in pixels, not its top. The lamp keeps one pixel free at
// the cell's left edge.
void inputLamp(SDL_Renderer* renderer, const SDL_Rect& cell, int row, int dot, bool high) {
    fill(renderer, {cell.x + 1, row - dot / 2, dot, dot}, high ? LAMP_HIGH : LAMP_LOW);
}

// Mirror of inputLamp: the extra 1 subtracted leaves one free pixel at the right edge.
void outputLamp(SDL_Renderer* renderer, const SDL_Rect& cell, int row, int dot, bool high) {
    fill(renderer, {cell.x + cell.w - dot - 1, row - dot / 2, dot, dot}, high ? LAMP_HIGH : LAMP_LOW);
}

// Also the fallback of drawLogic: a type without a case in the label switch is drawn as "RS", and
// an input count other than 1 gives two input lamps.
void drawGate(SDL_Renderer* renderer, const SDL_Rect& cell, const Tile& tile) {
    const int dot = std::max(3, cell.w / 8);
    const int inputs = logicInputCount(tile.type);
    if (inputs == 1) {
        inputLamp(renderer, cell, cell.y + cell.h / 2, dot, tile.logicInputs[0]);
    } else {
        inputLamp(renderer, cell, cell.y + cell.h / 4, dot, tile.logicInputs[0]);
        inputLamp(renderer, cell, cell.y + 3 * cell.h / 4, dot, tile.logicInputs[1]);
    }
    outputLamp(renderer, cell, cell.y + cell.h / 2, dot, tile.signalState);

    // Three letters take 17 pixels at scale 1, so cells narrower than 32 pixels get a single
    // letter; the two-letter labels stay as they are.
    const bool wide = cell.w >= 32;
    const char* label = "RS";
    switch (tile.type) {
    case LOGIC_AND:
        label = wide ? "AND" : "A";
        break;
    case LOGIC_OR:
        label = "OR";
        break;
    case LOGIC_XOR:
        label = wide ? "XOR" : "X";
        break;
    case LOGIC_NOT:
        label = wide ? "NOT" : "N";
        break;
    default:
        break;
    }
    design::setColor(renderer, {235, 244, 224});
    // Measured after translation, because drawLabel draws the translated text and its length can
    // differ from the literal's.
    const int len = labelLength(label);
    // The text is 6 * len - 1 pixels wide, as the last glyph has no gap after it; hence the + 1.
    // Three letters in a 32-pixel cell start at (32 - 18 + 1) / 2 = 7.
    drawLabel(renderer, label, cell.x + (cell.w - 6 * len + 1) / 2, cell.y + (cell.h - 7) / 2, 1);
    if (cell.w >= 40 && inputs == 2) {
        const bool rs = tile.type == LOGIC_RS;
        // The letter starts one clear pixel to the right of its lamp, and the - 3 centres its 7
        // rows on the lamp's row.
        drawLabel(renderer, rs ? "S" : "A", cell.x + dot + 2, cell.y + cell.h / 4 - 3, 1);
        drawLabel(renderer, rs ? "R" : "B", cell.x + dot + 2, cell.y + 3 * cell.h / 4 - 3, 1);
    }
}

// The signal lamp as an 11 x 11 bitmap; '.' is transparent, digits index the palette.
constexpr const char* SIGNAL_LAMP_BITMAP[11] = {
    "...00000...", "..0111110..", ".013333210.", "01366333220", "01364333220", "01344443220",
    "01344443220", "02344453220", ".023553220.", "..0222220..", "...00000...",
};
// Entries 0 to 2 are the same in both palettes; 3 to 6 carry the change between lit and dark. Both
// need an entry for each digit used in the bitmap.
constexpr Rgb SIGNAL_LAMP_LIT[7] = {{12, 22, 27},  {171, 195, 190}, {65, 84, 89},   {20, 99, 45},
                                    {71, 221, 85}, {35, 153, 55},   {210, 255, 171}};
constexpr Rgb SIGNAL_LAMP_DARK[7] = {{12, 22, 27},  {171, 195, 190}, {65, 84, 89},   {111, 25, 32},
                                     {225, 58, 58}, {163, 36, 43},   {255, 204, 155}};

void drawSignalLamp(SDL_Renderer* renderer, const SDL_Rect& cell, const Tile& tile) {
    const Rgb* palette = tile.signalState ? SIGNAL_LAMP_LIT : SIGNAL_LAMP_DARK;
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x) {
            const char p = SIGNAL_LAMP_BITMAP[y][x];
            // Skips '.' and keeps the palette index within its seven entries.
            if (p < '0' || p > '6') continue;
            // Each bitmap pixel becomes 2 x 2 units, so the picture spans units 7 to 28 across and
            // 5 to 26 down.
            fill(renderer, design::edge(cell, 2 * x + 7, 2 * y + 5, 2, 2), palette[p - '0']);
        }
    }
    inputLamp(renderer, cell, cell.y + cell.h / 2, std::max(3, cell.w / 8), tile.logicInputs[0]);
}

// Small 3 x 5 digits for counter values of six digits and more.
constexpr const char* SMALL_DIGITS[10] = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111",
};

// Fits the number into a display in the upper part of the cell: up to five digits use the 5 x 7
// font, longer numbers the 3 x 5 digits.
void drawCounter(SDL_Renderer* renderer, const SDL_Rect& cell, const Tile& tile) {
    const SDL_Rect display{cell.x + 1, cell.y + cell.h / 8, cell.w - 2, cell.h / 2};
    fill(renderer, display, {10, 20, 23});
    design::setColor(renderer, tile.signalState ? Rgb{83, 226, 101} : Rgb{238, 69, 101});

    char text[16];
    // A negative count shows as zero. This also keeps a minus sign out of the text, which the
    // lookup in SMALL_DIGITS relies on.
    const int value = std::max(0, tile.counterValue);
    // Pads to five digits: 42 becomes "00042". From 10000 on the number is printed as it is, and
    // 100000 is the first to need the small digits.
    const int len = std::snprintf(text, sizeof text, value <= 9999 ? "%05d" : "%d", value);
    if (len <= 0) return;
    const bool glyphs = len <= 5;
    const int dw = glyphs ? GLYPH_W : 3;
    const int dh = glyphs ? GLYPH_H : 5;
    // One blank column separates digits and none follows the last: five font digits take 5 * 6 - 1
    // = 29 columns, six small ones 6 * 4 - 1 = 23.
    const int columns = len * (dw + 1) - 1;
    const float available = std::min(static_cast<float>(display.w) / static_cast<float>(columns),
                                     static_cast<float>(display.h - 2) / static_cast<float>(dh));
    // Whole scales keep the squares equal in size; below 1 the fraction is kept so that the number
    // still fits. A 64-pixel cell has a 62 x 32 display, so min(62 / 29, 30 / 7) = 2.13 becomes 2,
    // while a 16-pixel cell draws at 14 / 29 = 0.48.
    const float scale = available >= 1.0f ? std::floor(available) : available;
    // Reached when the cell is too small to leave the display any usable width or height.
    if (scale <= 0.0f) return;
    const float left = static_cast<float>(display.x) + (static_cast<float>(display.w) - columns * scale) / 2.0f;
    const float top = static_cast<float>(display.y) + (static_cast<float>(display.h) - dh * scale) / 2.0f;
    for (int d = 0; d < len; ++d) {
        const char* bits = glyphs ? glyph(text[d]) : SMALL_DIGITS[text[d] - '0'];
        for (int p = 0; p < dw * dh; ++p) {
            if (bits[p] != '1') continue;
            // p runs through the bitmap row by row, so p % dw is the column and p / dw the row.
            // Float rectangles are needed because scale and the centred origin can be fractions.
            const SDL_FRect square{left + static_cast<float>((dw + 1) * d + p % dw) * scale,
                                   top + static_cast<float>(p / dw) * scale, scale, scale};
            SDL_RenderFillRectF(renderer, &square);
        }
    }
}

// The square device behind the timer, the clock, the switch and the button.
void devicePlate(SDL_Renderer* renderer, const SDL_Rect& cell, Rgb edge, Rgb face, Rgb topLight) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::bareEdge(cell, a, b, w, h), c); };
    d(0, 0, 32, 32, {24, 34, 40});
    d(5, 5, 25, 26, {10, 17, 23});
    // Two crossed rectangles make a 26 x 26 square without its four corner units, which gives the
    // rim a rounded look.
    d(4, 3, 24, 26, edge);
    d(3, 4, 26, 24, edge);
    d(5, 5, 22, 22, face);
    d(5, 4, 22, 1, topLight);
    d(5, 27, 22, 1, {28, 36, 40});
    for (int x : {5, 25}) {
        for (int y : {5, 25}) {
            d(x, y, 2, 2, {19, 29, 35});
            d(x, y, 1, 1, {179, 193, 189});
        }
    }
}

void drawTimerOrClock(SDL_Renderer* renderer, const SDL_Rect& cell, const Tile& tile) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::bareEdge(cell, a, b, w, h), c); };
    const bool timer = tile.type == LOGIC_TIMER;
    // Share of the set time that has passed, from 0 to 1; 3 of 4 seconds give 0.75. An active
    // output counts as complete whatever the elapsed time, and a duration of zero is taken as 1 to
    // avoid dividing by zero.
    const float progress =
        tile.signalState
            ? 1.0f
            : std::clamp(tile.logicElapsed / static_cast<float>(std::max(1, tile.logicSeconds)), 0.0f, 1.0f);
    if (timer) {
        devicePlate(renderer, cell, {190, 150, 82}, {79, 66, 48}, {235, 203, 139});
        d(10, 7, 12, 2, {18, 29, 32});
        for (int r = 0; r <= 12; ++r) {
            // Half the width of the hourglass in row r: it narrows from 5 to 1 at rows 5 and 6,
            // then widens to 5 again. The rows are painted in the glass colour first, then filled
            // one unit further in.
            const int half = r <= 5 ? std::max(1, 5 - std::max(0, r - 1)) : std::min(5, r - 5);
            d(16 - half, 9 + r, 2 * half, 1, {104, 177, 184});
            if (half > 1) d(17 - half, 9 + r, 2 * half - 2, 1, {26, 56, 65});
        }
        const Rgb sand = tile.signalState ? Rgb{139, 255, 157} : Rgb{245, 194, 78};
        // Number of sand rows, 0 to 5, that have moved from the upper to the lower half. At
        // progress 0.5 it is 2: three rows remain above and two lie below.
        const int n = static_cast<int>(5.0f * progress);
        for (int y = n; y <= 4; ++y) {
            const int h = std::max(1, 4 - y);
            d(16 - h, 10 + y, 2 * h, 1, sand);
        }
        for (int k = 0; k < n; ++k) {
            const int h = std::min(4, k + 1);
            // The lower pile rests on row 21 and grows upwards: with n = 2 it fills rows 20 and
            // 21, the upper one narrower.
            d(16 - h, 22 + k - n, 2 * h, 1, sand);
        }
        if (tile.logicRunning) {
            // Grains three rows apart move down 8 units a second; the remainder by 3 makes the
            // pattern repeat without a jump. They stop short of the pile, whose top row is 22 - n.
            for (int y = 15 + wrapMod(static_cast<int>(8.0f * tile.logicElapsed), 3); y < 21 - n; y += 3) {
                d(15, y, 1, 1, sand);
            }
        }
        d(10, 6, 12, 1, {247, 216, 153});
        d(9, 7, 14, 2, {172, 119, 51});
        d(10, 22, 12, 1, {235, 187, 104});
        d(9, 23, 14, 1, {151, 99, 44});
        d(11, 10, 1, 2, {181, 229, 223});
    } else {
        devicePlate(renderer, cell, {104, 166, 192}, {38, 61, 78}, {161, 212, 226});
        d(7, 7, 18, 16, {13, 26, 33});
        d(8, 8, 16, 14, {15, 42, 48});
        for (int x : {11, 16, 21}) d(x, 8, 1, 14, {24, 61, 65});
        for (int y : {11, 15, 19}) d(8, y, 16, 1, {24, 61, 65});
        // The sweep line travels from column 8 to 23, the full width of the screen, and is painted
        // before the wave so that the wave stays visible over it.
        if (tile.logicRunning) d(8 + static_cast<int>(15.0f * progress), 8, 1, 14, {42, 94, 94});
        const Rgb wave = tile.signalState    ? Rgb{190, 255, 149}
                         : tile.logicRunning ? Rgb{83, 235, 183}
                                             : Rgb{64, 134, 127};
        // The wave repeats every 12 units, so a full run moves it by exactly one period and the
        // picture at progress 1 matches the one at 0.
        const int shift = static_cast<int>(12.0f * progress);
        for (int x = 0; x <= 15; ++x) {
            // Positions 4 to 7 are the high part of the wave, with vertical edges at 4 and 8. At
            // progress 0.25 the shift is 3, so x = 1 rises and x = 5 falls. No edge is drawn at x
            // = 0, against the screen's border.
            const int position = (x + shift) % 12;
            d(x + 8, position >= 4 && position <= 7 ? 11 : 18, 1, 1, wave);
            if (x > 0 && (position == 4 || position == 8)) d(x + 8, 11, 1, 8, wave);
        }
        d(8, 8, 5, 1, {83, 139, 145});
    }
    d(9, 25, 14, 2, {15, 26, 30});
    // The bar under the picture fills with the same progress, in whole units: 0.5 lights 7 of 14.
    d(9, 25, std::clamp(static_cast<int>(14.0f * progress), 0, 14), 1, timer ? Rgb{238, 185, 76} : Rgb{77, 207, 187});
    const int dot = std::max(2, cell.w / 8);
    inputLamp(renderer, cell, cell.y + cell.h / 2, dot, tile.logicInputs[0]);
    outputLamp(renderer, cell, cell.y + cell.h / 2, dot, tile.signalState);
}

void drawSwitchOrButton(SDL_Renderer* renderer, const SDL_Rect& cell, const Tile& tile) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::bareEdge(cell, a, b, w, h), c); };
    const bool button = tile.type == LOGIC_BUTTON;
    // The picture and the output lamp both follow the control's own flag, not signalState.
    const bool on = button ? tile.logicButtonPressed : tile.logicSwitchOn;
    d(0, 0, 32, 32, {24, 34, 40});
    d(5, 5, 25, 26, {10, 17, 23});
    d(4, 3, 24, 26, {153, 170, 179});
    d(3, 4, 26, 24, {153, 170, 179});
    d(5, 5, 22, 22, {54, 70, 80});
    d(6, 5, 20, 1, {198, 212, 214});
    if (button) {
        d(8, 8, 16, 16, {15, 25, 32});
        d(10, 7, 12, 18, {192, 163, 93});
        d(7, 10, 18, 12, {192, 163, 93});
        d(10, 10, 12, 13, {74, 47, 29});
        // Pressing lowers the cap by 3 units, from rows 9 to 18 down to 12 to 21, so less of the
        // dark base shows beneath it.
        const int top = on ? 12 : 9;
        const Rgb cap = on ? Rgb{101, 202, 113} : Rgb{235, 172, 65};
        d(10, top, 12, 10, cap);
        d(9, top + 2, 14, 6, cap);
        d(11, top, 10, 2, on ? Rgb{148, 235, 158} : Rgb{255, 218, 130});
        d(12, top + 4, 8, 1, on ? Rgb{64, 139, 80} : Rgb{176, 111, 44});
    } else {
        d(9, 7, 14, 18, {12, 23, 29});
        d(10, 8, 12, 16, on ? Rgb{42, 100, 68} : Rgb{108, 47, 48});
        // Top row of the lever: in the upper half when on, in the lower when off. Its shadow is
        // painted first, 2 units lower, so only the shadow's last two rows remain visible.
        const int l = on ? 8 : 16;
        d(11, l + 2, 10, 7, {29, 41, 48});
        d(11, l, 10, 7, on ? Rgb{116, 225, 150} : Rgb{223, 111, 103});
        d(12, l, 8, 1, {239, 239, 215});
        d(13, l + 3, 6, 1, on ? Rgb{52, 138, 85} : Rgb{151, 68, 65});
    }
    d(6, 25, 2, 2, {179, 193, 189});
    d(24, 25, 2, 2, {179, 193, 189});
    outputLamp(renderer, cell, cell.y + cell.h / 2, std::max(2, cell.w / 8), on);
}

void drawStepper(SDL_Renderer* renderer, const SDL_Rect& cell, const Tile& tile) {
    const int dot = std::max(3, cell.w / 8);
    fill(renderer, {cell.x + cell.w / 4, cell.y + cell.h / 4, cell.w / 2, cell.h / 2}, {28, 46, 61});
    char number[12] = "-";
    // Outputs count from 0 but are shown from 1; a negative value leaves the dash.
    if (tile.stepperOutput >= 0) std::snprintf(number, sizeof number, "%d", tile.stepperOutput + 1);
    const int scale = std::max(1, cell.w / 32);
    design::setColor(renderer, {139, 220, 236});
    // The offsets are half a 5 x 7 glyph, rounded down, so a single character is centred.
    drawRawLabel(renderer, number, cell.x + cell.w / 2 - 2 * scale, cell.y + cell.h / 2 - 3 * scale, scale);
    inputLamp(renderer, cell, cell.y + cell.h / 2, dot, tile.logicInputs[0]);
    for (int k = 0; k < 4; ++k) {
        // The four outputs sit in the middle of equal quarters of the height: pixel rows 4, 12, 20
        // and 28 in a 32-pixel cell.
        outputLamp(renderer, cell, cell.y + (2 * k + 1) * cell.h / 8, dot, Game::signalValue(tile, k));
    }
}

} // namespace

// Returns German source texts, which drawLabel translates when another language is set. A type
// without a case, the counter among them, gets "ZAEHLER", so the result is never null. The font
// has no lower-case or UTF-8 glyphs, so such letters would be drawn as blanks.
const char* logicLabel(TileType type) {
    switch (type) {
    case LOGIC_AND:
        return "UND";
    case LOGIC_OR:
        return "ODER";
    case LOGIC_XOR:
        return "XOR";
    case LOGIC_NOT:
        return "NICHT";
    case SIGNAL_LAMP:
        return "SIGNALLAMPE";
    case LOGIC_TIMER:
        return "TIMER";
    case LOGIC_CLOCK:
        return "TAKTGEBER";
    case LOGIC_SWITCH:
        return "SCHALTER";
    case LOGIC_BUTTON:
        return "TASTER";
    case LOGIC_STEPPER:
        return "SCHRITTSCHALTER";
    case LOGIC_RS:
        return "RS-SPEICHER";
    default:
        return "ZAEHLER";
    }
}

void drawLogic(SDL_Renderer* renderer, SDL_Rect cell, const Tile& tile) {
    fill(renderer, cell, {25, 42, 47});
    const SDL_Rect body{cell.x + 3, cell.y + 3, cell.w - 6, cell.h - 6};
    fill(renderer, body, {59, 111, 109});
    // In a cell of 6 pixels or less the inset body has no area left to outline.
    if (body.w > 0 && body.h > 0) {
        design::setColor(renderer, {114, 188, 172});
        SDL_RenderDrawRect(renderer, &body);
    }
    switch (tile.type) {
    case SIGNAL_LAMP:
        drawSignalLamp(renderer, cell, tile);
        break;
    case LOGIC_COUNTER:
        drawCounter(renderer, cell, tile);
        break;
    case LOGIC_TIMER:
    case LOGIC_CLOCK:
        drawTimerOrClock(renderer, cell, tile);
        break;
    case LOGIC_SWITCH:
    case LOGIC_BUTTON:
        drawSwitchOrButton(renderer, cell, tile);
        break;
    case LOGIC_STEPPER:
        drawStepper(renderer, cell, tile);
        break;
    default:
        drawGate(renderer, cell, tile);
        break;
    }
}

// Paints a fixed picture that depends on no tile state, from the housing up to the lens and its
// highlights.
void drawSensor(SDL_Renderer* renderer, const SDL_Rect& cell) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::edge(cell, a, b, w, h), c); };
    d(0, 0, 32, 32, {32, 43, 49});
    d(5, 6, 25, 24, {15, 23, 29});
    for (int x : {9, 20}) {
        d(x, 1, 4, 5, {12, 24, 30});
        d(x, 1, 3, 4, {169, 189, 191});
        d(x, 1, 1, 3, {235, 237, 211});
    }
    d(1, 13, 5, 6, {10, 25, 32});
    d(26, 13, 5, 6, {10, 25, 32});
    d(1, 14, 4, 3, {217, 180, 83});
    d(27, 14, 4, 3, {115, 204, 184});
    d(3, 4, 25, 24, {9, 24, 31});
    d(4, 5, 23, 21, {47, 105, 119});
    d(4, 5, 23, 2, {158, 218, 220});
    d(4, 7, 2, 17, {98, 170, 184});
    d(25, 7, 2, 19, {25, 65, 80});
    d(6, 24, 19, 3, {19, 53, 65});
    d(7, 8, 17, 15, {19, 42, 52});
    // Two crossed rectangles approximate a disc: 17 x 17 units with 3 x 3 units missing at each
    // corner. The next pair is one unit smaller on each side, which leaves a dark ring around it.
    d(10, 7, 11, 17, {10, 23, 32});
    d(7, 10, 17, 11, {10, 23, 32});
    d(10, 8, 11, 15, {104, 147, 160});
    d(8, 11, 15, 9, {104, 147, 160});
    d(11, 9, 9, 2, {210, 236, 230});
    d(10, 20, 11, 3, {40, 69, 83});
    d(10, 11, 11, 9, {7, 48, 67});
    d(12, 10, 7, 11, {7, 48, 67});
    d(11, 12, 9, 7, {10, 109, 132});
    d(12, 12, 7, 5, {28, 181, 190});
    d(13, 13, 5, 3, {91, 232, 218});
    d(12, 11, 4, 2, {222, 255, 245});
    d(11, 13, 2, 2, {171, 253, 240});
    d(17, 18, 2, 1, {48, 186, 199});
    for (int x : {6, 23}) {
        d(x, 7, 2, 2, {192, 218, 215});
        d(x, 8, 2, 1, {52, 80, 91});
    }
    d(7, 24, 7, 1, {104, 156, 166});
    d(20, 24, 3, 2, {8, 32, 37});
    d(20, 24, 2, 1, {111, 246, 177});
}

void drawSensorLightWash(SDL_Renderer* renderer, SDL_Rect target, SDL_Color colour, float strength) {
    // Written as a negated comparison so that a NaN strength is rejected too.
    if (target.w <= 0 || target.h <= 0 || !(strength > 0.0f)) return;
    SDL_BlendMode previous = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &previous);
    // Additive blending can only brighten what is already drawn. The caller's blend mode is put
    // back afterwards, but the draw colour stays changed.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
    // Strength 0.5 gives alpha 122; from 1 upwards it stays at 245, just short of full.
    const int alpha = static_cast<int>(std::clamp(245.0f * strength, 0.0f, 245.0f));
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, static_cast<Uint8>(alpha));
    SDL_RenderFillRect(renderer, &target);
    SDL_SetRenderDrawBlendMode(renderer, previous);
}

void drawPowerSupply(SDL_Renderer* renderer, SDL_Rect cell, const Tile& tile) {
    auto d = [&](int a, int b, int w, int h, Rgb c) { fill(renderer, design::sized(cell, a, b, w, h), c); };
    d(3, 3, 26, 26, {13, 24, 36});
    d(4, 4, 24, 23, {96, 128, 157});
    d(5, 4, 22, 2, {187, 214, 227});
    for (int x : {7, 11, 15, 19, 23}) d(x, 7, 2, 5, {26, 44, 57});
    d(6, 14, 20, 10, {10, 23, 32});
    design::setColor(renderer, {225, 233, 241});
    // Placed in pixels, unlike the units around it: 5 is half the 11-pixel width of two glyphs,
    // and the text keeps scale 1 in larger cells.
    drawLabel(renderer, "5V", cell.x + cell.w / 2 - 5, cell.y + cell.h / 2, 1);
    d(1, 24, 4, 5, {210, 164, 79});
    d(27, 24, 4, 5, {242, 66, 66});
    // The one part of this picture that changes with the tile: green while dcPowered is set, red
    // otherwise.
    d(24, 14, 2, 2, tile.dcPowered ? Rgb{74, 255, 133} : Rgb{243, 74, 79});
}
