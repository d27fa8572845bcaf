#pragma once
// The floating toolbar over the map view: a header that drags it, the build buttons (seventeen tools and four
// group buttons in three columns), the edit row and the simulation row, and the popup a group button opens
// beside it. One rectangle function per clickable element; drawing, hit-testing and the demo runner all use
// them, and every rectangle is computed from the toolbar corner (tx, ty) and the map view size (vw, vh) on each
// use.

#include "ui/Tool.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <array>

inline constexpr int TOOLBAR_W = 224;
inline constexpr int TOOLBAR_H = 423;
inline constexpr int TOOLBAR_COLUMNS = 3;
inline constexpr int TOOL_BUTTON_W = 64;
inline constexpr int TOOL_BUTTON_H = 40;
inline constexpr int TOOLBAR_GAP = 8;
inline constexpr int TOOLBAR_HEADER_H = 20;
inline constexpr int TOOLBAR_ROW_GAP = 1;
inline constexpr int TIME_CONTROL_H = 32;
inline constexpr int TOOLBAR_BUILD_H = 315;
inline constexpr int TOOLBAR_EDIT_H = 58;
// The bottom bar's height, which the toolbar and the popups stay above.
inline constexpr int BOTTOM_BAR_SPACE = 54;
inline constexpr int TIME_CONTROL_COUNT = 5;

// The build buttons in slot order: seventeen tools, then the four group buttons.
inline constexpr int BUILD_TOOL_COUNT = 21;
inline constexpr std::array<int, BUILD_TOOL_COUNT> BUILD_TOOLS{
    static_cast<int>(Tool::SELECT),
    static_cast<int>(Tool::SOURCE),
    static_cast<int>(Tool::SINK),
    static_cast<int>(Tool::BELT),
    static_cast<int>(Tool::ARM),
    static_cast<int>(Tool::LONG_ARM),
    static_cast<int>(Tool::DISTRIBUTOR),
    static_cast<int>(Tool::MIXER),
    static_cast<int>(Tool::OVEN),
    static_cast<int>(Tool::SMELTER),
    static_cast<int>(Tool::FILLER),
    static_cast<int>(Tool::BRIDGE),
    static_cast<int>(Tool::STORAGE),
    static_cast<int>(Tool::TUNNEL),
    static_cast<int>(Tool::SHOP),
    static_cast<int>(Tool::INJECTION_MOLDER),
    static_cast<int>(Tool::EJECTOR),
    WATER_TOOL_GROUP,
    POWER_TOOL_GROUP,
    SIGNAL_TOOL_GROUP,
    LOGIC_TOOL_GROUP,
};

// The popup title of a group (43 to 46); "" for any other value.
const char* toolGroupTitle(int group);
// The tools of a group in slot order (empty for any other value), and the tool whose icon stands for the group.
int toolGroupToolCount(int group);
Tool toolGroupTool(int group, int slot);
// A group's slot of a grouped tool, or -1.
int toolGroupSlot(int tool);

// The whole toolbar, and its header.
SDL_Rect toolbarRect(int tx, int ty);
SDL_Rect toolbarDragRect(int tx, int ty);
// 1 for every group but logic; logic takes the fewest columns that fit its twelve buttons into the rows the view
// has room for.
int toolGroupColumns(int group, int vh);
// The popup of a group (43 to 46), beside the toolbar and inside the view above the bottom bar; else empty.
SDL_Rect toolGroupRect(int group, int tx, int ty, int vw, int vh);
// The button of a tool (0 to 42) or of a group (43 to 46); empty for a value without a button.
SDL_Rect toolRect(int tool, int tx, int ty, int vw, int vh);
inline SDL_Rect toolRect(Tool tool, int tx, int ty, int vw, int vh) {
    return toolRect(static_cast<int>(tool), tx, ty, vw, vh);
}
// The tool or group value under the point, or -1. Inside the open popup only that group's tools count.
int toolAt(int px, int py, int tx, int ty, int openGroup, int vw, int vh);
// The point lies on the toolbar or the open popup.
bool inToolbar(int px, int py, int tx, int ty, int openGroup, int vw, int vh);
// The time buttons 0 to 4: pause, x1, x2, x4, single step.
SDL_Rect timeControlRect(int index, int tx, int ty);
int timeControlAt(int px, int py, int tx, int ty);

// Keeps the toolbar inside the map view and above the bottom bar.
void clampToolbarPosition(int& tx, int& ty, int vw, int vh);

// Draws the toolbar and the open popup with blending on; leaves blending off.
void drawToolbar(SDL_Renderer* renderer, Tool activeTool, int tx, int ty, bool paused, int timeScale, int openGroup,
                 int vw, int vh);
