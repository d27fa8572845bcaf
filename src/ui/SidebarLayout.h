#pragma once
// The side panel's frame: its rectangle at the right edge of the window and which tiles it can
// inspect. Every panel, click test and the demo runner compute their rectangles from these.

#include "Control.h"

#include <SDL_pixels.h>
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

// The colour of a power network in the power overview and on its map tags: six colours in turn by network index,
// grey for no network.
inline SDL_Color powerNetworkColor(int network) {
    static constexpr SDL_Color PALETTE[6] = {{87, 192, 244, 255}, {236, 177, 78, 255},  {175, 130, 238, 255},
                                             {89, 214, 157, 255}, {239, 124, 157, 255}, {153, 198, 90, 255}};
    if (network < 0) return {135, 140, 145, 255};
    return PALETTE[network % 6];
}
