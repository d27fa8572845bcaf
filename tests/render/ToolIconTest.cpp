// Tool buttons: background and outline, the icon square and its picture, and the label, read back at exact
// pixels. Icons painted by the map's painters are compared with those painters drawn straight onto the icon. Kept
// icon squares are compared with the painted ones.

#include "Localization.h"
#include "PainterFixture.h"
#include "RawPixels.h"
#include "render/BridgeDrawing.h"
#include "render/CableDrawing.h"
#include "render/Font.h"
#include "render/LogicArtwork.h"
#include "render/TilePainter.h"
#include "render/ToolIcons.h"
#include "render/WaterPipes.h"
#include "ui/Tool.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// drawToolButton, toolIconColor and toolButtonLabel take a tool as an int. Being constexpr, this
// conversion also fits in the case tables, and failure messages print its result as the tool's
// number.
constexpr int T(Tool tool) {
    return static_cast<int>(tool);
}

// The label's text colour. firstLabelPixel compares all four channels with it exactly, so a
// blended label pixel would not be found.
constexpr Rgba LABEL{244, 246, 247, 255};

// Blends src over dst by the alpha of src, in whole numbers. The two products are divided and cut
// off separately, so the sum can fall one short: 43 at alpha 205 over 100 gives 34 + 19 = 53,
// where the exact value is 54.2. Callers therefore compare through near(). The alpha of 255 in the
// result holds for an opaque dst.
Rgba blendOver(Rgba dst, Rgba src) {
    auto mix = [&](int s, int d) { return static_cast<std::uint8_t>(s * src.a / 255 + d * (255 - src.a) / 255); };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255};
}

// Compares red, green and blue and ignores alpha. The default tolerance of 1 takes up the rounding
// of blendOver.
bool near(Rgba a, Rgba b, int tolerance = 1) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// toolIconColor gives a colour without alpha, while pixels read back carry one. Icon squares are
// expected opaque.
Rgba opaque(Rgb c) {
    return {c.r, c.g, c.b, 255};
}

// Fixture for drawing tool buttons in German with blending on. Tests that need another language
// switch it themselves, and TearDown puts back the one found at the start.
class ToolIconTest : public PainterFixture {
protected:
    // Large enough for BUTTON, which ends at (163, 239), for the label search up to x 189 and for
    // the 152 pixel button ending at x 191.
    SDL_Point targetSize() const override { return {256, 256}; }
    // The base set-up comes first because the blend mode is set on the fixture's renderer. The
    // language is global to the program, so it is saved before it is changed. Expected labels such
    // as "BAND" depend on German.
    void SetUp() override {
        PainterFixture::SetUp();
        savedLanguage = I18n::language();
        I18n::setLanguage(I18n::German);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND); // as the toolbar draws its buttons
    }
    // Undoes SetUp in reverse order. The blend mode is reset while the fixture still holds its
    // renderer, so the base tear-down has to come last.
    void TearDown() override {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        I18n::setLanguage(savedLanguage);
        PainterFixture::TearDown();
    }

    // The x of the first label pixel in the label's top row between x0 and x1, or -1.
    int firstLabelPixel(int x0, int x1, int y) const {
        // Reads a strip one pixel high. x1 is exclusive: (101, 163) looks at x 101 to 162, which
        // leaves out the outline columns 100 and 163 of BUTTON.
        const std::vector<Rgba> row = readPixels({x0, y, x1 - x0, 1});
        for (int i = 0; i < x1 - x0; ++i) {
            if (row[static_cast<std::size_t>(i)] == LABEL) return x0 + i;
        }
        return -1;
    }

    // Covers x 100 to 163 and y 200 to 239. The icon square of 24 pixels is centred in the width:
    // 100 + (64 - 24) / 2 = 120.
    static constexpr SDL_Rect BUTTON{100, 200, 64, 40};
    I18n::Language savedLanguage = I18n::English;
};

