#pragma once
// Three small overlays of the map view: the minimap in the view's bottom-right corner, the lettered
// warning badge of a machine tile, and the rising income labels over shops.

#include "Control.h"

#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_render.h>

#include <cstdint>
#include <utility>
#include <vector>

class Game;

// The whole map at 2 pixels per tile inside a 4-pixel border.
inline constexpr int MINIMAP_W = 168;
inline constexpr int MINIMAP_H = 128;
inline constexpr int MINIMAP_MARGIN = 10; // from the map view's right and bottom edges

// One floating income label: the shop's tile, the euros the sale credited and the seconds since it.
struct ShopIncomePopup {
    int x = 0;
    int y = 0;
    int64_t amount = 0;
    float age = 0.0f;
};

// The minimap's rectangle in a map view of the given size.
SDL_Rect minimapRect(int viewportW, int viewportH);
// The map tile under a screen point; points on the border or outside count as the nearest edge tile.
std::pair<int, int> minimapTileAt(SDL_Rect minimap, int x, int y);
// A machine's colour on the minimap.
SDL_Color minimapColor(TileType type);

// Draws the minimap with the visible part of the map framed; blending on while it draws, off afterwards.
// `warnings`: every cell's warning bits as Game::controlWarningTable made them for this moment, or null to ask each
// cell's.
void drawMinimap(SDL_Renderer* renderer, const Game& game, SDL_Rect minimap, int cameraX, int cameraY, int tileSize,
                 int viewportW, int viewportH, const std::vector<unsigned>* warnings = nullptr);

// The badge naming the most pressing of the warning bits, in the cell's top-right corner; nothing for 0.
// Draws with whatever blend mode is set.
void drawControlWarning(SDL_Renderer* renderer, unsigned warnings, SDL_Rect cell);

// Every income label, older ones above newer ones of the same shop, kept inside the view; blending on
// while they draw, off afterwards.
void drawShopIncomePopups(SDL_Renderer* renderer, const std::vector<ShopIncomePopup>& popups, int cameraX, int cameraY,
                          int tileSize, int viewportW, int viewportH);

// The label's text, "+" amount " EUR", into buf (NUL-terminated); returns its length.
int incomePopupText(int64_t amount, char* buf, int size);
// Where a popup's label goes and how opaque it is (0 to 255), as the drawing places it.
struct IncomePopupPlacement {
    SDL_Rect box{0, 0, 0, 0};
    int scale = 1;
    int alpha = 255;
};
IncomePopupPlacement incomePopupPlacement(const std::vector<ShopIncomePopup>& popups, std::size_t index, int cameraX,
                                          int cameraY, int tileSize, int viewportW, int viewportH);
