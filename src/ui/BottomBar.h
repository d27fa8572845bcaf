#pragma once
// The bottom bar along the foot of the map view: the account panel (cash, game date and time, the day and month
// skips, last month's result) and the settings, language, save (with its quick-save disk) and statistics buttons;
// above it the global settings panel and the language chooser. W and H are the map view's width and height
// (viewportW, viewportH). Drawing, the press steps and the demo runner all take their rectangles from here.

#include "Localization.h"
#include "ui/Menu.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <algorithm>
#include <cstdint>
#include <string>

class Game;

// ---- Rectangles --------------------------------------------------------------------------------------------------

inline SDL_Rect accountStatusRect(int W, int H) {
    return {10, std::max(0, H - BOTTOM_BAR_STRIP_H), std::min(500, W - 20), 44};
}

inline SDL_Rect calendarAdvanceDayButtonRect(int W, int H) {
    const SDL_Rect bar = accountStatusRect(W, H);
    return {bar.x + 345, bar.y + 7, 30, 30};
}

inline SDL_Rect calendarAdvanceMonthButtonRect(int W, int H) {
    const SDL_Rect bar = accountStatusRect(W, H);
    return {bar.x + 378, bar.y + 7, 32, 30};
}

// Bottom button `index`: 0 settings, 1 save, 2 statistics; the 30-pixel language button sits between settings and
// save.
inline SDL_Rect bottomMenuButtonRect(int W, int H, int index) {
    const int width = std::min(112, std::max(0, W - 554) / 3);
    return {518 + index * (width + 2) + (index > 0 ? 32 : 0), std::max(0, H - BOTTOM_BAR_STRIP_H), width, 44};
}

inline SDL_Rect globalSettingsButtonRect(int W, int H) {
    return bottomMenuButtonRect(W, H, 0);
}

inline SDL_Rect languageButtonRect(int W, int H) {
    const SDL_Rect settings = globalSettingsButtonRect(W, H);
    return {settings.x + settings.w + 2, settings.y, 30, settings.h};
}

inline SDL_Rect saveGameButtonRect(int W, int H) {
    return bottomMenuButtonRect(W, H, 1);
}

// The quick-save disk: a square at the right end inside the save button.
inline SDL_Rect quickSaveButtonRect(int W, int H) {
    const SDL_Rect save = saveGameButtonRect(W, H);
    const int size = std::min(22, std::max(0, save.w - 3));
    return {save.x + save.w - size - 3, save.y + (save.h - size) / 2, size, size};
}

inline SDL_Rect statisticsButtonRect(int W, int H) {
    return bottomMenuButtonRect(W, H, 2);
}

inline SDL_Rect languagePanelRect(int W, int H) {
    const SDL_Rect button = languageButtonRect(W, H);
    return {std::clamp(button.x, 0, std::max(0, W - 270)), std::max(0, button.y - 138), 270, 134};
}

// Option `i` of the language chooser, in the order of I18n::languages.
inline SDL_Rect languageOptionRect(int W, int H, int i) {
    const SDL_Rect panel = languagePanelRect(W, H);
    return {panel.x + 10, panel.y + 30 + 36 * i, panel.w - 20, 32};
}

inline SDL_Rect globalSettingsPanelRect(int H) {
    return {10, std::max(0, H - 200), 280, 140};
}

inline SDL_Rect globalSourcesToggleRect(int H) {
    const SDL_Rect panel = globalSettingsPanelRect(H);
    return {panel.x + 10, panel.y + 42, panel.w - 20, 34};
}

inline SDL_Rect globalSoundToggleRect(int H) {
    const SDL_Rect panel = globalSettingsPanelRect(H);
    return {panel.x + 10, panel.y + 84, panel.w - 20, 34};
}

// ---- Texts -------------------------------------------------------------------------------------------------------

// Appends the amount in decimal with a blank before every group of three digits counted from the right (never
// straight after the sign), "+" in front of a positive amount when `plusSign`, and " EUR": 1 000 000 EUR,
// -123 456 EUR, +2 500 EUR.
void appendEuros(std::int64_t amount, bool plusSign, std::string& out);

// ---- Drawing -----------------------------------------------------------------------------------------------------

// What the bar and its panels show of the world and of the interface state.
struct BottomBarInputs {
    const Game* game = nullptr;
    int viewportW = 0;
    int viewportH = 0;
    double pendingFastForwardSeconds = 0.0; // a day or month skip is running while above 0
    bool mapMenuOpen = false;
    bool globalSettingsOpen = false;
    bool languageMenuOpen = false;
    bool languageSaveFailed = false;
    bool statisticsOpen = false;
    bool soundEnabled = true;
    bool quickSaveFeedback = false; // the last quick save's result is still shown
    bool quickSaveSucceeded = false;
};

// The account panel and the four buttons.
void drawBottomBar(SDL_Renderer* renderer, const BottomBarInputs& in);
// The global settings panel, when open and the map menu is closed.
void drawGlobalSettingsPanel(SDL_Renderer* renderer, const BottomBarInputs& in);
// The language chooser, when open.
void drawLanguagePanel(SDL_Renderer* renderer, const BottomBarInputs& in);
// All three in their order: bar, settings panel, language panel. Unclipped; leaves the clip off.
void drawBottomBarLayer(SDL_Renderer* renderer, const BottomBarInputs& in);

// The language button: a Selected box while the chooser is open, with the current language's flag.
void drawLanguageButton(SDL_Renderer* renderer, SDL_Rect rect, bool open, I18n::Language language);
// A framed flag of the language in `area`, drawn from rectangles and, for English, pixel by pixel.
void drawLanguageFlag(SDL_Renderer* renderer, I18n::Language language, const SDL_Rect& area);
