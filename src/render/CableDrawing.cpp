#include "render/CableDrawing.h"

#include "render/DrawnArea.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

namespace {

// Draws straight to the renderer.
struct RendererPen {
    SDL_Renderer* r;
    void setColor(Uint8 red, Uint8 green, Uint8 blue) { SDL_SetRenderDrawColor(r, red, green, blue, 255); }
    void line(int x1, int y1, int x2, int y2) { SDL_RenderDrawLine(r, x1, y1, x2, y2); }
    void point(int x, int y) { SDL_RenderDrawPoint(r, x, y); }
    void fillRect(const SDL_Rect& rect) { SDL_RenderFillRect(r, &rect); }
    void drawRect(const SDL_Rect& rect) { SDL_RenderDrawRect(r, &rect); }
};

// Gathers into a canvas, drawn when the canvas is flushed.
struct CanvasPen {
    PixelCanvas& c;
    void setColor(Uint8 red, Uint8 green, Uint8 blue) { c.setColor(red, green, blue); }
    void line(int x1, int y1, int x2, int y2) { c.line(x1, y1, x2, y2); }
    void point(int x, int y) { c.point(x, y); }
    void fillRect(const SDL_Rect& rect) { c.fillRect(rect); }
    void drawRect(const SDL_Rect& rect) { c.drawRect(rect); }
    void boxLine(int x1, int y1, int x2, int y2, int left, int top, int right, int bottom) {
        c.boxLine(x1, y1, x2, y2, left, top, right, bottom);
    }
};

template <class Pen> void fillSquare(Pen& pen, int x, int y, int side, Uint8 red, Uint8 green, Uint8 blue) {
    pen.setColor(red, green, blue);
    pen.fillRect({x, y, side, side});
}

template <class Pen> void powerPad(Pen& pen, int x, int y) {
    fillSquare(pen, x - 3, y - 3, 7, 17, 22, 24);
    fillSquare(pen, x - 2, y - 2, 5, 202, 213, 203);
    fillSquare(pen, x - 1, y - 1, 2, 238, 178, 68);
}

// One segment of a routed wire, (2 * radius + 2) pixels wide across its main direction.
template <class Pen> void thickSegment(Pen& pen, SDL_Point p, SDL_Point q, int radius) {
    const bool steep = std::abs(q.x - p.x) < std::abs(q.y - p.y);
    const int sx = steep ? 1 : 0;
    const int sy = steep ? 0 : 1;
    if constexpr (std::is_same_v<Pen, CanvasPen>) {
        // The same lines: the offsets -radius..radius each way and those moved by one across.
        pen.boxLine(p.x, p.y, q.x, q.y, -radius, -radius, radius + sx, radius + sy);
        return;
    }
    for (int ox = -radius; ox <= radius; ++ox) {
        for (int oy = -radius; oy <= radius; ++oy) {
            pen.line(p.x + ox, p.y + oy, q.x + ox, q.y + oy);
            pen.line(p.x + ox + sx, p.y + oy + sy, q.x + ox + sx, q.y + oy + sy);
        }
    }
}

template <class Pen> void signalPad(Pen& pen, int x, int y, SDL_Color color) {
    fillSquare(pen, x - 2, y - 2, 5, 17, 22, 27);
    pen.setColor(color.r, color.g, color.b);
    pen.drawRect({x - 1, y - 1, 3, 3});
}

// The power cable; with `shown` the pieces whose pixels all lie outside it are left out.
template <class Pen> void paintPowerCable(Pen& pen, int ax, int ay, int bx, int by, const SDL_Rect* shown) {
    const PowerCableGeometry cable(ax, ay, bx, by);
    // Pixels outside the clip rectangle (or the output) are never drawn, so a piece whose pixels all lie outside it
    // is left out: the casing reaches one pixel around the wire, the highlight one pixel above it.
    const auto outside = [shown](int x0, int y0, int x1, int y1) {
        return shown != nullptr && outsideArea(*shown, x0, y0, x1, y1);
    };
    // The wires (with the end pads) stay within 3 pixels of the straight line across it and sag at most 9 pixels
    // below it; rounding adds a pixel.
    const int margin = 3 + 1 + 1;
    if (outside(std::min(ax, bx) - margin, std::min(ay, by) - margin, std::max(ax, bx) + margin,
                std::max(ay, by) + margin + 10)) {
        return;
    }
    for (int w = -1; w <= 1; w += 2) {
        SDL_Point previous = cable.start(ax, ay, w);
        for (int k = 1; k <= cable.segments; ++k) {
            const SDL_Point p = cable.point(w, k);
            if (outside(std::min(previous.x, p.x) - 1, std::min(previous.y, p.y - 1) - 1, std::max(previous.x, p.x) + 1,
                        std::max(previous.y, p.y) + 1)) {
                previous = p;
                continue;
            }
            pen.setColor(12, 16, 18);
            if constexpr (std::is_same_v<Pen, CanvasPen>) {
                pen.boxLine(previous.x, previous.y, p.x, p.y, -1, -1, 1, 1);
            } else {
                for (int ox = -1; ox <= 1; ++ox) {
                    for (int oy = -1; oy <= 1; ++oy) {
                        pen.line(previous.x + ox, previous.y + oy, p.x + ox, p.y + oy);
                    }
                }
            }
            pen.setColor(165, 112, 48);
            pen.line(previous.x, previous.y, p.x, p.y);
            pen.setColor(226, 169, 76);
            pen.point(p.x, p.y - 1);
            previous = p;
        }
    }
    powerPad(pen, ax, ay);
    powerPad(pen, bx, by);
}

template <class Pen>
void paintSignalCable(Pen& pen, int ax, int ay, int bx, int by, SDL_Color color, int size, const CableRoute* routed,
                      bool padsOnly) {
    if (!padsOnly) {
        const CableRoute route = routed != nullptr ? *routed : signalTracePath(ax, ay, bx, by, size);
        pen.setColor(17, 22, 27);
        for (std::size_t i = 1; i < route.size(); ++i) thickSegment(pen, route[i - 1], route[i], 1);
        pen.setColor(color.r, color.g, color.b);
        for (std::size_t i = 1; i < route.size(); ++i) thickSegment(pen, route[i - 1], route[i], 0);
    }
    signalPad(pen, ax, ay, color);
    signalPad(pen, bx, by, color);
}

} // namespace

