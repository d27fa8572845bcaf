// The minimap, the warning badges and the income labels drawn into a target texture, and a press on the minimap
// moving the camera.

#include "RenderFixture.h"

#include "game/Game.h"
#include "main/AppState.h"
#include "main/MapPress.h"
#include "render/Font.h"
#include "render/Minimap.h"

#include <memory>
#include <string>

namespace {

// Drops the colour's own alpha, since the drawn pixels are compared with their alpha set to 255 as
// well.
Rgba rgbOf(SDL_Color c) {
    return {c.r, c.g, c.b, 255};
}
// Tests that care about colour alone pass their pixels through here, so the alpha left in the
// target does not decide the comparison.
Rgba opaque(Rgba c) {
    c.a = 255;
    return c;
}

// The margin is 10 pixels: 1000 - 168 - 10 = 822 and 700 - 128 - 10 = 562. In a 150 x 100 view
// both results would be negative, so the corner is held at 0 and the minimap reaches past the
// view.
TEST(MinimapGeometry, RectangleSitsInTheViewsBottomRightCorner) {
    struct Case {
        int w, h;
        SDL_Rect expected;
    };
    for (const Case& c : {Case{1000, 700, {822, 562, 168, 128}}, Case{150, 100, {0, 0, 168, 128}},
                          Case{704, 768, {526, 630, 168, 128}}}) {
        const SDL_Rect r = minimapRect(c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x) << c.w;
        EXPECT_EQ(r.y, c.expected.y) << c.h;
        EXPECT_EQ(r.w, MINIMAP_W);
        EXPECT_EQ(r.h, MINIMAP_H);
    }
}

// A 4 pixel border surrounds the map and a tile takes 2 pixels. The offset 21 gives column 10 and
// 14 gives row 7. The last pixel would give column 81 and row 61, so it is clamped to 79 and 59.
TEST(MinimapGeometry, PointsBecomeTilesClampedIntoTheMap) {
    const SDL_Rect m{822, 562, 168, 128};
    struct Case {
        int x, y, tx, ty;
    };
    for (const Case& c : {
             Case{822, 562, 0, 0},               // top-left corner of the border
             Case{700, 400, 0, 0},               // above and left of it
             Case{822 + 167, 562 + 127, 79, 59}, // bottom-right corner
             Case{2000, 2000, 79, 59},
             Case{822 + 4 + 21, 562 + 4 + 14, 10, 7}, // second pixel of tile 10, first of row 7
             Case{822 + 4 + 159, 562 + 4, 79, 0},
         }) {
        EXPECT_EQ(minimapTileAt(m, c.x, c.y), std::make_pair(c.tx, c.ty)) << c.x << "," << c.y;
    }
}

// Draws the minimap 8 pixels inside a small target, so its whole area can be read back.
class MinimapTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {192, 144}; }
    static constexpr SDL_Rect MAP{8, 8, MINIMAP_W, MINIMAP_H};
    // Top-left pixel of the 2 x 2 square of a tile, behind the 4 pixel border.
    Rgba dot(int x, int y) const { return opaque(pixel(MAP.x + 4 + 2 * x, MAP.y + 4 + 2 * y)); }
    // The defaults place the view at the map's origin at 32 pixels per tile. Its frame is then
    // drawn over tiles near the corner, so tests that read tile colours move the camera.
    void draw(int cameraX = 0, int cameraY = 0, int s = 32, int vw = 1024, int vh = 768) {
        drawMinimap(renderer, game, MAP, cameraX, cameraY, s, vw, vh);
    }
    Game game;
};

