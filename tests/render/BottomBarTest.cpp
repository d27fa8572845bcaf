// The bottom bar as drawn and as pressed: its rectangles at the smallest and a large window, the euro texts, the
// account panel, buttons and flags read back from a software renderer in German and English, the two panels above
// it, and presses through the dispatch order: calendar skips run in the main loop, the settings panel switches
// sources and sound, the language chooser switches and stores the language, quick save writes and shows its result,
// with the undo records each press makes.

#include "RenderFixture.h"

#include "Localization.h"
#include "Settings.h"
#include "game/Calendar.h"
#include "game/Game.h"
#include "main/AppState.h"
#include "main/MainLoop.h"
#include "main/MapFrame.h"
#include "main/MapPress.h"
#include "render/Font.h"
#include "ui/BottomBar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// SDL_Rect is a plain C struct without operator==, so the four fields are compared one by one.
bool sameRect(SDL_Rect a, SDL_Rect b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// appendEuros adds to the string it is given. Starting from an empty one here lets a table row
// compare the whole result.
std::string euros(std::int64_t amount, bool plusSign) {
    std::string text;
    appendEuros(amount, plusSign, text);
    return text;
}

// The pixels are compared exactly, alpha included. Reading back an alpha of 232 means the bar's
// fill replaces what lies below it; a blended fill over an opaque target would leave 255.
constexpr Rgba BAR{19, 25, 30, 232};
constexpr Rgba CASH{255, 218, 72, 255};
constexpr Rgba ACCOUNT_CAPTION{235, 225, 174, 255};
constexpr Rgba CAPTION{151, 164, 169, 255};
constexpr Rgba DATE{230, 235, 237, 255};
constexpr Rgba BUTTON_LABEL{238, 241, 243, 255};
constexpr Rgba GAIN{112, 220, 145, 255};
constexpr Rgba LOSS{245, 116, 101, 255};
constexpr Rgba NO_RESULT{117, 128, 133, 255};
constexpr Rgba NORMAL_BORDER{102, 113, 120, 255};
// The green and the red of the two state borders are also the text colours of the switches in the
// settings panel: green for on, red for off.
constexpr Rgba SELECTED_BORDER{111, 215, 115, 255};
constexpr Rgba DISABLED_BORDER{220, 85, 85, 255};
constexpr Rgba QUICK_SAVE_OK{126, 232, 151, 255};
constexpr Rgba FLAG_RED{222, 35, 55, 255};
constexpr Rgba FLAG_WHITE{247, 247, 242, 255};
constexpr Rgba FLAG_LIGHT_LINE{255, 105, 117, 255};
constexpr Rgba FLAG_DARK_LINE{168, 29, 47, 255};
constexpr Rgba NAVY{26, 45, 100, 255};
constexpr Rgba CROSS_WHITE{246, 247, 249, 255};
constexpr Rgba CROSS_RED{207, 37, 53, 255};
constexpr Rgba BEVEL_TOP{232, 239, 239, 255};

} // namespace

