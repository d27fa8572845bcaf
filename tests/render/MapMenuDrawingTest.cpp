// The map menu as drawn: the rectangles it shares with the click tests, the frame, button looks, slot rows, the
// rename field, the result colours and the window shade, read back from a software renderer.

#include "RenderFixture.h"

#include "Localization.h"
#include "game/Game.h"
#include "render/Font.h"
#include "ui/MapSidebar.h"
#include "ui/Menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using Stage = MapSidebar::Stage;

namespace {

bool sameRect(SDL_Rect a, SDL_Rect b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

constexpr Rgba FRAME{21, 25, 29, 255};
constexpr Rgba RULE{184, 198, 205, 255};
constexpr Rgba NORMAL_FILL{40, 47, 53, 255};
constexpr Rgba NORMAL_BORDER{102, 113, 120, 255};
constexpr Rgba SELECTED_BORDER{111, 215, 115, 255};
constexpr Rgba DISABLED_BORDER{220, 85, 85, 255};
constexpr Rgba ROW{48, 58, 65, 255};
constexpr Rgba LABEL{235, 239, 241, 255};
constexpr Rgba GREY_LABEL{115, 125, 132, 255};
constexpr Rgba FAILURE{240, 130, 140, 255};
constexpr Rgba PATH{180, 195, 204, 255};

} // namespace

TEST(MenuRects, GeometryFromTheContentRectangle) {
    const SDL_Rect c{100, 50, 680, 600};
    const struct {
        const char* what;
        SDL_Rect got;
        SDL_Rect expected;
    } cases[] = {
        {"main option 0", mainMenuOptionRect(c, 0), {130, 105, 620, 40}},
        {"main option 4", mainMenuOptionRect(c, 4), {130, 325, 620, 40}},
        {"slot 1", mapSlotRect(c, 1), {110, 98, 660, 34}},
        {"slot 10", mapSlotRect(c, 10), {110, 476, 660, 34}},
        {"slot 1 save", mapSlotActionRect(c, 1, 0), {442, 98, 78, 34}},
        {"slot 10 delete", mapSlotActionRect(c, 10, 3), {688, 476, 78, 34}},
        {"autosave off", mapAutosaveOptionRect(c, 0), {190, 535, 86, 32}},
        {"autosave load", mapAutosaveOptionRect(c, 4), {558, 535, 86, 32}},
        {"back", mapActionRect(c, false), {110, 600, 140, 32}},
        {"confirm", mapActionRect(c, true), {260, 600, 140, 32}},
        {"menu in a large window", mainMenuRect(1920, 1080), {620, 240, 680, 600}},
        {"menu in a 1024 x 768 window", mainMenuRect(1024, 768), {172, 84, 680, 600}},
        // The smallest window: moved up and shortened to end above the bottom bar.
        {"menu in the smallest window", mainMenuRect(980, 480), {150, 10, 680, 412}},
        {"menu in a tiny window", mainMenuRect(200, 100), {-60, -130, 320, 360}},
    };
    for (const auto& c2 : cases) {
        SCOPED_TRACE(c2.what);
        EXPECT_TRUE(sameRect(c2.got, c2.expected)) << c2.got.x << " " << c2.got.y << " " << c2.got.w << " " << c2.got.h;
    }
    // The four buttons of a row lie inside it with 4-pixel gaps.
    for (int action = 0; action < 3; ++action) {
        const SDL_Rect a = mapSlotActionRect(c, 5, action);
        const SDL_Rect b = mapSlotActionRect(c, 5, action + 1);
        EXPECT_EQ(b.x - (a.x + a.w), 4);
    }
    const SDL_Rect row = mapSlotRect(c, 5);
    const SDL_Rect last = mapSlotActionRect(c, 5, 3);
    EXPECT_EQ(row.x + row.w - (last.x + last.w), 4);
}

namespace {

class MapMenuDrawingTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {720, 640}; }

