/*
 * Turns links between tiles into screen points and measures how far a pixel lies from a power
 * cable. For a signal or measure wire, signalLinkPath gets the two pins from signalCableEndpoints
 * and hands them to signalTracePath, going round a lamp first if one is in the way;
 * dcCableTracePath shifts the same kind of trace sideways. Power cables are separate:
 * powerCableEndpoint yields an attachment point, and PowerCableGeometry derives both sagging wires
 * from two ends. No state is kept between calls, so a new camera position or tile size means
 * computing the points again.
 */
#include "editing/CableGeometry.h"

#include "game/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// std::lround rounds halves away from zero, so opposite offsets round to mirrored values and the
// two wires start equally far from the line.
int roundToInt(float v) {
    return static_cast<int>(std::lround(v));
}

// Tests only vertical and horizontal alignment, not order: it also holds when c lies back towards
// a.
bool sameLine(SDL_Point a, SDL_Point b, SDL_Point c) {
    return (a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y);
}

} // namespace

PowerCableGeometry::PowerCableGeometry(int fromX, int fromY, int toX, int toY) {
    ax = static_cast<float>(fromX);
    ay = static_cast<float>(fromY);
    dx = static_cast<float>(toX - fromX);
    dy = static_cast<float>(toY - fromY);
    // The floor of 1 avoids dividing by zero when both ends coincide; the normal is then 0 and the
    // two wires fall together.
    const float length = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
    nx = -dy / length;
    ny = dx / length;
    // A cable 70 pixels long gets 10 segments and a sag of 7; from 90 pixels on the sag stays at
    // 9.
    segments = std::max(4, static_cast<int>(length / 7.0f));
    sagDepth = std::min(9.0f, length / 10.0f);
}

// fromX and fromY must be the values given to the constructor, since only the normal comes from
// the object.
SDL_Point PowerCableGeometry::start(int fromX, int fromY, int w) const {
    const float wf = static_cast<float>(w);
    return {fromX + roundToInt(wf * nx * 3.0f), fromY + roundToInt(wf * ny * 3.0f)};
}

SDL_Point PowerCableGeometry::point(int w, int k) const {
    const float wf = static_cast<float>(w);
    const float t = static_cast<float>(k) / static_cast<float>(segments);
    // A parabola that is 0 at both ends and reaches sagDepth at t = 0.5, where it is 0.5 * 4 * 0.5
    // * sagDepth.
    const float sag = (1.0f - t) * (4.0f * sagDepth * t);
    return {roundToInt(ax + dx * t + wf * nx * 3.0f), roundToInt(wf * ny * 3.0f + (ay + dy * t) + sag)};
}

SDL_Point powerCableEndpoint(const Game& game, int x, int y, int cameraX, int cameraY, int size) {
    // The grid test must come first; a cell off the grid counts as EMPTY and so yields its centre.
    const TileType type = game.inGrid(x, y) ? game.at(x, y).type : EMPTY;
    if (type == POWER_SUPPLY) {
        return {x * size + 3 * size / 32 - cameraX, y * size + 26 * size / 32 - cameraY};
    }
    if (type == POWER_POLE) return {x * size + size / 2 - cameraX, y * size + 7 * size / 32 - cameraY};
    return {x * size + size / 2 - cameraX, y * size + size / 2 - cameraY};
}

float pointSegmentDistanceSquared(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float lengthSquared = dx * dx + dy * dy;
    float t = 0.0f;
    // Clamping makes the nearest end count beyond the segment: for (0,0) to (10,0) and the point
    // (13,4), t drops from 1.3 to 1 and the result is 9 + 16 = 25.
    if (lengthSquared > 0.0f) t = std::clamp(((px - ax) * dx + (py - ay) * dy) / lengthSquared, 0.0f, 1.0f);
    const float ex = px - (ax + t * dx);
    const float ey = py - (ay + t * dy);
    return ex * ex + ey * ey;
}

