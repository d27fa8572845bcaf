#pragma once
// Wires on the map as they are painted: AC power cables as two sagging copper wires with end pads, signal,
// measure and 5 V wires along their routes with a dark casing, a coloured core and end pads. Where the wires lie
// (endpoints, routes, distances) is the wire geometry of the editing module, shared with the hit test.

#include "editing/CableGeometry.h"
#include "render/PixelCanvas.h"

#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_render.h>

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
// Colour of a 5 V cable.
SDL_Color dcCableColor(bool powered, bool emphasized);
