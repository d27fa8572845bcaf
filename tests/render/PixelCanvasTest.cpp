// The canvas against the SDL calls it stands for: seeded random points, lines (steep, flat, axis-parallel, single
// pixels, reaching far past the viewport) alone and as boxes of moved lines, filled and outlined rectangles in
// overlapping colours, with and without a clip rectangle and a viewport, in both blend modes it accepts: the same
// pixels and the same draw colour left. Boxes of moved lines of many shapes, uncut, in every direction.

#include "RenderFixture.h"

#include "render/PixelCanvas.h"

#include <random>
#include <string>

namespace {

class PixelCanvasTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {120, 90}; }
};

struct Shape {
    int kind; // 0 point, 1 line, 2 filled rectangle, 3 outline, 4 box of lines
    int x1, y1, x2, y2;
    Uint8 r, g, b;
};

TEST_F(PixelCanvasTest, DrawsThePixelsOfTheSeparateCalls) {
    std::mt19937 random(20261227);
    const auto between = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    PixelCanvas canvas;
    for (int round = 0; round < 240; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Shape> shapes;
        const int count = between(1, 60);
        for (int i = 0; i < count; ++i) {
            const int kind = between(0, 4);
            // Mostly near the target, some far outside it.
            const int reach = between(0, 4) == 0 ? 400 : 40;
            Shape shape{kind, between(-reach, 120 + reach), between(-reach, 90 + reach), 0, 0, 0, 0, 0};
            if (kind == 1 || kind == 4) {
                const int form = between(0, 4);
                shape.x2 = form == 0 ? shape.x1 : shape.x1 + between(-reach, reach);
                shape.y2 = form == 1 ? shape.y1 : shape.y1 + between(-reach, reach);
            } else {
                shape.x2 = between(1, 12);
                shape.y2 = between(1, 12);
            }
            // A few colours, so that colours meet and cover each other.
            const int colour = between(0, 4);
            shape.r = static_cast<Uint8>(40 * colour + 20);
            shape.g = static_cast<Uint8>(200 - 30 * colour);
            shape.b = static_cast<Uint8>(colour * 55);
            shapes.push_back(shape);
        }
        const bool clipped = between(0, 1) == 1;
        const SDL_Rect clip{between(-10, 60), between(-10, 40), between(1, 90), between(1, 70)};
        const bool viewported = between(0, 3) == 0;
        const SDL_Rect viewport{between(0, 30), between(0, 20), between(40, 90), between(30, 70)};
        const SDL_BlendMode blend = between(0, 1) == 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;

        const auto prepare = [&] {
            SDL_RenderSetViewport(renderer, nullptr);
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            clear({30, 60, 90, 200});
            SDL_RenderSetViewport(renderer, viewported ? &viewport : nullptr);
            SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
            SDL_SetRenderDrawBlendMode(renderer, blend);
        };
        const auto finish = [&] {
            Uint8 colour[4] = {};
            SDL_GetRenderDrawColor(renderer, &colour[0], &colour[1], &colour[2], &colour[3]);
            SDL_RenderSetViewport(renderer, nullptr);
            SDL_RenderSetClipRect(renderer, nullptr);
            std::vector<Rgba> pixels = readPixels();
            pixels.push_back({colour[0], colour[1], colour[2], colour[3]});
            return pixels;
        };

        prepare();
        for (const Shape& s : shapes) {
            SDL_SetRenderDrawColor(renderer, s.r, s.g, s.b, 255);
            const SDL_Rect rect{s.x1, s.y1, s.x2, s.y2};
            if (s.kind == 0) SDL_RenderDrawPoint(renderer, s.x1, s.y1);
            if (s.kind == 1) SDL_RenderDrawLine(renderer, s.x1, s.y1, s.x2, s.y2);
            if (s.kind == 2) SDL_RenderFillRect(renderer, &rect);
            if (s.kind == 3) SDL_RenderDrawRect(renderer, &rect);
            for (int ox = -1; s.kind == 4 && ox <= 2; ++ox) {
                for (int oy = -1; oy <= 1; ++oy)
                    SDL_RenderDrawLine(renderer, s.x1 + ox, s.y1 + oy, s.x2 + ox, s.y2 + oy);
            }
        }
        const std::vector<Rgba> expected = finish();

        prepare();
        SDL_SetRenderDrawColor(renderer, 1, 2, 3, 255); // what the separate calls overwrite at once
        ASSERT_TRUE(canvas.begin(renderer));
        for (const Shape& s : shapes) {
            canvas.setColor(s.r, s.g, s.b);
            const SDL_Rect rect{s.x1, s.y1, s.x2, s.y2};
            if (s.kind == 0) canvas.point(s.x1, s.y1);
            if (s.kind == 1) canvas.line(s.x1, s.y1, s.x2, s.y2);
            if (s.kind == 2) canvas.fillRect(rect);
            if (s.kind == 3) canvas.drawRect(rect);
            if (s.kind == 4) canvas.boxLine(s.x1, s.y1, s.x2, s.y2, -1, -1, 2, 1);
        }
        canvas.flush(renderer);
        ASSERT_EQ(finish(), expected);
    }
}

