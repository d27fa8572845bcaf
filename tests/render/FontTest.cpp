/*
 * Checks the 5 x 7 pixel font from its bit table up to translated labels on a software renderer.
 * The first tests look at the glyph strings and at the point-in-rectangle helper; the fixture
 * tests then draw text and compare the whole target with an image built pixel by pixel from the
 * same glyph strings. Language and glyph textures outlive a single call, so the fixture restores
 * the language, and the last tests cover keeping, destroying and remaking the textures.
 */
#include "render/Font.h"
#include "Localization.h"
#include "render/Geometry.h"

#include "RenderFixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Splits the 35 characters of a glyph into seven groups of five, so that a failure prints rows a
// reader can picture. Row 2, for example, takes characters 10 to 14.
std::string glyphRows(char c) {
    const std::string bits = glyph(c);
    std::string rows;
    for (int row = 0; row < 7; ++row) rows += bits.substr(row * 5, 5) + (row < 6 ? " " : "");
    return rows;
}

TEST(GlyphTable, CoversExactlyTheFontCharacters) {
    const std::string covered = "!()*+,-./0123456789:;=?ABCDEFGHIJKLMNOPQRSTUVWXYZ\\_";
    const std::string blank(35, '0');
    for (int byte = 0; byte < 256; ++byte) {
        // Bytes from 128 up become negative where char is signed, so this also checks that the
        // table lookup copes with them.
        const char c = static_cast<char>(byte);
        const std::string bits = glyph(c);
        ASSERT_EQ(bits.size(), 35u) << byte;
        EXPECT_EQ(bits.find_first_not_of("01"), std::string::npos) << byte;
        const bool inFont = byte != 0 && covered.find(c) != std::string::npos;
        // Checks both directions: a listed character must light at least one pixel, and any other
        // byte, the space included, must be blank.
        EXPECT_EQ(bits != blank, inFont) << "byte " << byte;
    }
}

TEST(GlyphTable, DistinctShapes) {
    const struct {
        char c;
        const char* rows;
    } cases[] = {
        {'0', "01110 10001 10011 10101 11001 10001 01110"}, // stroke from lower left to upper right
        {'O', "01110 10001 10001 10001 10001 10001 01110"},
        {'Q', "01110 10001 10001 10001 10101 01110 00100"}, // tail below the bowl
        {'A', "01110 10001 10001 11111 10001 10001 10001"},
        {'W', "10001 10001 10001 10101 10101 10101 01010"},
        {'\\', "10000 01000 01000 00100 00010 00010 00001"},
        {'_', "00000 00000 00000 00000 00000 00000 11111"},
        {'!', "00100 00100 00100 00100 00100 00000 00100"},
        {'4', "00010 00110 01010 10010 11111 00010 00010"},
    };
    for (const auto& c : cases) EXPECT_EQ(glyphRows(c.c), c.rows) << c.c;
    // The first 20 bits are the top four rows. O and Q part only in the fifth, 10001 against
    // 10101.
    EXPECT_EQ(std::string(glyph('O')).substr(0, 20), std::string(glyph('Q')).substr(0, 20));
}

// The rectangle covers x 10 to 14 and y 20 to 22, so (14, 22) is the last point inside, while x 15
// and y 23 are already out.
TEST(ContainsPoint, HalfOpen) {
    const SDL_Rect r{10, 20, 5, 3};
    const struct {
        int x, y;
        bool inside;
    } cases[] = {{10, 20, true}, {14, 22, true},  {15, 20, false}, {10, 23, false},
                 {9, 21, false}, {12, 19, false}, {14, 23, false}};
    for (const auto& c : cases) EXPECT_EQ(containsPoint(r, c.x, c.y), c.inside) << c.x << "," << c.y;
    // Without width or height a rectangle holds no point, not even its own corner.
    EXPECT_FALSE(containsPoint({0, 0, 0, 5}, 0, 0));
    EXPECT_FALSE(containsPoint({0, 0, 5, 0}, 0, 0));
}

