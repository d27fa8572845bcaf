/*
 * Paints the status strip, its buttons, the global settings panel and the language panel from one
 * BottomBarInputs, taking the button rectangles from the viewport size. The renderer's current
 * draw colour is shared state: a caller sets it and the following label is drawn in it, so colour
 * and draw calls must keep their order. Amounts, dates and flag points go into file-level buffers
 * that are cleared or overwritten and refilled, which makes this code unfit for use from several
 * threads at once. drawBottomBarLayer runs the whole sequence, bar first and panels after it, so
 * that an open panel covers what lies beneath.
 */
#include "ui/BottomBar.h"

#include "game/Calendar.h"
#include "game/Game.h"
#include "render/Font.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// The alpha of 232 lets the scene show through only while the renderer's draw blend mode blends;
// this code leaves that mode as it finds it.
constexpr SDL_Color BAR_FILL{19, 25, 30, 232};
constexpr SDL_Color BAR_OUTLINE{101, 123, 133, 255};
constexpr SDL_Color BUTTON_LABEL{238, 241, 243, 255};
constexpr SDL_Color CAPTION{151, 164, 169, 255};

// Reused from frame to frame, so that drawing the bar allocates nothing after warm-up.
std::string cashText;
std::string dateText;
std::string resultText;
// Indexed by the result of englishFlagColour, so the array size, that function's range and COLOURS
// in drawEnglishFlag must change together.
std::array<std::vector<SDL_Point>, 3> flagPoints;
// The area flagPoints were sorted for: the English flag's pixels depend on nothing else, so that a flag drawn where
// the last one was takes the same points.
SDL_Rect flagPointsArea{0, 0, -1, -1};

void setColor(SDL_Renderer* r, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
}

void setColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue) {
    SDL_SetRenderDrawColor(r, red, green, blue, 255);
}

void fill(SDL_Renderer* r, SDL_Rect rect, Uint8 red, Uint8 green, Uint8 blue) {
    setColor(r, red, green, blue);
    SDL_RenderFillRect(r, &rect);
}

void outline(SDL_Renderer* r, SDL_Rect rect, Uint8 red, Uint8 green, Uint8 blue) {
    setColor(r, red, green, blue);
    SDL_RenderDrawRect(r, &rect);
}

// A translated fixed label centred across the button and in its height.
void drawCentredLabel(SDL_Renderer* r, SDL_Rect button, const char* label) {
    setColor(r, BUTTON_LABEL);
    // A character takes 6 pixels across and 7 down: a label of 8 characters in a button 90 wide
    // starts (90 - 48) / 2 = 21 pixels in.
    drawKeptLabel(r, label, button.x + (button.w - 6 * labelLength(label)) / 2, button.y + (button.h - 7) / 2);
}

// Lays out three sections at fixed offsets from the bar's left edge, parted by the lines at 235
// and 414: the balance, the date with its two skip buttons, and last month's result.
void drawAccount(SDL_Renderer* r, const BottomBarInputs& in, SDL_Rect bar) {
    const Game& game = *in.game;
    // While a fast-forward still has seconds to run, both skip buttons are shown disabled and the
    // monthly result is held back.
    const bool skipping = in.pendingFastForwardSeconds > 0.0;

    setColor(r, 235, 225, 174);
    drawKeptLabel(r, "KONTO", bar.x + 8, bar.y + 5);
    // appendEuros only appends, so the buffer has to be emptied first; clear leaves its capacity
    // in place for the next frame.
    cashText.clear();
    appendEuros(game.cash, false, cashText);
    setColor(r, 255, 218, 72);
    drawLabel(r, cashText, bar.x + 8, bar.y + 21, 2);

    setColor(r, 78, 95, 103);
    for (const int x : {bar.x + 235, bar.x + 414}) SDL_RenderDrawLine(r, x, bar.y + 6, x, bar.y + bar.h - 6);

    const auto [date, time] = gameDateAndTime(game.gameClockSeconds);
    dateText.assign(date);
    dateText += ' ';
    dateText += time;
    setColor(r, CAPTION);
    drawKeptLabel(r, "DATUM / UHRZEIT", bar.x + 245, bar.y + 6);
    setColor(r, 230, 235, 237);
    drawLabel(r, dateText, bar.x + 245, bar.y + 25, 1);

    const MenuOptionState skipState = skipping ? MenuOptionState::Disabled : MenuOptionState::Normal;
    const SDL_Rect day = calendarAdvanceDayButtonRect(in.viewportW, in.viewportH);
    const SDL_Rect month = calendarAdvanceMonthButtonRect(in.viewportW, in.viewportH);
    drawMenuOption(r, day, skipState);
    drawMenuOption(r, month, skipState);
    setColor(r, BUTTON_LABEL);
    // The subtracted widths are counted by hand at 6 pixels a character: 18 for three characters,
    // 30 for the five of MONAT.
    drawKeptLabel(r, skipping ? "..." : "TAG", day.x + (day.w - 18) / 2, day.y + 11);
    drawKeptLabel(r, skipping ? "..." : "MONAT", month.x + (month.w - 30) / 2, month.y + 11);

    setColor(r, CAPTION);
    drawKeptLabel(r, "VORMONAT", bar.x + 421, bar.y + 6);
    const std::int64_t result = game.previousMonthResult;
    resultText.clear();
    // The order of the cases matters: a running skip hides even a known result, and the stored
    // number is formatted only once the flag says there is one.
    if (skipping) {
        resultText = "BILANZ...";
    } else if (!game.hasPreviousMonthResult) {
        resultText = "-- EUR";
    } else {
        appendEuros(result, true, resultText);
    }
    // The colour follows the stored result and not the text, so BILANZ... appears in the colour of
    // the last known result. Zero and a missing result share the grey.
    if (game.hasPreviousMonthResult && result > 0) {
        setColor(r, 112, 220, 145);
    } else if (game.hasPreviousMonthResult && result < 0) {
        setColor(r, 245, 116, 101);
    } else {
        setColor(r, 117, 128, 133);
    }
    drawLabel(r, resultText, bar.x + 421, bar.y + 25, 1);
}

