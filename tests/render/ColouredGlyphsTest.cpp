// Text from the glyphs kept in a colour against the white glyphs modulated by SDL: every glyph in opaque and
// translucent colours, at the scales the interface uses, inside the target, over its edges and clipped, over a
// translucent background, into target textures of the usual formats: the same pixels.

#include "RawPixels.h"
#include "RenderFixture.h"
#include "StripedBackground.h"

#include "Localization.h"
#include "render/Font.h"

#include <string>
#include <vector>

namespace {

// The target formats the kept and enlarged glyphs are compared in.
const Uint32 GLYPH_FORMATS[] = {SDL_PIXELFORMAT_RGBA32,   SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888,
                                SDL_PIXELFORMAT_BGR888,   SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888,
                                SDL_PIXELFORMAT_RGBX8888, SDL_PIXELFORMAT_BGRX8888};

class ColouredGlyphsTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {90, 40}; }

    void paintBackground() { paintStripedBackground(renderer, width, height, 3, 2); }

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

namespace {

// Labels kept whole against the same labels copied glyph by glyph (kept labels off), byte for byte in the target's
// own layout over random pixels: every glyph, opaque, white and translucent colours, inside the target, over its
// edges, clipped and under a viewport, in German and translated, into target textures of the usual formats and a
// window's surface.
void expectKeptLabelsAsGlyphs(SDL_Renderer* r, SDL_Texture* texture, Uint32 format) {
    constexpr int W = 90, H = 40;
    const std::vector<Uint32> before = randomPixels(format + 3, static_cast<std::size_t>(W) * H);
    std::vector<std::string> labels{"SIMULATION", "AB", "STROM P"};
    std::string all;
    for (int c = 32; c < 128; ++c) {
        if (glyph(static_cast<char>(c)) != glyph(' ') || c == ' ') all.push_back(static_cast<char>(c));
    }
    for (std::size_t i = 0; i < all.size(); i += 14) labels.push_back(all.substr(i, 14));
    const SDL_Rect clip{7, 5, 51, 21};
    const SDL_Rect viewport{5, 9, 70, 24};
    for (const I18n::Language language : {I18n::German, I18n::English}) {
        I18n::setLanguage(language);
        for (const std::string& label : labels) {
            for (const SDL_Color colour : {SDL_Color{221, 234, 239, 255}, SDL_Color{255, 255, 255, 255},
                                           SDL_Color{1, 254, 128, 255}, SDL_Color{111, 215, 185, 140}}) {
                for (const SDL_Point at : {SDL_Point{3, 4}, SDL_Point{-4, -3}, SDL_Point{60, 36}}) {
                    for (const int cut : {0, 1, 2}) {
                        SCOPED_TRACE("\"" + label + "\" colour " + std::to_string(colour.r) + " " +
                                     std::to_string(colour.g) + " " + std::to_string(colour.b) + " " +
                                     std::to_string(colour.a) + " at " + std::to_string(at.x) + ", " +
                                     std::to_string(at.y) +
                                     (cut == 1   ? " clipped"
                                      : cut == 2 ? " viewport"
                                                 : "") +
                                     (language == I18n::English ? " English" : ""));
                        std::vector<Uint32> drawn[2];
                        for (const bool kept : {false, true}) {
                            putRaw(r, texture, W, H, before);
                            setKeptLabels(kept);
                            SDL_RenderSetClipRect(r, cut == 1 ? &clip : nullptr);
                            SDL_RenderSetViewport(r, cut == 2 ? &viewport : nullptr);
                            SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, colour.a);
                            drawKeptLabel(r, label.c_str(), at.x, at.y);
                            SDL_RenderSetViewport(r, nullptr);
                            SDL_RenderSetClipRect(r, nullptr);
                            setKeptLabels(true);
                            drawn[kept ? 1 : 0] = takeRaw(r, texture, format, W, H);
                        }
                        ASSERT_TRUE(drawn[0] == drawn[1]);
                    }
                }
            }
        }
    }
    I18n::setLanguage(I18n::German);
}