// The kinds stand in every second column, up to column 56, and in rows 0, 4 and 2 in turn. They
// stay clear of the tiles at columns 60, 70 and 75, which have their own checks.
TEST_F(MinimapTest, EachTileKindInItsColourWarningsInRed) {
    struct Case {
        TileType type;
        Rgba colour;
    };
    const Case cases[] = {
        {WALL, {130, 130, 138}},
        {BELT, {105, 116, 116}},
        {BRIDGE, {105, 116, 116}},
        {SOURCE, {75, 127, 225}},
        {SINK, {232, 177, 65}},
        {ARM, {96, 184, 185}},
        {LONG_ARM, {96, 184, 185}},
        {DISTRIBUTOR_IN, {190, 145, 224}},
        {DISTRIBUTOR_BRANCH, {190, 145, 224}},
        {MIXER_MAIN, {97, 177, 143}},
        {MIXER_BRANCH, {97, 177, 143}},
        {OVEN, {224, 133, 75}},
        {SMELTER, {152, 171, 192}},
        {FILLER, {75, 174, 202}},
        {STORAGE, {193, 156, 98}},
        {TUNNEL_IN, {86, 150, 184}},
        {TUNNEL_OUT, {86, 150, 184}},
        {SHOP, {222, 148, 68}},
        {COAL_GENERATOR, {202, 112, 58}},
        {POWER_POLE, {211, 195, 145}},
        {INJECTION_MOLDER, {80, 193, 202}},
        {WATER_SOURCE, {56, 173, 213}},
        {WATER_PIPE, {42, 162, 204}},
        {EJECTOR, {214, 151, 63}},
        {POWER_SUPPLY, {120, 174, 218}},
        {SENSOR, {32, 36, 42}},
        {LOGIC_AND, {32, 36, 42}},
        {LOGIC_RS, {32, 36, 42}},
        {SIGNAL_LAMP, {32, 36, 42}},
    };
    int x = 0;
    for (const Case& c : cases) {
        // The type is written straight into the tile, which skips the building rules and lets
        // parts stand alone.
        game.at(x, 2 * (x % 3)).type = c.type;
        EXPECT_EQ(rgbOf(minimapColor(c.type)), c.colour) << c.type;
        x += 2;
    }
    // An empty tile under a bridge part is drawn in the default colour, plain ground is left out.
    game.at(70, 40).bridgePart = 1;
    // A smelter with ore and no coal warns.
    game.at(75, 50).type = SMELTER;
    game.at(75, 50).smelterWaiting.push_back(IRON_ORE);
    // Makes sure the smelter really warns. Otherwise a failure of the red pixel could not be told
    // from a missing warning.
    ASSERT_NE(game.controlWarnings(75, 50), 0u);
    draw(GRID_W * 32, GRID_H * 32); // the view frame lies off the map pixels
    x = 0;
    for (const Case& c : cases) {
        // A warning would paint the tile red and hide the colour of its kind, so the tile must be
        // free of warnings first.
        ASSERT_EQ(game.controlWarnings(x, 2 * (x % 3)), 0u) << c.type;
        EXPECT_EQ(dot(x, 2 * (x % 3)), c.colour) << c.type;
        // The whole 2 x 2 square.
        EXPECT_EQ(opaque(pixel(MAP.x + 5 + 2 * x, MAP.y + 5 + 4 * (x % 3))), c.colour) << c.type;
        x += 2;
    }
    EXPECT_EQ(dot(70, 40), (Rgba{32, 36, 42}));
    EXPECT_EQ(dot(75, 50), (Rgba{225, 74, 69}));
    // Plain ground shows the translucent background, which is none of the tile colours.
    const Rgba ground = dot(60, 30);
    EXPECT_LT(ground.r, 20);
    EXPECT_GT(ground.b, 0);
    // Starts with a value other than the expected one, so the check passes only if the query
    // filled it in. Drawing must leave blending off, as later drawing inherits the renderer's
    // mode.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
}