void drawQuickSaveDisk(SDL_Renderer* r, SDL_Rect q) {
    // Each part is placed inside the one before it, and the max calls keep widths and heights at
    // one pixel or more when the button is very small.
    const SDL_Rect body{q.x + 4, q.y + 2, std::max(1, q.w - 8), std::max(1, q.h - 4)};
    fill(r, body, 20, 24, 28);
    outline(r, body, 205, 207, 197);
    const SDL_Rect shell{body.x + 1, body.y + 1, std::max(1, body.w - 2), std::max(1, body.h - 2)};
    fill(r, shell, 28, 72, 157);
    const SDL_Rect shutter{shell.x + 1, shell.y + 1, std::max(1, shell.w - 2), 4};
    fill(r, shutter, 14, 34, 76);
    fill(r, {shutter.x + 1, shutter.y + 1, std::max(1, shutter.w - 2), 2}, 154, 187, 233);
    const SDL_Rect label{shell.x + 2, shell.y + 7, std::max(1, shell.w - 4), 6};
    fill(r, label, 224, 222, 203);
    outline(r, label, 78, 81, 77);
    constexpr SDL_Color DOTS[4] = {{227, 63, 58, 255}, {239, 182, 52, 255}, {81, 178, 90, 255}, {72, 137, 207, 255}};
    for (int i = 0; i < 4; ++i) {
        setColor(r, DOTS[i]);
        // The label is 6 high, so the dots fall on its row 4, just above the bottom outline in row
        // 5, and start one pixel in from the left outline.
        SDL_RenderDrawPoint(r, label.x + 1 + i, label.y + label.h - 2);
    }
    outline(r, {body.x - 1, body.y + 8, 2, 4}, 222, 224, 216);
}