TEST_F(ColouredGlyphsTest, KeptLabelsAreTheGlyphsCopiedOneByOne) {
    inTargetsOf(GLYPH_FORMATS, 90, 40,
                [this](SDL_Texture* drawn, Uint32 format) { expectKeptLabelsAsGlyphs(renderer, drawn, format); });
    EXPECT_GT(keptLabelCount(), 0);
    onHiddenWindow("labels", 90, 40, [](SDL_Renderer* onWindow, Uint32 format) {
        expectKeptLabelsAsGlyphs(onWindow, nullptr, format);
        // The glyph caches follow the renderer: give them back to the shared one before this one goes.
        destroyGlyphTextures();
    });
}

// Text at scales 2 and 3 from glyphs kept enlarged against SDL's scaled copies of the glyphs (enlarged glyphs off),
// byte for byte in the target's own layout over random pixels: every glyph, opaque, white and translucent colours,
// inside the target, over its edges, clipped and under a viewport.
void expectScaledGlyphsAsSdl(SDL_Renderer* r, SDL_Texture* texture, Uint32 format) {
    constexpr int W = 90, H = 40;
    const std::vector<Uint32> before = randomPixels(format + 7, static_cast<std::size_t>(W) * H);
    std::vector<std::string> labels{"1 234 EUR"};
    std::string all;
    for (int c = 32; c < 128; ++c) {
        if (glyph(static_cast<char>(c)) != glyph(' ') || c == ' ') all.push_back(static_cast<char>(c));
    }
    for (std::size_t i = 0; i < all.size(); i += 7) labels.push_back(all.substr(i, 7));
    const SDL_Rect clip{7, 5, 51, 21};
    const SDL_Rect viewport{5, 9, 70, 24};
    for (const std::string& label : labels) {
        for (const SDL_Color colour : {SDL_Color{255, 218, 72, 255}, SDL_Color{255, 255, 255, 255},
                                       SDL_Color{0, 0, 0, 255}, SDL_Color{250, 215, 105, 140}}) {
            for (const int scale : {2, 3}) {
                for (const SDL_Point at : {SDL_Point{3, 4}, SDL_Point{-5, -3}, SDL_Point{41, 33}}) {
                    for (const int cut : {0, 1, 2}) {
                        SCOPED_TRACE("\"" + label + "\" colour " + std::to_string(colour.r) + " " +
                                     std::to_string(colour.a) + " scale " + std::to_string(scale) + " at " +
                                     std::to_string(at.x) + ", " + std::to_string(at.y) +
                                     (cut == 1   ? " clipped"
                                      : cut == 2 ? " viewport"
                                                 : ""));
                        std::vector<Uint32> drawn[2];
                        for (const bool enlarged : {false, true}) {
                            putRaw(r, texture, W, H, before);
                            setEnlargedText(enlarged);
                            SDL_RenderSetClipRect(r, cut == 1 ? &clip : nullptr);
                            SDL_RenderSetViewport(r, cut == 2 ? &viewport : nullptr);
                            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                            SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, colour.a);
                            drawRawLabel(r, label, at.x, at.y, scale);
                            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                            SDL_RenderSetViewport(r, nullptr);
                            SDL_RenderSetClipRect(r, nullptr);
                            setEnlargedText(true);
                            drawn[enlarged ? 1 : 0] = takeRaw(r, texture, format, W, H);
                        }
                        ASSERT_TRUE(drawn[0] == drawn[1]);
                    }
                }
            }
        }
    }
}

TEST_F(ColouredGlyphsTest, EnlargedGlyphsAreSdlsScaledCopies) {
    inTargetsOf(GLYPH_FORMATS, 90, 40,
                [this](SDL_Texture* drawn, Uint32 format) { expectScaledGlyphsAsSdl(renderer, drawn, format); });
    onHiddenWindow("scaled", 90, 40, [](SDL_Renderer* onWindow, Uint32 format) {
        expectScaledGlyphsAsSdl(onWindow, nullptr, format);
        // The glyph caches follow the renderer: give them back to the shared one before this one goes.
        destroyGlyphTextures();
    });
}

} // namespace
