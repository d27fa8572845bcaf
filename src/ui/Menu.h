#pragma once
// Menu boxes shared by the side panels and the map menu: the frame with its title rule, option
// boxes in three looks, the wrapped panel text, and the rectangles of the main menu and the map
// menu. The rectangle functions are pure, so drawing and click tests use the same geometry.

#include <SDL_rect.h>
#include <SDL_render.h>

#include <algorithm>
#include <string>
#include <string_view>

enum class MenuOptionState : int { Normal = 0, Selected = 1, Disabled = 2 };

// Fills `menu` with (21, 25, 29), draws the title rule and the translated title; the title colour
// (235, 239, 241) is the draw colour afterwards.
void drawMenuFrame(SDL_Renderer* renderer, SDL_Rect menu, const char* title);
// Fills the box with the state's fill and outlines it; the outline colour stays the draw colour.
void drawMenuOption(SDL_Renderer* renderer, SDL_Rect option, MenuOptionState state);

// Draws `text` (translated when `translate`) in lines of at most max(1, width / 6) characters,
// breaking before the last blank that fits, 14 pixels apart, letters a to z drawn upper-case.
void drawPanelText(SDL_Renderer* renderer, std::string_view text, int x, int y, int width, bool translate);
// The same, drawing only the lines that end above row `bottom` (the lines below would be cut off by the panel's
// edge); returns the row below the last line drawn.
int drawPanelText(SDL_Renderer* renderer, std::string_view text, int x, int y, int width, bool translate, int bottom);

// Draws the decimal `count` in (243, 245, 246) at row y, centred in `option` by its digit count.
void drawMenuCount(SDL_Renderer* renderer, SDL_Rect option, long long count, int y);

// The map menu, centred in a window of the given size.
inline SDL_Rect mainMenuRect(int width, int height) {
    const int w = std::min(680, std::max(320, width - 40));
    const int h = std::min(600, std::max(360, height - 40));
    return {(width - w) / 2, (height - h) / 2, w, h};
}

// Main-menu option `index` (0 to 4).
inline SDL_Rect mainMenuOptionRect(SDL_Rect menu, int index) {
    return {menu.x + 30, menu.y + 55 + 55 * index, menu.w - 60, 40};
}

// The row of save slot `slot` (1 to 10).
inline SDL_Rect mapSlotRect(SDL_Rect content, int slot) {
    return {content.x + 10, content.y + 6 + 42 * slot, content.w - 20, 34};
}

// Button `action` (0 save, 1 load, 2 rename, 3 delete) at the right end of a slot row.
inline SDL_Rect mapSlotActionRect(SDL_Rect content, int slot, int action) {
    const SDL_Rect row = mapSlotRect(content, slot);
    return {row.x + row.w + 82 * action - 328, row.y, 78, row.h};
}

// Autosave button `option`: 0 off, 1, 5 and 10 minutes, 4 load the autosave.
inline SDL_Rect mapAutosaveOptionRect(SDL_Rect content, int option) {
    return {content.x + 90 + 92 * option, content.y + 485, 86, 32};
}

// The confirm button (right) or the back button (left) at the bottom of the menu.
inline SDL_Rect mapActionRect(SDL_Rect content, bool confirm) {
    return {confirm ? content.x + 160 : content.x + 10, content.y + content.h - 50, 140, 32};
}
