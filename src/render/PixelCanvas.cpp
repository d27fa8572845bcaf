#include "render/PixelCanvas.h"

#include "render/DrawnArea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// SDL's Bresenham walk from (x1, y1) to (x2, y2), both ends included, calling plot for each pixel in order.
template <class Plot> void walk(int x1, int y1, int x2, int y2, Plot plot) {
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    int count = 0, d = 0, step1 = 0, step2 = 0;
    int xStep1 = 0, xStep2 = 1, yStep1 = 0, yStep2 = 1;
    if (dx >= dy) {
        count = dx + 1;
        d = 2 * dy - dx;
        step1 = dy * 2;
        step2 = (dy - dx) * 2;
        xStep1 = 1;
    } else {
        count = dy + 1;
        d = 2 * dx - dy;
        step1 = dx * 2;
        step2 = (dx - dy) * 2;
        yStep1 = 1;
    }
    if (x1 > x2) {
        xStep1 = -xStep1;
        xStep2 = -xStep2;
    }
    if (y1 > y2) {
        yStep1 = -yStep1;
        yStep2 = -yStep2;
    }
    int x = x1, y = y1;
    for (int i = 0; i < count; ++i) {
        plot(x, y);
        if (d < 0) {
            d += step1;
            x += xStep1;
            y += yStep1;
        } else {
            d += step2;
            x += xStep2;
            y += yStep2;
        }
    }
}

} // namespace

void PixelCanvas::discard() {
    const unsigned width = static_cast<unsigned>(area.w);
    for (unsigned row = firstRow; row < endRow; ++row) {
        std::fill(&owner[row * width], &owner[row * width] + width, std::uint16_t{0});
        std::fill(&drawnBlocks[row * blocksPerRow], &drawnBlocks[row * blocksPerRow] + blocksPerRow, std::uint8_t{0});
    }
    firstRow = static_cast<unsigned>(std::max(0, area.h));
    endRow = 0;
}

bool PixelCanvas::begin(SDL_Renderer* r) {
    // A canvas started and never drawn leaves its pixels behind.
    if (started) discard();
    started = false;
    renderer = r;
    // Pixels are kept as 16-bit row and column.
    if (r == nullptr || !::drawnArea(r, area) || area.w > 0xffff || area.h > 0xffff) return false;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(r, &blend);
    // An opaque colour blended replaces the pixel exactly as it does unblended.
    if (blend != SDL_BLENDMODE_NONE && blend != SDL_BLENDMODE_BLEND) return false;
    blended = blend == SDL_BLENDMODE_BLEND;
    const std::size_t cells =
        static_cast<std::size_t>(std::max(0, area.w)) * static_cast<std::size_t>(std::max(0, area.h));
    // Owner and block marks are left cleared by every flush.
    if (owner.size() < cells) owner.resize(cells, 0);
    blocksPerRow = (static_cast<unsigned>(std::max(0, area.w)) >> BLOCK_SHIFT) + 1;
    const std::size_t blocks = static_cast<std::size_t>(blocksPerRow) * static_cast<std::size_t>(std::max(0, area.h));
    if (drawnBlocks.size() < blocks) drawnBlocks.resize(blocks, 0);
    firstRow = static_cast<unsigned>(std::max(0, area.h));
    endRow = 0;
    colors.clear();
    current = 0;
    started = true;
    whole = true;
    return true;
}

void PixelCanvas::setColor(Uint8 red, Uint8 green, Uint8 blue) {
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (colors[i].r == red && colors[i].g == green && colors[i].b == blue) {
            current = static_cast<std::uint16_t>(i + 1);
            return;
        }
    }
    if (colors.size() == 0xffff) {
        // Out of colour numbers (the wires use a handful): draw what is gathered and go on afresh.
        SDL_Renderer* r = renderer;
        flush(r);
        begin(r);
        whole = false;
    }
    colors.push_back({red, green, blue, 255});
    current = static_cast<std::uint16_t>(colors.size());
}

