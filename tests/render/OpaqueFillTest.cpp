// Blended fills in an opaque colour drawn unblended against SDL's blended fill: colours, rectangles inside the
// target, over its edges and clipped, over a translucent background, into target textures of the usual formats;
// translucent colours and unblended fills stay SDL's own call. The same pixels. Outlines and lines likewise, byte
// for byte in the target's own layout, also into a window's surface.

#include "RawPixels.h"
#include "RenderFixture.h"
#include "StripedBackground.h"

#include "render/DrawnArea.h"

#include <string>
#include <vector>

namespace {

// Draws the same shape twice from the same starting picture, once through the opaque-aware call
// and once through SDL's own, and requires equal results. For fills, the class's helper paints the
// background, sets the renderer's state, fills and reads back, so two calls that differ only in
// their first argument can be compared directly. Outlines and lines go through a free function
// that loads raw pixels, draws and takes the raw pixels out again, so it also works on a renderer
// other than the fixture's. Both paths also check that the draw blend mode survives the call.
class OpaqueFillTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {64, 48}; }

    // The background is painted before the clip is set, so it isn't cut to the clip. The blend
    // mode and clip are put back at the end, so the next call starts its background unclipped and
    // unblended; otherwise one combination would affect the next.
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
        // The variable starts as an invalid mode, so a query that failed could not pass for the
        // expected one.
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
        // Four colours have alpha 255, where blending gives the source colour itself. Alphas 210
        // and 1 must mix with the background, so overwriting there would show.
        for (const SDL_Color colour :
             {SDL_Color{0, 0, 0, 255}, SDL_Color{255, 255, 255, 255}, SDL_Color{1, 128, 254, 255},
              SDL_Color{225, 74, 69, 255}, SDL_Color{18, 22, 27, 210}, SDL_Color{200, 100, 50, 1}}) {
            // Inside the target; over the top left corner, leaving 7 x 7 pixels; over the bottom
            // right, leaving 14 x 8; the whole target; and an empty one of width 0. With the clip
            // on, the second and third lie wholly outside it, since the second ends at row 6 and
            // the clip starts at row 7.
            for (const SDL_Rect rect : {SDL_Rect{3, 4, 20, 11}, SDL_Rect{-5, -2, 12, 9}, SDL_Rect{50, 40, 30, 30},
                                        SDL_Rect{0, 0, 64, 48}, SDL_Rect{10, 10, 0, 5}}) {
                // Additive blending is no overwrite even at alpha 255: opaque black added leaves
                // the background's colour as it was, whereas an unblended fill would turn it
                // black.
                for (const SDL_BlendMode blend : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE, SDL_BLENDMODE_ADD}) {
                    for (const bool clipped : {false, true}) {
                        SCOPED_TRACE("colour " + std::to_string(colour.r) + " " + std::to_string(colour.g) + " " +
                                     std::to_string(colour.b) + " " + std::to_string(colour.a) + " rect " +
                                     std::to_string(rect.x) + ", " + std::to_string(rect.y) + " blend " +
                                     std::to_string(static_cast<int>(blend)) + (clipped ? " clipped" : ""));
                        const SDL_Rect* c = clipped ? &clip : nullptr;
                        const std::vector<Rgba> expected = fill(false, rect, colour, blend, c);
                        // Stops at the first combination that differs; the traces above name its
                        // format, colour, rectangle, blend mode and clip.
                        ASSERT_TRUE(fill(true, rect, colour, blend, c) == expected);
                    }
                }
            }
        }
        // The fixture's own target is bound again before the texture is destroyed, so the renderer
        // never keeps a destroyed target.
        SDL_SetRenderTarget(renderer, target);
        SDL_DestroyTexture(drawn);
    }
}