// The expected rectangles follow from a few distances. The bar starts 54 above the bottom edge
// (480 - 54 = 426) and ends at x 510; the buttons start 8 further right at 518 and stand 2 apart.
// Three of them share the width left over, (660 - 518 - 30 - 3 * 2) / 3 = 35, up to a limit of
// 112. The language panel starts at its button, x 632 in the large window, but in the small one
// 555 + 270 would pass the right edge, so it moves left to 660 - 270 = 390.
TEST(BottomBarRects, SmallestAndLargeWindows) {
    // 980 x 480 gives a map view of 660 x 480; 1600 x 900 one of 1280 x 900.
    const struct {
        const char* what;
        SDL_Rect got;
        SDL_Rect expected;
    } cases[] = {
        {"account, small", accountStatusRect(660, 480), {10, 426, 500, 44}},
        {"day, small", calendarAdvanceDayButtonRect(660, 480), {355, 433, 30, 30}},
        {"month, small", calendarAdvanceMonthButtonRect(660, 480), {388, 433, 32, 30}},
        {"settings, small", globalSettingsButtonRect(660, 480), {518, 426, 35, 44}},
        {"language, small", languageButtonRect(660, 480), {555, 426, 30, 44}},
        {"save, small", saveGameButtonRect(660, 480), {587, 426, 35, 44}},
        {"quick save, small", quickSaveButtonRect(660, 480), {597, 437, 22, 22}},
        {"statistics, small", statisticsButtonRect(660, 480), {624, 426, 35, 44}},
        {"language panel, small", languagePanelRect(660, 480), {390, 288, 270, 134}},
        {"english option, small", languageOptionRect(660, 480, 1), {400, 354, 250, 32}},
        {"settings panel, small", globalSettingsPanelRect(480), {10, 280, 280, 140}},
        {"sources toggle, small", globalSourcesToggleRect(480), {20, 322, 260, 34}},
        {"sound toggle, small", globalSoundToggleRect(480), {20, 364, 260, 34}},
        {"account, large", accountStatusRect(1280, 900), {10, 846, 500, 44}},
        {"settings, large", globalSettingsButtonRect(1280, 900), {518, 846, 112, 44}},
        {"language, large", languageButtonRect(1280, 900), {632, 846, 30, 44}},
        {"save, large", saveGameButtonRect(1280, 900), {664, 846, 112, 44}},
        {"quick save, large", quickSaveButtonRect(1280, 900), {751, 857, 22, 22}},
        {"statistics, large", statisticsButtonRect(1280, 900), {778, 846, 112, 44}},
        {"language panel, large", languagePanelRect(1280, 900), {632, 708, 270, 134}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // sameRect only yields true or false, so the rectangle that came out is added to the
        // message.
        EXPECT_TRUE(sameRect(c.got, c.expected)) << c.got.x << " " << c.got.y << " " << c.got.w << " " << c.got.h;
    }
    // From a map view 890 wide the buttons have their full width.
    EXPECT_EQ(globalSettingsButtonRect(889, 600).w, 111);
    // By the same division (889 - 554) / 3 is 111 and (890 - 554) / 3 is 112, so these two widths
    // sit on either side of the limit.
    EXPECT_EQ(globalSettingsButtonRect(890, 600).w, 112);
}

TEST(BottomBarTexts, EurosAreGroupedByThreeWithTheSignInFront) {
    // The rows cover the edges of the grouping. A minus sign is not a digit, so -123 gets no space
    // after its sign. Zero gets no plus sign even when one is asked for. The magnitude of
    // INT64_MIN is one more than INT64_MAX, so it cannot be formed by negating the value as a
    // std::int64_t.
    const struct {
        std::int64_t amount;
        bool plusSign;
        const char* expected;
    } cases[] = {
        {1000000, false, "1 000 000 EUR"},
        {-123, false, "-123 EUR"},
        {-123456, false, "-123 456 EUR"},
        {999, false, "999 EUR"},
        {1000, false, "1 000 EUR"},
        {0, false, "0 EUR"},
        {2500, true, "+2 500 EUR"},
        {-80, true, "-80 EUR"},
        {0, true, "0 EUR"},
        {123456, true, "+123 456 EUR"},
        {INT64_MAX, false, "9 223 372 036 854 775 807 EUR"},
        {INT64_MIN, true, "-9 223 372 036 854 775 808 EUR"},
    };
    for (const auto& c : cases) EXPECT_EQ(euros(c.amount, c.plusSign), c.expected) << c.amount;
    // Appends to what is there.
    std::string text = "=";
    // Neither the grouping nor the sign may depend on characters that were in the string before
    // the call.
    appendEuros(5, false, text);
    EXPECT_EQ(text, "=5 EUR");
}

namespace {

// The bar drawn into a target the size of a map view.
class BottomBarDrawingTest : public RenderFixture {
protected:
    // The size is taken from the two members at the time of the call, so a test that wants another
    // target changes them first and then runs TearDown and SetUp again.
    SDL_Point targetSize() const override { return {viewW, viewH}; }
    // The language is global state, so a test that ends in German would otherwise hand it to the
    // next one. As this also resets the language in the middle of a test, a language must be
    // chosen after the call, not before it.
    void TearDown() override {
        I18n::setLanguage(I18n::English);
        RenderFixture::TearDown();
    }

    // Lit pixels (exactly `color`) of `chars` glyph cells of a text at (x, y) and scale.
    std::vector<bool> textMask(int x, int y, int chars, int scale, Rgba color) const {
        // A glyph cell is 6 by 7 pixels times the scale. The 13 letters of "1 000 000 EUR" and one
        // blank cell at scale 2 therefore read 14 * 12 = 168 by 14 pixels.
        const std::vector<Rgba> pixels = readPixels({x, y, 6 * scale * chars, 7 * scale});
        std::vector<bool> mask;
        // Only the exact colour counts as lit, so the right text in a wrong colour gives an empty
        // mask and fails just as a wrong text does.
        for (const Rgba& p : pixels) mask.push_back(p == color);
        return mask;
    }
    // The same text drawn untranslated on a cleared strip at the top of the target (which the bar never uses).
    std::vector<bool> expectedMask(const std::string& text, int chars, int scale) {
        // The text goes one row below the top edge, which leaves a free row above and below it: 9
        // rows at scale 1, 16 at scale 2. The strip is painted black before the text, so nothing
        // an earlier call left there can count as lit.
        const SDL_Rect strip{0, 0, width, 7 * scale + 2};
        setColor({0, 0, 0, 255});
        SDL_RenderFillRect(renderer, &strip);
        setColor({255, 255, 255, 255});
        drawRawLabel(renderer, std::string_view(text), 0, 1, scale);
        std::vector<bool> mask = textMask(0, 1, chars, scale, {255, 255, 255, 255});
        SDL_RenderFillRect(renderer, &strip);
        return mask;
    }
    int count(SDL_Rect area, Rgba color) const {
        int n = 0;
        for (const Rgba& p : readPixels(area)) n += p == color ? 1 : 0;
        return n;
    }
    // The inputs point at the fixture's own game, so a later change to it shows in the next draw
    // without building them again. The view size is copied, so viewW and viewH must be set before
    // this is called.
    BottomBarInputs inputs() const {
        BottomBarInputs in;
        in.game = &game;
        in.viewportW = viewW;
        in.viewportH = viewH;
        return in;
    }
    // The text at (x, y) in `color` reads `expected` (its first `chars` cells, blanks after it included).
    void expectText(int x, int y, const std::string& expected, Rgba color, int scale = 1) {
        // The extra cell must be blank in both masks. Without it a longer text that starts with
        // the expected letters would pass, such as "SAVED" for "SAVE".
        const int chars = static_cast<int>(expected.size()) + 1;
        EXPECT_EQ(textMask(x, y, chars, scale, color), expectedMask(expected, chars, scale)) << expected;
    }

    // German flag stripes and lines in `flag` (the flag's own area).
    void expectGermanFlag(SDL_Rect flag) {
        // The white stripe takes the rows that do not divide by three: a height of 16 gives 5, 6
        // and 5 rows, a height of 22 gives 7, 8 and 7. The outermost row of each red stripe is
        // covered by a line, light at the top and dark at the bottom, so the plain red is probed
        // one row further in.
        const int stripe = flag.h / 3;
        const int white = flag.h - 2 * stripe;
        EXPECT_EQ(pixel(flag.x + 3, flag.y), FLAG_LIGHT_LINE);
        EXPECT_EQ(pixel(flag.x + 3, flag.y + 1), FLAG_RED);
        EXPECT_EQ(pixel(flag.x + 3, flag.y + stripe), FLAG_WHITE);
        EXPECT_EQ(pixel(flag.x + flag.w - 1, flag.y + stripe + white - 1), FLAG_WHITE);
        EXPECT_EQ(pixel(flag.x + 3, flag.y + stripe + white), FLAG_RED);
        EXPECT_EQ(pixel(flag.x + 3, flag.y + flag.h - 1), FLAG_DARK_LINE);
        EXPECT_EQ(pixel(flag.x + 3, flag.y - 1), BEVEL_TOP);
    }
    // The English flag of 26 x 16 in the language button: a corner on the diagonal is red, the cross is white with a
    // red centre, the field between them navy.
    void expectEnglishButtonFlag(SDL_Rect flag) {
        // The offsets below are fixed pixels for this one size. A failed ASSERT returns from this
        // helper only; the calling test goes on.
        ASSERT_EQ(flag.w, 26);
        ASSERT_EQ(flag.h, 16);
        EXPECT_EQ(pixel(flag.x, flag.y), CROSS_RED);
        EXPECT_EQ(pixel(flag.x + 8, flag.y), NAVY);
        EXPECT_EQ(pixel(flag.x + 11, flag.y + 2), CROSS_WHITE);
        EXPECT_EQ(pixel(flag.x + 12, flag.y + 7), CROSS_RED);
        // The red arm reaches to the left edge region at the same row as the centre; two rows
        // higher the white border of that arm must show.
        EXPECT_EQ(pixel(flag.x + 2, flag.y + 7), CROSS_RED);
        EXPECT_EQ(pixel(flag.x + 2, flag.y + 5), CROSS_WHITE);
        EXPECT_EQ(pixel(flag.x + 3, flag.y - 1), BEVEL_TOP);
    }

    // The smallest map view, where the buttons are 35 wide and carry their short labels. The tests
    // that do not set another size run with it.
    int viewW = 660;
    int viewH = 480;
    Game game;
};

// The language button is 30 by 44, so the flag has 2 pixels free on its left and right and starts
// (44 - 16) / 2 = 14 below the button's top.
SDL_Rect buttonFlag(SDL_Rect button) {
    return {button.x + 2, button.y + (button.h - 16) / 2, 26, 16};
}

} // namespace

TEST_F(BottomBarDrawingTest, AccountButtonsAndFlagsAtTwoSizesInBothLanguages) {
    const struct {
        int w, h;
        I18n::Language language;
        const char *account, *date, *day, *month, *lastMonth, *settings, *save, *statistics;
    } cases[] = {
        {660, 480, I18n::German, "KONTO", "DATUM / UHRZEIT", "TAG", "MONAT", "VORMONAT", "OPT", "S", "STAT"},
        {660, 480, I18n::English, "ACCOUNT", "DATE / TIME", "DAY", "MONTH", "LAST MONTH", "OPT", "S", "STAT"},
        {1280, 800, I18n::German, "KONTO", "DATUM / UHRZEIT", "TAG", "MONAT", "VORMONAT", "EINSTELLUNGEN", "SPEICHERN",
         "STATISTIK"},
        {1280, 800, I18n::English, "ACCOUNT", "DATE / TIME", "DAY", "MONTH", "LAST MONTH", "SETTINGS", "SAVE",
         "STATISTICS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " " + I18n::code(c.language));
        viewW = c.w;
        viewH = c.h;
        // The order matters: the target is made anew at the size set just above, and TearDown puts
        // the language back to English, so the language of the case is set only after both calls.
        TearDown();
        SetUp();
        I18n::setLanguage(c.language);
        drawBottomBar(renderer, inputs());

        const SDL_Rect bar = accountStatusRect(viewW, viewH);
        // Two pixels in from the corner is past the border, so this reads the fill; the next check
        // reads the left border itself.
        EXPECT_EQ(pixel(bar.x + 2, bar.y + 2), BAR);
        EXPECT_EQ(pixel(bar.x, bar.y + 20), (Rgba{101, 123, 133, 255}));
        expectText(bar.x + 8, bar.y + 5, c.account, ACCOUNT_CAPTION);
        expectText(bar.x + 8, bar.y + 21, "1 000 000 EUR", CASH, 2);
        // Two dividers split the bar into account, date with the skip buttons, and last month's
        // result. The cash text, with its blank cell, ends at 8 + 168 = 176 and so stays clear of
        // the first one at 235.
        EXPECT_EQ(pixel(bar.x + 235, bar.y + 20), (Rgba{78, 95, 103, 255}));
        EXPECT_EQ(pixel(bar.x + 414, bar.y + 20), (Rgba{78, 95, 103, 255}));
        expectText(bar.x + 245, bar.y + 6, c.date, CAPTION);
        expectText(bar.x + 245, bar.y + 25, "01.01.2000 08:00", DATE);
        const SDL_Rect day = calendarAdvanceDayButtonRect(viewW, viewH);
        const SDL_Rect month = calendarAdvanceMonthButtonRect(viewW, viewH);
        EXPECT_EQ(pixel(day.x, day.y + 5), NORMAL_BORDER);
        // The day label has three letters and the month label five in both languages, hence the
        // fixed widths of 18 and 30. They start (30 - 18) / 2 = 6 and (32 - 30) / 2 = 1 pixels
        // into their buttons.
        expectText(day.x + (day.w - 18) / 2, day.y + 11, c.day, BUTTON_LABEL);
        expectText(month.x + (month.w - 30) / 2, month.y + 11, c.month, BUTTON_LABEL);
        expectText(bar.x + 421, bar.y + 6, c.lastMonth, CAPTION);
        // The game is new and has no finished month yet, which reads as two dashes and not as a
        // result of zero.
        expectText(bar.x + 421, bar.y + 25, "-- EUR", NO_RESULT);

        // Labels are centred at 6 pixels a letter: "EINSTELLUNGEN" takes 78 of 112 and starts 17
        // in, "OPT" takes 18 of 35 and starts 8 in.
        const auto centred = [](SDL_Rect button, const char* label) {
            return SDL_Point{button.x + (button.w - 6 * labelLength(label)) / 2, button.y + (button.h - 7) / 2};
        };
        const SDL_Rect settings = globalSettingsButtonRect(viewW, viewH);
        const SDL_Point settingsAt = centred(settings, c.settings);
        expectText(settingsAt.x, settingsAt.y, c.settings, BUTTON_LABEL);
        const SDL_Rect save = saveGameButtonRect(viewW, viewH);
        // The save label is centred in what the disk leaves free, not in the whole button. At the
        // large size that is 112 - 22 - 6 = 84, so "SPEICHERN" with 54 starts 15 in; at the small
        // size it is 7, so "S" starts at the button's left edge.
        const int labelWidth = save.w - quickSaveButtonRect(viewW, viewH).w - 6;
        expectText(save.x + (labelWidth - 6 * static_cast<int>(std::string(c.save).size())) / 2,
                   save.y + (save.h - 7) / 2, c.save, BUTTON_LABEL);
        const SDL_Rect statistics = statisticsButtonRect(viewW, viewH);
        const SDL_Point statisticsAt = centred(statistics, c.statistics);
        expectText(statisticsAt.x, statisticsAt.y, c.statistics, BUTTON_LABEL);

        // The language button shows the flag of the current language.
        const SDL_Rect flag = buttonFlag(languageButtonRect(viewW, viewH));
        if (c.language == I18n::German) {
            expectGermanFlag(flag);
        } else {
            expectEnglishButtonFlag(flag);
        }
        // The disk: blue shell, light label with its four coloured points.
        const SDL_Rect q = quickSaveButtonRect(viewW, viewH);
        EXPECT_EQ(pixel(q.x + 6, q.y + q.h - 5), (Rgba{28, 72, 157, 255}));
        EXPECT_EQ(pixel(q.x + 6 + 2, q.y + 3 + 7 + 4), (Rgba{227, 63, 58, 255}));
        EXPECT_EQ(pixel(q.x + 6 + 5, q.y + 3 + 7 + 4), (Rgba{72, 137, 207, 255}));
    }
}

TEST_F(BottomBarDrawingTest, LastMonthsResultInItsColourAndTheSkipState) {
    const SDL_Rect bar = accountStatusRect(viewW, viewH);
    // Without this flag the bar shows the dashes whatever previousMonthResult holds.
    game.hasPreviousMonthResult = true;
    const struct {
        std::int64_t result;
        const char* text;
        Rgba color;
    } cases[] = {{2500, "+2 500 EUR", GAIN}, {-80, "-80 EUR", LOSS}, {0, "0 EUR", NO_RESULT}};
    // The sign picks the colour, and zero shares the grey of a missing result. Nothing is cleared
    // between the draws, so the bar has to cover its previous text itself.
    for (const auto& c : cases) {
        game.previousMonthResult = c.result;
        drawBottomBar(renderer, inputs());
        expectText(bar.x + 421, bar.y + 25, c.text, c.color);
    }
    // A debt reads with its minus sign.
    game.cash = -123456;
    drawBottomBar(renderer, inputs());
    expectText(bar.x + 8, bar.y + 21, "-123 456 EUR", CASH, 2);

    // While a skip runs both skip buttons are greyed out with "...", and the result reads "BILANZ...".
    game.previousMonthResult = 2500;
    // The waiting text keeps the colour of the last result, so the positive 2500 set above is what
    // makes "BILANZ..." green below.
    BottomBarInputs in = inputs();
    in.pendingFastForwardSeconds = 30.0;
    I18n::setLanguage(I18n::German);
    drawBottomBar(renderer, in);
    const SDL_Rect day = calendarAdvanceDayButtonRect(viewW, viewH);
    const SDL_Rect month = calendarAdvanceMonthButtonRect(viewW, viewH);
    EXPECT_EQ(pixel(day.x, day.y + 5), DISABLED_BORDER);
    EXPECT_EQ(pixel(month.x, month.y + 5), DISABLED_BORDER);
    expectText(day.x + (day.w - 18) / 2, day.y + 11, "...", BUTTON_LABEL);
    // The dots start where the five-letter label would, 1 pixel into the button; centred by their
    // own width of 18 they would start at 7.
    expectText(month.x + (month.w - 30) / 2, month.y + 11, "...", BUTTON_LABEL);
    expectText(bar.x + 421, bar.y + 25, "BILANZ...", GAIN);
    I18n::setLanguage(I18n::English);
    drawBottomBar(renderer, in);
    expectText(bar.x + 421, bar.y + 25, "BALANCE...", GAIN);
}

TEST_F(BottomBarDrawingTest, ButtonStatesAndTheQuickSaveFeedback) {
    BottomBarInputs in = inputs();
    // All four open states are set at once, so a single draw has to light all four buttons.
    in.globalSettingsOpen = true;
    in.mapMenuOpen = true;
    in.statisticsOpen = true;
    in.languageMenuOpen = true;
    in.quickSaveFeedback = true;
    in.quickSaveSucceeded = true;
    drawBottomBar(renderer, in);
    for (const SDL_Rect button : {globalSettingsButtonRect(viewW, viewH), languageButtonRect(viewW, viewH),
                                  saveGameButtonRect(viewW, viewH), statisticsButtonRect(viewW, viewH)}) {
        EXPECT_EQ(pixel(button.x, button.y + 3), SELECTED_BORDER);
    }
    const SDL_Rect save = saveGameButtonRect(viewW, viewH);
    const int labelWidth = save.w - quickSaveButtonRect(viewW, viewH).w - 6;
    // "OK" is 12 wide but only 7 pixels are left beside the disk. The integer division (7 - 12) /
    // 2 rounds toward zero to -2, so the text starts 2 pixels left of the button's edge.
    const SDL_Point at{save.x + (labelWidth - 12) / 2, save.y + (save.h - 7) / 2};
    expectText(at.x, at.y, "OK", QUICK_SAVE_OK);
    in.quickSaveSucceeded = false;
    drawBottomBar(renderer, in);
    // The failure sign is one letter wide and keeps the ordinary label colour, while the success
    // text has a green of its own.
    expectText(save.x + (labelWidth - 6) / 2, at.y, "!", BUTTON_LABEL);
}

TEST_F(BottomBarDrawingTest, SettingsPanelShowsTheSwitchesInTheirColours) {
    BottomBarInputs in = inputs();
    // globalSettingsOpen is still false in these inputs, so the call must leave the panel's area
    // alone.
    drawGlobalSettingsPanel(renderer, in);
    const SDL_Rect panel = globalSettingsPanelRect(viewH);
    EXPECT_NE(pixel(panel.x + 2, panel.y + 2), (Rgba{19, 25, 30, 245})) << "drawn while closed";

    in.globalSettingsOpen = true;
    in.soundEnabled = false;
    I18n::setLanguage(I18n::German);
    drawGlobalSettingsPanel(renderer, in);
    EXPECT_EQ(pixel(panel.x + 2, panel.y + 2), (Rgba{19, 25, 30, 245}));
    expectText(panel.x + 10, panel.y + 12, "GLOBALE EINSTELLUNGEN", (Rgba{221, 234, 239, 255}));
    const SDL_Rect sources = globalSourcesToggleRect(viewH);
    const SDL_Rect sound = globalSoundToggleRect(viewH);
    EXPECT_EQ(pixel(sources.x, sources.y + 5), SELECTED_BORDER);
    expectText(sources.x + 8, sources.y + 11, "ALLE QUELLEN AKTIV", SELECTED_BORDER);
    EXPECT_EQ(pixel(sound.x, sound.y + 5), DISABLED_BORDER);
    expectText(sound.x + 8, sound.y + 11, "TON AUS", DISABLED_BORDER);

    // Hidden while the map menu is open, which takes the presses there.
    clear({0, 0, 0, 255});
    in.mapMenuOpen = true;
    drawGlobalSettingsPanel(renderer, in);
    EXPECT_EQ(pixel(panel.x + 2, panel.y + 2), (Rgba{0, 0, 0, 255}));
    in.mapMenuOpen = false;

    // The two switches have different homes: the sources belong to the game, the sound to the
    // inputs. Both are now the opposite of the first draw, so each is seen in both states.
    game.sourcesEnabled = false;
    in.soundEnabled = true;
    I18n::setLanguage(I18n::English);
    drawGlobalSettingsPanel(renderer, in);
    expectText(panel.x + 10, panel.y + 12, "GLOBAL SETTINGS", (Rgba{221, 234, 239, 255}));
    expectText(sources.x + 8, sources.y + 11, "ALL SOURCES OFF", DISABLED_BORDER);
    expectText(sound.x + 8, sound.y + 11, "SOUND ON", SELECTED_BORDER);
}

TEST_F(BottomBarDrawingTest, LanguagePanelListsBothFlagsAndMarksTheCurrentOne) {
    BottomBarInputs in = inputs();
    in.languageMenuOpen = true;
    in.languageSaveFailed = true;
    I18n::setLanguage(I18n::German);
    drawLanguagePanel(renderer, in);
    const SDL_Rect panel = languagePanelRect(viewW, viewH);
    expectText(panel.x + 10, panel.y + 8, "SPRACHE", (Rgba{235, 239, 241, 255}));
    const Rgba name{235, 243, 241, 255};
    for (int i = 0; i < 2; ++i) {
        const SDL_Rect option = languageOptionRect(viewW, viewH, i);
        EXPECT_EQ(pixel(option.x, option.y + 3), i == 0 ? SELECTED_BORDER : NORMAL_BORDER) << i;
        // The option's flag starts at 10 and is 36 wide, and the name follows 12 pixels after it,
        // at 58.
        expectText(option.x + 58, option.y + 12, i == 0 ? "DEUTSCH" : "ENGLISH", name);
        // The mark of the current language is one glyph cell near the right end. It is enough that
        // some pixel there has the name's colour, and in the other option none may have it.
        EXPECT_EQ(count({option.x + option.w - 18, option.y + 12, 6, 7}, name) > 0, i == 0) << i;
    }
    // The flags at 36 x 22: German stripes; the English cross with its red centre.
    const SDL_Rect german = languageOptionRect(viewW, viewH, 0);
    expectGermanFlag({german.x + 10, german.y + 5, 36, 22});
    const SDL_Rect english = languageOptionRect(viewW, viewH, 1);
    const SDL_Rect flag{english.x + 10, english.y + 5, 36, 22};
    EXPECT_EQ(pixel(flag.x + 17, flag.y + 10), CROSS_RED);
    EXPECT_EQ(pixel(flag.x + 14, flag.y + 8), CROSS_WHITE);
    EXPECT_EQ(pixel(flag.x + 10, flag.y), NAVY);
    EXPECT_EQ(pixel(flag.x, flag.y), CROSS_RED);
    // The failure line in its colour, translated.
    const Rgba failure{245, 130, 110, 255};
    // The second option ends 98 below the panel's top and this line starts at 134 - 25 = 109. Its
    // 39 letters take 234 pixels, which fits the panel's 270.
    expectText(panel.x + 10, panel.y + panel.h - 25, "SPRACHE KONNTE NICHT GESPEICHERT WERDEN", failure);
    I18n::setLanguage(I18n::English);
    drawLanguagePanel(renderer, in);
    // The German line was in the same colour and longer. The blank cell checked after the 27
    // English letters held a "C" before, so this also shows that the panel covers its old picture.
    expectText(panel.x + 10, panel.y + panel.h - 25, "LANGUAGE COULD NOT BE SAVED", failure);
    EXPECT_EQ(pixel(german.x, german.y + 3), NORMAL_BORDER);
    EXPECT_EQ(pixel(english.x, english.y + 3), SELECTED_BORDER);

    // The English flag is drawn inside its own clip and gives the caller's clip back.
    const SDL_Rect clip{1, 2, 30, 40};
    // The flag lies wholly outside this clip, so a flag drawn with a clip of its own has to
    // replace this one for a while and then set it again.
    SDL_RenderSetClipRect(renderer, &clip);
    drawLanguageFlag(renderer, I18n::English, {100, 100, 26, 16});
    SDL_Rect after{};
    SDL_RenderGetClipRect(renderer, &after);
    EXPECT_TRUE(sameRect(after, clip));
    // No clip is a state of its own: it must come back as disabled, not as an enabled clip of some
    // size.
    SDL_RenderSetClipRect(renderer, nullptr);
    drawLanguageFlag(renderer, I18n::English, {100, 100, 26, 16});
    EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer));
}