// The frame is the view scaled to 2 pixels per tile. At 32 pixels per tile a camera x of 1280 is
// 40 tiles, so the left edge lies at 4 + 80 = 84, and a width of 1024 covers 32 tiles or 64
// pixels.
TEST_F(MinimapTest, ViewFrameFollowsCameraAndZoom) {
    const Rgba frame{99, 222, 226};
    struct Case {
        int cameraX, cameraY, s, vw, vh;
        SDL_Rect expected; // relative to the minimap
    };
    const Case cases[] = {
        {0, 0, 32, 1024, 768, {4, 4, 64, 48}},
        {1280, 960, 32, 1024, 768, {84, 64, 64, 48}},
        {0, 0, 64, 704, 768, {4, 4, 22, 24}}, // 704 * 160 / 5120 = 22
        {0, 0, 32, 10, 10, {4, 4, 2, 2}},     // never thinner than 2 pixels
    };
    for (const Case& c : cases) {
        // The frame of the previous case would otherwise remain and could satisfy or spoil the
        // checks of this one.
        clear({0, 0, 0, 255});
        draw(c.cameraX, c.cameraY, c.s, c.vw, c.vh);
        const int x0 = MAP.x + c.expected.x;
        const int y0 = MAP.y + c.expected.y;
        // Last column that belongs to the frame, hence the - 1. The row below is worked out the
        // same way.
        const int x1 = x0 + c.expected.w - 1;
        const int y1 = y0 + c.expected.h - 1;
        EXPECT_EQ(opaque(pixel(x0, y0)), frame) << c.cameraX << " " << c.s;
        EXPECT_EQ(opaque(pixel(x1, y1)), frame) << c.cameraX << " " << c.s;
        EXPECT_EQ(opaque(pixel(x1, y0)), frame) << c.cameraX << " " << c.s;
        // At a width of 2 the pixel diagonally inside the corner is itself part of the outline, so
        // these checks need a larger frame.
        if (c.expected.w > 2) {
            EXPECT_NE(opaque(pixel(x1 + 1, y1)), frame) << c.cameraX << " " << c.s;
            EXPECT_NE(opaque(pixel(x0 + 1, y0 + 1)), frame) << "outline only";
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Warning badges

class WarningBadgeTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {64, 64}; }
};

// With several warnings one letter wins: F and A go before X, and K before A. The colour follows
// its own rule and is red as soon as full or blocked is among them, so missing coal together with
// a blocked output gives a red K.
TEST_F(WarningBadgeTest, LetterAndColourPerWarningBit) {
    const Rgba red{211, 67, 67};
    const Rgba orange{230, 164, 62};
    struct Case {
        unsigned warnings;
        const char* letter;
        Rgba fill;
    };
    const Case cases[] = {
        {Game::WARNING_ACCEPTANCE_OFF, "X", orange},
        {Game::WARNING_FULL, "F", red},
        {Game::WARNING_FULL | Game::WARNING_ACCEPTANCE_OFF, "F", red}, // full storage switched off
        {Game::WARNING_MISSING_COAL, "K", orange},
        {Game::WARNING_MISSING_COAL | Game::WARNING_OUTPUT_BLOCKED, "K", red},
        {Game::WARNING_OUTPUT_BLOCKED, "A", red},
        {Game::WARNING_OUTPUT_BLOCKED | Game::WARNING_ACCEPTANCE_OFF, "A", red},
    };
    const SDL_Rect cell{0, 0, 48, 48};
    // For a 48 pixel cell the side is 48 / 3 = 16. With one pixel left free at the right, x is 48
    // - 16 - 1 = 31.
    const SDL_Rect badge{31, 1, 16, 16};
    for (const Case& c : cases) {
        clear({0, 0, 0, 255});
        drawControlWarning(renderer, c.warnings, cell);
        const std::vector<Rgba> drawn = readPixels({0, 0, 48, 48});
        EXPECT_EQ(opaque(pixel(badge.x, badge.y)), c.fill) << c.warnings;
        EXPECT_EQ(opaque(pixel(badge.x + 15, badge.y + 15)), c.fill) << c.warnings;
        EXPECT_EQ(opaque(pixel(badge.x - 1, badge.y)), (Rgba{0, 0, 0})) << c.warnings;
        EXPECT_EQ(opaque(pixel(badge.x, badge.y + 16)), (Rgba{0, 0, 0})) << c.warnings;
        // The letter, as the font draws it at (badge.x + 5, badge.y + 2).
        clear({0, 0, 0, 255});
        // Builds the expected picture from the fill and the font, then compares the whole cell.
        // This also catches pixels drawn outside the badge.
        SDL_SetRenderDrawColor(renderer, c.fill.r, c.fill.g, c.fill.b, 245);
        SDL_RenderFillRect(renderer, &badge);
        SDL_SetRenderDrawColor(renderer, 255, 250, 235, 255);
        drawLabel(renderer, c.letter, badge.x + 5, badge.y + 2, 1);
        const std::vector<Rgba> expected = readPixels({0, 0, 48, 48});
        int letterPixels = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(opaque(drawn[i]), opaque(expected[i])) << c.warnings << " at " << i;
            // Two pictures without a letter would match as well, so the letter's pixels are
            // counted and a minimum is required.
            if (opaque(drawn[i]) == (Rgba{255, 250, 235})) ++letterPixels;
        }
        EXPECT_GT(letterPixels, 5) << c.warnings;
    }
}