void drawButtons(SDL_Renderer* r, const BottomBarInputs& in) {
    const int W = in.viewportW;
    const int H = in.viewportH;

    const SDL_Rect settings = globalSettingsButtonRect(W, H);
    drawMenuOption(r, settings, in.globalSettingsOpen ? MenuOptionState::Selected : MenuOptionState::Normal);
    // The words are chosen by width: EINSTELLUNGEN needs 13 * 6 = 78 pixels and appears from 100
    // on, OPTIONEN needs 48 and appears from 48 on, and anything narrower gets OPT.
    drawCentredLabel(r, settings, settings.w > 99 ? "EINSTELLUNGEN" : settings.w < 48 ? "OPT" : "OPTIONEN");

    drawLanguageButton(r, languageButtonRect(W, H), in.languageMenuOpen, I18n::language());

    const SDL_Rect save = saveGameButtonRect(W, H);
    const SDL_Rect quick = quickSaveButtonRect(W, H);
    drawMenuOption(r, save, in.mapMenuOpen ? MenuOptionState::Selected : MenuOptionState::Normal);
    // Quick save feedback replaces the label at every width, and quickSaveSucceeded counts only
    // while that feedback is showing.
    const char* saveLabel = in.quickSaveFeedback ? (in.quickSaveSucceeded ? "OK" : "!")
                            : save.w > 99        ? "SPEICHERN"
                            : save.w < 54        ? "S"
                                                 : "SAVE";
    if (in.quickSaveFeedback && in.quickSaveSucceeded) {
        setColor(r, 126, 232, 151);
    } else {
        setColor(r, BUTTON_LABEL);
    }
    // Centred in the part left of the disk.
    const int labelWidth = save.w - quick.w - 6;
    // With a save button 110 wide and a disk button 24 wide, 80 pixels remain, so a label of 9
    // characters starts (80 - 54) / 2 = 13 pixels in. The disk is painted afterwards, on top of
    // the button drawn above.
    drawKeptLabel(r, saveLabel, save.x + (labelWidth - 6 * labelLength(saveLabel)) / 2, save.y + (save.h - 7) / 2);
    drawQuickSaveDisk(r, quick);

    const SDL_Rect statistics = statisticsButtonRect(W, H);
    drawMenuOption(r, statistics, in.statisticsOpen ? MenuOptionState::Selected : MenuOptionState::Normal);
    // The long word needs more than 3 pixels to spare: at 9 characters that is 54 + 3 = 57, so it
    // appears from a width of 58.
    drawCentredLabel(r, statistics, 6 * labelLength("STATISTIK") + 3 < statistics.w ? "STATISTIK" : "STAT");
}

// One pixel of the English flag: 0 navy, 1 white, 2 red.
int englishFlagColour(int px, int py, int w, int h) {
    // The last pixel indices, not the sizes, so that both diagonals run exactly through the corner
    // pixels.
    const int a = w - 1;
    const int b = h - 1;
    const double diagonal = std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b);
    // Band widths scale with the height in 22nds, with minimums for tiny flags: height 22 gives 8,
    // 3 and 4, height 16 gives 5, 2 and 2.
    const int whiteBand = std::max(3, h * 8 / 22);
    const int redBand = std::max(1, h * 3 / 22);
    const int centerRed = std::max(1, h * 4 / 22);
    // Distance of the pixel from the line through the top left and bottom right corners; d2 does
    // the same for the other diagonal by mirroring py. A flag of one pixel has a diagonal of
    // length 0, which the test keeps out of the division.
    const double d1 =
        diagonal > 0.0 ? std::abs(static_cast<double>(py) * a - static_cast<double>(px) * b) / diagonal : 0.0;
    const double d2 =
        diagonal > 0.0 ? std::abs(static_cast<double>(b - py) * a - static_cast<double>(px) * b) / diagonal : 0.0;
    const auto within = [](int v, int start, int length) { return v >= start && v < start + length; };
    int colour = 0;
    // Later assignments win, so these four lines are the paint order: white diagonals, red
    // diagonals, white cross, red cross. At height 22 the white bar covers rows 7 to 14 and the
    // red one rows 9 to 12.
    if (d1 <= 0.48 * whiteBand || d2 <= 0.48 * whiteBand) colour = 1;
    if (d1 <= 0.48 * redBand || d2 <= 0.48 * redBand) colour = 2;
    if (within(py, (h - whiteBand) / 2, whiteBand) || within(px, (w - whiteBand) / 2, whiteBand)) colour = 1;
    if (within(py, (h - centerRed) / 2, centerRed) || within(px, (w - centerRed) / 2, centerRed)) colour = 2;
    return colour;
}

// Confines drawing to the flag's area and afterwards puts back the clip state the caller had.
void drawEnglishFlag(SDL_Renderer* r, const SDL_Rect& area) {
    const SDL_bool clipped = SDL_RenderIsClipEnabled(r);
    SDL_Rect previousClip{0, 0, 0, 0};
    SDL_RenderGetClipRect(r, &previousClip);
    SDL_RenderSetClipRect(r, &area);
    // The points hold absolute positions, so a moved flag needs a rebuild just as a resized one
    // does. The starting width of -1 matches no real area, which forces the first build. Two
    // English flags in different places within one frame replace each other's points.
    if (!SDL_RectEquals(&area, &flagPointsArea)) {
        for (std::vector<SDL_Point>& points : flagPoints) points.clear();
        // Pixels grouped by colour, so that the flag takes three draw calls.
        for (int py = 0; py < area.h; ++py) {
            for (int px = 0; px < area.w; ++px) {
                flagPoints[static_cast<std::size_t>(englishFlagColour(px, py, area.w, area.h))].push_back(
                    {area.x + px, area.y + py});
            }
        }
        flagPointsArea = area;
    }
    constexpr SDL_Color COLOURS[3] = {{26, 45, 100, 255}, {246, 247, 249, 255}, {207, 37, 53, 255}};
    for (std::size_t i = 0; i < flagPoints.size(); ++i) {
        if (flagPoints[i].empty()) continue;
        setColor(r, COLOURS[i]);
        SDL_RenderDrawPoints(r, flagPoints[i].data(), static_cast<int>(flagPoints[i].size()));
    }
    // A disabled clip reads back as an empty rectangle; setting that would not mean the same as no
    // clip, hence the null.
    SDL_RenderSetClipRect(r, clipped ? &previousClip : nullptr);
}

} // namespace

