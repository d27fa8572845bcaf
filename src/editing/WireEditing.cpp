/*
 * Finds the wire under the pointer and checks, adds, moves or removes wires in the game's four
 * lists. The hit test measures the pointer against each wire in screen pixels and yields a list
 * kind and index, which removal and retargeting then use. Retargeting and finishing a drag build
 * the candidate wire as a local copy, run the checks for its kind, and touch the list only when
 * asked to commit. Each change to a list is followed by a signal pass. Signal wires are tested
 * against a shared scratch copy of the whole list.
 */
#include "editing/WireEditing.h"

#include "editing/CableGeometry.h"
#include "game/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// Stands for "no hit" among squared distances; the radius test in cableAt discards it.
constexpr float FAR = std::numeric_limits<float>::max();

// The wire lists a check would leave behind, tested before anything changes. The previews ask every frame, so
// the buffers are kept (main thread only).
struct WireCheckScratch {
    std::vector<PowerConnection> links;
    std::vector<int> order;
    Game::LogicOrderScratch logic;
};
WireCheckScratch checkScratch;

int floorDiv(int a, int b) {
    // C++ division truncates toward zero, so -5 / 48 gives 0; the correction makes it -1. Without
    // it a point just left of the map would land in column 0. Exact quotients such as -96 / 48
    // stay as they are.
    int q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0)) --q;
    return q;
}

float squaredDistance(int px, int py, SDL_Point p) {
    const float dx = static_cast<float>(px - p.x);
    const float dy = static_cast<float>(py - p.y);
    return dx * dx + dy * dy;
}

// The nearest segment of a route; far for a route of fewer than two points.
float routeDistanceSquared(int px, int py, const CableRoute& route) {
    float best = FAR;
    for (std::size_t i = 1; i < route.size(); ++i) {
        best = std::min(
            best, pointSegmentDistanceSquared(static_cast<float>(px), static_cast<float>(py),
                                              static_cast<float>(route[i - 1].x), static_cast<float>(route[i - 1].y),
                                              static_cast<float>(route[i].x), static_cast<float>(route[i].y)));
    }
    return best;
}

bool withinBox(int px, int py, SDL_Point p, int r) {
    return std::abs(px - p.x) <= r && std::abs(py - p.y) <= r;
}

bool joinsSameCells(const PowerConnection& a, const PowerConnection& b) {
    // Direction is ignored here, unlike in the measure check, which compares A with A and B with
    // B.
    return (a.ax == b.ax && a.ay == b.ay && a.bx == b.bx && a.by == b.by) ||
           (a.ax == b.bx && a.ay == b.by && a.bx == b.ax && a.by == b.ay);
}

// Another wire of the list (not the one at `self`) joins the same two cells in either direction.
bool otherJoins(const std::vector<PowerConnection>& links, std::size_t self, const PowerConnection& wire) {
    for (std::size_t i = 0; i < links.size(); ++i) {
        // The list still holds the wire as it was before the move, so without skipping `self` an
        // end dropped back on its old cell would count as a duplicate.
        if (i != self && joinsSameCells(links[i], wire)) return true;
    }
    return false;
}

bool twoInputLogic(TileType type) {
    return isLogicControl(type) && logicInputCount(type) == 2;
}

// The signal list with `wire` at `index` (or appended when index is the list's size) passes the logic checks.
bool signalListValid(const Game& game, std::size_t index, const PowerConnection& wire) {
    std::vector<PowerConnection>& links = checkScratch.links;
    // Works on a copy, so a preview leaves the game's list alone; assign reuses the room from
    // earlier checks.
    links.assign(game.signalConnections.begin(), game.signalConnections.end());
    if (index < links.size()) {
        links[index] = wire;
    } else {
        links.push_back(wire);
    }
    return Game::logicOrder(game.tiles, links, checkScratch.order, checkScratch.logic);
}