// For cells of 24 and 28 pixels a third would be 8 and 9, so the minimum of 10 applies. A cell of
// 64 gives 21, as the division drops the remainder.
TEST_F(WarningBadgeTest, SideIsAThirdOfTheCellAtLeastTenAndNothingWithoutWarnings) {
    for (auto [size, side] : {std::pair{48, 16}, {24, 10}, {28, 10}, {64, 21}}) {
        clear({0, 0, 0, 255});
        const SDL_Rect cell{0, 0, size, size};
        drawControlWarning(renderer, Game::WARNING_FULL, cell);
        // First column of the badge, for example 24 - 10 - 1 = 13. Its rows run from 1 to side, so
        // row side is still filled and the next one is black.
        const int left = size - side - 1;
        EXPECT_EQ(opaque(pixel(left, 1)), (Rgba{211, 67, 67})) << size;
        EXPECT_EQ(opaque(pixel(left - 1, 1)), (Rgba{0, 0, 0})) << size;
        EXPECT_EQ(opaque(pixel(left, side)), (Rgba{211, 67, 67})) << size;
        EXPECT_EQ(opaque(pixel(left, side + 1)), (Rgba{0, 0, 0})) << size;
        EXPECT_EQ(opaque(pixel(size - 1, 1)), (Rgba{0, 0, 0})) << "one pixel from the right edge";
    }
    clear({0, 0, 0, 255});
    drawControlWarning(renderer, 0, {0, 0, 48, 48});
    // Compared with alpha included, so a transparent fill that leaves the colour black would be
    // noticed too.
    for (const Rgba& p : readPixels()) ASSERT_EQ(p, (Rgba{0, 0, 0, 255}));
}

// ---------------------------------------------------------------------------------------------------------------
// Income labels

