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
// The same for a text that stays the same from frame to frame: each line kept whole (drawKeptRawLabel).
void drawFixedPanelText(SDL_Renderer* renderer, std::string_view text, int x, int y, int width, bool translate);
// The same as drawPanelText, drawing only the lines that end above row `bottom` (the lines below would be cut off by
// the panel's edge); returns the row below the last line drawn.
int drawPanelText(SDL_Renderer* renderer, std::string_view text, int x, int y, int width, bool translate, int bottom);
// The number of lines drawPanelText draws of `text` (0 for an empty text).
int panelTextLines(std::string_view text, int width, bool translate);

// Draws the decimal `count` in (243, 245, 246) at row y, centred in `option` by its digit count.
void drawMenuCount(SDL_Renderer* renderer, SDL_Rect option, long long count, int y);

// The strip at the window's foot that the bottom bar takes (its 44-pixel bar and the 10 pixels below it). The bar is
// drawn over the map menu, so the menu keeps clear of it.
inline constexpr int BOTTOM_BAR_STRIP_H = 54;
// Gap between the map menu and the bottom bar where the menu has to make room for the bar.
inline constexpr int MENU_BAR_GAP = 4;

// The map menu, centred in a window of the given size. A menu that would reach into the bottom bar moves up (no
// higher than 10 pixels from the top) and, where that is not enough, ends above the bar, though never shorter than
// 360 pixels; its buttons then stay visible and clickable.
inline SDL_Rect mainMenuRect(int width, int height) {
    const int w = std::min(680, std::max(320, width - 40));
    int h = std::min(600, std::max(360, height - 40));
    int y = (height - h) / 2;
    const int limit = height - BOTTOM_BAR_STRIP_H - MENU_BAR_GAP;
    if (y + h > limit) {
        y = std::max(limit - h, std::min(y, 10));
        h = std::max(360, limit - y);
    }
    return {(width - w) / 2, y, w, h};
}

// Main-menu option `index` (0 to 4).
inline SDL_Rect mainMenuOptionRect(SDL_Rect menu, int index) {
    return {menu.x + 30, menu.y + 55 + 55 * index, menu.w - 60, 40};
}

// Where the slot list's rows and autosave buttons go in a menu of content.h pixels. A full menu (600 high) has rows
// of 34 pixels every 42 and the autosave buttons 485 below its top. A shorter menu lifts the autosave buttons to
// stay clear of the pause line and the bottom buttons, and packs the rows tighter so that slot 10 still ends at
// least 8 pixels above them; nothing clickable overlaps at any height the window allows.
struct MapSlotListLayout {
    int pitch;     // from one row's top to the next
    int rowH;      // height of a row and of its buttons
    int autosaveY; // top of the autosave buttons, from the content's top
};

inline MapSlotListLayout mapSlotListLayout(SDL_Rect content) {
    constexpr int FIRST_ROW = 48;
    const int autosaveY = std::min(485, content.h - 115);
    int pitch = 42;
    while (pitch > 12 && FIRST_ROW + 9 * pitch + std::min(34, pitch - 4) > autosaveY - 8) --pitch;
    return {pitch, std::min(34, pitch - 4), autosaveY};
}

// The row of save slot `slot` (1 to 10).
inline SDL_Rect mapSlotRect(SDL_Rect content, int slot) {
    const MapSlotListLayout layout = mapSlotListLayout(content);
    return {content.x + 10, content.y + 48 + layout.pitch * (slot - 1), content.w - 20, layout.rowH};
}

// Button `action` (0 save, 1 load, 2 rename, 3 delete) at the right end of a slot row.
inline SDL_Rect mapSlotActionRect(SDL_Rect content, int slot, int action) {
    const SDL_Rect row = mapSlotRect(content, slot);
    return {row.x + row.w + 82 * action - 328, row.y, 78, row.h};
}

// Autosave button `option`: 0 off, 1, 5 and 10 minutes, 4 load the autosave.
inline SDL_Rect mapAutosaveOptionRect(SDL_Rect content, int option) {
    return {content.x + 90 + 92 * option, content.y + mapSlotListLayout(content).autosaveY, 86, 32};
}

// The confirm button (right) or the back button (left) at the bottom of the menu.
inline SDL_Rect mapActionRect(SDL_Rect content, bool confirm) {
    return {confirm ? content.x + 160 : content.x + 10, content.y + content.h - 50, 140, 32};
}