// `links` is the list before the move and (x, y) the drop cell. `moved` may be rewritten: 5 V
// wires lose their pin numbers and signal wires may get other end cells, so the caller must store
// this version.
bool retargetAllowed(Game& game, const std::vector<PowerConnection>& links, CableHit hit, PowerConnection& moved, int x,
                     int y) {
    const TileType type = game.at(x, y).type;
    switch (hit.kind) {
    case RemovedCable::Dc:
        if (!Game::isDcEndpoint(type) || otherJoins(links, hit.index, moved)) return false;
        moved.input = moved.output = 0;
        return true;
    case RemovedCable::Power: {
        if (!Game::isPowerEndpoint(type)) return false;
        const int dx = moved.ax - moved.bx;
        const int dy = moved.ay - moved.by;
        // The reach is 10 cells in a straight line: offsets 6 and 8 give 36 + 64 = 100 and pass,
        // 10 and 1 give 101 and fail.
        if (dx * dx + dy * dy > 100 || otherJoins(links, hit.index, moved)) return false;
        int others = 0;
        for (std::size_t i = 0; i < links.size(); ++i) {
            const PowerConnection& c = links[i];
            if (i != hit.index && ((c.ax == x && c.ay == y) || (c.bx == x && c.by == y))) ++others;
        }
        // The moved wire comes on top of the others, so a pole ends up with at most three wires
        // and a supply with one.
        if (type == POWER_POLE) return others < 3;
        if (type == POWER_SUPPLY) return others == 0;
        return true; // a generator takes any number
    }
    case RemovedCable::Measure: {
        if (!game.inGrid(moved.ax, moved.ay) || !game.inGrid(moved.bx, moved.by)) return false;
        // Both ends are checked whichever one moved: A must be a sensor and B a signal target, so
        // this kind of wire cannot be turned round.
        if (game.at(moved.ax, moved.ay).type != SENSOR || !Game::isSignalTarget(game.at(moved.bx, moved.by).type)) {
            return false;
        }
        for (std::size_t i = 0; i < links.size(); ++i) {
            const PowerConnection& c = links[i];
            if (i != hit.index && c.ax == moved.ax && c.ay == moved.ay && c.bx == moved.bx && c.by == moved.by) {
                return false;
            }
        }
        return true;
    }
    case RemovedCable::Control:
        // Orients the wire source to target and puts a distributor's branch end on its main cell.
        if (!game.normalizeSignalLink(moved.ax, moved.ay, moved.bx, moved.by, false)) return false;
        // Replaces the wire at its own index, so its old course does not take part in the check.
        return signalListValid(game, hit.index, moved);
    case RemovedCable::NoCable:
    default:
        return false;
    }
}

} // namespace

void SignalDrag::update(int px, int py, int cameraX, int cameraY, int size) {
    mouseX = px;
    mouseY = py;
    const int wx = px + cameraX;
    const int wy = py + cameraY;
    // Negative positions are caught before the division, which would round -5 up into cell 0, and
    // size <= 0 before it could divide by zero. With size 48 and start column 2, map pixel 150
    // lies in column 3 and starts the drag. The flag is only ever set here, so returning to the
    // start cell does not cancel it.
    if (size <= 0 || wx < 0 || wy < 0 || wx / size != x || wy / size != y) dragging = true;
}

std::vector<PowerConnection>& cableLinks(Game& game, RemovedCable kind) {
    switch (kind) {
    case RemovedCable::Power:
        return game.powerConnections;
    case RemovedCable::Measure:
        return game.signalMeasureConnections;
    case RemovedCable::Dc:
        return game.dcConnections;
    default:
        return game.signalConnections;
    }
}

const std::vector<PowerConnection>& cableLinks(const Game& game, RemovedCable kind) {
    // The cast only shares the switch: the other overload picks a list without changing anything,
    // and the result is const again.
    return cableLinks(const_cast<Game&>(game), kind);
}