TEST(IncomePopupGeometry, TextSizeRiseStackAndEdges) {
    char text[32];
    // The return value is the length without the closing zero, and the label's width is worked out
    // from that number of characters.
    EXPECT_EQ(incomePopupText(1500, text, sizeof(text)), 9);
    EXPECT_STREQ(text, "+1500 EUR");
    EXPECT_EQ(incomePopupText(0, text, sizeof(text)), 6);
    EXPECT_STREQ(text, "+0 EUR");

    // Fills in a 32 pixel tile, a camera at the origin and a 1000 x 700 view, so the cases below
    // name only what they change.
    const auto place = [](const std::vector<ShopIncomePopup>& popups, std::size_t i, int s = 32, int cameraX = 0,
                          int cameraY = 0, int vw = 1000,
                          int vh = 700) { return incomePopupPlacement(popups, i, cameraX, cameraY, s, vw, vh); };
    // 9 characters at scale 2: 116 x 20, centred over shop (10, 10), 3 pixels above the tile.
    std::vector<ShopIncomePopup> one{{10, 10, 1500, 0.0f}};
    IncomePopupPlacement p = place(one, 0);
    EXPECT_EQ(p.scale, 2);
    // A character takes 6 pixels per scale step, with 8 pixels of margin in total: 9 * 12 + 8 =
    // 116 here and 9 * 6 + 8 = 62 at scale 1.
    EXPECT_EQ(p.box.w, 116);
    EXPECT_EQ(p.box.h, 20);
    EXPECT_EQ(p.box.x, 10 * 32 + 16 - 58);
    EXPECT_EQ(p.box.y, 320 - 20 - 3);
    EXPECT_EQ(p.alpha, 255);
    // Smaller than 24 pixels per tile: scale 1.
    p = place(one, 0, 20);
    EXPECT_EQ(p.scale, 1);
    EXPECT_EQ(p.box.w, 62);
    EXPECT_EQ(p.box.h, 13);
    // It rises 16 pixels per second.
    one[0].age = 0.5f;
    EXPECT_EQ(place(one, 0).box.y, 297 - 8);
    // Three sales in one frame: the newest lowest, one label height and 2 pixels apart.
    const std::vector<ShopIncomePopup> three{{10, 10, 5, 0.0f}, {10, 10, 5, 0.0f}, {10, 10, 5, 0.0f}, {3, 3, 5, 0.0f}};
    // Two newer labels of the same shop lie below this one, each moving it up by 20 + 2 pixels.
    // The fourth entry belongs to another shop and moves none of them.
    EXPECT_EQ(place(three, 0).box.y, 297 - 44);
    EXPECT_EQ(place(three, 1).box.y, 297 - 22);
    EXPECT_EQ(place(three, 2).box.y, 297);
    // Kept in the view: pushed down at the top edge, left at the right edge, right at the left edge.
    const std::vector<ShopIncomePopup> edges{{5, 0, 1500, 0.0f}, {12, 5, 1500, 0.0f}, {0, 5, 1500, 0.0f}};
    // Row 0 would put the label at 0 - 20 - 3 = -23, so it is held at 2.
    EXPECT_EQ(place(edges, 0).box.y, 2);
    // Centred over column 12 the label would start at 342 and end at 458, past a view of 400, so
    // it moves left to 284.
    EXPECT_EQ(place(edges, 1, 32, 0, 0, 400).box.x, 400 - 116);
    EXPECT_EQ(place(edges, 2).box.x, 0);
    // A view lower than the label keeps it at 2.
    EXPECT_EQ(place(edges, 1, 32, 0, 0, 400, 10).box.y, 2);
}

// The fade takes 0.35 seconds. At 1.175 s half of it has passed, giving 127, and at 1.3 s 0.05 /
// 0.35 of 255 remains, about 36. The tolerance of 1 leaves room for rounding.
TEST(IncomePopupGeometry, OpaqueForASecondThenFadingOut) {
    struct Case {
        float age;
        int alpha;
    };
    for (const Case& c :
         {Case{0.0f, 255}, Case{1.0f, 255}, Case{1.175f, 127}, Case{1.3f, 36}, Case{1.35f, 0}, Case{2.0f, 0}}) {
        const std::vector<ShopIncomePopup> popups{{4, 4, 10, c.age}};
        EXPECT_NEAR(incomePopupPlacement(popups, 0, 0, 0, 32, 800, 600).alpha, c.alpha, 1) << c.age;
    }
}

// Draws labels into a target large enough for the whole box and compares colours with what the
// placement function promises.
class IncomePopupDrawTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {200, 100}; }
    // The brightest red channel inside the box.
    int brightest(SDL_Rect box) const {
        int best = 0;
        for (const Rgba& p : readPixels(box)) best = std::max(best, int(p.r));
        return best;
    }
};

