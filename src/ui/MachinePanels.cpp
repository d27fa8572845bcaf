#include "ui/MachinePanels.h"

#include "render/Font.h"

#include <cstdio>
#include <string_view>

namespace {

// x of a translated text centred in a box.
int centredX(SDL_Rect box, std::string_view text) {
    return box.x + (box.w - 6 * labelLength(text)) / 2;
}

} // namespace

void drawOpenOrders(SDL_Renderer* r, SDL_Rect box, int count) {
    SDL_SetRenderDrawColor(r, 25, 34, 41, 255);
    SDL_RenderFillRect(r, &box);
    SDL_SetRenderDrawColor(r, 177, 194, 203, 255);
    drawLabel(r, "OFFENE", centredX(box, "OFFENE"), box.y + 5, 1);
    drawLabel(r, "AUFTRAEGE", centredX(box, "AUFTRAEGE"), box.y + 16, 1);
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", count);
    if (count > 0) SDL_SetRenderDrawColor(r, 111, 235, 158, 255);
    drawRawLabel(r, std::string_view(digits, static_cast<std::size_t>(n)), box.x + (box.w - 12 * n) / 2, box.y + 30,
                 2);
}
