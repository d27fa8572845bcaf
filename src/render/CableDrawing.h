#pragma once
// Wires on the map as they are painted: AC power cables as two sagging copper wires with end pads, signal,
// measure and 5 V wires along their routes with a dark casing, a coloured core and end pads. Where the wires lie
// (endpoints, routes, distances) is the wire geometry of the editing module, shared with the hit test.

#include "editing/CableGeometry.h"
#include "render/PixelCanvas.h"

#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_render.h>

#include <vector>

// Two sagging copper wires from (ax, ay) to (bx, by) with end pads. cull leaves out the pieces that lie wholly
// outside what the renderer can draw to (the same pixels, fewer calls).
void drawPowerCable(SDL_Renderer* renderer, int ax, int ay, int bx, int by, bool cull = true);
// The same pixels gathered into a started canvas, culled to what it can draw.
void drawPowerCable(PixelCanvas& canvas, int ax, int ay, int bx, int by);
// A routed wire: casing and core along `routed` (or along signalTracePath when null), then the end pads at
// (ax, ay) and (bx, by); with padsOnly only the pads.
void drawSignalCable(SDL_Renderer* renderer, int ax, int ay, int bx, int by, SDL_Color color, int size,
                     const CableRoute* routed, bool padsOnly);
void drawSignalCable(PixelCanvas& canvas, int ax, int ay, int bx, int by, SDL_Color color, int size,
                     const CableRoute* routed, bool padsOnly);
// One wire of a layer with every argument its painter reads: a power cable from A to B, or a routed wire along
// `route` with its colour and pads.
struct CableCall {
    bool power = false;
    bool padsOnly = false;
    int ax = 0, ay = 0, bx = 0, by = 0;
    SDL_Color color{0, 0, 0, 0};
    int size = 0;
    CableRoute route;

    friend bool operator==(const CableCall& a, const CableCall& b);
};

// The wires of one layer as last drawn through a canvas: their calls, the canvas's area and blend mode then, and
// what its flush sent to the renderer.
struct KeptWires {
    std::vector<CableCall> calls;
    SDL_Rect area{0, 0, 0, 0};
    bool blended = false;
    bool valid = false;
    CanvasBatch batch;
};

// Draws the wires of one layer: through the started canvas when there is one (then flushed), else straight to the
// renderer (power cables culled to what it can draw when `cull`). With `kept`, a canvas whose area, blend mode and
// calls equal the kept ones sends the kept batch again instead of gathering the pixels afresh, and a batch
// gathered afresh is kept.
void drawCables(SDL_Renderer* renderer, PixelCanvas* canvas, const std::vector<CableCall>& calls, bool cull,
                KeptWires* kept);
// Colour of a 5 V cable.
SDL_Color dcCableColor(bool powered, bool emphasized);