// Boxes of moved lines that nothing cuts, as the wires draw them: every offset box the wires use and some
// lopsided ones, over short and long lines in every direction, steep and flat, against the separate lines.
TEST_F(PixelCanvasTest, UncutBoxesOfMovedLinesDrawTheSeparateLines) {
    struct Box {
        int left, top, right, bottom;
    };
    const Box boxes[] = {{-1, -1, 1, 1}, {-1, -1, 2, 1}, {-1, -1, 1, 2}, {0, 0, 1, 0},
                         {0, 0, 0, 1},   {-2, 0, 0, 3},  {0, -3, 1, 0},  {0, 0, 0, 0}};
    const SDL_Point ends[] = {{7, 1}, {7, 3}, {7, 7}, {3, 7}, {1, 7}, {30, 11}, {11, 30}, {2, 1}, {1, 2}, {40, 39}};
    PixelCanvas canvas;
    for (const Box& box : boxes) {
        for (const SDL_Point end : ends) {
            for (const int sx : {1, -1}) {
                for (const int sy : {1, -1}) {
                    SCOPED_TRACE("box " + std::to_string(box.left) + " " + std::to_string(box.top) + " " +
                                 std::to_string(box.right) + " " + std::to_string(box.bottom) + " to " +
                                 std::to_string(sx * end.x) + ", " + std::to_string(sy * end.y));
                    const int x1 = 60, y1 = 45, x2 = x1 + sx * end.x, y2 = y1 + sy * end.y;
                    clear({30, 60, 90, 255});
                    SDL_SetRenderDrawColor(renderer, 200, 150, 40, 255);
                    for (int ox = box.left; ox <= box.right; ++ox) {
                        for (int oy = box.top; oy <= box.bottom; ++oy) {
                            SDL_RenderDrawLine(renderer, x1 + ox, y1 + oy, x2 + ox, y2 + oy);
                        }
                    }
                    const std::vector<Rgba> expected = readPixels();
                    clear({30, 60, 90, 255});
                    ASSERT_TRUE(canvas.begin(renderer));
                    canvas.setColor(200, 150, 40);
                    canvas.boxLine(x1, y1, x2, y2, box.left, box.top, box.right, box.bottom);
                    canvas.flush(renderer);
                    ASSERT_TRUE(readPixels() == expected);
                }
            }
        }
    }
}

TEST_F(PixelCanvasTest, RefusesWhatItCannotTell) {
    PixelCanvas canvas;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
    EXPECT_FALSE(canvas.begin(renderer));
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderSetScale(renderer, 2.0f, 2.0f);
    EXPECT_FALSE(canvas.begin(renderer));
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    EXPECT_TRUE(canvas.begin(renderer));
    canvas.flush(renderer);
}

} // namespace