    void SetUp() override {
        RenderFixture::SetUp();
        previous = fs::current_path();
        directory = fs::temp_directory_path() / ("quorvanta-menu-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
        fs::current_path(directory);
        I18n::setLanguage(I18n::German);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(directory);
        I18n::setLanguage(I18n::English);
        RenderFixture::TearDown();
    }

    // Lit pixels (in `color`) of a text row of `chars` glyph cells at (x, y).
    std::vector<bool> textMask(int x, int y, int chars, Rgba color) const {
        const std::vector<Rgba> pixels = readPixels({x, y, 6 * chars, 7});
        std::vector<bool> mask;
        for (const Rgba& p : pixels) mask.push_back(p == color);
        return mask;
    }
    // The same for a text drawn untranslated on a cleared strip at the bottom of the target.
    std::vector<bool> expectedMask(const std::string& text, int chars) {
        const SDL_Rect strip{0, height - 10, width, 10};
        setColor({0, 0, 0, 255});
        SDL_RenderFillRect(renderer, &strip);
        setColor({255, 255, 255, 255});
        drawRawLabel(renderer, std::string_view(text), 0, height - 9, 1);
        return textMask(0, height - 9, chars, {255, 255, 255, 255});
    }
    int count(SDL_Rect area, Rgba color) const {
        int n = 0;
        for (const Rgba& p : readPixels(area)) n += p == color ? 1 : 0;
        return n;
    }
    void draw() { drawMapMenu(renderer, content, menu); }

    fs::path previous;
    fs::path directory;
    const SDL_Rect content{20, 10, 680, 600};
    MapSidebar menu;
};

} // namespace

TEST_F(MapMenuDrawingTest, MainMenuHasFrameOptionsAndNoBottomLine) {
    menu.openMain();
    draw();
    EXPECT_EQ(pixel(content.x + 2, content.y + 2), FRAME);
    EXPECT_EQ(pixel(content.x + 10, content.y + 22), RULE);
    EXPECT_EQ(pixel(content.x + content.w - 11, content.y + 22), RULE);
    EXPECT_EQ(pixel(content.x + content.w - 9, content.y + 22), FRAME);
    EXPECT_GT(count({content.x + 10, content.y + 8, 60, 7}, LABEL), 0); // HAUPTMENUE
    for (int i = 0; i < 5; ++i) {
        const SDL_Rect option = mainMenuOptionRect(content, i);
        EXPECT_EQ(pixel(option.x, option.y + 20), NORMAL_BORDER);
        EXPECT_EQ(pixel(option.x + 2, option.y + 2), NORMAL_FILL);
        EXPECT_GT(count({option.x + 14, option.y + 16, 60, 7}, LABEL), 0);
    }
    // No back button and no pause line.
    const SDL_Rect back = mapActionRect(content, false);
    EXPECT_EQ(count(back, NORMAL_BORDER), 0);
    EXPECT_EQ(count(back, NORMAL_FILL), 0);
    EXPECT_GT(count({content.x + 30, content.y + content.h - 30, 60, 7}, Rgba{150, 168, 178, 255}), 0);
    const SDL_Rect pauseLine{content.x + 10, content.y + content.h - 70, 200, 7};
    EXPECT_EQ(count(pauseLine, FRAME), pauseLine.w * pauseLine.h);
}