void PixelCanvas::span(int x0, int y0, int x1, int y1) {
    if (current == 0) return;
    x0 = std::max(x0, area.x);
    y0 = std::max(y0, area.y);
    x1 = std::min(x1, area.x + area.w - 1);
    y1 = std::min(y1, area.y + area.h - 1);
    if (x0 > x1 || y0 > y1) return;
    const unsigned first = static_cast<unsigned>(x0 - area.x);
    const unsigned last = static_cast<unsigned>(x1 - area.x);
    const unsigned top = static_cast<unsigned>(y0 - area.y);
    const unsigned bottom = static_cast<unsigned>(y1 - area.y);
    const unsigned width = static_cast<unsigned>(area.w);
    firstRow = std::min(firstRow, top);
    endRow = std::max(endRow, bottom + 1);
    std::uint16_t* at = &owner[top * width + first];
    std::uint8_t* block = &drawnBlocks[top * blocksPerRow];
    const unsigned firstBlock = first >> BLOCK_SHIFT;
    const unsigned lastBlock = last >> BLOCK_SHIFT;
    for (unsigned row = top; row <= bottom; ++row, at += width, block += blocksPerRow) {
        for (unsigned k = 0; k <= last - first; ++k) at[k] = current;
        // Most spans lie in one or two blocks: their marks are set without a loop.
        block[firstBlock] = 1;
        block[lastBlock] = 1;
        for (unsigned b = firstBlock + 1; b < lastBlock; ++b) block[b] = 1;
    }
}

void PixelCanvas::line(int x1, int y1, int x2, int y2) {
    // Blended, SDL draws a line without its end and then the end point unless it is the start point: a line of one
    // point draws nothing.
    if (blended && x1 == x2 && y1 == y2) return;
    // As SDL's software renderer: a line is cut to the clip rectangle, then walked (the cut changes the walk).
    if (x1 == x2) {
        span(x1, std::min(y1, y2), x1, std::max(y1, y2));
        return;
    }
    if (y1 == y2) {
        span(std::min(x1, x2), y1, std::max(x1, x2), y1);
        return;
    }
    const bool inside = std::min(x1, x2) >= area.x && std::max(x1, x2) < area.x + area.w &&
                        std::min(y1, y2) >= area.y && std::max(y1, y2) < area.y + area.h;
    if (inside && current != 0) {
        // Both ends inside: the cut leaves the line as it is, and every pixel of the walk lies in the box of its
        // ends, so the pixels are written without a test and the box's rows are noted once.
        const unsigned width = static_cast<unsigned>(area.w);
        firstRow = std::min(firstRow, static_cast<unsigned>(std::min(y1, y2) - area.y));
        endRow = std::max(endRow, static_cast<unsigned>(std::max(y1, y2) - area.y + 1));
        walk(x1, y1, x2, y2, [this, width](int x, int y) {
            const unsigned column = static_cast<unsigned>(x - area.x);
            const unsigned row = static_cast<unsigned>(y - area.y);
            owner[row * width + column] = current;
            drawnBlocks[row * blocksPerRow + (column >> BLOCK_SHIFT)] = 1;
        });
        return;
    }
    if (SDL_IntersectRectAndLine(&area, &x1, &y1, &x2, &y2) != SDL_TRUE) return;
    walk(x1, y1, x2, y2, [this](int x, int y) { point(x, y); });
}

