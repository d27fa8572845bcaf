// Blended fills in an opaque colour drawn unblended against SDL's blended fill: colours, rectangles inside the
// target, over its edges and clipped, over a translucent background, into target textures of the usual formats;
// translucent colours and unblended fills stay SDL's own call. The same pixels.

#include "RenderFixture.h"
#include "StripedBackground.h"

#include "render/DrawnArea.h"

#include <string>
#include <vector>

namespace {

class OpaqueFillTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {64, 48}; }

    std::vector<Rgba> fill(bool aware, SDL_Rect rect, SDL_Color colour, SDL_BlendMode blend, const SDL_Rect* clip) {
        paintStripedBackground(renderer, width, height, 3, 2);
        SDL_RenderSetClipRect(renderer, clip);
        SDL_SetRenderDrawBlendMode(renderer, blend);
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
        if (aware) {
            fillRectOpaqueAware(renderer, rect);
        } else {
            SDL_RenderFillRect(renderer, &rect);
        }
        // The renderer's state is as the plain call leaves it.
        SDL_BlendMode after = SDL_BLENDMODE_INVALID;
        SDL_GetRenderDrawBlendMode(renderer, &after);
        EXPECT_EQ(after, blend);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderSetClipRect(renderer, nullptr);
        return readPixels();
    }
};

TEST_F(OpaqueFillTest, FillsAsSdlRenderFillRectDoes) {
    const SDL_Rect clip{5, 7, 40, 30};
    for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888,
                                SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGBA8888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SDL_Texture* drawn = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
        ASSERT_NE(drawn, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_SetRenderTarget(renderer, drawn), 0) << SDL_GetError();
        for (const SDL_Color colour :
             {SDL_Color{0, 0, 0, 255}, SDL_Color{255, 255, 255, 255}, SDL_Color{1, 128, 254, 255},
              SDL_Color{225, 74, 69, 255}, SDL_Color{18, 22, 27, 210}, SDL_Color{200, 100, 50, 1}}) {
            for (const SDL_Rect rect : {SDL_Rect{3, 4, 20, 11}, SDL_Rect{-5, -2, 12, 9}, SDL_Rect{50, 40, 30, 30},
                                        SDL_Rect{0, 0, 64, 48}, SDL_Rect{10, 10, 0, 5}}) {
                for (const SDL_BlendMode blend : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE, SDL_BLENDMODE_ADD}) {
                    for (const bool clipped : {false, true}) {
                        SCOPED_TRACE("colour " + std::to_string(colour.r) + " " + std::to_string(colour.g) + " " +
                                     std::to_string(colour.b) + " " + std::to_string(colour.a) + " rect " +
                                     std::to_string(rect.x) + ", " + std::to_string(rect.y) + " blend " +
                                     std::to_string(static_cast<int>(blend)) + (clipped ? " clipped" : ""));
                        const SDL_Rect* c = clipped ? &clip : nullptr;
                        const std::vector<Rgba> expected = fill(false, rect, colour, blend, c);
                        ASSERT_TRUE(fill(true, rect, colour, blend, c) == expected);
                    }
                }
            }
        }
        SDL_SetRenderTarget(renderer, target);
        SDL_DestroyTexture(drawn);
    }
}

} // namespace
