#pragma once
// Opaque points, lines and rectangles gathered into one list of pixels per colour and drawn with one call per
// colour. Thin wires are thousands of short lines, each a separate SDL call; SDL's renderer draws a line as the
// pixels of its Bresenham walk after cutting it to the clip rectangle, and a rectangle outline as four such
// lines. The canvas walks the same pixels, keeps the colour drawn last at each pixel
// inside what can be drawn, and draws every pixel once. As all colours are opaque, the order of the colours then
// no longer matters: the pixels are those of the separate calls.

#include <SDL_rect.h>
#include <SDL_render.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// What one flush of a canvas sends to the renderer: per colour its runs along a row and its single pixels, the
// blend mode it was gathered under and the colour set last. Drawn again, it makes the same calls.
struct CanvasBatch {
    std::vector<SDL_Color> colors;
    std::vector<std::vector<SDL_Rect>> runs;     // per colour, reused
    std::vector<std::vector<SDL_FPoint>> points; // per colour, reused
    bool blended = false;
    std::uint16_t current = 0; // 1 + the colour set last, 0 for none

    void draw(SDL_Renderer* renderer) const;
};

class PixelCanvas {
public:
    // Starts gathering for what the renderer can draw now. False (and nothing gathered) when the canvas cannot
    // tell SDL's pixels: a render scale, or a blend mode other than none and blend; the caller draws directly.
    bool begin(SDL_Renderer* renderer);
    // Colours are opaque.
    void setColor(Uint8 red, Uint8 green, Uint8 blue);
    // As SDL_RenderDrawPoint, SDL_RenderDrawLine, SDL_RenderFillRect and SDL_RenderDrawRect.
    void point(int x, int y) {
        const unsigned column = static_cast<unsigned>(x - area.x);
        const unsigned row = static_cast<unsigned>(y - area.y);
        if (column >= static_cast<unsigned>(area.w) || row >= static_cast<unsigned>(area.h) || current == 0) return;
        owner[row * static_cast<unsigned>(area.w) + column] = current;
        markDrawn(row, column, column);
    }
    void line(int x1, int y1, int x2, int y2);
    // The lines from (x1 + ox, y1 + oy) to (x2 + ox, y2 + oy) for every offset from (left, top) to (right, bottom).
    void boxLine(int x1, int y1, int x2, int y2, int left, int top, int right, int bottom);
    void fillRect(const SDL_Rect& rect);
    void drawRect(const SDL_Rect& rect);
    // Draws the gathered pixels, a run of pixels of one colour along a row as one filled rectangle (the run's
    // pixels), and leaves the renderer's draw colour at the colour set last, as the separate calls would.
    void flush(SDL_Renderer* renderer);
    // The same, gathering the calls into `into` (which then holds them until its next use).
    void flush(SDL_Renderer* renderer, CanvasBatch& into);
    // Drops what is gathered without drawing it.
    void cancel();
    // Since begin, nothing was drawn early (a flush when the colour numbers ran out): one flush draws it all.
    bool gatheredWhole() const { return whole; }
    bool blendedMode() const { return blended; }
    // What the started canvas can draw, in drawing coordinates.
    const SDL_Rect& drawnArea() const { return area; }

private:
    static constexpr unsigned BLOCK_SHIFT = 4; // rows are marked drawn in blocks of 16 pixels

    void span(int x0, int y0, int x1, int y1); // the box of pixels, both corners included, cut to the area
    void discard();                            // clears the gathered pixels without drawing them
    // Area row `row` has pixels drawn from column `first` to `last`.
    void markDrawn(unsigned row, unsigned first, unsigned last) {
        std::uint8_t* block = &drawnBlocks[row * blocksPerRow];
        for (unsigned b = first >> BLOCK_SHIFT; b <= last >> BLOCK_SHIFT; ++b) block[b] = 1;
        firstRow = std::min(firstRow, row);
        endRow = std::max(endRow, row + 1);
    }

    SDL_Renderer* renderer = nullptr;
    SDL_Rect area{0, 0, 0, 0};             // what can be drawn, in drawing coordinates
    bool blended = false;                  // the draw blend mode is blend, not none
    std::vector<std::uint16_t> owner;      // per area pixel: 1 + the colour drawn there last, 0 for none
    std::vector<std::uint8_t> drawnBlocks; // per block of a row: some pixel in it may be drawn
    unsigned blocksPerRow = 0;
    unsigned firstRow = 0; // the rows from firstRow up to endRow may hold drawn pixels
    unsigned endRow = 0;
    std::vector<SDL_Color> colors;
    std::vector<int> across;   // boxLine: the walk's pixels across its main direction
    CanvasBatch own;           // what a flush without a batch of its own gathers into
    std::uint16_t current = 0; // 1 + the current colour
    bool started = false;
    bool whole = true;
};