void PixelCanvas::boxLine(int x1, int y1, int x2, int y2, int left, int top, int right, int bottom) {
    // Uncut, every offset line is the walk of the first one moved, as the walk depends only on the difference of
    // its ends. Along the main direction the walk takes one pixel per step, so the moved walks cover, in each
    // column (row), the pixels between the least and the greatest offset over the walk's pixels within the
    // offsets of that column (row): one run, as consecutive pixels differ by at most one across.
    const bool uncut = std::min(x1, x2) + left >= area.x && std::max(x1, x2) + right < area.x + area.w &&
                       std::min(y1, y2) + top >= area.y && std::max(y1, y2) + bottom < area.y + area.h;
    if (!uncut || (blended && x1 == x2 && y1 == y2)) {
        for (int ox = left; ox <= right; ++ox) {
            for (int oy = top; oy <= bottom; ++oy) line(x1 + ox, y1 + oy, x2 + ox, y2 + oy);
        }
        return;
    }
    if (x1 == x2 || y1 == y2) {
        // Moved copies of an upright or level line fill a rectangle.
        span(std::min(x1, x2) + left, std::min(y1, y2) + top, std::max(x1, x2) + right, std::max(y1, y2) + bottom);
        return;
    }
    if (current == 0) return;
    const bool flat = std::abs(x2 - x1) >= std::abs(y2 - y1);
    // Uncut, every run below lies inside the area: it is written straight with its row marks, and the rows of the
    // whole box are noted once (rows noted that stay clear are only looked at by the flush).
    const unsigned width = static_cast<unsigned>(area.w);
    firstRow = std::min(firstRow, static_cast<unsigned>(std::min(y1, y2) + top - area.y));
    endRow = std::max(endRow, static_cast<unsigned>(std::max(y1, y2) + bottom - area.y + 1));
    across.clear();
    walk(x1, y1, x2, y2, [this, flat](int x, int y) { across.push_back(flat ? y : x); });
    const int n = static_cast<int>(across.size());
    const int along0 = flat ? x1 : y1;
    const int step = (flat ? x2 - x1 : y2 - y1) >= 0 ? 1 : -1;
    const int low = flat ? left : top; // offsets along the main direction
    const int high = flat ? right : bottom;
    const int acrossLow = flat ? top : left;
    const int acrossHigh = flat ? bottom : right;
    // Walk pixel i lies at along0 + i * step along the main direction; offset o moves it there by o.
    const int alongEnd = along0 + (n - 1) * step;
    for (int column = std::min(along0, alongEnd) + low; column <= std::max(along0, alongEnd) + high; ++column) {
        // The walk pixels (column - o - along0) * step for the offsets o from low to high: a range of them. A walk
        // moves across in one direction only, so the least and greatest of a range lie at its two ends.
        const int fromIndex = std::max(0, step > 0 ? column - along0 - high : along0 + low - column);
        const int toIndex = std::min(n - 1, step > 0 ? column - along0 - low : along0 + high - column);
        if (fromIndex > toIndex) continue;
        const int a = across[static_cast<std::size_t>(fromIndex)];
        const int b = across[static_cast<std::size_t>(toIndex)];
        const int least = std::min(a, b);
        const int greatest = std::max(a, b);
        if (flat) {
            // Upright run in area column `c`, rows `from` to `to`.
            const unsigned c = static_cast<unsigned>(column - area.x);
            const unsigned from = static_cast<unsigned>(least + acrossLow - area.y);
            const unsigned to = static_cast<unsigned>(greatest + acrossHigh - area.y);
            std::uint16_t* at = &owner[from * width + c];
            std::uint8_t* block = &drawnBlocks[from * blocksPerRow + (c >> BLOCK_SHIFT)];
            for (unsigned row = from; row <= to; ++row, at += width, block += blocksPerRow) {
                *at = current;
                *block = 1;
            }
        } else {
            // Level run in area row `row`, columns `first` to `last`.
            const unsigned row = static_cast<unsigned>(column - area.y);
            const unsigned first = static_cast<unsigned>(least + acrossLow - area.x);
            const unsigned last = static_cast<unsigned>(greatest + acrossHigh - area.x);
            std::fill(&owner[row * width + first], &owner[row * width + last] + 1, current);
            std::uint8_t* block = &drawnBlocks[row * blocksPerRow];
            for (unsigned b = first >> BLOCK_SHIFT; b <= last >> BLOCK_SHIFT; ++b) block[b] = 1;
        }
    }
}

void PixelCanvas::fillRect(const SDL_Rect& rect) {
    span(rect.x, rect.y, rect.x + rect.w - 1, rect.y + rect.h - 1);
}

void PixelCanvas::drawRect(const SDL_Rect& rect) {
    // SDL outlines a rectangle as the closed line through its corner pixels: its border pixels.
    if (rect.w <= 0 || rect.h <= 0 || (blended && rect.w == 1 && rect.h == 1)) return;
    const int right = rect.x + rect.w - 1;
    const int bottom = rect.y + rect.h - 1;
    span(rect.x, rect.y, right, rect.y);
    span(rect.x, bottom, right, bottom);
    span(rect.x, rect.y, rect.x, bottom);
    span(right, rect.y, right, bottom);
}