float powerCableDistanceSquared(int px, int py, int ax, int ay, int bx, int by) {
    const PowerCableGeometry cable(ax, ay, bx, by);
    // Each wire has at least 4 segments, so this start value is always replaced. The result stays
    // squared and has to be compared with a squared radius.
    float best = std::numeric_limits<float>::max();
    for (int w = -1; w <= 1; w += 2) {
        SDL_Point previous = cable.start(ax, ay, w);
        for (int k = 1; k <= cable.segments; ++k) {
            const SDL_Point p = cable.point(w, k);
            best = std::min(best,
                            pointSegmentDistanceSquared(static_cast<float>(px), static_cast<float>(py),
                                                        static_cast<float>(previous.x), static_cast<float>(previous.y),
                                                        static_cast<float>(p.x), static_cast<float>(p.y)));
            previous = p;
        }
    }
    return best;
}

std::array<SDL_Point, 2> signalCableEndpoints(const Game& game, const PowerConnection& link, int cameraX, int cameraY,
                                              int size) {
    SDL_Point source{size * (2 * link.ax + 1) / 2 - cameraX, size * (2 * link.ay + 1) / 2 - cameraY};
    SDL_Point target{size * (2 * link.bx + 1) / 2 - cameraX, size * (2 * link.by + 1) / 2 - cameraY};
    const TileType sourceType = game.inGrid(link.ax, link.ay) ? game.at(link.ax, link.ay).type : EMPTY;
    const TileType targetType = game.inGrid(link.bx, link.by) ? game.at(link.bx, link.by).type : EMPTY;
    // At size 32 this is 4 / 2 + 1 = 3, which puts a logic pin 3 pixels inside the tile's edge.
    const int inset = std::max(3, size / 8) / 2 + 1;

    // Logic elements: the output pin on the right edge, the input pins on the left (input 0 above the middle,
    // input 1 below it on a two-input element).
    if (isLogicControl(sourceType)) source.x += size / 2 - inset;
    if (isLogicControl(targetType)) {
        target.x += inset - size / 2;
        if (logicInputCount(targetType) == 2) target.y += size * (link.input != 0 ? 1 : -1) / 4;
    }
    // A stepper's four outputs at 1/8, 3/8, 5/8 and 7/8 of its height.
    if (sourceType == LOGIC_STEPPER) source.y = size * link.ay + size * (2 * link.output + 1) / 8 - cameraY;
    // Counters take and give their wires near the bottom edge.
    if (sourceType == LOGIC_COUNTER) source.y = size * (link.ay + 1) - cameraY - std::max(4, size / 8);
    // Assigned rather than added, so it replaces any input shift made above; this has to stay
    // after the logic element step.
    if (targetType == LOGIC_COUNTER) target.y = size * (link.by + 1) - cameraY - std::max(4, size / 8);
    // A 5 V supply's terminal at its bottom-right.
    if (sourceType == POWER_SUPPLY) {
        source = {size * link.ax + 29 * size / 32 - cameraX, size * link.ay + 26 * size / 32 - cameraY};
    }
    if (targetType == POWER_SUPPLY) {
        target = {size * link.bx + 29 * size / 32 - cameraX, size * link.by + 26 * size / 32 - cameraY};
    }
    return {source, target};
}

