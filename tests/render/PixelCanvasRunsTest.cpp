// The canvas draws runs along a row as filled rectangles and the rest as points, unblended: against the separate
// SDL calls in both blend modes it accepts, into target textures of the usual formats, with long and short runs
// of meeting colours; the blend mode is left as it was, and a canvas started again before it was drawn forgets
// what it had gathered.

#include "RenderFixture.h"

#include "render/PixelCanvas.h"

#include <random>
#include <string>

namespace {

class PixelCanvasRunsTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {150, 70}; }

    void prepare(SDL_BlendMode blend) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        clear({30, 60, 90, 200});
        SDL_SetRenderDrawBlendMode(renderer, blend);
    }
};

TEST_F(PixelCanvasRunsTest, RunsAndPointsAreThePixelsOfTheSeparateCalls) {
    std::mt19937 random(1227);
    const auto between = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    PixelCanvas canvas;
    for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SDL_Texture* drawn = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
        ASSERT_NE(drawn, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_SetRenderTarget(renderer, drawn), 0) << SDL_GetError();
        for (int round = 0; round < 60; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            struct Bar {
                SDL_Rect rect;
                Uint8 colour;
            };
            std::vector<Bar> bars;
            for (int i = between(1, 30); i > 0; --i) {
                // Level bars of every length from one pixel to past the target, and some lines across them.
                bars.push_back(
                    {{between(-20, 150), between(-5, 70), between(1, between(0, 1) == 1 ? 8 : 200), between(1, 3)},
                     static_cast<Uint8>(between(0, 3))});
            }
            const SDL_BlendMode blend = between(0, 1) == 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
            const auto colourOf = [](Uint8 k) { return SDL_Color{static_cast<Uint8>(60 * k), 200, 90, 255}; };

            prepare(blend);
            for (const Bar& bar : bars) {
                const SDL_Color c = colourOf(bar.colour);
                SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
                SDL_RenderFillRect(renderer, &bar.rect);
                SDL_RenderDrawLine(renderer, bar.rect.x, bar.rect.y, bar.rect.x + 9, bar.rect.y + 17);
            }
            const std::vector<Rgba> expected = readPixels();

            prepare(blend);
            // Gathered and never drawn: forgotten by the next start.
            ASSERT_TRUE(canvas.begin(renderer));
            canvas.setColor(255, 0, 255);
            canvas.fillRect({0, 0, width, height});
            ASSERT_TRUE(canvas.begin(renderer));
            for (const Bar& bar : bars) {
                const SDL_Color c = colourOf(bar.colour);
                canvas.setColor(c.r, c.g, c.b);
                canvas.fillRect(bar.rect);
                canvas.line(bar.rect.x, bar.rect.y, bar.rect.x + 9, bar.rect.y + 17);
            }
            canvas.flush(renderer);
            SDL_BlendMode after = SDL_BLENDMODE_INVALID;
            SDL_GetRenderDrawBlendMode(renderer, &after);
            EXPECT_EQ(after, blend);
            ASSERT_TRUE(readPixels() == expected);
        }
        SDL_SetRenderTarget(renderer, target);
        SDL_DestroyTexture(drawn);
    }
}

} // namespace