// Appends whole euros with a space between groups of three digits: -1234567 becomes "-1 234 567
// EUR". Zero gets no sign even when plusSign is set.
void appendEuros(std::int64_t amount, bool plusSign, std::string& out) {
    // The magnitude as unsigned, so that the most negative amount has one too.
    const std::uint64_t magnitude =
        amount < 0 ? static_cast<std::uint64_t>(-(amount + 1)) + 1 : static_cast<std::uint64_t>(amount);
    // A 64-bit unsigned number has at most 20 digits, so the conversion always fits and its error
    // code can be ignored.
    std::array<char, 24> digits{};
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude);
    (void)ec;
    const auto length = static_cast<int>(end - digits.data());
    if (amount < 0) out += '-';
    if (amount > 0 && plusSign) out += '+';
    for (int i = 0; i < length; ++i) {
        // A space goes in wherever the digits still to come are a multiple of three: with 7
        // digits, before index 1 (6 left) and index 4 (3 left). The test on i keeps it from
        // leading a number of 3 or 6 digits.
        if (i > 0 && (length - i) % 3 == 0) out += ' ';
        out += digits[static_cast<std::size_t>(i)];
    }
    out += " EUR";
}

void drawBottomBar(SDL_Renderer* renderer, const BottomBarInputs& in) {
    if (renderer == nullptr || in.game == nullptr) return;
    const SDL_Rect bar = accountStatusRect(in.viewportW, in.viewportH);
    setColor(renderer, BAR_FILL);
    SDL_RenderFillRect(renderer, &bar);
    setColor(renderer, BAR_OUTLINE);
    SDL_RenderDrawRect(renderer, &bar);
    drawAccount(renderer, in, bar);
    drawButtons(renderer, in);
}

void drawGlobalSettingsPanel(SDL_Renderer* renderer, const BottomBarInputs& in) {
    // Over an open map menu the panel would hide the menu's buttons while the menu takes the presses there; it
    // shows again when the menu closes.
    if (renderer == nullptr || in.game == nullptr || !in.globalSettingsOpen || in.mapMenuOpen) return;
    const SDL_Rect panel = globalSettingsPanelRect(in.viewportH);
    SDL_SetRenderDrawColor(renderer, 19, 25, 30, 245);
    SDL_RenderFillRect(renderer, &panel);
    setColor(renderer, BAR_OUTLINE);
    SDL_RenderDrawRect(renderer, &panel);
    setColor(renderer, 221, 234, 239);
    drawLabel(renderer, "GLOBALE EINSTELLUNGEN", panel.x + 10, panel.y + 12, 1);

    // Each label takes the border colour its option leaves: green while on, red while off.
    const SDL_Rect sources = globalSourcesToggleRect(in.viewportH);
    const bool sourcesOn = in.game->sourcesEnabled;
    // No colour may be set between this call and the label below it, or the label loses its on or
    // off colour.
    drawMenuOption(renderer, sources, sourcesOn ? MenuOptionState::Selected : MenuOptionState::Disabled);
    drawLabel(renderer, sourcesOn ? "ALLE QUELLEN AKTIV" : "ALLE QUELLEN AUS", sources.x + 8, sources.y + 11, 1);

    const SDL_Rect sound = globalSoundToggleRect(in.viewportH);
    drawMenuOption(renderer, sound, in.soundEnabled ? MenuOptionState::Selected : MenuOptionState::Disabled);
    drawLabel(renderer, in.soundEnabled ? "TON AN" : "TON AUS", sound.x + 8, sound.y + 11, 1);
}