void drawPowerCable(SDL_Renderer* r, int ax, int ay, int bx, int by, bool cull) {
    if (r == nullptr) return;
    SDL_Rect shown{0, 0, 0, 0};
    const bool culling = cull && drawnArea(r, shown);
    RendererPen pen{r};
    paintPowerCable(pen, ax, ay, bx, by, culling ? &shown : nullptr);
}

void drawPowerCable(PixelCanvas& canvas, int ax, int ay, int bx, int by) {
    CanvasPen pen{canvas};
    paintPowerCable(pen, ax, ay, bx, by, &canvas.drawnArea());
}

void drawSignalCable(SDL_Renderer* r, int ax, int ay, int bx, int by, SDL_Color color, int size,
                     const CableRoute* routed, bool padsOnly) {
    if (r == nullptr) return;
    RendererPen pen{r};
    paintSignalCable(pen, ax, ay, bx, by, color, size, routed, padsOnly);
}

void drawSignalCable(PixelCanvas& canvas, int ax, int ay, int bx, int by, SDL_Color color, int size,
                     const CableRoute* routed, bool padsOnly) {
    CanvasPen pen{canvas};
    paintSignalCable(pen, ax, ay, bx, by, color, size, routed, padsOnly);
}

bool operator==(const CableCall& a, const CableCall& b) {
    if (a.power != b.power || a.padsOnly != b.padsOnly || a.ax != b.ax || a.ay != b.ay || a.bx != b.bx ||
        a.by != b.by || a.color.r != b.color.r || a.color.g != b.color.g || a.color.b != b.color.b ||
        a.color.a != b.color.a || a.size != b.size || a.route.size() != b.route.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.route.size(); ++i) {
        if (a.route[i].x != b.route[i].x || a.route[i].y != b.route[i].y) return false;
    }
    return true;
}

void drawCables(SDL_Renderer* r, PixelCanvas* canvas, const std::vector<CableCall>& calls, bool cull, KeptWires* kept) {
    if (canvas == nullptr) {
        for (const CableCall& c : calls) {
            if (c.power) {
                drawPowerCable(r, c.ax, c.ay, c.bx, c.by, cull);
            } else {
                drawSignalCable(r, c.ax, c.ay, c.bx, c.by, c.color, c.size, &c.route, c.padsOnly);
            }
        }
        return;
    }
    // A started canvas holds nothing and no colours, so what its flush sends depends only on its area, its blend
    // mode and the calls, each of which carries every argument its painter reads: equal ones send equal batches.
    const SDL_Rect& area = canvas->drawnArea();
    const bool sameArea = kept != nullptr && kept->area.x == area.x && kept->area.y == area.y &&
                          kept->area.w == area.w && kept->area.h == area.h;
    if (sameArea && kept->valid && kept->blended == canvas->blendedMode() && kept->calls == calls) {
        canvas->cancel();
        kept->batch.draw(r);
        return;
    }
    for (const CableCall& c : calls) {
        if (c.power) {
            drawPowerCable(*canvas, c.ax, c.ay, c.bx, c.by);
        } else {
            drawSignalCable(*canvas, c.ax, c.ay, c.bx, c.by, c.color, c.size, &c.route, c.padsOnly);
        }
    }
    if (kept == nullptr) {
        canvas->flush(r);
        return;
    }
    // Colour numbers run out only past 65535 colours; a batch drawn in parts is not kept.
    kept->valid = canvas->gatheredWhole();
    kept->area = area;
    kept->blended = canvas->blendedMode();
    kept->calls.assign(calls.begin(), calls.end());
    canvas->flush(r, kept->batch);
}

SDL_Color dcCableColor(bool powered, bool emphasized) {
    if (emphasized) return powered ? SDL_Color{242, 66, 66, 255} : SDL_Color{151, 48, 48, 255};
    return powered ? SDL_Color{112, 45, 45, 255} : SDL_Color{77, 39, 39, 255};
}