TEST_F(IncomePopupDrawTest, LabelTextColourAndFade) {
    // At 24 pixels per tile the scale is still 2. The box starts at x = 48 + 12 - 58 = 2 and y =
    // 72 - 23 = 49, so it fits into the target without being pushed.
    std::vector<ShopIncomePopup> popups{{2, 3, 1500, 0.0f}};
    const IncomePopupPlacement place = incomePopupPlacement(popups, 0, 0, 0, 24, width, height);
    drawShopIncomePopups(renderer, popups, 0, 0, 24, width, height);
    // The backing at alpha 210 over black, the text in its colour at full strength.
    const Rgba back = pixel(place.box.x, place.box.y);
    // Blending over black leaves 210 / 255 of each channel: about 12, 20 and 23.
    EXPECT_NEAR(back.r, 15 * 210 / 255, 1);
    EXPECT_NEAR(back.g, 25 * 210 / 255, 1);
    EXPECT_NEAR(back.b, 28 * 210 / 255, 1);
    int textPixels = 0;
    for (const Rgba& p : readPixels(place.box)) {
        if (opaque(p) == (Rgba{250, 215, 105})) ++textPixels;
    }
    EXPECT_GT(textPixels, 40);
    // "+1500 EUR" as the font draws it.
    clear({0, 0, 0, 255});
    SDL_SetRenderDrawColor(renderer, 250, 215, 105, 255);
    // The text starts 4 pixels right of the box's corner and 3 below it. Equal pixel counts then
    // show that the label holds this text at scale 2.
    drawLabel(renderer, "+1500 EUR", place.box.x + 4, place.box.y + 3, 2);
    int expectedPixels = 0;
    for (const Rgba& p : readPixels(place.box)) expectedPixels += opaque(p) == (Rgba{250, 215, 105}) ? 1 : 0;
    EXPECT_EQ(textPixels, expectedPixels);

    // Half faded: text and backing at about half strength.
    clear({0, 0, 0, 255});
    popups[0].age = 1.175f;
    const SDL_Rect risen = incomePopupPlacement(popups, 0, 0, 0, 24, width, height).box;
    // The rise is 1.175 * 16 = 18.8 pixels, of which 18 count because positions are whole pixels.
    EXPECT_EQ(risen.y, place.box.y - 18);
    drawShopIncomePopups(renderer, popups, 0, 0, 24, width, height);
    // The text is far brighter in red than the backing, 250 against 15, so the maximum measures
    // the text: about 250 * 127 / 255 = 124.
    EXPECT_NEAR(brightest(risen), 250 * 127 / 255, 3);
    // Gone at 1.35 s.
    clear({0, 0, 0, 255});
    popups[0].age = 1.35f;
    drawShopIncomePopups(renderer, popups, 0, 0, 24, width, height);
    // The placement still returns a box for a label that has faded out, so the area it would cover
    // can be checked for black.
    EXPECT_EQ(brightest(incomePopupPlacement(popups, 0, 0, 0, 24, width, height).box), 0);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
}

// ---------------------------------------------------------------------------------------------------------------
// A press on the minimap

class MinimapPressTest : public ::testing::Test {
protected:
    // Prepares SDL's video part for the AppState and the events. It is skipped if another suite in
    // the same process has already started it.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
    }
    void SetUp() override {
        SDL_SetModState(KMOD_NONE);
        state = std::make_unique<AppState>(game, nullptr, nullptr, 1024, 768, nullptr, false, 1.0);
        state->toolbarX = state->toolbarY = 0; // top-left, far from the minimap
    }
    // Calls the press handler directly, so the order in which it asks the minimap, the bars and
    // the map is what these tests exercise.
    void pressAt(int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = button;
        event.button.state = SDL_PRESSED;
        event.button.x = x;
        event.button.y = y;
        handleMousePress(*state, event);
    }
    Game game;
    std::unique_ptr<AppState> state;
};

