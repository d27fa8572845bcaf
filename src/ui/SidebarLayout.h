#pragma once
// The side panel's frame: its rectangle at the right edge of the window and which tiles it can
// inspect. Every panel, click test and the demo runner compute their rectangles from these.

#include "Control.h"

#include <SDL_rect.h>

#include <algorithm>

inline constexpr int SIDEBAR_W = 320;
// Height of the panel head above the content rectangle.
inline constexpr int SIDEBAR_HEAD_H = 48;

inline SDL_Rect sidebarRect(int windowWidth, int windowHeight) {
    return {std::max(0, windowWidth - SIDEBAR_W), 0, SIDEBAR_W, windowHeight};
}

// A bridge part or any tile other than EMPTY and WALL.
inline bool inspectableControl(const Tile& tile) {
    return tile.bridgePart >= 0 || (tile.type != EMPTY && tile.type != WALL);
}
