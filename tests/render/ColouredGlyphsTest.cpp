// Text from the glyphs kept in a colour against the white glyphs modulated by SDL: every glyph in opaque and
// translucent colours, at the scales the interface uses, inside the target, over its edges and clipped, over a
// translucent background, into target textures of the usual formats: the same pixels.

#include "RenderFixture.h"
#include "StripedBackground.h"

#include "render/Font.h"

#include <string>
#include <vector>

namespace {

class ColouredGlyphsTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {90, 40}; }

    void paintBackground() {
        paintStripedBackground(renderer, width, height, 3, 2);
    }

    std::vector<Rgba> draw(bool coloured, const std::string& text, SDL_Point at, int scale, SDL_Color colour,
                           SDL_BlendMode blend, const SDL_Rect* clip) {
        paintBackground();
        setColouredGlyphs(coloured);
        SDL_RenderSetClipRect(renderer, clip);
        SDL_SetRenderDrawBlendMode(renderer, blend);
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
        drawRawLabel(renderer, text, at.x, at.y, scale);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderSetClipRect(renderer, nullptr);
        setColouredGlyphs(true);
        return readPixels();
    }
};

TEST_F(ColouredGlyphsTest, TextIsDrawnAsTheModulatedWhiteGlyphs) {
    // Every glyph and the blank one, a few to a label.
    std::vector<std::string> labels;
    std::string all;
    for (int c = 32; c < 128; ++c) {
        if (glyph(static_cast<char>(c)) != glyph(' ') || c == ' ') all.push_back(static_cast<char>(c));
    }
    for (std::size_t i = 0; i < all.size(); i += 12) labels.push_back(all.substr(i, 12));
    const SDL_Rect clip{7, 5, 51, 21};
    for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888,
                                SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGBA8888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SDL_Texture* drawn = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
        ASSERT_NE(drawn, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_SetRenderTarget(renderer, drawn), 0) << SDL_GetError();
        for (const std::string& label : labels) {
            for (const SDL_Color colour :
                 {SDL_Color{221, 234, 239, 255}, SDL_Color{0, 0, 0, 255}, SDL_Color{255, 255, 255, 255},
                  SDL_Color{111, 215, 185, 140}, SDL_Color{255, 255, 255, 90}, SDL_Color{1, 254, 128, 255}}) {
                for (const int scale : {1, 2, 3}) {
                    for (const SDL_Point at : {SDL_Point{3, 4}, SDL_Point{-4, -3}, SDL_Point{60, 30}}) {
                        for (const bool clipped : {false, true}) {
                            for (const SDL_BlendMode blend : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE}) {
                                SCOPED_TRACE("\"" + label + "\" colour " + std::to_string(colour.r) + " " +
                                             std::to_string(colour.g) + " " + std::to_string(colour.b) + " " +
                                             std::to_string(colour.a) + " scale " + std::to_string(scale) + " at " +
                                             std::to_string(at.x) + ", " + std::to_string(at.y) +
                                             (clipped ? " clipped" : ""));
                                const SDL_Rect* c = clipped ? &clip : nullptr;
                                const std::vector<Rgba> expected = draw(false, label, at, scale, colour, blend, c);
                                ASSERT_TRUE(draw(true, label, at, scale, colour, blend, c) == expected);
                            }
                        }
                    }
                }
            }
        }
        SDL_SetRenderTarget(renderer, target);
        SDL_DestroyTexture(drawn);
    }
    // The opaque colours other than white took kept glyphs.
    EXPECT_GT(colouredGlyphCount(), 0);
}

} // namespace