// Outlines and lines (level, upright, slanted, steep, a single point, off the target) in opaque and translucent
// colours, both blend modes, clipped or not, through the opaque-aware calls and SDL's own, raw bytes compared.
void expectOutlinesAsSdl(SDL_Renderer* r, SDL_Texture* texture, Uint32 format) {
    // Must match the size of the target the caller passes; both callers use 64 x 48, which makes
    // 3072 pixel words.
    constexpr int W = 64, H = 48;
    // Made once and loaded before each draw, so both variants start from identical words and any
    // difference comes from the drawing.
    const std::vector<Uint32> before = randomPixels(format + 7, static_cast<std::size_t>(W) * H);
    const SDL_Rect clip{5, 7, 40, 30};
    struct Shape {
        bool line;
        SDL_Rect r; // a rectangle, or a line from (x, y) to (w, h)
    };
    // For a line the last two numbers are its end, not a size: {2, 3, 60, 3} runs level from (2,
    // 3) to (60, 3), and {9, 9, 9, 9} is one point. The last line enters past the left edge and
    // leaves past the right one.
    const Shape shapes[] = {{false, {3, 4, 20, 11}}, {false, {-5, -2, 12, 9}}, {false, {50, 40, 30, 30}},
                            {false, {10, 10, 1, 1}}, {false, {10, 10, 0, 5}},  {false, {0, 0, 64, 48}},
                            {true, {2, 3, 60, 3}},   {true, {7, 1, 7, 46}},    {true, {1, 2, 55, 30}},
                            {true, {40, 2, 33, 45}}, {true, {9, 9, 9, 9}},     {true, {-10, 20, 80, 25}}};
    for (const SDL_Color colour :
         {SDL_Color{111, 215, 185, 255}, SDL_Color{0, 0, 0, 255}, SDL_Color{18, 22, 27, 210}}) {
        for (const Shape& shape : shapes) {
            for (const SDL_BlendMode blend : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE}) {
                for (const bool clipped : {false, true}) {
                    SCOPED_TRACE(std::string(shape.line ? "line " : "rect ") + std::to_string(shape.r.x) + ", " +
                                 std::to_string(shape.r.y) + ", " + std::to_string(shape.r.w) + ", " +
                                 std::to_string(shape.r.h) + " alpha " + std::to_string(colour.a) + " blend " +
                                 std::to_string(static_cast<int>(blend)) + (clipped ? " clipped" : ""));
                    // Index 0 holds SDL's result, index 1 that of the opaque-aware call.
                    std::vector<Uint32> drawn[2];
                    for (const bool aware : {false, true}) {
                        putRaw(r, texture, W, H, before);
                        SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);
                        SDL_SetRenderDrawBlendMode(r, blend);
                        SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, colour.a);
                        const SDL_Rect& q = shape.r;
                        if (shape.line) {
                            // A conditional expression with one void branch needs the other to be
                            // void too, hence the casts on SDL's calls, which return int.
                            aware ? drawLineOpaqueAware(r, q.x, q.y, q.w, q.h)
                                  : static_cast<void>(SDL_RenderDrawLine(r, q.x, q.y, q.w, q.h));
                        } else {
                            aware ? drawRectOpaqueAware(r, q) : static_cast<void>(SDL_RenderDrawRect(r, &q));
                        }
                        SDL_BlendMode after = SDL_BLENDMODE_INVALID;
                        SDL_GetRenderDrawBlendMode(r, &after);
                        EXPECT_EQ(after, blend);
                        // Removed here so that the next round's pixels are loaded without a clip.
                        SDL_RenderSetClipRect(r, nullptr);
                        drawn[aware ? 1 : 0] = takeRaw(r, texture, format, W, H);
                    }
                    // Whole words are compared, so alpha or unused bits that differ fail the test
                    // even where the visible colour agrees.
                    ASSERT_TRUE(drawn[0] == drawn[1]);
                }
            }
        }
    }
}

TEST_F(OpaqueFillTest, OutlinesAndLinesDrawAsSdlDoes) {
    const Uint32 formats[] = {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888,
                              SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888};
    inTargetsOf(formats, 64, 48,
                [this](SDL_Texture* drawn, Uint32 format) { expectOutlinesAsSdl(renderer, drawn, format); });
    // The null texture stands for the window's own surface, which has no texture to name; the
    // format passed in is the window's.
    onHiddenWindow("outlines", 64, 48,
                   [](SDL_Renderer* onWindow, Uint32 format) { expectOutlinesAsSdl(onWindow, nullptr, format); });
}

} // namespace
