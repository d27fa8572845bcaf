#include "render/CableDrawing.h"

#include <cstdlib>

namespace {

void setColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue) {
    SDL_SetRenderDrawColor(r, red, green, blue, 255);
}

void fillSquare(SDL_Renderer* r, int x, int y, int side, Uint8 red, Uint8 green, Uint8 blue) {
    const SDL_Rect square{x, y, side, side};
    setColor(r, red, green, blue);
    SDL_RenderFillRect(r, &square);
}

void powerPad(SDL_Renderer* r, int x, int y) {
    fillSquare(r, x - 3, y - 3, 7, 17, 22, 24);
    fillSquare(r, x - 2, y - 2, 5, 202, 213, 203);
    fillSquare(r, x - 1, y - 1, 2, 238, 178, 68);
}

// One segment of a routed wire, (2 * radius + 2) pixels wide across its main direction.
void thickSegment(SDL_Renderer* r, SDL_Point p, SDL_Point q, int radius) {
    const bool steep = std::abs(q.x - p.x) < std::abs(q.y - p.y);
    const int sx = steep ? 1 : 0;
    const int sy = steep ? 0 : 1;
    for (int ox = -radius; ox <= radius; ++ox) {
        for (int oy = -radius; oy <= radius; ++oy) {
            SDL_RenderDrawLine(r, p.x + ox, p.y + oy, q.x + ox, q.y + oy);
            SDL_RenderDrawLine(r, p.x + ox + sx, p.y + oy + sy, q.x + ox + sx, q.y + oy + sy);
        }
    }
}

void signalPad(SDL_Renderer* r, int x, int y, SDL_Color color) {
    fillSquare(r, x - 2, y - 2, 5, 17, 22, 27);
    const SDL_Rect ring{x - 1, y - 1, 3, 3};
    setColor(r, color.r, color.g, color.b);
    SDL_RenderDrawRect(r, &ring);
}

} // namespace

void drawPowerCable(SDL_Renderer* r, int ax, int ay, int bx, int by) {
    if (r == nullptr) return;
    const PowerCableGeometry cable(ax, ay, bx, by);
    for (int w = -1; w <= 1; w += 2) {
        SDL_Point previous = cable.start(ax, ay, w);
        for (int k = 1; k <= cable.segments; ++k) {
            const SDL_Point p = cable.point(w, k);
            setColor(r, 12, 16, 18);
            for (int ox = -1; ox <= 1; ++ox) {
                for (int oy = -1; oy <= 1; ++oy) {
                    SDL_RenderDrawLine(r, previous.x + ox, previous.y + oy, p.x + ox, p.y + oy);
                }
            }
            setColor(r, 165, 112, 48);
            SDL_RenderDrawLine(r, previous.x, previous.y, p.x, p.y);
            setColor(r, 226, 169, 76);
            SDL_RenderDrawPoint(r, p.x, p.y - 1);
            previous = p;
        }
    }
    powerPad(r, ax, ay);
    powerPad(r, bx, by);
}

void drawSignalCable(SDL_Renderer* r, int ax, int ay, int bx, int by, SDL_Color color, int size,
                     const CableRoute* routed, bool padsOnly) {
    if (r == nullptr) return;
    if (!padsOnly) {
        const CableRoute route = routed != nullptr ? *routed : signalTracePath(ax, ay, bx, by, size);
        setColor(r, 17, 22, 27);
        for (std::size_t i = 1; i < route.size(); ++i) thickSegment(r, route[i - 1], route[i], 1);
        setColor(r, color.r, color.g, color.b);
        for (std::size_t i = 1; i < route.size(); ++i) thickSegment(r, route[i - 1], route[i], 0);
    }
    signalPad(r, ax, ay, color);
    signalPad(r, bx, by, color);
}

SDL_Color dcCableColor(bool powered, bool emphasized) {
    if (emphasized) return powered ? SDL_Color{242, 66, 66, 255} : SDL_Color{151, 48, 48, 255};
    return powered ? SDL_Color{112, 45, 45, 255} : SDL_Color{77, 39, 39, 255};
}