TEST_F(MapMenuDrawingTest, SlotListShowsFreeAndUsedSlotsAndTheAutosaveChoice) {
    const Game game;
    ASSERT_TRUE(game.saveMap(MapSidebar::slotPath(directory, 3)));
    ASSERT_TRUE(game.saveMap(MapSidebar::slotPath(directory, 10)));
    {
        std::ofstream name(MapSidebar::namePath(directory, 10));
        name << "ABCDEFGHIJKLMNOPQRSTUVWX\n";
    }
    menu.open(false, false);
    menu.autosaveMinutes = 5;
    draw();

    // Free slot 4 while loading: "4  LEER", its LADEN, UMBENENNEN, LOESCHEN red with grey labels, SPEICHERN normal.
    const SDL_Rect row4 = mapSlotRect(content, 4);
    EXPECT_EQ(pixel(row4.x + 2, row4.y + 2), ROW);
    EXPECT_EQ(textMask(row4.x + 8, row4.y + 13, 25, LABEL), expectedMask("4  LEER", 25));
    EXPECT_EQ(pixel(mapSlotActionRect(content, 4, 0).x, row4.y + 10), NORMAL_BORDER);
    for (int action = 1; action < 4; ++action) {
        const SDL_Rect button = mapSlotActionRect(content, 4, action);
        EXPECT_EQ(pixel(button.x, button.y + 10), DISABLED_BORDER);
        EXPECT_GT(count({button.x + 7, button.y + 13, 60, 7}, GREY_LABEL), 0);
        EXPECT_EQ(count({button.x + 7, button.y + 13, 60, 7}, LABEL), 0);
    }
    // Used slot 3: the load button of the current mode is selected.
    const SDL_Rect row3 = mapSlotRect(content, 3);
    EXPECT_EQ(textMask(row3.x + 8, row3.y + 13, 25, LABEL), expectedMask("3  KARTE 3", 25));
    EXPECT_EQ(pixel(mapSlotActionRect(content, 3, 1).x, row3.y + 10), SELECTED_BORDER);
    EXPECT_EQ(pixel(mapSlotActionRect(content, 3, 0).x, row3.y + 10), NORMAL_BORDER);
    EXPECT_EQ(pixel(mapSlotActionRect(content, 3, 3).x, row3.y + 10), NORMAL_BORDER);

    // Slot 10's 24-character name is cut so that the row shows 25 characters in all.
    const SDL_Rect row10 = mapSlotRect(content, 10);
    EXPECT_EQ(textMask(row10.x + 8, row10.y + 13, 30, LABEL), expectedMask("10  ABCDEFGHIJKLMNOPQRSTU", 30));

    // Autosave: "5 MIN" selected, the others normal, LADEN disabled without an autosave file.
    const Rgba expected[5] = {NORMAL_BORDER, NORMAL_BORDER, SELECTED_BORDER, NORMAL_BORDER, DISABLED_BORDER};
    for (int option = 0; option < 5; ++option) {
        const SDL_Rect button = mapAutosaveOptionRect(content, option);
        EXPECT_EQ(pixel(button.x, button.y + 10), expected[option]) << option;
    }
    // The bottom: back button labelled, the pause line.
    const SDL_Rect back = mapActionRect(content, false);
    EXPECT_EQ(pixel(back.x, back.y + 10), NORMAL_BORDER);
    EXPECT_GT(count({back.x + 10, back.y + 12, 60, 7}, LABEL), 0);
    EXPECT_GT(count({content.x + 10, content.y + content.h - 70, 120, 7}, LABEL), 0);

    // With an autosave file its LADEN button is enabled; saving selects SPEICHERN instead.
    ASSERT_TRUE(game.saveMap(MapSidebar::autosavePath(directory)));
    menu.saving = true;
    draw();
    EXPECT_EQ(pixel(mapAutosaveOptionRect(content, 4).x, mapAutosaveOptionRect(content, 4).y + 10), NORMAL_BORDER);
    EXPECT_EQ(pixel(mapSlotActionRect(content, 3, 0).x, row3.y + 10), SELECTED_BORDER);
    EXPECT_EQ(pixel(mapSlotActionRect(content, 3, 1).x, row3.y + 10), NORMAL_BORDER);

    // In English the free row reads "EMPTY".
    I18n::setLanguage(I18n::English);
    draw();
    EXPECT_EQ(textMask(row4.x + 8, row4.y + 13, 25, LABEL), expectedMask("4  EMPTY", 25));
}