CableHit cableAt(const Game& game, int px, int py, int cameraX, int cameraY, int cellSize, int selectedX,
                 int selectedY) {
    if (cellSize <= 0) return {};
    const int cx = floorDiv(px + cameraX, cellSize);
    const int cy = floorDiv(py + cameraY, cellSize);
    // Over a machine, routed wires count only at their pins: a click on the machine does not catch a wire that
    // merely passes over it.
    const bool overMachine = game.inGrid(cx, cy) && game.at(cx, cy).type != EMPTY;

    float best = FAR;
    int bestLayer = -1;
    CableHit hit;
    // A clearly nearer wire wins; at practically the same distance the higher layer, then the first in its list.
    const auto consider = [&](float d, int layer, RemovedCable kind, std::size_t index) {
        // The margin is 0.5 in squared pixels. A power wire at 9.0 loses to a signal wire at 9.4,
        // as the difference is within the margin and the layer higher. Within one layer the
        // earlier wire keeps such a tie.
        if (d < best - 0.5f || (std::fabs(d - best) <= 0.5f && layer > bestLayer)) {
            best = d;
            bestLayer = layer;
            hit.kind = kind;
            hit.index = index;
        }
    };

    for (std::size_t i = 0; i < game.powerConnections.size(); ++i) {
        const PowerConnection& c = game.powerConnections[i];
        const SDL_Point a = powerCableEndpoint(game, c.ax, c.ay, cameraX, cameraY, cellSize);
        const SDL_Point b = powerCableEndpoint(game, c.bx, c.by, cameraX, cameraY, cellSize);
        // Power wires skip the pin rule and are measured the same way over a machine as beside it.
        consider(powerCableDistanceSquared(px, py, a.x, a.y, b.x, b.y), 0, RemovedCable::Power, i);
    }

    // Half the side of the square around a pin: 4 pixels for a cell size of 64, and 2 for cells
    // under 32.
    const int pinRadius = std::max(0, cellSize / 32) + 2;
    const auto routedDistance = [&](const PowerConnection& link) {
        // Wires of the selected machine skip this branch and are measured along their whole path.
        if (overMachine && !signalLinkSelected(link, selectedX, selectedY)) {
            for (const SDL_Point& pin : signalCableEndpoints(game, link, cameraX, cameraY, cellSize)) {
                if (withinBox(px, py, pin, pinRadius)) return squaredDistance(px, py, pin);
            }
            return FAR;
        }
        return routeDistanceSquared(px, py, signalLinkPath(game, link, cameraX, cameraY, cellSize));
    };
    for (std::size_t i = 0; i < game.signalMeasureConnections.size(); ++i) {
        consider(routedDistance(game.signalMeasureConnections[i]), 1, RemovedCable::Measure, i);
    }
    for (std::size_t i = 0; i < game.signalConnections.size(); ++i) {
        consider(routedDistance(game.signalConnections[i]), 2, RemovedCable::Control, i);
    }

    const int dcRadius = std::max(2, cellSize / 8);
    for (std::size_t i = 0; i < game.dcConnections.size(); ++i) {
        const auto pins = signalCableEndpoints(game, game.dcConnections[i], cameraX, cameraY, cellSize);
        const CableRoute route = dcCableTracePath(pins[0].x, pins[0].y, pins[1].x, pins[1].y, cellSize);
        float d = FAR;
        // Over a machine the ends of the traced route count, not its middle. An empty route has no
        // front or back to read, so it takes the other branch and comes out as FAR.
        if (overMachine && !route.empty()) {
            for (const SDL_Point& end : {route.front(), route.back()}) {
                if (withinBox(px, py, end, dcRadius)) d = std::min(d, squaredDistance(px, py, end));
            }
        } else {
            d = routeDistanceSquared(px, py, route);
        }
        consider(d, 3, RemovedCable::Dc, i);
    }

    const float radius = std::max(6.0f, 0.28f * static_cast<float>(cellSize));
    // A wire at FAR can still have been noted as the hit, because it ties with the starting value
    // and beats layer -1; the radius test drops it. A cell size of 64 gives a radius of 17.92
    // pixels, and one of 20 gives the minimum of 6. Both sides are squared, which avoids a root.
    if (hit.kind == RemovedCable::NoCable || best > radius * radius) return {};

    const PowerConnection& link = cableLinks(game, hit.kind)[hit.index];
    SDL_Point a{};
    SDL_Point b{};
    if (hit.kind == RemovedCable::Power) {
        a = powerCableEndpoint(game, link.ax, link.ay, cameraX, cameraY, cellSize);
        b = powerCableEndpoint(game, link.bx, link.by, cameraX, cameraY, cellSize);
    } else {
        const auto pins = signalCableEndpoints(game, link, cameraX, cameraY, cellSize);
        a = pins[0];
        b = pins[1];
    }
    // Equal distances choose the A end.
    hit.source = squaredDistance(px, py, a) <= squaredDistance(px, py, b);
    return hit;
}