TEST_F(ToolIconTest, PlainAndSelectedButtonLayout) {
    // The button's fill is translucent, so the expected colour depends on the sentinel below it.
    // Both fills are worked out once, since every round starts from a cleared target.
    const Rgba plainFill = blendOver(SENTINEL, {43, 48, 54, 205});
    const Rgba selectedFill = blendOver(SENTINEL, {53, 89, 70, 238});
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        // Without a fresh target the second button would blend over the first one and miss its
        // expected fill.
        clear(SENTINEL);
        drawToolButton(renderer, T(Tool::BELT), BUTTON, selected, nullptr);
        // The outline is opaque, so it is compared exactly, unlike the fill inside it.
        const Rgba outline = selected ? Rgba{111, 215, 115, 255} : Rgba{105, 112, 120, 255};
        EXPECT_EQ(pixel(100, 200), outline);
        EXPECT_EQ(pixel(163, 239), outline);
        EXPECT_EQ(pixel(164, 239), SENTINEL);
        EXPECT_TRUE(near(pixel(101, 201), selected ? selectedFill : plainFill)) << pixel(101, 201);
        // The icon square (120, 203, 24, 24), the same in both states.
        const Rgba square = opaque(toolIconColor(T(Tool::BELT)));
        expectPixels({{"square top left", 120, 203, square},
                      {"square bottom right", 143, 226, square},
                      {"belt line", 125, 206, {42, 47, 47, 255}}});
        // One pixel to the left, right and below the square, which together with the two corners
        // above pins its size to 24 by 24.
        EXPECT_NE(pixel(119, 203), square);
        EXPECT_NE(pixel(144, 203), square);
        EXPECT_NE(pixel(120, 227), square);
        // "BAND": four glyphs from (120, 230), the B's top-left pixel first.
        EXPECT_EQ(firstLabelPixel(101, 163, 230), 120);
    }
    // The rectangle handed to other code must agree with where the square was really drawn.
    const SDL_Rect r = toolIconRect(BUTTON);
    EXPECT_EQ(r.x, 120);
    EXPECT_EQ(r.y, 203);
}

// Checks label choice and centring through one number. A glyph takes 6 pixels, so "SCHMELZE" is 48
// wide and starts at 100 + (64 - 48) / 2 = 108. The top row of its S is blank in the first column,
// so the first lit pixel is at 109.
TEST_F(ToolIconTest, ShortLabelsGroupNamesAndTranslatedWidths) {
    const struct {
        const char* what;
        int tool;
        const char* overrideLabel;
        I18n::Language language;
        int firstPixel; // x of the first lit pixel of the label's top row
    } cases[] = {
        {"OFEN, not the long label", T(Tool::OVEN), nullptr, I18n::German, 121}, // O: 01110 from 120
        {"SCHMELZE", T(Tool::SMELTER), nullptr, I18n::German, 109},              // 8 glyphs from 108
        {"FUELLER", T(Tool::FILLER), nullptr, I18n::German, 111},                // 7 glyphs from 111
        {"group name", T(Tool::OVEN), "LOGIK", I18n::German, 117},               // 5 glyphs from 117
        {"LAGER", T(Tool::STORAGE), nullptr, I18n::German, 117},                 // 5 glyphs from 117
        {"STORAGE in English", T(Tool::STORAGE), nullptr, I18n::English, 112},   // 7 glyphs from 111
        {"SINK in English", T(Tool::SINK), nullptr, I18n::English, 121},         // S from 120
        {"KILN in English", T(Tool::OVEN), nullptr, I18n::English, 120},         // K: 10001 from 120
        {"AUSWAHL", T(Tool::SELECT), nullptr, I18n::German, 112},                // A: 01110 from 111
        {"no label for the reserved value", T(Tool::RESERVED_TOOL_27), nullptr, I18n::German, -1},
    };
    for (const auto& c : cases) {
        I18n::setLanguage(c.language);
        clear(SENTINEL);
        drawToolButton(renderer, c.tool, BUTTON, false, c.overrideLabel);
        // The search starts left of the button and ends right of it, so a label that begins too
        // far left changes the result as well. A button without a label gives -1.
        EXPECT_EQ(firstLabelPixel(80, 190, 230), c.firstPixel) << c.what;
    }
    // These strings are read in the language set by the last row of the table, which is German. A
    // new last row in another language would break the first two checks. The third shows that an
    // override replaces the tool's own label.
    EXPECT_STREQ(toolButtonLabel(T(Tool::BELT_SPEED), nullptr), "BANDTEMPO");
    EXPECT_STREQ(toolButtonLabel(T(Tool::LOGIC_RS), nullptr), "RS-SPEICHER");
    EXPECT_STREQ(toolButtonLabel(T(Tool::SHOP), "STROM"), "STROM");
}