TEST_F(MapMenuDrawingTest, RenameFieldShowsTheCursorAndDisablesAnEmptyName) {
    menu.stage = Stage::Rename;
    draw();
    const SDL_Rect field{content.x + 10, content.y + 90, content.w - 20, 38};
    EXPECT_EQ(pixel(field.x, field.y + 5), SELECTED_BORDER);
    EXPECT_EQ(textMask(field.x + 10, field.y + 14, 25, LABEL), expectedMask("-", 25));
    const SDL_Rect confirm = mapActionRect(content, true);
    EXPECT_EQ(pixel(confirm.x, confirm.y + 10), DISABLED_BORDER);
    EXPECT_GT(count({confirm.x + 10, confirm.y + 12, 66, 7}, LABEL), 0);

    menu.nameDraft = "WERK 9";
    draw();
    EXPECT_EQ(textMask(field.x + 10, field.y + 14, 25, LABEL), expectedMask("WERK 9-", 25));
    EXPECT_EQ(pixel(confirm.x, confirm.y + 10), SELECTED_BORDER);
}

TEST_F(MapMenuDrawingTest, FailedLoadShowsTheWrappedMessageAndThePath) {
    menu.stage = Stage::Result;
    menu.failed = true;
    menu.message = "LADEN FEHLGESCHLAGEN. DATEI FEHLT ODER IST UNGUELTIG. DER AKTUELLE STAND BLEIBT ERHALTEN.";
    menu.path = "karte-2.map";
    const SDL_Rect narrow{20, 10, 320, 600};
    drawMapMenu(renderer, narrow, menu);
    // 300 pixels give 50 characters a line: the message takes two lines.
    EXPECT_GT(count({narrow.x + 10, narrow.y + 40, 300, 7}, FAILURE), 0);
    EXPECT_GT(count({narrow.x + 10, narrow.y + 54, 300, 7}, FAILURE), 0);
    EXPECT_EQ(count({narrow.x + 10, narrow.y + 68, 300, 7}, FAILURE), 0);
    // The path, upper-cased as the font has no small letters.
    EXPECT_EQ(textMask(narrow.x + 10, narrow.y + 125, 20, PATH), [&] {
        const std::vector<bool> m = expectedMask("KARTE-2.MAP", 20);
        return m;
    }());
    const SDL_Rect back = mapActionRect(narrow, false);
    EXPECT_EQ(pixel(back.x, back.y + 10), NORMAL_BORDER);
    EXPECT_EQ(textMask(back.x + 10, back.y + 12, 10, LABEL), expectedMask("ZURUECK", 10));

    // Success in green.
    menu.failed = false;
    menu.message = "SPIELSTAND GESPEICHERT";
    drawMapMenu(renderer, narrow, menu);
    EXPECT_GT(count({narrow.x + 10, narrow.y + 40, 300, 7}, Rgba{120, 220, 140, 255}), 0);
    EXPECT_EQ(count({narrow.x + 10, narrow.y + 40, 300, 7}, FAILURE), 0);
}