// The English flag's pixels are sorted once for an area and kept while flags are drawn there: flags drawn by turns
// at two sizes and two places are each the same picture as the first one drawn there, moved with its area.
TEST_F(BottomBarDrawingTest, EnglishFlagsByTurnsAtTwoSizesAndPlacesStayTheSame) {
    const SDL_Rect small{10, 10, 26, 16};
    const SDL_Rect large{60, 8, 36, 22};
    const SDL_Rect moved{130, 40, 26, 16};
    const auto drawn = [&](SDL_Rect area) {
        clear({0, 0, 0, 255});
        drawLanguageFlag(renderer, I18n::English, area);
        // The two extra pixels on each side bring the bevel into the comparison, and anything
        // drawn just past the flag.
        return readPixels({area.x - 2, area.y - 2, area.w + 4, area.h + 4});
    };
    const std::vector<Rgba> first = drawn(small);
    const std::vector<Rgba> firstLarge = drawn(large);
    // The pictures are 30 * 20 = 600 and 40 * 26 = 1040 pixels, so they cannot be mistaken for one
    // another in the comparisons below.
    EXPECT_NE(firstLarge.size(), first.size());
    // The sequence changes the size, then size and place together, and then repeats the same area
    // with nothing in between, where the kept pixels can be used. In the second round the small
    // flag follows one of its own size at another place, so a match by size alone would show.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_TRUE(drawn(small) == first);
        EXPECT_TRUE(drawn(large) == firstLarge);
        EXPECT_TRUE(drawn(moved) == first);
        EXPECT_TRUE(drawn(moved) == first);
    }
}