CableRoute signalTracePath(int ax, int ay, int bx, int by, int size) {
    const int clearance = std::max(6, size / 3);
    CableRoute raw;
    raw.push_back({ax, ay});
    // The single vertical run needs room for a clearance on both sides: at size 32 the clearance
    // is 10, so B must lie more than 20 pixels to the right.
    if (bx > ax + 2 * clearance) {
        // The vertical run at 3/9 to 6/9 of the way across, the lane chosen by the height difference, so that
        // wires between neighbouring rows do not overlap.
        const int lane = (std::abs(by - ay) / std::max(1, size / 4)) % 4;
        // At size 32 a height difference of 24 gives lane 3, so a wire from x 0 to 90 turns at 90
        // * 6 / 9 = 60.
        const int middle = ax + (bx - ax) * (lane + 3) / 9;
        raw.push_back({middle, ay});
        raw.push_back({middle, by});
    } else if (ay != by || bx < ax) {
        // Leave A to the right, cross over and enter B from the left.
        const int middleY = ay == by ? ay - 2 * clearance : ay + (by - ay) / 2;
        raw.push_back({ax + clearance, ay});
        raw.push_back({ax + clearance, middleY});
        raw.push_back({bx - clearance, middleY});
        raw.push_back({bx - clearance, by});
    }
    raw.push_back({bx, by});

    // Drop repeated points and the middle points of straight runs.
    CableRoute kept;
    for (const SDL_Point& p : raw) {
        if (!kept.empty() && p.x == kept.back().x && p.y == kept.back().y) continue;
        while (kept.size() >= 2 && sameLine(kept[kept.size() - 2], kept.back(), p)) kept.pop_back();
        kept.push_back(p);
    }
    // A and B coincide; going on would add the same point as both front and back.
    if (kept.size() == 1) return kept;

    // Every inner corner becomes a short diagonal.
    CableRoute route;
    route.push_back(kept.front());
    for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
        const SDL_Point c = kept[i - 1];
        const SDL_Point d = kept[i];
        const SDL_Point e = kept[i + 1];
        const int before = std::abs(d.x - c.x) + std::abs(d.y - c.y);
        const int after = std::abs(e.x - d.x) + std::abs(e.y - d.y);
        // Half of each leg at most, so the cuts of two neighbouring corners cannot cross. At size
        // 32, legs of 30 and 6 give min(5, 15, 3) = 3.
        const int cut = std::min({std::max(2, size / 6), before / 2, after / 2});
        // Legs run along one axis, so this moves exactly cut pixels back from the corner. The
        // divisions rely on the loop above having removed repeated points, or before or after
        // could be 0.
        route.push_back({d.x - (d.x - c.x) * cut / before, d.y - (d.y - c.y) * cut / before});
        route.push_back({d.x + (e.x - d.x) * cut / after, d.y + (e.y - d.y) * cut / after});
    }
    route.push_back(kept.back());
    return route;
}

CableRoute dcCableTracePath(int ax, int ay, int bx, int by, int size) {
    CableRoute route = signalTracePath(ax, ay, bx, by, size);
    const float dx = static_cast<float>(bx - ax);
    const float dy = static_cast<float>(by - ay);
    const float length = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
    // The direction turned a quarter and scaled to 4 pixels: a cable running right moves by (0,
    // 4), down the screen. Coinciding ends give no shift.
    const int ox = roundToInt(4.0f * (-dy) / length);
    const int oy = roundToInt(4.0f * dx / length);
    for (std::size_t i = 0; i < route.size(); ++i) {
        route[i].x += ox;
        route[i].y += oy;
    }
    return route;
}

CableRoute signalLinkPath(const Game& game, const PowerConnection& link, int cameraX, int cameraY, int size) {
    const auto [a, b] = signalCableEndpoints(game, link, cameraX, cameraY, size);
    // Only links running to the right have cells to visit here; other links go straight to the
    // plain trace.
    for (int x = link.ax + 1; x < link.bx; ++x) {
        if (!game.inGrid(x, link.ay) || game.at(x, link.ay).type != SIGNAL_LAMP) continue;
        const int margin = std::max(5, size / 4);
        const int left = x * size - cameraX - margin;
        const int top = link.ay * size - cameraY - margin;
        const int cut = std::max(2, size / 6);
        const int right = (x + 1) * size - cameraX + margin;
        // The detour needs room before its first corner. At size 32 that corner lies 19 pixels
        // into the tile before the lamp, so a source in that tile qualifies with a centre pin at
        // 16 but not with a logic output at 29.
        if (a.x >= left - cut) continue;
        // Up the lamp's left side, over its top, then on to B.
        CableRoute route;
        route.push_back(a);
        route.push_back({left - cut, a.y});
        route.push_back({left, a.y - cut});
        route.push_back({left, top + cut});
        route.push_back({left + cut, top});
        route.push_back({right, top});
        const CableRoute rest = signalTracePath(right, top, b.x, b.y, size);
        // Starts at 1 because rest begins with the point (right, top) already added.
        for (std::size_t i = 1; i < rest.size(); ++i) route.push_back(rest[i]);
        return route;
    }
    return signalTracePath(a.x, a.y, b.x, b.y, size);
}

bool signalLinkSelected(const PowerConnection& link, int selectedX, int selectedY) {
    return (link.ax == selectedX && link.ay == selectedY) || (link.bx == selectedX && link.by == selectedY);
}