// The language is a global setting that some tests change; it is saved before each test and put
// back afterwards so that the order of tests does not matter.
class FontRender : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        savedLanguage = I18n::language();
    }
    void TearDown() override {
        I18n::setLanguage(savedLanguage);
        RenderFixture::TearDown();
    }

    // What a text must look like on the background: every lit glyph pixel a scale x scale square.
    std::vector<Rgba> expectedImage(const std::string& bytes, int x, int y, int scale, Rgba ink) const {
        std::vector<Rgba> image(static_cast<std::size_t>(width) * height, background());
        // Counts bytes, not letters, so a two-byte UTF-8 letter moves the following text on by two
        // cells.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char* bits = glyph(bytes[i]);
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (bits[row * 5 + col] != '1') continue;
                    for (int dy = 0; dy < scale; ++dy) {
                        for (int dx = 0; dx < scale; ++dx) {
                            // A cell is six columns wide, five for the glyph and one as a gap. At
                            // x 10 and scale 2 the second character starts at 10 + 6 * 2 = 22.
                            const int px = x + 6 * scale * static_cast<int>(i) + scale * col + dx;
                            const int py = y + scale * row + dy;
                            // Parts outside the target are dropped, which the label placed at (-2,
                            // -3) relies on.
                            if (px >= 0 && px < width && py >= 0 && py < height) image[py * width + px] = ink;
                        }
                    }
                }
            }
        }
        return image;
    }

    void expectImage(const std::vector<Rgba>& expected) {
        const std::vector<Rgba> actual = readPixels();
        int mismatches = 0;
        // Stops after ten wrong pixels, since a shifted label would otherwise report thousands.
        for (int i = 0; i < width * height && mismatches < 10; ++i) {
            if (actual[i] != expected[i]) {
                ++mismatches;
                ADD_FAILURE() << "pixel (" << i % width << ", " << i / width << ") is " << actual[i] << ", expected "
                              << expected[i];
            }
        }
    }

    I18n::Language savedLanguage = I18n::English;
};

