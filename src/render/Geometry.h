#pragma once

#include <SDL_rect.h>

// Half-open point-in-rectangle test of every hit test: false on the right and bottom edges and
// for an empty rectangle.
inline bool containsPoint(SDL_Rect rect, int x, int y) {
    return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}