TEST_F(ToolIconTest, LineDrawnPictures) {
    const SDL_Rect button{20, 20, 64, 40};
    // The icon square's corner for this button: 20 + (64 - 24) / 2 = 40 across and 20 + 3 = 23
    // down. The probes are offsets from it.
    const int ix = 40, iy = 23;
    // Probes come in pairs where an edge matters: the belt's line still shows at iy + 20, and iy +
    // 21 has the square's colour again, so a line one pixel longer fails.
    const struct {
        Tool tool;
        std::vector<Probe> probes;
    } cases[] = {
        {Tool::SOURCE, {{"square", ix + 12, iy + 12, {75, 127, 225, 255}}}},
        {Tool::SINK, {{"square", ix + 12, iy + 12, {232, 177, 65, 255}}}},
        {Tool::DIRECTION, {{"square", ix + 12, iy + 12, {91, 160, 187, 255}}}},
        {Tool::BELT,
         {{"line top", ix + 19, iy + 3, {42, 47, 47, 255}},
          {"line bottom", ix + 12, iy + 20, {42, 47, 47, 255}},
          {"below the line", ix + 12, iy + 21, {142, 154, 149, 255}},
          {"between lines", ix + 8, iy + 10, {142, 154, 149, 255}}}},
        {Tool::ARM,
         {{"post", ix + 10, iy + 3, {38, 54, 59, 255}},
          {"post foot", ix + 13, iy + 20, {38, 54, 59, 255}},
          {"bar end", ix + 20, iy + 5, {38, 54, 59, 255}},
          {"beside the post", ix + 9, iy + 10, {120, 195, 185, 255}}}},
        {Tool::LONG_ARM,
         {{"post top", ix + 10, iy + 1, {30, 62, 78, 255}},
          {"upper bar", ix + 2, iy + 3, {30, 62, 78, 255}},
          {"lower bar", ix + 22, iy + 20, {30, 62, 78, 255}},
          {"outside the bars", ix + 1, iy + 3, {96, 167, 206, 255}}}},
        {Tool::DELETE,
         {{"cross", ix + 5, iy + 5, {255, 241, 241, 255}},
          {"cross centre", ix + 11, iy + 11, {255, 241, 241, 255}},
          {"other stroke", ix + 18, iy + 5, {255, 241, 241, 255}},
          {"square", ix + 1, iy + 1, {215, 102, 107, 255}}}},
        {Tool::TUNNEL,
         {{"opening", ix + 5, iy + 5, {18, 25, 32, 255}},
          {"opening corner", ix + 18, iy + 18, {18, 25, 32, 255}},
          {"rim", ix + 19, iy + 19, {86, 150, 184, 255}}}},
        {Tool::BELT_SPEED,
         {{"belt line", ix + 5, iy + 3, {43, 48, 48, 255}},
          {"digit 3", ix + 10, iy + 8, {255, 232, 143, 255}},
          {"square", ix + 1, iy + 1, {226, 168, 68, 255}}}},
        {Tool::DC_LINE,
         {{"dark square over the red", ix + 23, iy + 23, {30, 25, 39, 255}},
          {"line start", ix + 2, iy + 19, {242, 66, 66, 255}},
          {"line end", ix + 21, iy + 4, {242, 66, 66, 255}},
          {"5", ix + 2, iy + 1, {235, 239, 241, 255}}}},
        {Tool::SELECT,
         {{"tip", ix + 5, iy + 2, {247, 250, 252, 255}},
          {"shadow of the right corner", ix + 20, iy + 13, {20, 29, 36, 255}},
          {"square", ix + 1, iy + 23, {135, 194, 231, 255}}}},
    };
    for (const auto& c : cases) {
        clear(SENTINEL);
        drawToolButton(renderer, T(c.tool), button, false, nullptr);
        // The whole target is read once per tool and then indexed row by row: the probe at (59,
        // 26) is element 26 * 256 + 59 = 6715.
        const std::vector<Rgba> all = readPixels();
        for (const Probe& p : c.probes) {
            EXPECT_EQ(all[static_cast<std::size_t>(p.y * width + p.x)], p.want)
                << T(c.tool) << ": " << p.what << " at (" << p.x << ", " << p.y << ")";
        }
    }
}

