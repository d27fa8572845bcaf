#pragma once
// Where wires lie on the screen: the points where each kind attaches to its tiles and the path it takes. AC power
// cables are two copper wires sagging between their poles; signal, measure and 5 V wires run on orthogonal routes
// with chamfered corners. The painters draw exactly these paths and the wire editing measures its distances to
// them, so a wire is picked where it is seen. All points are screen pixels (after the camera).

#include "Control.h"

#include <SDL_rect.h>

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

// The two sagging wires of a power cable from (fromX, fromY) to (toX, toY). Points are computed on demand, so a
// long cable needs no buffer.
struct PowerCableGeometry {
    float ax, ay, dx, dy, nx, ny, sagDepth;
    int segments;

    PowerCableGeometry(int fromX, int fromY, int toX, int toY);
    // Wire w (-1 or +1) begins 3 pixels off the line along the normal.
    SDL_Point start(int fromX, int fromY, int w) const;
    // Point k (1 to segments) of wire w; the sag always pulls down the screen, deepest in the middle.
    SDL_Point point(int w, int k) const;
};

// Where a power cable attaches to tile (x, y): a 5 V supply's bottom-left corner, a pole's cross-arm, else
// the tile's centre.
SDL_Point powerCableEndpoint(const Game& game, int x, int y, int cameraX, int cameraY, int size);
// Squared distance from (px, py) to the nearer of the two wires of a power cable.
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
// Either end of the link is the selected tile.
bool signalLinkSelected(const PowerConnection& link, int selectedX, int selectedY);