// The press must reach the minimap before the map, since the belt tool is active and would
// otherwise build. It also ends a pan in progress, because both would move the camera.
TEST_F(MinimapPressTest, LeftPressCentresTheCameraAndStartsADrag) {
    const SDL_Rect m = minimapRect(state->viewportW, state->viewportH);
    ASSERT_EQ(m.x, 526);
    ASSERT_EQ(m.y, 630);
    state->activeTool = Tool::BELT;
    state->panning = true;
    const std::pair<int, int> under = state->screenTile(m.x + 4 + 80, m.y + 4 + 60);
    // The tile has to be empty beforehand, or finding it empty after the press would say nothing.
    ASSERT_EQ(game.at(under.first, under.second).type, EMPTY);
    pressAt(m.x + 4 + 80, m.y + 4 + 60); // tile (40, 30)
    EXPECT_TRUE(state->minimapDragging);
    EXPECT_FALSE(state->panning);
    // The middle of tile 40 lies at 40 * 32 + 16 = 1296, written as 81 * 32 / 2. Less half of the
    // 704 pixel view this gives 944, and for row 30 it is 976 - 384 = 592.
    EXPECT_EQ(state->cameraX, (81 * 32) / 2 - 704 / 2);
    EXPECT_EQ(state->cameraY, (61 * 32) / 2 - 768 / 2);
    // Nothing was built on the map tile under the minimap.
    EXPECT_EQ(game.at(under.first, under.second).type, EMPTY);
    // The bottom-right corner: the camera is clamped at the map's end. In this window the bottom bar's statistics
    // button lies over that corner and, drawn later and asked earlier, takes the press; a wider window leaves the
    // corner to the minimap.
    pressAt(m.x + m.w - 1, m.y + m.h - 1);
    EXPECT_TRUE(state->statisticsOpen);
    state->statisticsOpen = false;
    // The view is 320 pixels narrower than the window, here 1280. The minimap moves with it, so
    // its rectangle has to be worked out again.
    state->windowResized(1600, 768, AppState::Clock::now());
    const SDL_Rect wide = minimapRect(state->viewportW, state->viewportH);
    pressAt(wide.x + wide.w - 1, wide.y + wide.h - 1);
    EXPECT_FALSE(state->statisticsOpen);
    // Centring on the last tile would show space beyond the map, so the camera stops where the
    // view's right and lower edges meet the map's end.
    EXPECT_EQ(state->cameraX, GRID_W * 32 - 1280);
    EXPECT_EQ(state->cameraY, GRID_H * 32 - 768);
}

TEST_F(MinimapPressTest, RightPressIsTakenWithoutMovingAndAHiddenMinimapLetsThePressThrough) {
    const SDL_Rect m = minimapRect(state->viewportW, state->viewportH);
    state->activeTool = Tool::BELT;
    // Values away from the origin, so a camera that was moved or reset would be noticed.
    state->cameraX = 100;
    state->cameraY = 50;
    pressAt(m.x + 40, m.y + 40, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(state->minimapDragging);
    EXPECT_EQ(state->cameraX, 100);
    EXPECT_EQ(state->cameraY, 50);

    state->minimapVisible = false;
    // The same point as the right press before. With the minimap hidden it belongs to the map
    // again, and the active belt tool builds there.
    pressAt(m.x + 40, m.y + 40);
    EXPECT_FALSE(state->minimapDragging);
    EXPECT_EQ(state->cameraX, 100);
    // The camera has not moved, so the tile worked out after the press is the one the press hit.
    const auto [tx, ty] = state->screenTile(m.x + 40, m.y + 40);
    EXPECT_EQ(game.at(tx, ty).type, BELT);
}

} // namespace