// The mark lies under the translucent background, so its own colour never appears unmixed. For the
// measuring line the expected pixel is (46, 72, 80): red is 43 * 205 / 255 = 34 plus 62 * 50 / 255
// = 12.
TEST_F(ToolIconTest, SignalLineMarkShowsFaintlyThroughTheBackground) {
    const SDL_Rect button{20, 20, 64, 40};
    const Rgba plain = blendOver(SENTINEL, {43, 48, 54, 205});
    for (const auto& [tool, mark] : {std::pair{Tool::SIGNAL_MEASURE_LINE, Rgba{62, 174, 193, 255}},
                                     std::pair{Tool::SIGNAL_CONTROL_LINE, Rgba{63, 205, 193, 255}}}) {
        clear(SENTINEL);
        drawToolButton(renderer, T(tool), button, false, nullptr);
        EXPECT_TRUE(near(pixel(25, 37), blendOver(mark, {43, 48, 54, 205}))) << T(tool) << " " << pixel(25, 37);
        // A point beside the mark keeps the plain fill, which shows that the mark does not tint
        // the whole button.
        EXPECT_TRUE(near(pixel(22, 25), plain)) << T(tool);
        EXPECT_EQ(pixel(42, 27), opaque(toolIconColor(T(tool)))) << "the icon square covers the mark's end";
    }
}

TEST_F(ToolIconTest, JunctionIconsAreWideAndHaveNoSquare) {
    const SDL_Rect button{20, 20, 64, 40};
    const Rgba plain = blendOver(SENTINEL, {43, 48, 54, 205});
    // Index 0 holds the distributor and index 1 the mixer, kept until both are drawn so that they
    // can be compared.
    std::vector<Rgba> pictures[2];
    for (const Tool tool : {Tool::DISTRIBUTOR, Tool::MIXER}) {
        clear(SENTINEL);
        drawToolButton(renderer, T(tool), button, false, nullptr);
        // The picture spans x 28 .. 75 and rows 23 .. 46; the icon square would be x 40 .. 63.
        const std::vector<Rgba> area = readPixels({28, 23, 48, 24});
        // Counts changed pixels in the 12 columns on either side of the place for an icon square:
        // columns 0 to 11 are x 28 to 39, columns 36 to 47 are x 64 to 75. Each side has 12 * 24 =
        // 288 pixels, and more than 50 must differ from the background, so a picture only 24 wide
        // fails.
        int left = 0, right = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 12; ++x) left += !near(area[static_cast<std::size_t>(y * 48 + x)], plain);
            for (int x = 36; x < 48; ++x) right += !near(area[static_cast<std::size_t>(y * 48 + x)], plain);
        }
        EXPECT_GT(left, 50) << T(tool);
        EXPECT_GT(right, 50) << T(tool);
        // Beyond the 48 pixels the background is plain.
        EXPECT_TRUE(near(pixel(26, 30), plain)) << T(tool);
        // x 26 and 77 lie inside the button but outside the picture, so the fill is expected
        // there.
        EXPECT_TRUE(near(pixel(77, 30), plain)) << T(tool);
        pictures[tool == Tool::MIXER] = area;
    }
    // Catches both tools being given the same picture.
    EXPECT_NE(pictures[0], pictures[1]);
}