void PixelCanvas::cancel() {
    if (started) discard();
    started = false;
}

void PixelCanvas::flush(SDL_Renderer* r) {
    flush(r, own);
}

void PixelCanvas::flush(SDL_Renderer* r, CanvasBatch& into) {
    if (!started) return;
    started = false;
    std::vector<std::vector<SDL_FPoint>>& points = into.points;
    std::vector<std::vector<SDL_Rect>>& runs = into.runs;
    into.colors.assign(colors.begin(), colors.end());
    into.blended = blended;
    into.current = current;
    if (points.size() < colors.size()) points.resize(colors.size());
    if (runs.size() < colors.size()) runs.resize(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i) {
        points[i].clear();
        runs[i].clear();
    }
    // Each drawn pixel once, in runs of one colour along its row; the owners and marks are cleared behind.
    constexpr int SHORTEST_RUN = 4; // shorter runs are cheaper as single pixels
    const unsigned width = static_cast<unsigned>(area.w);
    for (unsigned row = firstRow; row < endRow; ++row) {
        std::uint8_t* block = &drawnBlocks[row * blocksPerRow];
        std::uint16_t* line = &owner[row * width];
        unsigned column = 0;
        while (column < width) {
            const unsigned b = column >> BLOCK_SHIFT;
            if (block[b] == 0) {
                // Eight unmarked blocks at a time (the row's marks have room for them).
                std::uint64_t eight = 0;
                if ((b & 7) == 0 && b + 8 <= blocksPerRow) std::memcpy(&eight, block + b, sizeof eight);
                column = (b + ((b & 7) == 0 && b + 8 <= blocksPerRow && eight == 0 ? 8 : 1)) << BLOCK_SHIFT;
                continue;
            }
            // Four clear pixels at a time.
            if ((column & 3) == 0 && column + 4 <= width) {
                std::uint64_t four = 0;
                std::memcpy(&four, line + column, sizeof four);
                if (four == 0) {
                    column += 4;
                    continue;
                }
            }
            const std::uint16_t colour = line[column];
            if (colour == 0) {
                ++column;
                continue;
            }
            unsigned end = column + 1;
            // Four pixels of the colour at a time, then one at a time.
            const std::uint64_t fourOfColour = colour * 0x0001000100010001ull;
            for (std::uint64_t next = 0; end + 4 <= width; end += 4) {
                std::memcpy(&next, line + end, sizeof next);
                if (next != fourOfColour) break;
            }
            while (end < width && line[end] == colour) ++end;
            const std::size_t index = static_cast<std::size_t>(colour - 1);
            const int x = area.x + static_cast<int>(column);
            const int y = area.y + static_cast<int>(row);
            const int length = static_cast<int>(end - column);
            if (length >= SHORTEST_RUN) {
                runs[index].push_back({x, y, length, 1});
            } else {
                for (int k = 0; k < length; ++k) {
                    points[index].push_back({static_cast<float>(x + k), static_cast<float>(y)});
                }
            }
            for (unsigned k = column; k < end; ++k) line[k] = 0;
            column = end;
        }
        std::fill(block, block + blocksPerRow, std::uint8_t{0});
    }
    firstRow = static_cast<unsigned>(std::max(0, area.h));
    endRow = 0;
    into.draw(r);
}

void CanvasBatch::draw(SDL_Renderer* r) const {
    // Every colour is opaque and each pixel is drawn once: unblended, in any order, these are the pixels of the
    // separate calls (an opaque colour blended replaces the pixel exactly as it does unblended).
    if (blended) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (points[i].empty() && runs[i].empty()) continue;
        SDL_SetRenderDrawColor(r, colors[i].r, colors[i].g, colors[i].b, 255);
        if (!runs[i].empty()) SDL_RenderFillRects(r, runs[i].data(), static_cast<int>(runs[i].size()));
        if (!points[i].empty()) SDL_RenderDrawPointsF(r, points[i].data(), static_cast<int>(points[i].size()));
    }
    if (blended) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    if (current != 0) {
        const SDL_Color& last = colors[static_cast<std::size_t>(current - 1)];
        SDL_SetRenderDrawColor(r, last.r, last.g, last.b, 255);
    }
}