RemovedCable removeCableAt(Game& game, int px, int py, int cameraX, int cameraY, int cellSize, int selectedX,
                           int selectedY) {
    const CableHit hit = cableAt(game, px, py, cameraX, cameraY, cellSize, selectedX, selectedY);
    if (hit.kind == RemovedCable::NoCable) return RemovedCable::NoCable;
    std::vector<PowerConnection>& links = cableLinks(game, hit.kind);
    // Later wires move down one place, so a CableHit found earlier may now name a different wire.
    links.erase(links.begin() + static_cast<std::ptrdiff_t>(hit.index));
    // Power, 5 V and signals follow before the next simulation step.
    game.applySensorSignals(0.0f);
    return hit.kind;
}

bool retargetCable(Game& game, CableHit hit, int x, int y, int input, int output, bool commit) {
    if (hit.kind == RemovedCable::NoCable || !game.inGrid(x, y)) return false;
    std::vector<PowerConnection>& links = cableLinks(game, hit.kind);
    // A hit may be kept while the pointer moves, so its index is checked against the list as it is
    // now.
    if (hit.index >= links.size()) return false;
    // A copy: the checks may rewrite it, and the stored wire changes only on commit.
    PowerConnection moved = links[hit.index];
    const TileType type = game.at(x, y).type;
    if (hit.source) {
        moved.ax = x;
        moved.ay = y;
        // Only a stepper keeps an output number and only two-input logic an input number; other
        // cells store 0. The pin at the end that was not grabbed is left alone.
        moved.output = type == LOGIC_STEPPER ? output : 0;
    } else {
        moved.bx = x;
        moved.by = y;
        moved.input = twoInputLogic(type) ? input : 0;
    }
    if (moved.ax == moved.bx && moved.ay == moved.by) return false;
    if (!retargetAllowed(game, links, hit, moved, x, y)) return false;
    if (!commit) return true;
    // Written to the same slot, so the other wires keep their indices.
    links[hit.index] = moved;
    game.applySensorSignals(0.0f);
    return true;
}

bool connectSignalDrag(Game& game, const SignalDrag& drag, int x, int y, int input, int output, bool commit,
                       PowerConnection* proposed) {
    // A press that never left its cell lays no wire.
    if (drag.x < 0 || !drag.dragging) return false;
    if (drag.dc) {
        if (!game.inGrid(drag.x, drag.y) || !game.inGrid(x, y) || (drag.x == x && drag.y == y)) return false;
        if (!Game::isDcEndpoint(game.at(drag.x, drag.y).type) || !Game::isDcEndpoint(game.at(x, y).type)) {
            return false;
        }
        if (game.hasDcLink(drag.x, drag.y, x, y)) return false;
        const PowerConnection wire{drag.x, drag.y, x, y, 0, 0};
        if (proposed != nullptr) *proposed = wire;
        if (commit) {
            game.dcConnections.push_back(wire);
            game.applySensorSignals(0.0f);
        }
        return true;
    }

    int ax = drag.x;
    int ay = drag.y;
    int bx = x;
    int by = y;
    // May swap or shift the local ends, so everything below uses ax to by and not the drag's own
    // cells.
    if (!game.normalizeSignalLink(ax, ay, bx, by, false)) return false;
    // The end where the drag started keeps the pin chosen at the press; the end where it is released takes the
    // pin under the pointer now.
    const bool fromSource = ax == drag.x && ay == drag.y;
    const int targetPin = fromSource ? input : drag.input;
    const int sourcePin = fromSource ? drag.output : output;
    PowerConnection wire{ax, ay, bx, by, 0, 0};
    if (twoInputLogic(game.at(bx, by).type)) wire.input = targetPin;
    if (game.at(ax, ay).type == LOGIC_STEPPER) wire.output = sourcePin;
    // Filled in before the list check, so the caller learns the wire's ends and pins even when
    // that check refuses it.
    if (proposed != nullptr) *proposed = wire;
    // An index equal to the list's size makes the check append the wire instead of replacing one.
    if (!signalListValid(game, game.signalConnections.size(), wire)) return false;
    if (commit) {
        game.signalConnections.push_back(wire);
        game.applySensorSignals(0.0f);
    }
    return true;
}