// Icons that reuse the map's painters match those painters drawn straight onto the colour square.
TEST_F(ToolIconTest, PainterIconsMatchTheirTiles) {
    const SDL_Rect button{20, 20, 64, 40};
    const SDL_Rect icon = toolIconRect(button);
    // Sets type and direction and leaves the other fields at their defaults, so the icon is
    // expected to show a tile in its initial state.
    auto tileOf = [](TileType type, Dir dir) {
        Tile tile;
        tile.type = type;
        tile.dir = dir;
        return tile;
    };
    // The logic flag picks the painter for the expected picture: drawLogic takes the icon
    // rectangle itself, drawTileDirect a cell, a camera and a size.
    const struct {
        Tool tool;
        TileType type;
        Dir dir;
        bool logic;
    } cases[] = {
        {Tool::COAL_GENERATOR, COAL_GENERATOR, E, false},
        {Tool::POWER_POLE, POWER_POLE, E, false},
        {Tool::INJECTION_MOLDER, INJECTION_MOLDER, E, false},
        {Tool::WATER_SOURCE, WATER_SOURCE, E, false},
        {Tool::EJECTOR, EJECTOR, N, false},
        {Tool::LOGIC_AND, LOGIC_AND, NONE, true},
        {Tool::LOGIC_NOT, LOGIC_NOT, NONE, true},
        {Tool::SIGNAL_LAMP, SIGNAL_LAMP, NONE, true},
        {Tool::LOGIC_STEPPER, LOGIC_STEPPER, NONE, true},
        {Tool::LOGIC_RS, LOGIC_RS, NONE, true},
    };
    for (const auto& c : cases) {
        clear(SENTINEL);
        drawToolButton(renderer, T(c.tool), button, false, nullptr);
        // Must be read before the next clear, as both pictures are drawn at the same place.
        const std::vector<Rgba> got = readPixels(icon);

        clear(SENTINEL);
        // The painters leave parts of the square open, so the expected picture needs the colour
        // square underneath before the painter runs.
        const Rgb colour = toolIconColor(T(c.tool));
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, 255);
        SDL_RenderFillRect(renderer, &icon);
        if (c.logic) {
            drawLogic(renderer, icon, tileOf(c.type, c.dir));
        } else {
            // A cell is drawn at its index times the size minus the camera. Cell (0, 0) with the
            // negated icon corner as camera therefore lands on the icon: 0 * 24 + 40 = 40.
            drawTileDirect(renderer, tileOf(c.type, c.dir), 0, 0, -icon.x, -icon.y, 24, 0.0f, false);
        }
        EXPECT_EQ(got, readPixels(icon)) << T(c.tool);
    }
    // The bridge deck and the power cable, drawn by the wire and deck painters into the icon.
    const struct {
        Tool tool;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing. The icon reaches them as an argument for that reason.
        void (*paint)(SDL_Renderer*, SDL_Rect);
    } drawn[] = {
        {Tool::BRIDGE, [](SDL_Renderer* r, SDL_Rect i) { drawBridge(r, i, E, 1, 0.0f); }},
        {Tool::POWER_LINE,
         [](SDL_Renderer* r, SDL_Rect i) { drawPowerCable(r, i.x + 3, i.y + 7, i.x + 21, i.y + 15); }},
        {Tool::WATER_PIPE, [](SDL_Renderer* r, SDL_Rect i) { drawWaterPipeTile(r, i, 10, 0, 0, 0.0f, 0); }},
    };
    for (const auto& c : drawn) {
        clear(SENTINEL);
        drawToolButton(renderer, T(c.tool), button, false, nullptr);
        const std::vector<Rgba> got = readPixels(icon);
        clear(SENTINEL);
        const Rgb colour = toolIconColor(T(c.tool));
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, 255);
        SDL_RenderFillRect(renderer, &icon);
        c.paint(renderer, icon);
        EXPECT_EQ(got, readPixels(icon)) << T(c.tool);
        // The picture shows: the icon is more than its colour square.
        clear(SENTINEL);
        // The equality above would also hold if the painter drew nothing in both pictures.
        // Comparing with the bare square rules that out.
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, 255);
        SDL_RenderFillRect(renderer, &icon);
        EXPECT_NE(got, readPixels(icon)) << T(c.tool);
    }
    // Neighbouring logic tools look different, so a shifted tool-to-type mapping would show.
    clear(SENTINEL);
    // Both buttons are drawn at the same place and unselected, so a difference inside the icon can
    // come from the colour square or from the symbol.
    drawToolButton(renderer, T(Tool::LOGIC_OR), button, false, nullptr);
    const std::vector<Rgba> orIcon = readPixels(icon);
    clear(SENTINEL);
    drawToolButton(renderer, T(Tool::LOGIC_XOR), button, false, nullptr);
    EXPECT_NE(orIcon, readPixels(icon));
}