TEST_F(FontRender, RawLabelCellsAtScale) {
    const Rgba ink{255, 255, 255, 255};
    const struct {
        const char* text;
        int x, y, scale;
    } cases[] = {
        {"AB", 10, 20, 2}, {"Q0", 0, 0, 1}, {"HELLO: 42!", 3, 5, 1}, {"W_\\", 7, 9, 3}, {"*", -2, -3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear(background());
        setColor(ink);
        drawRawLabel(renderer, c.text, c.x, c.y, c.scale);
        expectImage(expectedImage(c.text, c.x, c.y, c.scale, ink));
    }
}

// The coordinates are written out by hand, so a mistake in the cell arithmetic of expectedImage
// cannot hide the same mistake in the drawing.
TEST_F(FontRender, AbAtScaleTwoFillsItsCells) {
    setColor({255, 255, 255, 255});
    drawRawLabel(renderer, "AB", 10, 20, 2);
    const Rgba white{255, 255, 255, 255}, black{0, 0, 0, 255};
    // "A": top row 01110 -> x 12..17 lit at y 20..21; corner (10, 20) dark. "B": top row 11110 from x 22.
    EXPECT_EQ(pixel(10, 20), black);
    // Column 1 of A starts at 10 + 1 * 2 = 12, and its three lit columns end at 17.
    EXPECT_EQ(pixel(12, 20), white);
    EXPECT_EQ(pixel(17, 21), white);
    EXPECT_EQ(pixel(18, 20), black);
    EXPECT_EQ(pixel(10, 22), white); // row 2 of A starts lit
    // Column (19 - 10) / 2 = 4 and row (33 - 20) / 2 = 6, the last of both.
    EXPECT_EQ(pixel(19, 33), white); // bottom right of A
    EXPECT_EQ(pixel(20, 33), black); // the gap column between the cells
    EXPECT_EQ(pixel(21, 33), black);
    EXPECT_EQ(pixel(22, 20), white);
    EXPECT_EQ(pixel(29, 21), white);
    EXPECT_EQ(pixel(30, 20), black); // last column of B's top row is dark
    EXPECT_EQ(pixel(31, 22), white);
    EXPECT_EQ(pixel(22, 34), black); // nothing below the 14-pixel cell
}

TEST_F(FontRender, UnknownBytesTakeEmptyCells) {
    const Rgba ink{255, 255, 255, 255};
    // The literals are split before "B" because B is a hex digit and would otherwise be read as
    // part of the escape \x84. The letter behind \xC3\x84 takes two bytes, so in the third case B
    // has index 3 and is drawn at x 4 + 3 * 6 = 22.
    const struct {
        std::string text;
        int bPosition; // index of the trailing "B"
    } cases[] = {{"A B", 2},
                 {"AaB", 2},
                 {"A\xC3\x84"
                  "B",
                  3},
                 {"\xC3\x84\xC3\x96"
                  "B",
                  4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear(background());
        setColor(ink);
        drawRawLabel(renderer, c.text.c_str(), 4, 4, 1);
        // Spaces stand in for the unknown bytes: they are blank too and take the same room.
        std::string visible(c.text.size(), ' ');
        visible[0] = c.text[0] == 'A' ? 'A' : ' ';
        visible[c.bPosition] = 'B';
        expectImage(expectedImage(visible, 4, 4, 1, ink));
    }
}

TEST_F(FontRender, DrawColourTintsAndIsKept) {
    // The three inks go over the same kept glyph textures in turn, so a tint left over from the
    // previous round would show.
    const Rgba inks[] = {{200, 100, 50, 255}, {0, 255, 0, 255}, {17, 34, 51, 255}};
    for (const Rgba& ink : inks) {
        clear(background());
        setColor(ink);
        drawRawLabel(renderer, "COLOUR 7", 2, 3, 2);
        expectImage(expectedImage("COLOUR 7", 2, 3, 2, ink));
        Uint8 r, g, b, a;
        // Drawing text must leave the renderer's draw colour as the caller set it.
        SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
        EXPECT_EQ((Rgba{r, g, b, a}), ink);
    }
}

TEST_F(FontRender, AlphaIsTheTextOpacity) {
    setColor({255, 255, 255, 0});
    drawRawLabel(renderer, "INVISIBLE", 0, 0, 2);
    // An empty text gives the bare background, so the ink passed here plays no part.
    expectImage(expectedImage("", 0, 0, 1, {}));

    clear(background());
    setColor({255, 255, 255, 128});
    drawRawLabel(renderer, "I", 0, 0, 1);
    const Rgba half = pixel(0, 0); // top row of "I" is lit
    // White at alpha 128 over black gives about 128; the wide limits leave room for the renderer's
    // rounding.
    EXPECT_GT(half.r, 100);
    EXPECT_LT(half.r, 155);
    EXPECT_EQ(pixel(0, 1), background()); // row 2 of "I" is 00100
}

// The key is the German text. It is shown unchanged when the language is German or when no
// translation is known, and numbers inside a sentence are carried over.
TEST_F(FontRender, DrawLabelTranslates) {
    const Rgba ink{255, 255, 0, 255};
    const struct {
        I18n::Language language;
        const char* german;
        const char* shown;
    } cases[] = {
        {I18n::English, "ZIEL", "SINK"},
        {I18n::English, "ZIEL BELEGT", "DESTINATION OCCUPIED"},
        {I18n::English, "BESTAND 3 VON 9", "STOCK 3 OF 9"},
        {I18n::German, "ZIEL BELEGT", "ZIEL BELEGT"},
        {I18n::English, "QWERTZ", "QWERTZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.german);
        I18n::setLanguage(c.language);
        clear(background());
        setColor(ink);
        drawLabel(renderer, c.german, 1, 2, 1);
        expectImage(expectedImage(c.shown, 1, 2, 1, ink));
        clear(background());
        setColor(ink);
        // The std::string overload must draw the same as the one for C strings.
        drawLabel(renderer, std::string(c.german), 1, 2, 1);
        expectImage(expectedImage(c.shown, 1, 2, 1, ink));
    }
}

TEST_F(FontRender, RawLabelIsNotTranslated) {
    I18n::setLanguage(I18n::English);
    setColor({255, 255, 255, 255});
    drawRawLabel(renderer, "ZIEL", 0, 0, 1);
    expectImage(expectedImage("ZIEL", 0, 0, 1, {255, 255, 255, 255}));
}

// Callers size boxes by this length, so it must count what is shown: ZIEL BELEGT has 11 bytes, but
// DESTINATION OCCUPIED has 20. An untranslated two-byte letter counts as 2, hence 6 for the last
// case.
TEST_F(FontRender, LabelLengthCountsTranslatedBytes) {
    const struct {
        I18n::Language language;
        const char* text;
        int length;
    } cases[] = {
        {I18n::English, "ZIEL", 4},
        {I18n::English, "ZIEL BELEGT", 20},
        {I18n::English, "VERKOHLUNGSOFEN", 13},
        {I18n::English, "QWERTZ", 6},
        {I18n::English, "", 0},
        {I18n::English, "12 KACHELN", 8},
        {I18n::German, "ZIEL BELEGT", 11},
        {I18n::German, "VERKOHLUNGSOFEN", 15},
        {I18n::English,
         "\xC3\x84"
         "ZIEL",
         6},
    };
    for (const auto& c : cases) {
        I18n::setLanguage(c.language);
        EXPECT_EQ(labelLength(c.text), c.length) << c.text;
        EXPECT_EQ(labelLength(std::string(c.text)), static_cast<int>(I18n::text(c.text).size())) << c.text;
    }
}

TEST_F(FontRender, GlyphTexturesAreCachedPerRenderer) {
    SDL_Texture* a = glyphTexture(renderer, 'A');
    ASSERT_NE(a, nullptr);
    // The same pointer shows that the second call made no new texture.
    EXPECT_EQ(glyphTexture(renderer, 'A'), a);
    int w = 0, h = 0;
    ASSERT_EQ(SDL_QueryTexture(a, nullptr, nullptr, &w, &h), 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 7);
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(a, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    // Blank bytes each get their own texture.
    SDL_Texture* blank = glyphTexture(renderer, ' ');
    SDL_Texture* lower = glyphTexture(renderer, 'a');
    ASSERT_NE(blank, nullptr);
    EXPECT_NE(blank, lower);

    SDL_Surface* surface = nullptr;
    // An SDL texture can be used only with the renderer that made it, so the cache has to notice
    // the change of renderer.
    SDL_Renderer* other = makeSoftwareRenderer(32, 32, &surface);
    ASSERT_NE(other, nullptr);
    SDL_Texture* otherA = glyphTexture(other, 'A');
    ASSERT_NE(otherA, nullptr);
    EXPECT_EQ(glyphTexture(other, 'A'), otherA);
    // Must come before SDL_DestroyRenderer, which frees the renderer's textures itself; the cache
    // would otherwise keep pointers to freed memory.
    destroyGlyphTextures();
    SDL_DestroyRenderer(other);
    SDL_FreeSurface(surface);

    // Back on the first renderer the glyphs are made again and still draw correctly.
    setColor({255, 255, 255, 255});
    drawRawLabel(renderer, "AB", 10, 20, 2);
    expectImage(expectedImage("AB", 10, 20, 2, {255, 255, 255, 255}));
}

TEST_F(FontRender, DestroyThenDrawAgain) {
    setColor({255, 255, 255, 255});
    drawRawLabel(renderer, "X", 0, 0, 1);
    destroyGlyphTextures();
    clear(background());
    setColor({255, 255, 255, 255});
    // X was drawn before the textures were destroyed and Y was not, so one glyph is remade and the
    // other made for the first time.
    drawRawLabel(renderer, "XY", 0, 0, 1);
    expectImage(expectedImage("XY", 0, 0, 1, {255, 255, 255, 255}));
}

} // namespace