TEST_F(MapMenuDrawingTest, PackedSlotListInTheSmallestWindowDrawsWhatTheClicksTest) {
    // The menu of a 980 x 480 window: rows packed, the autosave row lifted, labels in the middle of their rows.
    const SDL_Rect small{20, 10, 680, mainMenuRect(980, 480).h};
    const Game game;
    ASSERT_TRUE(game.saveMap(MapSidebar::slotPath(directory, 9)));
    menu.open(true, false);
    drawMapMenu(renderer, small, menu);
    for (int slot = 1; slot <= MapSidebar::SLOT_COUNT; ++slot) {
        const SDL_Rect row = mapSlotRect(small, slot);
        EXPECT_EQ(pixel(row.x + 2, row.y + 1), ROW) << slot;
        EXPECT_EQ(pixel(row.x + 2, row.y + row.h - 1), ROW) << slot;
        // The row's label starts in the middle of the row, never on its edge.
        EXPECT_GT(count({row.x + 8, row.y + 1, 12, row.h - 2}, LABEL), 0) << slot;
        EXPECT_EQ(pixel(mapSlotActionRect(small, slot, 0).x, row.y + row.h / 2), SELECTED_BORDER) << slot;
    }
    EXPECT_EQ(
        textMask(mapSlotRect(small, 9).x + 8, mapSlotRect(small, 9).y + (mapSlotRect(small, 9).h - 7) / 2, 25, LABEL),
        expectedMask("9  KARTE 9", 25));
    for (int option = 0; option < 5; ++option) {
        const SDL_Rect button = mapAutosaveOptionRect(small, option);
        EXPECT_NE(pixel(button.x, button.y + 10), FRAME) << option;
    }
    const SDL_Rect back = mapActionRect(small, false);
    EXPECT_EQ(pixel(back.x, back.y + 10), NORMAL_BORDER);
    EXPECT_EQ(pixel(back.x + 2, back.y + 2), NORMAL_FILL);
    EXPECT_GT(count({back.x + 10, back.y + 12, 60, 7}, LABEL), 0);
    // The menu's last row of pixels is the frame: nothing is drawn below it.
    EXPECT_EQ(pixel(small.x + 2, small.y + small.h - 1), FRAME);
}

TEST_F(MapMenuDrawingTest, ShadeCoversTheWindowOnlyWhileOpen) {
    clear({255, 255, 255, 255});
    const SDL_Rect panel{width - 320, 0, 320, height};
    drawMapMenuLayer(renderer, panel, menu);
    EXPECT_EQ(pixel(2, 2), (Rgba{255, 255, 255, 255}));

    menu.openMain();
    drawMapMenuLayer(renderer, panel, menu);
    const Rgba shaded = pixel(2, 2);
    // (6, 8, 11) at alpha 175 over white.
    EXPECT_NEAR(shaded.r, (6 * 175 + 255 * 80) / 255, 2);
    EXPECT_NEAR(shaded.b, (11 * 175 + 255 * 80) / 255, 2);
    EXPECT_EQ(pixel(width - 2, height - 2), shaded);
    const SDL_Rect menuRect = mainMenuRect(width, height);
    EXPECT_EQ(pixel(menuRect.x + 2, menuRect.y + 2), FRAME);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
}

TEST_F(MapMenuDrawingTest, PanelTextWrapsBeforeTheLastBlankAndSplitsLongWords) {
    const Rgba white{255, 255, 255, 255};
    auto lines = [&] {
        std::vector<std::vector<bool>> masks;
        for (int i = 0; i < 3; ++i) masks.push_back(textMask(0, 14 * i, 12, white));
        return masks;
    };
    const struct {
        const char* text;
        int width;
        const char* lines[3];
    } cases[] = {
        {"AB CD EF", 36, {"AB CD", "EF", ""}},           // 6 columns: the line ends before the blank at 5
        {"ABCDEFGHIJ KL", 30, {"ABCDE", "FGHIJ", "KL"}}, // a word longer than the line is cut hard
        {"ab  cd", 18, {"AB", "CD", ""}},                // blanks at a line start skipped; upper case
        {"X Y", 3, {"X", "Y", ""}},                      // width below 6 still writes one character a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear({0, 0, 0, 255});
        setColor(white);
        drawPanelText(renderer, c.text, 0, 0, c.width, false);
        const auto got = lines();
        clear({0, 0, 0, 255});
        setColor(white);
        for (int i = 0; i < 3; ++i) drawRawLabel(renderer, c.lines[i], 0, 14 * i, 1);
        EXPECT_EQ(got, lines());
    }

    // Translated when asked: "LEER" becomes "EMPTY".
    I18n::setLanguage(I18n::English);
    clear({0, 0, 0, 255});
    setColor(white);
    drawPanelText(renderer, "LEER", 0, 0, 100, true);
    const auto got = lines();
    clear({0, 0, 0, 255});
    setColor(white);
    drawRawLabel(renderer, "EMPTY", 0, 0, 1);
    EXPECT_EQ(got, lines());
}