TEST_F(ToolIconTest, EveryToolDrawsInsideItsButton) {
    // As wide as a popup button: the longest labels are wider than a button of the main bar.
    const SDL_Rect button{40, 64, 152, 40};
    // Runs over the plain numbers, so reserved values are drawn too. Even numbers are drawn
    // selected and odd ones plain, which covers both states over the loop but not for each tool.
    for (int tool = 0; tool < TOOL_COUNT; ++tool) {
        clear(SENTINEL);
        drawToolButton(renderer, tool, button, tool % 2 == 0, nullptr);
        EXPECT_EQ(pixelsOutside(button), 0) << tool;
    }
}

} // namespace

namespace {

// Buttons with kept icon squares against buttons painted whole, byte for byte in the target's own layout over
// random pixels: every tool, selected or not, a button inside the target, one over its edge and one clipped, into
// target textures of the usual formats (a window's surface takes the same copies in its format; the icons' painters
// keep caches that follow one renderer, so that this test keeps to the shared one).
void expectKeptIconsAsPainted(SDL_Renderer* r, SDL_Texture* texture, Uint32 format) {
    // Must match the size of the texture that the calling test creates.
    constexpr int W = 150, H = 64;
    // One set of pixels serves both ways of drawing, so any difference comes from the icons. The
    // seed depends on the format.
    const std::vector<Uint32> before = randomPixels(format + 11, static_cast<std::size_t>(W) * H);
    // Covers x 20 to 109 and y 8 to 37. It cuts through the first and third button, while the
    // second starts at x 110 and is left wholly outside, so its clipped round must draw nothing
    // either way.
    const SDL_Rect clip{20, 8, 90, 30};
    for (int tool = 0; tool < TOOL_COUNT; ++tool) {
        // The second button passes the right and bottom edges, and its icon square, x 130 to 153,
        // is itself cut after x 149. The third starts left of the target.
        for (const SDL_Rect button : {SDL_Rect{6, 5, 64, 44}, SDL_Rect{110, 30, 64, 44}, SDL_Rect{-20, 2, 88, 44}}) {
            for (const bool clipped : {false, true}) {
                SCOPED_TRACE("tool " + std::to_string(tool) + " at " + std::to_string(button.x) + ", " +
                             std::to_string(button.y) + (clipped ? " clipped" : ""));
                // Index 0 is the button painted whole, index 1 the one drawn with the kept square.
                std::vector<Uint32> drawn[2];
                for (const bool kept : {false, true}) {
                    // Puts the same pixels back before each drawing. The translucent background
                    // would otherwise blend over the previous button.
                    putRaw(r, texture, W, H, before);
                    setKeptToolIcons(kept);
                    SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                    drawToolButton(r, tool, button, tool % 3 == 0, nullptr);
                    // Blend mode, clip and the kept-icon switch are put back before the pixels are
                    // read and before the assertion below. A failure that leaves this function
                    // therefore leaves none of them changed.
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                    SDL_RenderSetClipRect(r, nullptr);
                    setKeptToolIcons(true);
                    drawn[kept ? 1 : 0] = takeRaw(r, texture, format, W, H);
                }
                // A failure returns from this function only. The calling test goes on to restore
                // its target, destroy the texture and try the next format.
                ASSERT_TRUE(drawn[0] == drawn[1]);
            }
        }
    }
}

TEST_F(ToolIconTest, KeptIconSquaresAreThePaintedOnes) {
    for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888,
                                SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        // The size repeats W and H of expectKeptIconsAsPainted, which fills and reads the whole
        // texture.
        SDL_Texture* drawn = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, 150, 64);
        ASSERT_NE(drawn, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_SetRenderTarget(renderer, drawn), 0) << SDL_GetError();
        expectKeptIconsAsPainted(renderer, drawn, format);
        // The fixture's target is set again before the texture goes, so that later drawing does
        // not depend on a destroyed target.
        SDL_SetRenderTarget(renderer, target);
        SDL_DestroyTexture(drawn);
    }
    // Each tool with a square was tried once per format.
    EXPECT_GT(keptToolIconCount(), 0);
}

} // namespace