// Unlike the bar and the settings panel, this one reads nothing from the game and so draws without
// one.
void drawLanguagePanel(SDL_Renderer* renderer, const BottomBarInputs& in) {
    if (renderer == nullptr || !in.languageMenuOpen) return;
    const SDL_Rect panel = languagePanelRect(in.viewportW, in.viewportH);
    drawMenuFrame(renderer, panel, "SPRACHE");
    for (std::size_t i = 0; i < I18n::languages.size(); ++i) {
        const I18n::LanguageInfo& info = I18n::languages[i];
        // The same index picks the language and its rectangle, so the order of I18n::languages is
        // the order on screen.
        const SDL_Rect option = languageOptionRect(in.viewportW, in.viewportH, static_cast<int>(i));
        const bool selected = info.language == I18n::language();
        drawMenuOption(renderer, option, selected ? MenuOptionState::Selected : MenuOptionState::Normal);
        drawLanguageFlag(renderer, info.language, {option.x + 10, option.y + 5, 36, 22});
        // The languages' own names, never translated.
        setColor(renderer, 235, 243, 241);
        drawRawLabel(renderer, info.nativeName, option.x + 58, option.y + 12, 1);
        if (selected) drawRawLabel(renderer, "*", option.x + option.w - 18, option.y + 12, 1);
    }
    // Drawn after the options, near the panel's lower edge, with a margin of 10 pixels on both
    // sides.
    if (in.languageSaveFailed) {
        setColor(renderer, 245, 130, 110);
        drawPanelText(renderer, "SPRACHE KONNTE NICHT GESPEICHERT WERDEN", panel.x + 10, panel.y + panel.h - 25,
                      panel.w - 20, true);
    }
}

void drawBottomBarLayer(SDL_Renderer* renderer, const BottomBarInputs& in) {
    if (renderer == nullptr) return;
    // Drops whatever clip earlier drawing left, which could otherwise cut off the bar; the clip
    // stays off afterwards.
    SDL_RenderSetClipRect(renderer, nullptr);
    drawBottomBar(renderer, in);
    drawGlobalSettingsPanel(renderer, in);
    drawLanguagePanel(renderer, in);
}

void drawLanguageButton(SDL_Renderer* renderer, SDL_Rect rect, bool open, I18n::Language language) {
    drawMenuOption(renderer, rect, open ? MenuOptionState::Selected : MenuOptionState::Normal);
    // Two pixels in from the left, because the flag's frame reaches two pixels beyond the area it
    // is given.
    drawLanguageFlag(renderer, language, {rect.x + 2, rect.y + (rect.h - 16) / 2, 26, 16});
}

// Builds the picture from the outside in, each fill covering the middle of the one before. The
// frame extends two pixels past area on every side, so callers must leave that room.
void drawLanguageFlag(SDL_Renderer* renderer, I18n::Language language, const SDL_Rect& area) {
    if (renderer == nullptr) return;
    const int x = area.x;
    const int y = area.y;
    const int w = area.w;
    const int h = area.h;
    fill(renderer, {x + 2, y + 2, w, h}, 5, 10, 17); // drop shadow
    fill(renderer, {x - 2, y - 2, w + 4, h + 4}, 31, 42, 52);
    fill(renderer, {x - 1, y - 1, w + 2, h + 2}, 151, 171, 181);
    fill(renderer, area, 12, 19, 27);
    // Every language other than German gets the English flag.
    if (language == I18n::German) {
        const int stripe = h / 3;
        // The white stripe takes the rounding remainder so that the three fill the height: 16
        // splits into 5, 6 and 5.
        const int white = h - 2 * stripe;
        fill(renderer, {x, y, w, stripe}, 222, 35, 55);
        fill(renderer, {x, y + stripe, w, white}, 247, 247, 242);
        fill(renderer, {x, y + stripe + white, w, stripe}, 222, 35, 55);
        fill(renderer, {x, y, w, 1}, 255, 105, 117);
        fill(renderer, {x, y + h - 1, w, 1}, 168, 29, 47);
    } else {
        fill(renderer, area, 26, 45, 100);
        drawEnglishFlag(renderer, area);
    }
    // Bevel.
    fill(renderer, {x - 1, y - 1, w + 2, 1}, 232, 239, 239);
    // The bevel lies on the one-pixel ring around area, light at the top and left, dark at the
    // right and bottom, and must follow the frame fills that would cover it.
    fill(renderer, {x - 1, y - 1, 1, h + 2}, 193, 211, 216);
    fill(renderer, {x + w, y, 1, h + 1}, 45, 56, 66);
    fill(renderer, {x, y + h, w + 1, 1}, 36, 45, 54);
}
