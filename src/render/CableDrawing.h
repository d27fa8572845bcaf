#pragma once
// Wires on the map: where each kind attaches to its tiles on the screen, the path it takes and how it is
// painted. AC power cables are two copper wires sagging between their poles; signal, measure and 5 V wires
// run on orthogonal routes with chamfered corners, a dark casing and a coloured core. The hit test of the
// wire editing measures distances to exactly these paths. All points are screen pixels (after the camera).

#include "Control.h"

#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_render.h>

#include <array>
#include <cstddef>

class Game;

// A route: points joined by straight segments, first at the wire's A end (source), last at its B end.
// Fixed capacity, so routing a wire every frame allocates nothing; the longest route (a lamp detour followed
// by a chamfered trace) has 15 points.
struct CableRoute {
    static constexpr std::size_t CAPACITY = 16;
    std::array<SDL_Point, CAPACITY> points{};
    std::size_t count = 0;

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // Points beyond the capacity are dropped; no route the functions below make reaches it.
    void push_back(SDL_Point p) {
        if (count < CAPACITY) points[count++] = p;
    }
    void pop_back() {
        if (count > 0) --count;
    }
    const SDL_Point& operator[](std::size_t i) const { return points[i]; }
    SDL_Point& operator[](std::size_t i) { return points[i]; }
    const SDL_Point& front() const { return points[0]; }
    const SDL_Point& back() const { return points[count - 1]; }
    const SDL_Point* begin() const { return points.data(); }
    const SDL_Point* end() const { return points.data() + count; }
};

// Where a power cable attaches to tile (x, y): a 5 V supply's bottom-left corner, a pole's cross-arm, else
// the tile's centre.
SDL_Point powerCableEndpoint(const Game& game, int x, int y, int cameraX, int cameraY, int size);
// Two sagging copper wires from (ax, ay) to (bx, by) with end pads. cull leaves out the pieces that lie wholly
// outside what the renderer can draw to (the same pixels, fewer calls).
void drawPowerCable(SDL_Renderer* renderer, int ax, int ay, int bx, int by, bool cull = true);
// Squared distance from (px, py) to the nearer of the two wires drawPowerCable draws.
float powerCableDistanceSquared(int px, int py, int ax, int ay, int bx, int by);
// Squared distance from a point to a segment (to its point when it has length 0).
float pointSegmentDistanceSquared(float px, float py, float ax, float ay, float bx, float by);

// {source, target} pins of a signal, measure or 5 V wire: tile centres, moved to the pins of logic elements,
// steppers, counters and 5 V supplies.
std::array<SDL_Point, 2> signalCableEndpoints(const Game& game, const PowerConnection& link, int cameraX, int cameraY,
                                              int size);
// The orthogonal route from A to B with chamfered corners.
CableRoute signalTracePath(int ax, int ay, int bx, int by, int size);
// The route of a signal or measure wire: over the first signal lamp in the source's row between its ends
// that the source pin lies left of, else the plain trace.
CableRoute signalLinkPath(const Game& game, const PowerConnection& link, int cameraX, int cameraY, int size);
// A 5 V cable: the trace between the same points, 4 pixels to the right of the direction from A to B.
CableRoute dcCableTracePath(int ax, int ay, int bx, int by, int size);
// A routed wire: casing and core along `routed` (or along signalTracePath when null), then the end pads at
// (ax, ay) and (bx, by); with padsOnly only the pads.
void drawSignalCable(SDL_Renderer* renderer, int ax, int ay, int bx, int by, SDL_Color color, int size,
                     const CableRoute* routed, bool padsOnly);
// Colour of a 5 V cable.
SDL_Color dcCableColor(bool powered, bool emphasized);
// Either end of the link is the selected tile.
bool signalLinkSelected(const PowerConnection& link, int selectedX, int selectedY);
