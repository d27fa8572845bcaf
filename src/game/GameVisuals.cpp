// Drawn motion of cargo: sliding along waypoints without overlap, hidden transfers, fast-forward snapping, and the
// geometric queries about bridges, routes and visible cargo squares.

#include "ArmAudio.h"
#include "game/FloatCells.h"
#include "game/Game.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr float VISUAL_SLICE = 1.0f / 60.0f;
constexpr float HIDDEN_LANDING_OVERLAP = 0.001f; // also the across-track tolerance of bridges and sounds
constexpr float TOUCH_OVERLAP = 1e-5f;
constexpr float OVERLAP_MARGIN = 1e-6f;
constexpr float PARTIAL_FRACTION = 0.02f;
constexpr int BISECTION_STEPS = 10;
constexpr float PROBE_PATH = 4.0f;
constexpr float ROUTE_LIMIT = 3.001f;
constexpr float ROUTE_NEAR = 0.02f;
constexpr float ROUTE_MIN_SEGMENT = 1e-4f;
constexpr float FOLLOW_DISTANCE = 0.998f;
constexpr float DECK_LIFT = 0.1875f;
constexpr float PASS_POINT = 0.005f;
constexpr float MIN_VISIBLE_AREA = 0.005f;

// The cell whose centre is nearest to v; far off the grid for values that are not finite.
int nearestCell(float v) {
    if (!(std::fabs(v) < 1.0e6f)) return -1000000;
    return floorSmall(v + 0.5f);
}

int clampX(int x) {
    return std::clamp(x, 0, GRID_W - 1);
}
int clampY(int y) {
    return std::clamp(y, 0, GRID_H - 1);
}

bool isHorizontal(Dir d) {
    return d == E || d == W;
}

// Whether moving from the current square (c) to the probe square (p) runs into the square around point o.
bool blocks(float cx, float cy, float px, float py, float ox, float oy) {
    const float after = Game::overlapArea(px, py, ox, oy);
    if (after <= TOUCH_OVERLAP) return false;
    const float before = Game::overlapArea(cx, cy, ox, oy);
    if (before - OVERLAP_MARGIN > after) return false;
    const float dot = (px - cx) * (cx - ox) + (py - cy) * (cy - oy);
    return dot <= 0.0f || after > before + OVERLAP_MARGIN;
}

// Bridge cells packed one byte each for the visual slices, which ask for the deck under every probe and every
// moved item: 0 for no bridge, 1 + part + 3 * dir for parts 0 to 2 with directions NONE to W, ODD_BRIDGE for any
// other value (then the tile itself is read).
constexpr uint8_t ODD_BRIDGE = 0xFF;

uint8_t bridgeCode(const Tile& tile) {
    if (tile.bridgePart < 0) return 0;
    if (tile.bridgePart > 2 || tile.bridgeDir < NONE || tile.bridgeDir > W) return ODD_BRIDGE;
    return static_cast<uint8_t>(1 + tile.bridgePart + 3 * static_cast<int>(tile.bridgeDir));
}

// The bridge cell nearest a drawn position, when it is a deck for the given drawn facing.
struct DeckCell {
    int cx = 0;
    int cy = 0;
    int part = -1;
    Dir dir = NONE;
};

bool packedDeck(const Game& g, const std::vector<uint8_t>& cells, float vx, float vy, Dir facing, DeckCell& deck) {
    if (!nearestCellWithin(vx, GRID_W, deck.cx) || !nearestCellWithin(vy, GRID_H, deck.cy)) return false;
    const int index = deck.cy * GRID_W + deck.cx;
    const uint8_t code = cells[static_cast<std::size_t>(index)];
    if (code == 0) return false;
    if (code == ODD_BRIDGE) {
        const Tile& tile = g.tiles[static_cast<std::size_t>(index)];
        deck.part = tile.bridgePart;
        deck.dir = tile.bridgeDir;
    } else {
        deck.part = (code - 1) % 3;
        deck.dir = static_cast<Dir>((code - 1) / 3);
    }
    return deck.dir == facing;
}

// Game::bridgeLift of a position on the given deck cell.
float deckLift(const DeckCell& deck, float vx, float vy) {
    float h = 1.0f;
    if (deck.part != 1) {
        const DirVec d = dirVec(deck.dir);
        const float a = d.x * (vx - static_cast<float>(deck.cx)) + d.y * (vy - static_cast<float>(deck.cy));
        h = deck.part == 0 ? 0.5f + a : 0.5f - a;
    }
    return DECK_LIFT * std::clamp(h, 0.0f, 1.0f);
}

// One slice of the visual advance. The item buckets are linked lists per cell keyed by the cell nearest each
// item's unlifted drawn position (clamped into the grid), kept current as items move, so that every neighbour
// query looks at a few cells instead of the whole list.
//
// Indexed, the slice answers the per-neighbour queries from per-item records refreshed whenever an item moves
// (drawn position, lift, deck, exemption, the route cells after its logical cell, a box around its route) and
// from packed bridge cells, and it puts an item that could not move to sleep until something that stopped it
// changes (see sleep()). Plain, every query goes to the world and every item is retried in every pass (the
// tests' reference).
//
// The probe of the indexed slice: a drawn state and the rest of the waypoints it would have copied.
struct ProbeView {
    float x = 0.0f;
    float y = 0.0f;
    Dir facing = NONE;
    const Item::VisualWaypoint* next = nullptr;
    const Item::VisualWaypoint* end = nullptr;
};

// What stopped a probe: an item index, or one of these.
constexpr int NO_HIT = -1;
constexpr int RESERVATION_HIT = -2;

// A box around a route, widened so that a point outside it lies farther than ROUTE_NEAR from every segment of the
// route even after rounding (the projections of a point onto a segment stay within a few ulps of its ends).
constexpr float ROUTE_BOX_MARGIN = ROUTE_NEAR + 0.03f;
constexpr float ROUTE_BOX_RANGE = 1.0e5f; // coordinates beyond this (or not finite) give no box

bool insideRouteRange(float v) {
    return std::fabs(v) < ROUTE_BOX_RANGE;
}

// The smallest float whose square root (correctly rounded, so monotone) is not below ROUTE_NEAR: for any float a,
// std::sqrt(a) < ROUTE_NEAR exactly when a < ROUTE_NEAR_SQUARED (NaN fails both), so the nearness test of a
// route walk needs no square root.
const float ROUTE_NEAR_SQUARED = [] {
    float a = ROUTE_NEAR * ROUTE_NEAR;
    while (std::sqrt(a) >= ROUTE_NEAR) a = std::nextafter(a, 0.0f);
    while (std::sqrt(a) < ROUTE_NEAR) a = std::nextafter(a, 1.0f);
    return a;
}();

template <bool Indexed> class VisualSlice {
public:
    VisualSlice(Game& game, float slice) : g(game), s(game.motionScratch), slice(slice) {}

    void run() {
        std::vector<Item>& items = g.items;
        const std::size_t n = items.size();
        if (g.audio != nullptr) {
            s.beforeX.resize(n);
            s.beforeY.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                s.beforeX[i] = items[i].visualX;
                s.beforeY[i] = items[i].visualY;
            }
        }
        s.remaining.assign(n, slice);
        if constexpr (Indexed) {
            buildIndex();
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                if (g.cargoPowerBlocked(items[i])) s.remaining[i] = 0.0f;
            }
            buildBuckets();
        }

        bool progress = true;
        bool firstPass = true;
        while (progress) {
            progress = false;
            if constexpr (Indexed) {
                // The per-cell table is a function of the reservation list: rebuilt only when the list changed,
                // and then whoever waited on a reservation tries again.
                collectReservations();
                if (firstPass || !sameReservations()) {
                    indexReservations();
                    s.lastReservations = s.reservations;
                    wake(reservationWaiters);
                }
                firstPass = false;
                progress = awakePass();
            } else {
                collectReservations();
                indexReservations();
                for (std::size_t i = 0; i < n; ++i) {
                    if (advanceOne(i)) progress = true;
                }
            }
        }
        if (g.audio != nullptr) playPassSounds();
    }

private:
    using Scratch = Game::MotionScratch;

    int bucketOf(const Item& item) const {
        return clampY(nearestCell(item.visualY)) * GRID_W + clampX(nearestCell(item.visualX));
    }

    void clearBuckets() {
        const std::size_t n = g.items.size();
        s.cellHead.assign(GRID_CELLS, -1);
        s.nextInCell.assign(n, -1);
        s.prevInCell.assign(n, -1);
        s.itemCell.assign(n, -1);
    }

    void buildBuckets() {
        clearBuckets();
        for (std::size_t i = 0; i < g.items.size(); ++i) link(static_cast<int>(i), bucketOf(g.items[i]));
    }

    void link(int i, int cell) {
        s.itemCell[i] = cell;
        s.prevInCell[i] = -1;
        s.nextInCell[i] = s.cellHead[cell];
        if (s.cellHead[cell] >= 0) s.prevInCell[s.cellHead[cell]] = i;
        s.cellHead[cell] = i;
    }

    void unlink(int i) {
        const int cell = s.itemCell[i];
        if (s.prevInCell[i] >= 0) {
            s.nextInCell[s.prevInCell[i]] = s.nextInCell[i];
        } else {
            s.cellHead[cell] = s.nextInCell[i];
        }
        if (s.nextInCell[i] >= 0) s.prevInCell[s.nextInCell[i]] = s.prevInCell[i];
    }

    void moved(std::size_t i) {
        const int cell = bucketOf(g.items[i]);
        if constexpr (Indexed) {
            describe(i);
            keepRouteBox(i);
            wake(s.waiterHead[i]);
        }
        if (cell == s.itemCell[i]) return;
        unlink(static_cast<int>(i));
        link(static_cast<int>(i), cell);
    }

    // ---- Indexed records ----

    // The records, the power test and the buckets, in one walk over the items: each item's part reads only that
    // item, the packed bridge cells (built first) and the map, and the buckets are linked in item order as
    // buildBuckets links them.
    void buildIndex() {
        const std::size_t n = g.items.size();
        s.bridgeCells.resize(GRID_CELLS);
        s.bridgeRows.assign(static_cast<std::size_t>(GRID_H * Scratch::BRIDGE_ROW_WORDS), 0);
        for (std::size_t c = 0; c < static_cast<std::size_t>(GRID_CELLS); ++c) {
            s.bridgeCells[c] = bridgeCode(g.tiles[c]);
            if (s.bridgeCells[c] != 0) {
                const std::size_t x = c % GRID_W;
                s.bridgeRows[(c / GRID_W) * Scratch::BRIDGE_ROW_WORDS + x / 64] |= uint64_t{1} << (x % 64);
                rowsWithBridges |= uint64_t{1} << (c / GRID_W);
            }
        }
        s.drawnX.resize(n);
        s.drawnY.resize(n);
        s.liftedY.resize(n);
        s.deckMiddle.resize(n);
        s.itemFlags.resize(n);
        s.awake.assign((n + 63) / 64, 0);
        s.reservers.clear();
        clearBuckets();
        for (std::size_t i = 0; i < n; ++i) {
            const Item& item = g.items[i];
            // An item without waypoints is never tried (paths only shrink within a slice), so its time is never
            // read: the power test is left out for it.
            if (!item.visualPath.empty() && g.cargoPowerBlocked(item)) s.remaining[i] = 0.0f;
            describe(i);
            link(static_cast<int>(i), bucketOf(item));
            if (s.remaining[i] > 0.0f && !item.visualPath.empty()) s.awake[i / 64] |= uint64_t{1} << (i % 64);
            // Paths only shrink within a slice, so only items with such a waypoint now can reserve later.
            for (const Item::VisualWaypoint& w : item.visualPath) {
                if (w.speed >= Game::HIDDEN_TRANSFER_SPEED && !w.waitForClear) {
                    s.reservers.push_back(static_cast<int>(i));
                    break;
                }
            }
        }
        s.routeTailCount.assign(n, -1);
        s.routeTail.resize(4 * n);
        s.routeBoxState.assign(n, 0);
        s.routeBox.resize(4 * n);
        s.sleepCount.assign(n, 0);
        s.waiterHead.assign(n, -1);
        s.waiters.clear();
        reservationWaiters = -1;
        s.keptBlockers.resize(n, -1);                               // kept from the slices before, guesses only
        if (s.walkSteps.capacity() < 256) s.walkSteps.reserve(256); // room for the replayed walks of a try
    }

    // Whether any of the cells x0 to x1 of rows y0 to y1 is a bridge cell: the rows' words ORed column by column,
    // then one mask per word.
    bool bridgeInCells(int x0, int y0, int x1, int y1) const {
        // Rows without a bridge cell have no word to look at (y0 <= y1, both within the grid).
        if (s.skipBridgelessRows && (rowsWithBridges & ((~uint64_t{0} >> (63 - (y1 - y0))) << y0)) == 0) return false;
        for (int w = x0 / 64; w <= x1 / 64; ++w) {
            uint64_t any = 0;
            for (int y = y0; y <= y1; ++y)
                any |= s.bridgeRows[static_cast<std::size_t>(y * Scratch::BRIDGE_ROW_WORDS + w)];
            const int lo = std::max(x0, 64 * w) - 64 * w;
            const int hi = std::min(x1, 64 * w + 63) - 64 * w;
            if ((any & ((~uint64_t{0} >> (63 - (hi - lo))) << lo)) != 0) return true;
        }
        return false;
    }

    float packedLift(float vx, float vy, Dir facing) const {
        DeckCell deck;
        return packedDeck(g, s.bridgeCells, vx, vy, facing, deck) ? deckLift(deck, vx, vy) : 0.0f;
    }

    // What the neighbour queries need of item i in its present drawn state.
    void describe(std::size_t i) {
        const Item& item = g.items[i];
        s.drawnX[i] = item.visualX;
        s.drawnY[i] = item.visualY;
        uint8_t flags = 0;
        float lift = 0.0f;
        float middle = 0.0f;
        DeckCell deck;
        if (packedDeck(g, s.bridgeCells, item.visualX, item.visualY, item.visualFacing, deck)) {
            lift = deckLift(deck, item.visualX, item.visualY);
            flags |= Scratch::ON_DECK;
            // The crossing line of the bridge, as Game::independentBridgeTracks finds it.
            const DirVec d = dirVec(deck.dir);
            const float offset = static_cast<float>(deck.part - 1);
            if (d.x != 0.0f) {
                flags |= Scratch::DECK_ALONG_X;
                middle = static_cast<float>(deck.cx) - d.x * offset;
            } else {
                middle = static_cast<float>(deck.cy) - d.y * offset;
            }
        }
        s.liftedY[i] = item.visualY - lift;
        s.deckMiddle[i] = middle;
        if (isHorizontal(item.visualFacing)) flags |= Scratch::HORIZONTAL;
        if (!item.visualPath.empty()) flags |= Scratch::HAS_PATH;
        if (reserves(item)) flags |= Scratch::RESERVES;
        if (exemptAlways(item)) flags |= Scratch::ALWAYS_EXEMPT;
        s.itemFlags[i] = flags;
    }

    // The exemptions that do not depend on the item tested against.
    bool exemptAlways(const Item& other) const {
        if (other.armAnimating && other.armPhase > 0) return true;
        if (other.tunnelSteps > 0 && other.visualPath.empty()) return true;
        return other.hiddenUntilBelt && g.inGrid(other.x, other.y) && g.at(other.x, other.y).type == TUNNEL_OUT;
    }

    // Game::independentBridgeTracks from the records.
    bool crossesDeck(std::size_t deck, std::size_t other) const {
        if ((s.itemFlags[deck] & Scratch::ON_DECK) == 0) return false;
        const float along = (s.itemFlags[deck] & Scratch::DECK_ALONG_X) != 0 ? s.drawnX[other] : s.drawnY[other];
        return std::fabs(along - s.deckMiddle[deck]) < HIDDEN_LANDING_OVERLAP;
    }

    // The cells the route of item j runs through after its waypoints (Game::routeDistance's walk on from its
    // logical cell); they depend on its logical cell and the map only, so they are found once per slice.
    int routeTail(std::size_t j, const int*& cells) {
        int8_t& count = s.routeTailCount[j];
        int* tail = &s.routeTail[4 * j];
        if (count < 0) {
            count = 0;
            const Item& from = g.items[j];
            int x = from.x;
            int y = from.y;
            int layer = from.layer;
            for (int step = 0; step < 2; ++step) {
                if (!g.inGrid(x, y)) break;
                const std::size_t index = static_cast<std::size_t>(y * GRID_W + x);
                const Tile& tile = layer == 1 ? g.upperTiles[index] : g.tiles[index];
                if (!isBeltTransport(tile.type) && tile.type != MIXER_MAIN) break;
                const DirVec d = dirVec(tile.dir);
                x += static_cast<int>(d.x);
                y += static_cast<int>(d.y);
                if (g.inGrid(x, y)) layer = g.transportSlot(x, y, tile.dir) >= GRID_CELLS ? 1 : 0;
                tail[2 * count] = x;
                tail[2 * count + 1] = y;
                ++count;
            }
        }
        cells = tail;
        return count;
    }

    // One straight piece of Game::routeDistance's walk, from (curX, curY) to (qx, qy), looking for (toX, toY): its
    // length, and for a piece that is not too short the parameter t of the point nearest the target.
    enum RoutePiece : uint8_t { SHORT_PIECE = 0, CLEAR_PIECE = 1, NEAR_PIECE = 2 };
    static RoutePiece routePiece(float curX, float curY, float qx, float qy, float toX, float toY, float& len,
                                 float& t) {
        const float sx = qx - curX;
        const float sy = qy - curY;
        len = std::sqrt(sx * sx + sy * sy);
        if (len < ROUTE_MIN_SEGMENT) return SHORT_PIECE;
        t = std::clamp(((toX - curX) * sx + (toY - curY) * sy) / (len * len), 0.0f, 1.0f);
        const float nx = curX + t * sx - toX;
        const float ny = curY + t * sy - toY;
        return nx * nx + ny * ny < ROUTE_NEAR_SQUARED ? NEAR_PIECE : CLEAR_PIECE;
    }

    // Game::routeDistance with the route cells after the waypoints taken from the record of item owner (the
    // item itself or the item a probe was made from).
    float routeDistance(const Item::VisualWaypoint* next, const Item::VisualWaypoint* end, float fromX, float fromY,
                        std::size_t owner, float toX, float toY) {
        float curX = fromX;
        float curY = fromY;
        float travelled = 0.0f;
        float result = -1.0f;
        const auto segment = [&](float qx, float qy) {
            float len = 0.0f;
            float t = 0.0f;
            const RoutePiece piece = routePiece(curX, curY, qx, qy, toX, toY, len, t);
            if (piece == SHORT_PIECE) {
                curX = qx;
                curY = qy;
                return false;
            }
            if (piece == NEAR_PIECE) {
                const float along = travelled + t * len;
                if (along <= ROUTE_LIMIT) {
                    result = along;
                    return true;
                }
                return false;
            }
            travelled += len;
            curX = qx;
            curY = qy;
            return false;
        };
        for (; next != end; ++next) {
            if (travelled > ROUTE_LIMIT) return -1.0f;
            if (segment(static_cast<float>(next->x), static_cast<float>(next->y))) return result;
        }
        // travelled only grows and t * len is not negative, so once travelled is past the limit every later
        // point found lies past it too (float addition is monotone): the walk can only end with -1.
        if (travelled > ROUTE_LIMIT) return -1.0f;
        const int* tail = nullptr;
        const int count = routeTail(owner, tail);
        for (int k = 0; k < count; ++k) {
            if (travelled > ROUTE_LIMIT) return -1.0f;
            if (segment(static_cast<float>(tail[2 * k]), static_cast<float>(tail[2 * k + 1]))) return result;
        }
        return -1.0f;
    }

    // Records the pieces of the walk on from the probe's next waypoint to candidate k (see probeRouteTo). Out of line:
    // most probes replay pieces recorded before, and the hot loop of probeHit keeps its registers.
    [[gnu::noinline]] void recordWalk(const ProbeView& probe, std::size_t k, float qx, float qy, float toX, float toY) {
        const int* tail = tryTail;
        const int tailCount = tryTailCount;
        const uint64_t bit = uint64_t{1} << k;
        walkKnown |= bit;
        walkLeg[k] = probe.next;
        walkFirst[k] = static_cast<int>(s.walkSteps.size());
        float curX = qx;
        float curY = qy;
        const auto piece = [&](float px, float py) {
            Scratch::WalkStep step;
            float stepLen = 0.0f;
            float stepT = 0.0f;
            step.kind = routePiece(curX, curY, px, py, toX, toY, stepLen, stepT);
            step.len = stepLen;
            if (step.kind == NEAR_PIECE) step.along = stepT * stepLen;
            s.walkSteps.push_back(step);
            curX = px;
            curY = py;
            return step.kind == NEAR_PIECE;
        };
        bool near = false;
        int fromTail = 0;
        if (probe.next != probe.end) {
            for (const Item::VisualWaypoint* w = probe.next + 1; w != probe.end && !near; ++w)
                near = piece(static_cast<float>(w->x), static_cast<float>(w->y));
        } else {
            fromTail = 1;
        }
        for (int m = fromTail; m < tailCount && !near; ++m)
            near = piece(static_cast<float>(tail[2 * m]), static_cast<float>(tail[2 * m + 1]));
        walkCount[k] = static_cast<int>(s.walkSteps.size()) - walkFirst[k];
    }

    // routeDistance from a probe of the running try of item i to candidate k (below MAX_REPLAYED). Every probe
    // heading for the same waypoint walks the same points after its first piece (the waypoints left up to
    // probeEnd, then i's route cells), and the pieces between them depend on those points and the candidate only:
    // they are worked out once per candidate and waypoint and replayed, with travelled summed as the walk sums it
    // (the same float operations on the same values, in the same order). The replay stops at the first piece that
    // passes near the candidate, where the walk ends or, past the limit, goes on from that piece's start along a
    // different piece: then (and when the first piece is near and past the limit) the walk runs in full. Each
    // candidate keeps the pieces of the last waypoint it was walked for; most probes of a try head for the same.
    [[gnu::always_inline]] float probeRouteTo(std::size_t i, const ProbeView& probe, std::size_t k) {
        const std::size_t j = static_cast<std::size_t>(s.candidates[k].item);
        const float toX = s.drawnX[j];
        const float toY = s.drawnY[j];
        const int* tail = tryTail;
        const int tailCount = tryTailCount;
        float qx = 0.0f;
        float qy = 0.0f;
        if (probe.next != probe.end) {
            qx = static_cast<float>(probe.next->x);
            qy = static_cast<float>(probe.next->y);
        } else if (tailCount > 0) {
            qx = static_cast<float>(tail[0]);
            qy = static_cast<float>(tail[1]);
        } else {
            return -1.0f;
        }
        float travelled = 0.0f;
        float len = 0.0f;
        float t = 0.0f;
        const RoutePiece first = routePiece(probe.x, probe.y, qx, qy, toX, toY, len, t);
        if (first == NEAR_PIECE) {
            const float along = travelled + t * len;
            if (along <= ROUTE_LIMIT) return along;
            return routeDistance(probe.next, probe.end, probe.x, probe.y, i, toX, toY);
        }
        if (first == CLEAR_PIECE) travelled += len;

        const uint64_t bit = uint64_t{1} << k;
        if ((walkKnown & bit) == 0 || walkLeg[k] != probe.next) recordWalk(probe, k, qx, qy, toX, toY);
        const Scratch::WalkStep* step = s.walkSteps.data() + walkFirst[k];
        const Scratch::WalkStep* stepEnd = step + walkCount[k];
        for (; step != stepEnd; ++step) {
            if (travelled > ROUTE_LIMIT) return -1.0f;
            if (step->kind == SHORT_PIECE) continue;
            if (step->kind == NEAR_PIECE) {
                const float along = travelled + step->along;
                if (along <= ROUTE_LIMIT) return along;
                return routeDistance(probe.next, probe.end, probe.x, probe.y, i, toX, toY);
            }
            travelled += step->len;
        }
        return -1.0f;
    }

    // Widens box (x0, y0, x1, y1) by the waypoints and the route cells of item j after its waypoints.
    void widenByRoute(std::size_t j, const Item::VisualWaypoint* next, const Item::VisualWaypoint* end, float* box) {
        for (; next != end; ++next) {
            box[0] = std::min(box[0], static_cast<float>(next->x));
            box[1] = std::min(box[1], static_cast<float>(next->y));
            box[2] = std::max(box[2], static_cast<float>(next->x));
            box[3] = std::max(box[3], static_cast<float>(next->y));
        }
        const int* tail = nullptr;
        const int count = routeTail(j, tail);
        for (int k = 0; k < count; ++k) {
            box[0] = std::min(box[0], static_cast<float>(tail[2 * k]));
            box[1] = std::min(box[1], static_cast<float>(tail[2 * k + 1]));
            box[2] = std::max(box[2], static_cast<float>(tail[2 * k]));
            box[3] = std::max(box[3], static_cast<float>(tail[2 * k + 1]));
        }
    }

    static bool usableBox(const float* box) {
        return insideRouteRange(box[0]) && insideRouteRange(box[1]) && insideRouteRange(box[2]) &&
               insideRouteRange(box[3]);
    }

    // True when the point lies well outside the box, so that no route within the box passes near it: every
    // segment then fails Game::routeDistance's nearness test and the walk ends with -1 (or gives up earlier
    // with -1).
    static bool missesBox(const float* box, float x, float y) {
        return insideRouteRange(x) && insideRouteRange(y) &&
               (x < box[0] - ROUTE_BOX_MARGIN || x > box[2] + ROUTE_BOX_MARGIN || y < box[1] - ROUTE_BOX_MARGIN ||
                y > box[3] + ROUTE_BOX_MARGIN);
    }

    // Whether Game::routeDistance from item j to the point is -1 because the point is far from all of j's route
    // (its drawn position, every waypoint and the route cells after them). The box is kept until j moves.
    bool routeMisses(std::size_t j, float x, float y) {
        if (s.routeBoxState[j] == 0) findRouteBox(j);
        return s.routeBoxState[j] == 1 && missesBox(&s.routeBox[4 * j], x, y);
    }

    // The route box of item j, found once until it moves. Out of line: most asks find it known, and the callers'
    // hot paths keep their registers.
    [[gnu::noinline]] void findRouteBox(std::size_t j) {
        float* box = &s.routeBox[4 * j];
        const Item& item = g.items[j];
        box[0] = box[2] = item.visualX;
        box[1] = box[3] = item.visualY;
        widenByRoute(j, item.visualPath.begin(), item.visualPath.end(), box);
        s.routeBoxState[j] = usableBox(box) ? 1 : 2;
    }

    // After item i moved: its route box, when it has one, widened by its new drawn position. The rest of its route
    // (the waypoints left, which a move only takes from the front, and the route cells after them, which depend on
    // its logical cell) was in the box before, so the box still holds every point of the route; it may be larger
    // than the route's own box, which only makes routeMisses and the follow thresholds claim less (a point outside
    // it is outside the route's own box too). With keepRouteBoxes clear, the box is found afresh.
    void keepRouteBox(std::size_t i) {
        if (!s.keepRouteBoxes || s.routeBoxState[i] != 1) {
            s.routeBoxState[i] = 0;
            return;
        }
        const Item& item = g.items[i];
        float* box = &s.routeBox[4 * i];
        box[0] = std::min(box[0], item.visualX);
        box[1] = std::min(box[1], item.visualY);
        box[2] = std::max(box[2], item.visualX);
        box[3] = std::max(box[3], item.visualY);
        if (!usableBox(box)) s.routeBoxState[i] = 0;
    }

    // Game::followsOnRoute of the probe of item i and item j (candidate k of the running try, or -1). A point far
    // from a route is not on it: those walks are left out.
    [[gnu::always_inline]] bool probeFollows(std::size_t i, const ProbeView& probe, std::size_t j, int k = -1) {
        const Item& other = g.items[j];
        const float ox = s.drawnX[j];
        const float oy = s.drawnY[j];
        // The probe's box holds the try's route box, so a candidate not clear of that box is not clear of the
        // probe's either (the widened edges move outwards with the box, float subtraction being monotone): its
        // walk is not left out for any probe.
        if (!probeRouteBoxFound) findProbeRouteBox(i);
        const bool replayed = k >= 0 && k < MAX_REPLAYED;
        bool nearRoute = false;
        if (replayed) {
            const uint64_t bit = uint64_t{1} << k;
            if ((routeKnown & bit) == 0) {
                routeKnown |= bit;
                if (!missesBox(probeRouteBox, ox, oy)) routeNear |= bit;
            }
            nearRoute = (routeNear & bit) != 0;
        }
        if (!nearRoute && !probeBoxKnown) {
            probeBoxKnown = true;
            probeBoxUsable = probeBoxUsableForTry && insideRouteRange(probe.x) && insideRouteRange(probe.y);
            probeBox[0] = std::min(probeRouteBox[0], probe.x);
            probeBox[1] = std::min(probeRouteBox[1], probe.y);
            probeBox[2] = std::max(probeRouteBox[2], probe.x);
            probeBox[3] = std::max(probeRouteBox[3], probe.y);
        }
        if ((nearRoute || !(probeBoxUsable && missesBox(probeBox, ox, oy))) &&
            (replayed ? probeRouteTo(i, probe, static_cast<std::size_t>(k))
                      : routeDistance(probe.next, probe.end, probe.x, probe.y, i, ox, oy)) >= FOLLOW_DISTANCE) {
            return true;
        }
        return !routeMisses(j, probe.x, probe.y) && routeDistance(other.visualPath.begin(), other.visualPath.end(), ox,
                                                                  oy, j, probe.x, probe.y) >= FOLLOW_DISTANCE;
    }

    // The end of the waypoints a plain probe of the item would copy.
    static const Item::VisualWaypoint* probePathEnd(const Item& item) {
        float length = 0.0f;
        float px = item.visualX;
        float py = item.visualY;
        const Item::VisualWaypoint* w = item.visualPath.begin();
        for (; w != item.visualPath.end();) {
            const float dx = static_cast<float>(w->x) - px;
            const float dy = static_cast<float>(w->y) - py;
            length += std::sqrt(dx * dx + dy * dy);
            px = static_cast<float>(w->x);
            py = static_cast<float>(w->y);
            ++w;
            if (length > PROBE_PATH) break;
        }
        return w;
    }

    static constexpr float PROBE_EPS = 0.0001f;
    static constexpr float KEEP_MARGIN = 1.0f / 64.0f; // room for rounding of probe positions past gatherBox

    // The leg from (x, y) with the given facing towards waypoint w, as Item::advanceVisual starts it.
    static Scratch::ProbeLeg probeLeg(float x, float y, Dir facing, const Item::VisualWaypoint& w) {
        Scratch::ProbeLeg leg;
        leg.dx = static_cast<float>(w.x) - x;
        leg.dy = static_cast<float>(w.y) - y;
        leg.d = std::sqrt(leg.dx * leg.dx + leg.dy * leg.dy);
        leg.direct = leg.d < PROBE_EPS || !std::isfinite(leg.d) || !(w.speed > 0.0f) || !std::isfinite(w.speed);
        if (leg.dx > PROBE_EPS && facing == W) {
            facing = E;
        } else if (leg.dx < -PROBE_EPS && facing == E) {
            facing = W;
        } else if (leg.dy > PROBE_EPS && facing == N) {
            facing = S;
        } else if (leg.dy < -PROBE_EPS && facing == S) {
            facing = N;
        }
        leg.facing = facing;
        return leg;
    }

    // The legs of the running try's probes. A probe starts at the item's drawn state and reaches each waypoint
    // exactly (position and facing set from it), so every probe of the try starts the leg towards waypoint k
    // from the same point with the same facing, whatever its advance: the leg is the same for all of them.
    // The first leg is worked out here, the legs from a waypoint on when a probe first arrives there (legAt): most
    // probes stop short of the first waypoint.
    void prepareLegs(const Item& item) {
        s.probeLegs.clear();
        if (item.visualPath.begin() == probeEnd) return;
        s.probeLegs.push_back(probeLeg(item.visualX, item.visualY, item.visualFacing, *item.visualPath.begin()));
        if (s.legsOnDemand) return;
        while (tryPath + s.probeLegs.size() != probeEnd) legAt(s.probeLegs.size());
    }

    // Leg k of the running try (below probeEnd - tryPath), the legs before it found first. A leg after the first
    // starts where the probe arrived at the waypoint before: on that waypoint, with its facing. Out of line, so
    // that advancedProbe stays small where it is inlined.
    std::ptrdiff_t legsFound() const { return static_cast<std::ptrdiff_t>(s.probeLegs.size()); }

    [[gnu::noinline]] const Scratch::ProbeLeg& legAt(std::size_t k) const {
        while (s.probeLegs.size() <= k) {
            const Item::VisualWaypoint& from = tryPath[s.probeLegs.size() - 1];
            const Scratch::ProbeLeg leg = probeLeg(static_cast<float>(from.x), static_cast<float>(from.y), from.facing,
                                                   tryPath[s.probeLegs.size()]);
            s.probeLegs.push_back(leg);
        }
        return s.probeLegs[k];
    }

    // Item::advanceVisual of a plain probe, on a view of the item's waypoints up to probeEnd. A leg is taken from
    // the try's legs when the probe stands at its start (it arrived at the waypoint before, or it is the first
    // leg); a probe that moved part of a leg and goes on towards the same waypoint works that leg out afresh.
    ProbeView advancedProbe(const Item& item, float dt) const {
        ProbeView p{item.visualX, item.visualY, item.visualFacing, tryPath, probeEnd};
        bool atLegStart = true;
        const auto arrive = [&p, &atLegStart](const Item::VisualWaypoint& w) {
            p.x = static_cast<float>(w.x);
            p.y = static_cast<float>(w.y);
            p.facing = w.facing;
            ++p.next;
            atLegStart = true;
        };
        while (dt > 0.0f && p.next != p.end) {
            const Item::VisualWaypoint& w = *p.next;
            const Scratch::ProbeLeg leg = !atLegStart ? probeLeg(p.x, p.y, p.facing, w)
                                          : p.next - tryPath < legsFound()
                                              ? s.probeLegs[static_cast<std::size_t>(p.next - tryPath)]
                                              : legAt(static_cast<std::size_t>(p.next - tryPath));
            const float dx = leg.dx;
            const float dy = leg.dy;
            const float d = leg.d;
            if (leg.direct) {
                arrive(w);
                continue;
            }
            p.facing = leg.facing;
            atLegStart = false;
            const float step = std::min(d, w.speed * dt);
            p.x += dx * step / d;
            p.y += dy * step / d;
            const float left = dt - step / w.speed;
            if (step >= d - PROBE_EPS) {
                arrive(w);
            } else if (!(left < dt)) {
                break;
            }
            dt = left;
        }
        return p;
    }

    // ---- Sleeping items ----
    //
    // A try that makes no progress changes nothing. It is a function of the item itself (its drawn state, path
    // and remaining time, which only its own tries change), of the reservation list of the pass and of the
    // records of the other items (drawn position, lift, deck, exemption, waypoints, logical cell), which change
    // only when that item moves; the map does not change within a slice. A probe collides when any one
    // reservation or nearby item blocks it, whatever the others do, so the item that blocked a probe (its
    // witness) keeps blocking it while it does not move, and a reservation keeps blocking while the list is
    // the same. A try fails again when every probe that collided in it collides again: a waiting try (the full
    // probe and the smallest one collide) waits again, and a bisection whose free midpoints all ended at or
    // below the smallest gain can only meet more collisions, which lower its upper bound below that gain. A
    // hidden transfer's landing stays occupied while its occupant stays. So an item whose failed try was stopped
    // by a few witnesses sleeps until one of them moves (or the reservation list changes, for a reservation
    // witness) and is then tried at the next visit the plain pass would make.

    static constexpr int MAX_WITNESSES = 4;

    void noteHit(int hit) {
        if (hit >= 0) lastItemHit = hit;
        for (int k = 0; k < witnessCount; ++k) {
            if (witnesses[k] == hit) return;
        }
        if (witnessCount < MAX_WITNESSES) {
            witnesses[witnessCount++] = hit;
        } else {
            witnessOverflow = true;
        }
    }

    void setAwake(std::size_t i, bool on) {
        const uint64_t bit = uint64_t{1} << (i % 64);
        if (on) {
            s.awake[i / 64] |= bit;
        } else {
            s.awake[i / 64] &= ~bit;
        }
    }

    void fileWaiter(int& head, std::size_t i) {
        s.waiters.push_back({static_cast<int>(i), s.sleepCount[i], head});
        head = static_cast<int>(s.waiters.size()) - 1;
    }

    void sleep(std::size_t i) {
        setAwake(i, false);
        ++s.sleepCount[i];
        for (int k = 0; k < witnessCount; ++k) {
            if (witnesses[k] == RESERVATION_HIT) {
                fileWaiter(reservationWaiters, i);
            } else {
                fileWaiter(s.waiterHead[static_cast<std::size_t>(witnesses[k])], i);
            }
        }
    }

    // Wakes the items of a waiter list that still sleep from the sleep they were filed for, and empties it.
    void wake(int& head) {
        for (int k = head; k >= 0;) {
            const Scratch::Waiter& w = s.waiters[static_cast<std::size_t>(k)];
            const std::size_t item = static_cast<std::size_t>(w.item);
            if (s.sleepCount[item] == w.sleep) {
                ++s.sleepCount[item]; // its other entries are stale now
                setAwake(item, true);
            }
            k = w.next;
        }
        head = -1;
    }

    // One pass over the awake items in list order; an item woken ahead of the visit point is visited in the
    // same pass, as the plain pass would reach it after the move that woke it.
    bool awakePass() {
        bool progress = false;
        for (std::size_t word = 0; word < s.awake.size(); ++word) {
            uint64_t bits = s.awake[word];
            while (bits != 0) {
                const int bit = std::countr_zero(bits);
                if (advanceOne(word * 64 + static_cast<std::size_t>(bit))) progress = true;
                bits = s.awake[word] & ~((uint64_t{2} << bit) - 1);
            }
        }
        return progress;
    }

    bool sameReservations() const {
        const auto& now = s.reservations;
        const auto& before = s.lastReservations;
        return now.size() == before.size() && std::equal(now.begin(), now.end(), before.begin(), sameReservation);
    }

    static bool sameReservation(const Scratch::HiddenReservation& a, const Scratch::HiddenReservation& b) {
        return a.owner == b.owner && a.x == b.x && a.y == b.y;
    }

    // ---- The rules ----

    // Hidden waypoints before an item's second sliding waypoint reserve their cells.
    static bool reserves(const Item& item) {
        int sliding = 0;
        for (const Item::VisualWaypoint& w : item.visualPath) {
            if (w.speed < Game::HIDDEN_TRANSFER_SPEED) {
                if (++sliding >= 2) return false;
            } else if (!w.waitForClear) {
                return true;
            }
        }
        return false;
    }

    void reservationsOf(std::size_t i) {
        int sliding = 0;
        for (const Item::VisualWaypoint& w : g.items[i].visualPath) {
            if (w.speed < Game::HIDDEN_TRANSFER_SPEED) {
                if (++sliding >= 2) break;
                continue;
            }
            if (!w.waitForClear) s.reservations.push_back({i, static_cast<float>(w.x), static_cast<float>(w.y)});
        }
    }

    void collectReservations() {
        s.reservations.clear();
        if constexpr (Indexed) {
            for (const int k : s.reservers) {
                const std::size_t i = static_cast<std::size_t>(k);
                if ((s.itemFlags[i] & Scratch::RESERVES) != 0) reservationsOf(i);
            }
        } else {
            for (std::size_t i = 0; i < g.items.size(); ++i) reservationsOf(i);
        }
    }

    void indexReservations() {
        s.reservationStart.assign(GRID_CELLS + 1, 0);
        for (const auto& r : s.reservations) ++s.reservationStart[reservationCell(r) + 1];
        for (int c = 0; c < GRID_CELLS; ++c) s.reservationStart[c + 1] += s.reservationStart[c];
        s.reservationOrder.resize(s.reservations.size());
        // Fill from the back so that each cell's reservations keep their order.
        for (std::size_t k = s.reservations.size(); k-- > 0;) {
            const int cell = reservationCell(s.reservations[k]);
            s.reservationOrder[static_cast<std::size_t>(--s.reservationStart[cell + 1])] = static_cast<int>(k);
        }
        // The decrements left the beginning of cell c's range in entry c + 1: shift the table down by one.
        for (int c = 0; c < GRID_CELLS; ++c) s.reservationStart[c] = s.reservationStart[c + 1];
        s.reservationStart[GRID_CELLS] = static_cast<int>(s.reservations.size());
    }

    static int reservationCell(const Game::MotionScratch::HiddenReservation& r) {
        return clampY(nearestCell(r.y)) * GRID_W + clampX(nearestCell(r.x));
    }

    bool exempt(std::size_t i, std::size_t j) const {
        if (i == j) return true;
        if constexpr (Indexed) {
            if ((s.itemFlags[j] & Scratch::ALWAYS_EXEMPT) != 0) return true;
            if (((s.itemFlags[i] ^ s.itemFlags[j]) & Scratch::HORIZONTAL) == 0) return false;
            return crossesDeck(i, j) || crossesDeck(j, i);
        } else {
            const Item& other = g.items[j];
            if (other.armAnimating && other.armPhase > 0) return true;
            if (other.tunnelSteps > 0 && other.visualPath.empty()) return true;
            if (other.hiddenUntilBelt && g.inGrid(other.x, other.y) && g.at(other.x, other.y).type == TUNNEL_OUT) {
                return true;
            }
            return g.independentBridgeTracks(g.items[i], other);
        }
    }

    // Some other cargo square covers the hidden transfer's landing cell: the first such item, or NO_HIT.
    int landingOccupant(std::size_t i, int wx, int wy) const {
        const float fx = static_cast<float>(wx);
        const float fy = static_cast<float>(wy);
        for (int cy = clampY(wy - 1); cy <= clampY(wy + 1); ++cy) {
            for (int cx = clampX(wx - 1); cx <= clampX(wx + 1); ++cx) {
                for (int j = s.cellHead[cy * GRID_W + cx]; j >= 0; j = s.nextInCell[j]) {
                    const std::size_t o = static_cast<std::size_t>(j);
                    float ox = 0.0f;
                    float oy = 0.0f;
                    if constexpr (Indexed) {
                        ox = s.drawnX[o];
                        oy = s.drawnY[o];
                    } else {
                        ox = g.items[o].visualX;
                        oy = g.items[o].visualY;
                    }
                    if (Game::overlapArea(fx, fy, ox, oy) <= HIDDEN_LANDING_OVERLAP) continue;
                    if (!exempt(i, o)) return j;
                }
            }
        }
        return NO_HIT;
    }

    // The probe: the item's drawn state with the waypoints of its next few tiles of path.
    void makeProbe(const Item& item) {
        Item& p = s.probe;
        p.x = item.x;
        p.y = item.y;
        p.facing = item.facing;
        p.cargo = item.cargo;
        p.layer = item.layer;
        p.visualFacing = item.visualFacing;
        p.visualX = item.visualX;
        p.visualY = item.visualY;
        p.hiddenUntilBelt = item.hiddenUntilBelt;
        p.firstBeltX = item.firstBeltX;
        p.firstBeltY = item.firstBeltY;
        p.releasedByArm = item.releasedByArm;
        p.visualPath.clear();
        float length = 0.0f;
        float px = item.visualX;
        float py = item.visualY;
        for (const Item::VisualWaypoint& w : item.visualPath) {
            p.visualPath.push_back(w);
            const float dx = static_cast<float>(w.x) - px;
            const float dy = static_cast<float>(w.y) - py;
            length += std::sqrt(dx * dx + dy * dy);
            px = static_cast<float>(w.x);
            py = static_cast<float>(w.y);
            if (length > PROBE_PATH) break;
        }
    }

    // Whether a probe of item i that met hit collides, noting its witness.
    bool noted(std::size_t, int hit) {
        if (hit == NO_HIT) return false;
        noteHit(hit);
        return true;
    }

    // The full probe of the running try is the one prepareTry was given (indexed): the probe is a function of the
    // item's drawn state and path and the advance, none of which change between the two.
    bool probeCollides(std::size_t i, float advance, bool full = false) {
        if constexpr (Indexed) {
            const ProbeView probe = full ? fullProbe : advancedProbe(g.items[i], advance);
            if (s.useFollowThresholds) {
                if (!thresholdTried) {
                    thresholdTried = true;
                    thresholdFound = findThreshold(i);
                    quickReady = thresholdFound && s.useQuickMidpoints && rangeGathered && rangeReservationFree;
                    if (quickReady) {
                        const Item& item = g.items[i];
                        const Scratch::ProbeLeg& leg = s.probeLegs[0];
                        quickLeg = {item.visualX, item.visualY, leg.dx, leg.dy, leg.d, tryPath->speed};
                    }
                }
                if (thresholdFound) return thresholdCollides(i, probe);
            }
            return noted(i, probeHit(i, probe));
        } else {
            makeProbe(g.items[i]);
            s.probe.advanceVisual(advance);
            return overlaps(i, s.probe);
        }
    }

    // Where item o is drawn, lifted onto a bridge deck.
    void drawnPosition(std::size_t o, float& ox, float& oy) const {
        if constexpr (Indexed) {
            ox = s.drawnX[o];
            oy = s.liftedY[o];
        } else {
            const Item& other = g.items[o];
            ox = other.visualX;
            oy = other.visualY - g.bridgeLift(other);
        }
    }

    // The collision test of a plain probe.
    bool overlaps(std::size_t i, const Item& probe) {
        const Item& item = g.items[i];
        const float cx = item.visualX;
        const float cy = item.visualY - g.bridgeLift(item);
        const float px = probe.visualX;
        const float py = probe.visualY - g.bridgeLift(probe);
        const float bx0 = std::min(cx, px) - 1.0f;
        const float bx1 = std::max(cx, px) + 1.0f;
        const float by0 = std::min(cy, py) - 1.0f;
        const float by1 = std::max(cy, py) + 1.0f;
        walkNearby(i, bx0, by0, bx1, by1);
        if (reservationBlocks(i, cx, cy, px, py)) return true;
        for (int j : s.nearby) {
            const std::size_t o = static_cast<std::size_t>(j);
            float ox = 0.0f;
            float oy = 0.0f;
            drawnPosition(o, ox, oy);
            if (Game::overlapArea(px, py, ox, oy) <= TOUCH_OVERLAP) continue;
            if (!blocks(cx, cy, px, py, ox, oy)) continue;
            if (!g.followsOnRoute(probe, g.items[o])) return true;
        }
        return false;
    }

    // The items not exempt from item i whose lifted drawn position lies strictly inside the box, from the
    // buckets (which are keyed by the unlifted position, up to one deck lift below the lifted one).
    void walkNearby(std::size_t i, float bx0, float by0, float bx1, float by1) {
        s.nearby.clear();
        const int cellX0 = clampX(nearestCell(bx0));
        const int cellX1 = clampX(nearestCell(bx1));
        const int cellY0 = clampY(nearestCell(by0));
        const int cellY1 = clampY(nearestCell(by1 + DECK_LIFT));
        for (int ty = cellY0; ty <= cellY1; ++ty) {
            for (int tx = cellX0; tx <= cellX1; ++tx) {
                for (int j = s.cellHead[ty * GRID_W + tx]; j >= 0; j = s.nextInCell[j]) {
                    const std::size_t o = static_cast<std::size_t>(j);
                    float ox = 0.0f;
                    float oy = 0.0f;
                    drawnPosition(o, ox, oy);
                    if (!(ox > bx0 && ox < bx1 && oy > by0 && oy < by1)) continue;
                    if (exempt(i, o)) continue;
                    s.nearby.push_back(j);
                }
            }
        }
    }

    // The reservation cells a probe at (px, py) looks at.
    static void reservationCells(float px, float py, int& x0, int& y0, int& x1, int& y1) {
        x0 = clampX(ceilAbove(px - 1.0f));
        x1 = clampX(floorBelow(px + 1.0f));
        y0 = clampY(ceilAbove(py - 1.0f));
        y1 = clampY(floorBelow(py + 1.0f));
    }

    // static_cast<int>(std::ceil(std::max(v, -1.0e6f))), the cheap way for the values that allow it.
    static int ceilAbove(float v) {
        const float m = std::max(v, -1.0e6f);
        return std::fabs(m) < 1.0e6f ? ceilSmall(m) : static_cast<int>(std::ceil(m));
    }
    // static_cast<int>(std::floor(std::min(v, 1.0e6f))), likewise.
    static int floorBelow(float v) {
        const float m = std::min(v, 1.0e6f);
        return std::fabs(m) < 1.0e6f ? floorSmall(m) : static_cast<int>(std::floor(m));
    }

    // A reservation of another item blocks the move from c to p (when c does not already overlap it).
    static bool reservationBlocks(std::size_t i, float cx, float cy, float px, float py,
                                  const Scratch::HiddenReservation& r) {
        return r.owner != i && Game::overlapArea(cx, cy, r.x, r.y) <= TOUCH_OVERLAP && blocks(cx, cy, px, py, r.x, r.y);
    }

    bool reservationBlocks(std::size_t i, float cx, float cy, float px, float py) const {
        if (s.reservations.empty()) return false;
        int rx0 = 0;
        int ry0 = 0;
        int rx1 = 0;
        int ry1 = 0;
        reservationCells(px, py, rx0, ry0, rx1, ry1);
        for (int ty = ry0; ty <= ry1; ++ty) {
            for (int tx = rx0; tx <= rx1; ++tx) {
                const int cell = ty * GRID_W + tx;
                for (int k = s.reservationStart[cell]; k < s.reservationStart[cell + 1]; ++k) {
                    const auto& r = s.reservations[static_cast<std::size_t>(s.reservationOrder[k])];
                    if (reservationBlocks(i, cx, cy, px, py, {r.owner, r.x, r.y})) return true;
                }
            }
        }
        return false;
    }

    // Whether a probe with the given box is answered from the try's candidates.
    bool fromCandidates(float bx0, float by0, float bx1, float by1) const {
        return gathered &&
               ((bx0 >= gatherBox[0] && by0 >= gatherBox[1] && bx1 <= gatherBox[2] && by1 <= gatherBox[3]) ||
                (bx0 >= keepBox[0] && by0 >= keepBox[1] && bx1 <= keepBox[2] && by1 <= keepBox[3] &&
                 clampedNearestCell(bx0, GRID_W) >= gatherX0 && clampedNearestCell(bx1, GRID_W) <= gatherX1 &&
                 clampedNearestCell(by0, GRID_H) >= gatherY0 &&
                 clampedNearestCell(by1 + DECK_LIFT, GRID_H) <= gatherY1));
    }

    // The collision test of an indexed probe: what blocks it (a nearby item, a reservation) or NO_HIT. The test
    // is an "any of" over the reservations and the nearby items, so the order in which they are asked does not
    // change whether the probe collides.
    int probeHit(std::size_t i, const ProbeView& probe) {
        const float cx = s.drawnX[i];
        const float cy = s.liftedY[i];
        const float px = probe.x;
        const float py = probe.y - (tryNearBridge ? packedLift(probe.x, probe.y, probe.facing) : 0.0f);
        const float bx0 = std::min(cx, px) - 1.0f;
        const float bx1 = std::max(cx, px) + 1.0f;
        const float by0 = std::min(cy, py) - 1.0f;
        const float by1 = std::max(cy, py) + 1.0f;
        // The cells of a probe's walk grow with its box (nearestCell and the clamps are monotone), so a box
        // within the one the try's cells were found from needs no cells of its own.
        // The candidates also keep only items strictly inside keepBox, so a probe whose box reaches beyond it
        // walks its own cells.
        // (keepBox holds gatherBox, so a box within gatherBox is within keepBox.)
        if (!fromCandidates(bx0, by0, bx1, by1)) return walkedProbeHit(i, probe, cx, cy, px, py, bx0, by0, bx1, by1);
        if (!s.reservations.empty() && reservationHit(i, cx, cy, px, py)) return RESERVATION_HIT;
        // The try's candidates came from a walk over cells covering this probe's: the box test picks the same
        // items as the walk would.
        return candidateHit(i, probe, cx, cy, px, py, bx0, by0, bx1, by1);
    }

    // The first of the running try's candidates that stops the probe, or NO_HIT. The steps are those of blocks(),
    // with the overlap before the move taken from the candidate.
    [[gnu::always_inline]] int candidateHit(std::size_t i, const ProbeView& probe, float cx, float cy, float px,
                                            float py, float bx0, float by0, float bx1, float by1) {
        probeBoxKnown = false;
        const Scratch::Candidate* candidates = s.candidates.data(); // not changed while the probe runs
        const std::size_t candidateCount = s.candidates.size();
        for (std::size_t k = 0; k < candidateCount; ++k) {
            const Scratch::Candidate& c = candidates[k];
            if (!(c.x > bx0 && c.x < bx1 && c.y > by0 && c.y < by1)) continue;
            const float after = Game::overlapArea(px, py, c.x, c.y);
            if (after <= TOUCH_OVERLAP) continue;
            if (c.before - OVERLAP_MARGIN > after) continue;
            const float dot = (px - cx) * (cx - c.x) + (py - cy) * (cy - c.y);
            if (!(dot <= 0.0f || after > c.before + OVERLAP_MARGIN)) continue;
            if (!probeFollows(i, probe, static_cast<std::size_t>(c.item), static_cast<int>(k))) return c.item;
        }
        return NO_HIT;
    }

    // The reservation test of a probe answered from the try's candidates. Out of line, as the other rare paths of
    // probeHit, so that its hot loop keeps its registers.
    [[gnu::noinline]] bool reservationHit(std::size_t i, float cx, float cy, float px, float py) const {
        // Likewise the reservation cells, which grow with the probe's position (the try's come from the cells of
        // positions (x0, y0) and (x1, y1), whose boxes' corners gatherBox holds).
        if (px - 1.0f >= gatherBox[0] && py - 1.0f >= gatherBox[1] && px + 1.0f <= gatherBox[2] &&
            py + 1.0f <= gatherBox[3]) {
            if (s.reservationCandidates.empty()) return false;
            int rx0 = 0;
            int ry0 = 0;
            int rx1 = 0;
            int ry1 = 0;
            reservationCells(px, py, rx0, ry0, rx1, ry1);
            for (const Scratch::ReservationCandidate& r : s.reservationCandidates) {
                if (r.cellX < rx0 || r.cellX > rx1 || r.cellY < ry0 || r.cellY > ry1) continue;
                if (reservationBlocks(i, cx, cy, px, py, {r.owner, r.x, r.y})) return true;
            }
            return false;
        }
        return reservationBlocks(i, cx, cy, px, py);
    }

    // probeHit of a probe that walks its own cells.
    [[gnu::noinline]] int walkedProbeHit(std::size_t i, const ProbeView& probe, float cx, float cy, float px, float py,
                                         float bx0, float by0, float bx1, float by1) {
        probeBoxKnown = false;
        walkNearby(i, bx0, by0, bx1, by1);
        if (reservationBlocks(i, cx, cy, px, py)) return RESERVATION_HIT;
        for (int j : s.nearby) {
            const std::size_t o = static_cast<std::size_t>(j);
            const float ox = s.drawnX[o];
            const float oy = s.liftedY[o];
            if (Game::overlapArea(px, py, ox, oy) <= TOUCH_OVERLAP) continue;
            if (!blocks(cx, cy, px, py, ox, oy)) continue;
            if (!probeFollows(i, probe, o)) return j;
        }
        return NO_HIT;
    }

    // Prepares, once per try of item i, what every probe of the try shares. A probe advanced by less than the
    // full probe stops earlier on the same path, so every probe lies in the box of the item, the waypoints the
    // full probe reached and the full probe, lifted by at most one deck lift; the item and the others stand
    // still while the probes run. From the cells of that box (widened as a probe widens its own) come the
    // items not exempt from item i, the reservations, and whether any probe can stand on a bridge cell. The box
    // around the probes' routes (all the waypoints a probe copies and the route cells after them) is found here
    // too; each probe adds its own position.
    void prepareTry(std::size_t i, const ProbeView& full) {
        gathered = false;
        thresholdTried = false;
        quickReady = false;
        tryNearBridge = true;
        const Item& item = g.items[i];
        probeRouteBoxFound = false;
        if (!s.routeBoxOnDemand) findProbeRouteBox(i);

        float x0 = std::min(item.visualX, full.x);
        float x1 = std::max(item.visualX, full.x);
        float y0 = std::min(item.visualY, full.y);
        float y1 = std::max(item.visualY, full.y);
        for (const Item::VisualWaypoint* w = item.visualPath.begin(); w != full.next; ++w) {
            x0 = std::min(x0, static_cast<float>(w->x));
            x1 = std::max(x1, static_cast<float>(w->x));
            y0 = std::min(y0, static_cast<float>(w->y));
            y1 = std::max(y1, static_cast<float>(w->y));
        }
        const float cy = s.liftedY[i];
        y0 = std::min(cy, y0 - DECK_LIFT);
        y1 = std::max(cy, y1);
        if (!(std::fabs(x0) < 1.0e5f && std::fabs(x1) < 1.0e5f && std::fabs(y0) < 1.0e5f && std::fabs(y1) < 1.0e5f)) {
            return; // odd positions: every probe walks its own cells
        }
        gatherBox[0] = x0 - 1.0f;
        gatherBox[1] = y0 - 1.0f;
        gatherBox[2] = x1 + 1.0f;
        gatherBox[3] = y1 + 1.0f;
        gatherX0 = clampX(nearestCell(gatherBox[0]));
        gatherX1 = clampX(nearestCell(gatherBox[2]));
        gatherY0 = clampY(nearestCell(gatherBox[1]));
        gatherY1 = clampY(nearestCell(gatherBox[3] + DECK_LIFT));
        // The cells reach up to half a cell beyond gatherBox. A probe answered from the candidates has its box
        // within keepBox (probeHit checks it), and an item not strictly inside keepBox is then not strictly inside
        // the probe's box, the first test a candidate must pass: leaving it out changes no answer and no order.
        keepBox[0] = gatherBox[0] - KEEP_MARGIN;
        keepBox[1] = gatherBox[1] - KEEP_MARGIN;
        keepBox[2] = gatherBox[2] + KEEP_MARGIN;
        keepBox[3] = gatherBox[3] + KEEP_MARGIN;
        const bool bridge = bridgeInCells(gatherX0, gatherY0, gatherX1, gatherY1);
        // A probe's deck is the bridge cell nearest its unlifted position, which lies inside the walked cells.
        tryNearBridge = bridge;
        // Straight tries. When the item's drawn x equals the x of every waypoint its probes copy, every probe is
        // drawn at exactly that x: a leg towards such a waypoint steps by dx * step / d with dx zero, which adds
        // zero, and a waypoint reached puts the probe on its x. Every probe's box then spans (cx - 1, cx + 1)
        // across x, and an item not strictly inside that span fails the first test of every probe's candidate
        // loop: leaving it out changes no answer and, the others keeping their order, no witness. The same holds
        // for y when no probe can stand on a bridge cell (no lift, neither for the probes nor for the item, whose
        // cell is among the walked ones).
        bool straightX = true;
        bool straightY = !bridge;
        for (const Item::VisualWaypoint* w = item.visualPath.begin(); w != probeEnd; ++w) {
            if (!(static_cast<float>(w->x) == item.visualX)) straightX = false;
            if (!(static_cast<float>(w->y) == item.visualY)) straightY = false;
        }
        // Strictly inside both keepBox and the span is strictly inside their intersection.
        const float cx = s.drawnX[i];
        const float spanX0 = straightX ? std::max(keepBox[0], cx - 1.0f) : keepBox[0];
        const float spanX1 = straightX ? std::min(keepBox[2], cx + 1.0f) : keepBox[2];
        const float spanY0 = straightY ? std::max(keepBox[1], cy - 1.0f) : keepBox[1];
        const float spanY1 = straightY ? std::min(keepBox[3], cy + 1.0f) : keepBox[3];
        s.candidates.clear();
        // The tables read through local pointers: the candidate list grows in the loop, and they do not.
        const int* const cellHead = s.cellHead.data();
        const int* const nextInCell = s.nextInCell.data();
        const float* const drawnX = s.drawnX.data();
        const float* const liftedY = s.liftedY.data();
        for (int ty = gatherY0; ty <= gatherY1; ++ty) {
            for (int tx = gatherX0; tx <= gatherX1; ++tx) {
                for (int j = cellHead[ty * GRID_W + tx]; j >= 0; j = nextInCell[j]) {
                    const std::size_t o = static_cast<std::size_t>(j);
                    const float ox = drawnX[o];
                    const float oy = liftedY[o];
                    if (!(ox > spanX0 && ox < spanX1 && oy > spanY0 && oy < spanY1)) continue;
                    if (exempt(i, o)) continue;
                    s.candidates.push_back({ox, oy, Game::overlapArea(item.visualX, cy, ox, oy), j});
                }
            }
        }
        walkKnown = 0;
        routeKnown = 0;
        routeNear = 0;
        s.walkSteps.clear();
        s.reservationCandidates.clear();
        if (!s.reservations.empty()) {
            int rx0 = 0;
            int ry0 = 0;
            int rx1 = 0;
            int ry1 = 0;
            int rx0b = 0;
            int ry0b = 0;
            int rx1b = 0;
            int ry1b = 0;
            reservationCells(x0, y0, rx0, ry0, rx1, ry1);
            reservationCells(x1, y1, rx0b, ry0b, rx1b, ry1b);
            // The cells rx0 to rx1b of a row are one run of the per-cell table, in cell order: one range per row,
            // and the rare reservation found gives its cell.
            for (int ty = ry0; ty <= ry1b; ++ty) {
                const int end = s.reservationStart[ty * GRID_W + rx1b + 1];
                for (int k = s.reservationStart[ty * GRID_W + rx0]; k < end; ++k) {
                    const auto& r = s.reservations[static_cast<std::size_t>(s.reservationOrder[k])];
                    if (r.owner != i) {
                        s.reservationCandidates.push_back({r.x, r.y, reservationCell(r) - ty * GRID_W, ty, r.owner});
                    }
                }
            }
        }
        gathered = true;
    }

    // The box around the running try's probe routes (see prepareTry), found when a probe first needs it: most tries
    // are answered without one. The item, its waypoints and probeEnd stay as prepareTry found them until the try's
    // probes have run.
    [[gnu::noinline]] void findProbeRouteBox(std::size_t i) {
        const Item& item = g.items[i];
        probeRouteBox[0] = probeRouteBox[2] = item.visualX;
        probeRouteBox[1] = probeRouteBox[3] = item.visualY;
        widenByRoute(i, item.visualPath.begin(), probeEnd, probeRouteBox);
        probeBoxUsableForTry = usableBox(probeRouteBox);
        probeRouteBoxFound = true;
    }

    // ---- Follow thresholds ----
    //
    // Most tries are a straight slide behind one item on the same line: the item and the waypoint its probes head
    // for lie on one row or column, no probe can stand on a bridge cell, and of the try's candidates one (the
    // leader) stands on that line beyond the waypoint while every other one is off the probes' boxes across the
    // line or behind the item. Then whether the candidates stop a probe of that leg is a monotone function of how
    // far the probe got along the line, and the step where that starts is found once per try.
    //
    // Why monotone, for a probe on the leg strictly past the item and not past the full probe (every float
    // operation below is monotone in each operand, and the across coordinates of item, probe, waypoint and leader
    // are the same float):
    // - an item off the boxes across the line stays off them (their across bounds do not depend on the probe);
    // - an item behind the item has a positive dot product with the move, and its overlap after the move is at
    //   most the one before (its distance along the line only grows), so it never stops the probe;
    // - the leader is inside the box from some point on, its overlap grows, the overlap before never exceeds it
    //   by the margin, the dot product is never positive, and it follows on route while the probe's route walk to
    //   it is long enough. Its own route (kept in a box that every probe of the leg misses) never reaches the
    //   probe. The probe's walk first runs to the waypoint, clear of the leader (which lies LEADER_GAP beyond it,
    //   so the point nearest it is never within ROUTE_NEAR), adding that length, which shrinks as the probe
    //   advances; the rest of the walk is the same for every probe of the leg, and with its checks against
    //   ROUTE_LIMIT passing for the longest first piece (from the item) it passes them for all: the distance found
    //   only shrinks as the probe advances.
    // So the candidates stop the probe from some step on: the first float along the line where the walk to the
    // leader is shorter than FOLLOW_DISTANCE, when the leader's other tests pass there (findThreshold). The try's
    // probes on the leg (full, smallest and midpoints) are answered by comparison with it, the leader being the
    // witness of a collision (it alone stops the probe), and the reservations are still tested exactly for each.
    // A probe off the leg, the line or the range, or not answered from the candidates, runs in full.
    static constexpr float LEADER_GAP = 0.03f;
    static constexpr float THRESHOLD_RANGE = 1000.0f; // coordinates whose rounding leaves LEADER_GAP its margin

    // A probe of the running try placed at the given distance along the line of the threshold's leg.
    ProbeView legProbeAt(float along) const {
        ProbeView p;
        p.x = lineHorizontal ? along : lineAcross;
        p.y = lineHorizontal ? lineAcross : along;
        p.facing = s.probeLegs[0].facing;
        p.next = tryPath;
        p.end = probeEnd;
        return p;
    }

    // Sets up the threshold of the running try (after prepareTry), or returns false when the try does not qualify.
    bool findThreshold(std::size_t i) {
        if (!gathered || tryNearBridge || probeEnd == tryPath || fullProbe.next != tryPath) return false;
        const Scratch::ProbeLeg& leg = s.probeLegs[0];
        if (leg.direct) return false;
        if (leg.dy == 0.0f && leg.dx != 0.0f) {
            lineHorizontal = true;
        } else if (leg.dx == 0.0f && leg.dy != 0.0f) {
            lineHorizontal = false;
        } else {
            return false;
        }
        const float cx = s.drawnX[i];
        const float cy = s.liftedY[i];
        lineFrom = lineHorizontal ? cx : cy;
        lineAcross = lineHorizontal ? cy : cx;
        lineForward = (lineHorizontal ? leg.dx : leg.dy) > 0.0f;
        const float wayAlong = static_cast<float>(lineHorizontal ? tryPath->x : tryPath->y);
        const float wayAcross = static_cast<float>(lineHorizontal ? tryPath->y : tryPath->x);
        lineTo = lineHorizontal ? fullProbe.x : fullProbe.y;
        const float fullAcross = lineHorizontal ? fullProbe.y : fullProbe.x;
        if (!(wayAcross == lineAcross) || !(fullAcross == lineAcross)) return false;
        const auto ahead = [this](float a, float b) { return lineForward ? a > b : a < b; }; // a beyond b
        if (!ahead(lineTo, lineFrom) || !ahead(wayAlong, lineTo)) return false;
        // Within the range, and at least one cell from 0 along the line, so that the dot product of an item behind
        // (a product of two differences of such coordinates) cannot underflow to 0.
        if (!(std::fabs(lineFrom) < THRESHOLD_RANGE && std::fabs(wayAlong) < THRESHOLD_RANGE &&
              std::fabs(lineAcross) < THRESHOLD_RANGE && std::fabs(lineFrom) >= 1.0f)) {
            return false;
        }
        // The first piece of the probes' walks is not too short for any probe of the range (the shortest is the
        // full probe's).
        const float shortest = wayAlong - lineTo;
        if (!(std::sqrt(shortest * shortest + 0.0f * 0.0f) >= ROUTE_MIN_SEGMENT)) return false;

        int leader = -1;
        const std::size_t count = s.candidates.size();
        for (std::size_t k = 0; k < count; ++k) {
            const Scratch::Candidate& c = s.candidates[k];
            const float cAlong = lineHorizontal ? c.x : c.y;
            const float cAcross = lineHorizontal ? c.y : c.x;
            if (!(cAcross > lineAcross - 1.0f && cAcross < lineAcross + 1.0f)) continue; // off every box
            if (ahead(lineFrom, cAlong)) continue;                                       // behind the item
            if (!(cAcross == lineAcross) || leader >= 0 || k >= static_cast<std::size_t>(MAX_REPLAYED)) return false;
            if (!(lineForward ? cAlong - wayAlong >= LEADER_GAP : wayAlong - cAlong >= LEADER_GAP)) return false;
            leader = static_cast<int>(k);
        }
        if (leader < 0) return false;
        const std::size_t k = static_cast<std::size_t>(leader);
        const std::size_t j = static_cast<std::size_t>(s.candidates[k].item);

        // The leader's route misses every probe of the range.
        routeMisses(j, lineHorizontal ? lineTo : lineAcross, lineHorizontal ? lineAcross : lineTo);
        if (s.routeBoxState[j] != 1) return false;
        const float* box = &s.routeBox[4 * j];
        const float acrossLo = (lineHorizontal ? box[1] : box[0]) - ROUTE_BOX_MARGIN;
        const float acrossHi = (lineHorizontal ? box[3] : box[2]) + ROUTE_BOX_MARGIN;
        const float alongLo = (lineHorizontal ? box[0] : box[1]) - ROUTE_BOX_MARGIN;
        const float alongHi = (lineHorizontal ? box[2] : box[3]) + ROUTE_BOX_MARGIN;
        if (!(lineAcross < acrossLo || lineAcross > acrossHi ||
              (lineForward ? lineTo < alongLo && lineFrom < alongLo : lineTo > alongHi && lineFrom > alongHi))) {
            return false;
        }

        // The rest of the walk, from the waypoint on, as probeRouteTo replays it.
        const float toX = s.drawnX[j];
        const float toY = s.drawnY[j];
        const float qx = static_cast<float>(tryPath->x);
        const float qy = static_cast<float>(tryPath->y);
        const uint64_t bit = uint64_t{1} << k;
        if ((walkKnown & bit) == 0 || walkLeg[k] != tryPath) recordWalk(legProbeAt(lineFrom), k, qx, qy, toX, toY);
        const float longest = wayAlong - lineFrom;
        float travelled = 0.0f + std::sqrt(longest * longest + 0.0f * 0.0f);
        float rest = 0.0f; // the lengths after the first piece up to the point nearest the leader (approximately)
        bool near = false;
        const Scratch::WalkStep* step = s.walkSteps.data() + walkFirst[k];
        const Scratch::WalkStep* stepEnd = step + walkCount[k];
        for (; step != stepEnd && !near; ++step) {
            if (travelled > ROUTE_LIMIT) return false;
            if (step->kind == SHORT_PIECE) continue;
            if (step->kind == NEAR_PIECE) {
                if (!(travelled + step->along <= ROUTE_LIMIT)) return false;
                rest += step->along;
                near = true;
            } else {
                travelled += step->len;
                rest += step->len;
            }
        }
        if (!near) return false;

        // The step where the walk gets shorter than FOLLOW_DISTANCE: estimated, then pinned down with the walk's
        // own float operations (the first piece from the probe, then the recorded pieces summed as probeRouteTo
        // sums them).
        const float gap = FOLLOW_DISTANCE - rest;
        if (!(gap > 0.0f)) return false;
        const Scratch::WalkStep* const firstStep = s.walkSteps.data() + walkFirst[k];
        const auto walkFrom = [&](float along) {
            const float first = wayAlong - along;
            float sum = 0.0f + std::sqrt(first * first + 0.0f * 0.0f);
            for (const Scratch::WalkStep* w = firstStep;; ++w) {
                if (w->kind == NEAR_PIECE) return sum + w->along;
                if (w->kind == CLEAR_PIECE) sum += w->len;
            }
        };
        const auto inRange = [&](float a) { return ahead(a, lineFrom) && !ahead(a, lineTo); };
        const auto before = [&](float a) { return nextFloatToward(a, lineFrom); };
        const auto after = [&](float a) { return nextFloatToward(a, lineTo); };
        float at = lineForward ? wayAlong - gap : wayAlong + gap;
        for (int tries = 0;; ++tries) {
            if (tries == 8 || !inRange(at)) return false;
            if (walkFrom(at) < FOLLOW_DISTANCE) {
                const float previous = before(at);
                if (!inRange(previous)) return false;
                if (!(walkFrom(previous) < FOLLOW_DISTANCE)) break;
                at = previous;
            } else {
                at = after(at);
            }
        }
        // One float before, the leader follows, so no candidate stops the probe. At the step it no longer follows
        // (its own route missing the probe), so the leader stops the probe when its other tests pass there, which
        // then hold for every later step too.
        const Scratch::Candidate& c = s.candidates[k];
        const float px = lineHorizontal ? at : lineAcross;
        const float py = lineHorizontal ? lineAcross : at;
        if (!(c.x > std::min(cx, px) - 1.0f && c.x < std::max(cx, px) + 1.0f && c.y > std::min(cy, py) - 1.0f &&
              c.y < std::max(cy, py) + 1.0f)) {
            return false;
        }
        const float overlap = Game::overlapArea(px, py, c.x, c.y);
        const float dot = (px - cx) * (cx - c.x) + (py - cy) * (cy - c.y);
        if (overlap <= TOUCH_OVERLAP || c.before - OVERLAP_MARGIN > overlap ||
            !(dot <= 0.0f || overlap > c.before + OVERLAP_MARGIN)) {
            return false;
        }
        thresholdAt = at;
        thresholdLeader = s.candidates[k].item;
        // The box of a probe grows along the line with the probe (min, max and the subtraction being monotone),
        // so when the boxes of probes at both ends of the range lie within gatherBox, every probe of the range is
        // answered from the candidates. The box at lineFrom is the item's own (the across coordinates are the
        // item's), which the box at lineTo holds: the latter alone decides.
        const float endX = lineHorizontal ? lineTo : lineAcross;
        const float endY = lineHorizontal ? lineAcross : lineTo;
        rangeGathered = std::min(cx, endX) - 1.0f >= gatherBox[0] && std::min(cy, endY) - 1.0f >= gatherBox[1] &&
                        std::max(cx, endX) + 1.0f <= gatherBox[2] && std::max(cy, endY) + 1.0f <= gatherBox[3];
        // Likewise the reservation test: with no reservation near the try, a probe whose reservation cells lie
        // within gatherBox meets none (see reservationHit), and those cells grow along the line with the probe.
        const auto reservationsGathered = [&](float along) {
            const float x = lineHorizontal ? along : lineAcross;
            const float y = lineHorizontal ? lineAcross : along;
            return x - 1.0f >= gatherBox[0] && y - 1.0f >= gatherBox[1] && x + 1.0f <= gatherBox[2] &&
                   y + 1.0f <= gatherBox[3];
        };
        rangeReservationFree =
            s.reservations.empty() ||
            (s.reservationCandidates.empty() && reservationsGathered(lineFrom) && reservationsGathered(lineTo));
        return true;
    }

    // A probe of a try with a threshold: answered by comparison when it lies on the threshold's leg and range and
    // is answered from the candidates, else tested in full. The reservations are tested as probeHit tests them.
    bool thresholdCollides(std::size_t i, const ProbeView& probe) {
        const float along = lineHorizontal ? probe.x : probe.y;
        const float across = lineHorizontal ? probe.y : probe.x;
        const bool onLeg = probe.next == tryPath && across == lineAcross &&
                           (lineForward ? along > lineFrom && along <= lineTo : along < lineFrom && along >= lineTo);
        if (!onLeg) return noted(i, probeHit(i, probe));
        const float cx = s.drawnX[i];
        const float cy = s.liftedY[i];
        if (!rangeGathered && !fromCandidates(std::min(cx, probe.x) - 1.0f, std::min(cy, probe.y) - 1.0f,
                                              std::max(cx, probe.x) + 1.0f, std::max(cy, probe.y) + 1.0f)) {
            return noted(i, probeHit(i, probe));
        }
        if (!rangeReservationFree && !s.reservations.empty() && reservationHit(i, cx, cy, probe.x, probe.y)) {
            return noted(i, RESERVATION_HIT);
        }
        return noted(i, (lineForward ? along >= thresholdAt : along <= thresholdAt) ? thresholdLeader : NO_HIT);
    }

    // A probe of the running try after its full one (the smallest, a midpoint): probeCollides, or the same answer
    // worked out directly when the try has a follow threshold whose whole range is answered from the candidates
    // without a reservation test. Then a probe that stays on the first leg after its first step is answered by
    // comparison with the threshold (thresholdCollides), and that step is the one advancedProbe takes: the try's
    // first leg from the item's drawn state (not direct, or findThreshold would have refused), with the same float
    // operations. A probe that arrives at the waypoint or would step on (time left after the step, as rounding may
    // leave) goes through probeCollides, as does every probe of a try without such a threshold.
    bool laterProbeCollides(std::size_t i, float advance) {
        if constexpr (Indexed) {
            if (quickReady && advance > 0.0f) {
                const QuickLeg leg = quickLeg;
                const float speed = leg.speed;
                const float step = std::min(leg.d, speed * advance);
                const float x = leg.x + leg.dx * step / leg.d;
                const float y = leg.y + leg.dy * step / leg.d;
                const float left = advance - step / speed;
                const float along = lineHorizontal ? x : y;
                const float across = lineHorizontal ? y : x;
                if (!(step >= leg.d - PROBE_EPS) && !(left < advance && left > 0.0f) && across == lineAcross &&
                    (lineForward ? along > lineFrom && along <= lineTo : along < lineFrom && along >= lineTo)) {
                    return noted(i, (lineForward ? along >= thresholdAt : along <= thresholdAt) ? thresholdLeader
                                                                                                : NO_HIT);
                }
            }
        }
        return probeCollides(i, advance);
    }

    // The bisection of a slide whose full probe collides and whose smallest does not: the largest advance of its
    // midpoints found free.
    float bisect(std::size_t i, float left) {
        if constexpr (Indexed) {
            if (quickReady && s.useQuickBisection && (lineHorizontal ? quickLeg.y : quickLeg.x) == lineAcross) {
                return quickBisect(i, left);
            }
        }
        float lo = 0.0f;
        float hi = left;
        for (int step = 0; step < BISECTION_STEPS; ++step) {
            const float mid = 0.5f * (lo + hi);
            if (laterProbeCollides(i, mid)) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
        return lo;
    }

    // bisect with laterProbeCollides' quick answer worked out in the loop from what it shares across the midpoints:
    // the coordinate along the line and the step across it, the arrival bound and the threshold's comparisons,
    // settled once. Along the line the midpoint's first step gives the same float operations on the same values.
    // Across it the step is zero: findThreshold took the line from a leg whose other step is exactly 0 or -0, so the
    // first step adds 0 or -0 to the item's coordinate across (the step being finite and the leg's length positive),
    // which leaves its value, and the test against lineAcross is the one bisect made. Backwards along the line the
    // comparisons are made on the negated values (negation is exact and turns each comparison round).
    float quickBisect(std::size_t i, float left) {
        const QuickLeg leg = quickLeg;
        const float along0 = lineHorizontal ? leg.x : leg.y;
        const float alongStep = lineHorizontal ? leg.dx : leg.dy;
        const float sign = lineForward ? 1.0f : -1.0f;
        const float from = sign * lineFrom;
        const float to = sign * lineTo;
        const float at = sign * thresholdAt;
        const float arrives = leg.d - PROBE_EPS;
        float lo = 0.0f;
        float hi = left;
        for (int k = 0; k < BISECTION_STEPS; ++k) {
            const float mid = 0.5f * (lo + hi);
            const float step = std::min(leg.d, leg.speed * mid);
            const float along = sign * (along0 + alongStep * step / leg.d);
            const float rest = mid - step / leg.speed;
            bool collides = false;
            if (mid > 0.0f && !(step >= arrives) && !(rest < mid && rest > 0.0f) && along > from && along <= to) {
                collides = along >= at;
                if (collides) noteHit(thresholdLeader);
            } else {
                collides = probeCollides(i, mid);
            }
            if (collides) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
        return lo;
    }

    // ---- Kept blockers ----
    //
    // A try whose full probe and smallest probe both collide makes no progress and changes nothing, whatever
    // stopped them: a probe collides when any one nearby item stops it. So when one item, tested alone exactly as
    // the plain test tests each of its nearby items, stops both probes, the try fails as the full try would,
    // with that item a true witness of both collisions (it keeps stopping them while it does not move, which is
    // all sleep() needs). The item to test is only a guess, so a wrong one merely sends the try the full way: the
    // item that stopped a probe of the item's last visit when that visit made no progress (an item woken from
    // such a sleep mostly waits again behind the same item; after progress the guess mostly misses), kept across
    // slices (after the list changed it may name any item).

    // Whether item j, tested alone, stops the probe of item i as the plain test decides it: j is among the items
    // walkNearby lists (strictly inside the probe's box, bucketed in one of the walked cells, not exempt), its
    // square blocks the move, and neither follows the other on its route (Game::followsOnRoute's two walks, the
    // second left out where j's route box shows that walk ends with -1).
    bool stopsAlone(std::size_t i, const ProbeView& probe, std::size_t j) {
        const float cx = s.drawnX[i];
        const float cy = s.liftedY[i];
        const float px = probe.x;
        const float py = probe.y - packedLift(probe.x, probe.y, probe.facing);
        const float bx0 = std::min(cx, px) - 1.0f;
        const float bx1 = std::max(cx, px) + 1.0f;
        const float by0 = std::min(cy, py) - 1.0f;
        const float by1 = std::max(cy, py) + 1.0f;
        const float ox = s.drawnX[j];
        const float oy = s.liftedY[j];
        if (!(ox > bx0 && ox < bx1 && oy > by0 && oy < by1)) return false;
        const int cell = s.itemCell[j];
        const int cellX = cell % GRID_W;
        const int cellY = cell / GRID_W;
        if (cellX < clampedNearestCell(bx0, GRID_W) || cellX > clampedNearestCell(bx1, GRID_W) ||
            cellY < clampedNearestCell(by0, GRID_H) || cellY > clampedNearestCell(by1 + DECK_LIFT, GRID_H)) {
            return false;
        }
        if (exempt(i, j) || Game::overlapArea(px, py, ox, oy) <= TOUCH_OVERLAP || !blocks(cx, cy, px, py, ox, oy)) {
            return false;
        }
        const float toX = s.drawnX[j];
        const float toY = s.drawnY[j];
        if (routeDistance(probe.next, probe.end, probe.x, probe.y, i, toX, toY) >= FOLLOW_DISTANCE) return false;
        const Item& other = g.items[j];
        return routeMisses(j, probe.x, probe.y) || routeDistance(other.visualPath.begin(), other.visualPath.end(), toX,
                                                                 toY, j, probe.x, probe.y) < FOLLOW_DISTANCE;
    }

    // Whether the kept blocker of item i stops both its smallest and its full probe (the running try's, prepared
    // up to fullProbe), noting it as the witness.
    bool keptBlockerStops(std::size_t i, float left) {
        const int guess = s.keptBlockers[i];
        if (guess < 0 || static_cast<std::size_t>(guess) >= g.items.size() || static_cast<std::size_t>(guess) == i) {
            return false;
        }
        const std::size_t j = static_cast<std::size_t>(guess);
        if (!stopsAlone(i, advancedProbe(g.items[i], std::min(left, PARTIAL_FRACTION * slice)), j)) return false;
        if (!stopsAlone(i, fullProbe, j)) return false;
        noteHit(guess);
        return true;
    }

    // One visit of item i in a pass; true when it made progress.
    bool advanceOne(std::size_t i) {
        if constexpr (Indexed) {
            witnessCount = 0;
            witnessOverflow = false;
            lastItemHit = -1;
            const bool progress = tryAdvance(i);
            s.keptBlockers[i] = progress ? -1 : lastItemHit;
            if (!(s.remaining[i] > 0.0f) || g.items[i].visualPath.empty()) {
                setAwake(i, false); // out of time or waypoints for the rest of the slice
            } else if (!progress && witnessCount > 0 && !witnessOverflow) {
                sleep(i);
            }
            return progress;
        } else {
            if (!(s.remaining[i] > 0.0f) || g.items[i].visualPath.empty()) return false;
            return tryAdvance(i);
        }
    }

    bool tryAdvance(std::size_t i) {
        Item& item = g.items[i];
        float& left = s.remaining[i];
        bool progress = false;

        while (!item.visualPath.empty() && item.visualPath.front().speed >= Game::HIDDEN_TRANSFER_SPEED) {
            const Item::VisualWaypoint w = item.visualPath.front();
            const int occupant = landingOccupant(i, w.x, w.y);
            if (occupant != NO_HIT) {
                if constexpr (Indexed) noteHit(occupant);
                return progress;
            }
            item.visualX = static_cast<float>(w.x);
            item.visualY = static_cast<float>(w.y);
            item.visualFacing = w.facing;
            item.visualPath.pop_front();
            moved(i);
            progress = true;
        }
        if (item.visualPath.empty()) return progress;
        if constexpr (Indexed) {
            tryPath = item.visualPath.begin();
            tryTailCount = routeTail(i, tryTail);
            probeEnd = probePathEnd(item);
            prepareLegs(item);
            fullProbe = advancedProbe(item, left);
            if (s.useKeptBlockers && keptBlockerStops(i, left)) return progress;
            prepareTry(i, fullProbe);
        }

        if (!probeCollides(i, left, true)) {
            item.advanceVisual(left);
            left = 0.0f;
            moved(i);
            return true;
        }

        const float smallest = PARTIAL_FRACTION * slice;
        if (laterProbeCollides(i, std::min(left, smallest))) return progress;
        const float lo = bisect(i, left);
        if (lo > smallest) {
            item.advanceVisual(lo);
            left -= lo;
            moved(i);
            progress = true;
        }
        return progress;
    }

    // A mixer or distributor sounds when cargo passes the centre of its cell along its direction.
    void playPassSounds() {
        const std::vector<Item>& items = g.items;
        for (std::size_t i = 0; i < items.size() && i < s.beforeX.size(); ++i) {
            const Item& item = items[i];
            if (item.layer != 0 || item.armAnimating) continue;
            const int cx = nearestCell(item.visualX);
            const int cy = nearestCell(item.visualY);
            if (!g.inGrid(cx, cy)) continue;
            const Tile& tile = g.at(cx, cy);
            if (tile.type != MIXER_MAIN && tile.type != DISTRIBUTOR_IN && tile.type != DISTRIBUTOR_BRANCH) continue;
            const DirVec d = dirVec(tile.dir);
            const float fx = static_cast<float>(cx);
            const float fy = static_cast<float>(cy);
            const float alongBefore = d.x * (s.beforeX[i] - fx) + d.y * (s.beforeY[i] - fy);
            const float alongAfter = d.x * (item.visualX - fx) + d.y * (item.visualY - fy);
            const float across = d.y * (item.visualX - fx) - d.x * (item.visualY - fy);
            if (!(alongBefore <= PASS_POINT && alongAfter > PASS_POINT &&
                  std::fabs(across) <= HIDDEN_LANDING_OVERLAP)) {
                continue;
            }
            const DirVec side = dirVec(sideDir(tile.dir));
            int bx = cx;
            int by = cy;
            if (tile.type == DISTRIBUTOR_BRANCH) {
                bx -= static_cast<int>(side.x);
                by -= static_cast<int>(side.y);
            }
            const int id = by * GRID_W + bx;
            const float mx = static_cast<float>(bx) + 0.5f * side.x;
            const float my = static_cast<float>(by) + 0.5f * side.y;
            if (tile.type == MIXER_MAIN) {
                g.audio->mixer(id, mx, my);
            } else {
                g.audio->distributor(id, mx, my);
            }
        }
    }

    Game& g;
    Game::MotionScratch& s;
    float slice;
    const Item::VisualWaypoint* probeEnd = nullptr; // waypoints of the running try's probes (indexed)
    const Item::VisualWaypoint* tryPath = nullptr;  // the first waypoint of the running try's item (indexed)
    const int* tryTail = nullptr;                   // its route cells after its waypoints
    int tryTailCount = 0;
    ProbeView fullProbe; // the running try's probe advanced by all its time (indexed)
    // The running try (indexed): its witnesses, whether s.candidates and s.reservationCandidates hold its
    // candidates and from which cells, whether a probe may stand on a bridge cell, and the box around its
    // probes' routes.
    int witnesses[MAX_WITNESSES] = {};
    int witnessCount = 0;
    bool witnessOverflow = false;
    int reservationWaiters = -1; // waiters on the reservation list
    static_assert(GRID_H <= 64, "a bit per row");
    uint64_t rowsWithBridges = 0; // a bit per row holding a bridge cell (indexed)
    int lastItemHit = -1;         // the item that last stopped a probe of the running visit, or -1
    bool gathered = false;
    int gatherX0 = 0;
    int gatherY0 = 0;
    int gatherX1 = -1;
    int gatherY1 = -1;
    float gatherBox[4] = {};    // x0, y0, x1, y1 the cells were found from
    float keepBox[4] = {};      // gatherBox widened by KEEP_MARGIN: the candidates lie strictly inside it
    bool probeBoxKnown = false; // probeBox holds the running probe's route box
    bool probeBoxUsable = false;
    float probeBox[4] = {};
    bool tryNearBridge = true;
    bool probeRouteBoxFound = false; // probeRouteBox and probeBoxUsableForTry hold the running try's
    bool probeBoxUsableForTry = false;
    float probeRouteBox[4] = {};
    // Per candidate of the running try (the first MAX_REPLAYED): whether its distance from the probes' route box
    // is known and whether it is near the box, and the replayed pieces of its route walk (see probeRouteTo).
    static constexpr int MAX_REPLAYED = 64;
    // The running try's follow threshold (see findThreshold): its line, range and step, and the item that stops
    // the probes from that step on.
    bool thresholdTried = false;
    bool thresholdFound = false;
    bool lineHorizontal = false;
    bool lineForward = false;
    float lineAcross = 0.0f;
    float lineFrom = 0.0f;
    float lineTo = 0.0f;
    float thresholdAt = 0.0f;
    int thresholdLeader = -1;
    bool rangeGathered = false;        // every probe of the range is answered from the candidates
    bool rangeReservationFree = false; // and meets no reservation
    // Whether the running try's later probes are answered from their first step (see laterProbeCollides), and that
    // step's inputs: the item's drawn position, its first leg and the waypoint's speed, copied when the threshold is
    // found. None of them changes before the try's bisection ends (the item moves only after it).
    struct QuickLeg {
        float x = 0.0f;
        float y = 0.0f;
        float dx = 0.0f;
        float dy = 0.0f;
        float d = 0.0f;
        float speed = 0.0f;
    };
    bool quickReady = false;
    QuickLeg quickLeg;
    uint64_t routeKnown = 0;
    uint64_t routeNear = 0;
    uint64_t walkKnown = 0;
    const Item::VisualWaypoint* walkLeg[MAX_REPLAYED]; // the waypoint the recorded pieces head for
    int walkFirst[MAX_REPLAYED];
    int walkCount[MAX_REPLAYED];
};

// The bridge cell whose deck the item rides on, or null. Reads the tile vector directly: the visual passes ask
// this for every neighbour of every probe.
const Tile* deckTile(const Game& g, const Item& item, int& cx, int& cy) {
    cx = nearestCell(item.visualX);
    cy = nearestCell(item.visualY);
    if (cx < 0 || cx >= GRID_W || cy < 0 || cy >= GRID_H) return nullptr;
    const Tile& tile = g.tiles[static_cast<std::size_t>(cy * GRID_W + cx)];
    return tile.bridgePart >= 0 && tile.bridgeDir == item.visualFacing ? &tile : nullptr;
}

template <bool Indexed> void advanceVisualSlices(Game& g, float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    // Equal slices of at most VISUAL_SLICE, so no sliver of rounding error becomes a slice of its own.
    const int count = std::max(1, static_cast<int>(std::ceil(dt / VISUAL_SLICE)));
    const float slice = dt / static_cast<float>(count);
    for (int k = 0; k < count; ++k) {
        VisualSlice<Indexed>(g, slice).run();
        g.applySensorSignals(0.0f);
        g.processVisibleEjectors();
    }
}

} // namespace

float Game::overlapArea(float ax, float ay, float bx, float by) {
    return std::max(0.0f, 1.0f - std::fabs(ax - bx)) * std::max(0.0f, 1.0f - std::fabs(ay - by));
}

void Game::advanceItemVisuals(float dt) {
    advanceVisualSlices<true>(*this, dt);
}

void Game::advanceItemVisualsPlain(float dt) {
    advanceVisualSlices<false>(*this, dt);
}

namespace {

// cargoPowerBlocked over the transport step's packed cells, whose powered entry is transportPowered of the cell:
// off the grid counts as unpowered, and a cell that is unpowered is one of the powered transport kinds.
bool packedPowerBlocked(const std::vector<Game::TransportScratch::CellInfo>& cells, const Item& item) {
    if (item.layer == 1) return false;
    const auto unpowered = [&](int x, int y) {
        return x >= 0 && x < GRID_W && y >= 0 && y < GRID_H &&
               cells[static_cast<std::size_t>(y * GRID_W + x)].powered == 0;
    };
    if (item.x < 0 || item.x >= GRID_W || item.y < 0 || item.y >= GRID_H || unpowered(item.x, item.y)) return true;
    if (unpowered(static_cast<int>(std::floor(item.visualX + 0.5f)), static_cast<int>(std::floor(item.visualY + 0.5f))))
        return true;
    if (item.visualPath.empty()) return false;
    return unpowered(item.visualPath.front().x, item.visualPath.front().y);
}

} // namespace

void Game::snapCargoVisuals() {
    // Between the tick's transport steps the packed cells are current: nothing there changes power.
    const TransportScratch& scratch = transportScratch;
    const bool packed = scratch.cellsValid && !scratch.plainStep;
    const bool skipSnapped = !motionScratch.plainSnap;
    const auto sameBits = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
    for (Item& item : items) {
        if (item.armAnimating) continue;
        // An item that already stands as the snap would leave it (bit for bit, so that a drawn -0 is still set to
        // +0) is left alone whether its power holds it or not: the power test decides nothing for it.
        if (skipSnapped && item.visualPath.empty() && sameBits(item.visualX, static_cast<float>(item.x)) &&
            sameBits(item.visualY, static_cast<float>(item.y)) && sameBits(item.visualDelay, 0.0f) &&
            item.visualFacing == item.facing && item.fromX == item.x && item.fromY == item.y &&
            !(item.hiddenUntilBelt && item.x == item.firstBeltX && item.y == item.firstBeltY) &&
            (item.releasedByArm == -1 || item.releasedByArm == item.y * GRID_W + item.x)) {
            continue;
        }
        if (packed ? packedPowerBlocked(scratch.cells, item) : cargoPowerBlocked(item)) continue;
        item.visualX = static_cast<float>(item.x);
        item.visualY = static_cast<float>(item.y);
        item.visualFacing = item.facing;
        item.fromX = item.x;
        item.fromY = item.y;
        item.visualDelay = 0.0f;
        item.visualPath.clear();
        if (item.hiddenUntilBelt && item.x == item.firstBeltX && item.y == item.firstBeltY) {
            item.hiddenUntilBelt = false;
        }
        if (item.releasedByArm != item.y * GRID_W + item.x) item.releasedByArm = -1;
    }
}

float Game::routeDistance(const Item& from, float toX, float toY) const {
    float curX = from.visualX;
    float curY = from.visualY;
    float travelled = 0.0f;
    float result = -1.0f;
    // One straight piece of the route; true when the target was found on it.
    const auto segment = [&](float qx, float qy) {
        const float sx = qx - curX;
        const float sy = qy - curY;
        const float len = std::sqrt(sx * sx + sy * sy);
        if (len < ROUTE_MIN_SEGMENT) {
            curX = qx;
            curY = qy;
            return false;
        }
        const float t = std::clamp(((toX - curX) * sx + (toY - curY) * sy) / (len * len), 0.0f, 1.0f);
        const float nx = curX + t * sx - toX;
        const float ny = curY + t * sy - toY;
        if (std::sqrt(nx * nx + ny * ny) < ROUTE_NEAR) {
            const float along = travelled + t * len;
            if (along <= ROUTE_LIMIT) {
                result = along;
                return true;
            }
            return false; // too far: go on from the same point
        }
        travelled += len;
        curX = qx;
        curY = qy;
        return false;
    };

    for (const Item::VisualWaypoint& w : from.visualPath) {
        if (travelled > ROUTE_LIMIT) return -1.0f;
        if (segment(static_cast<float>(w.x), static_cast<float>(w.y))) return result;
    }
    int x = from.x;
    int y = from.y;
    int layer = from.layer;
    for (int step = 0; step < 2; ++step) {
        if (!inGrid(x, y)) break;
        const std::size_t index = static_cast<std::size_t>(y * GRID_W + x);
        const Tile& tile = layer == 1 ? upperTiles[index] : tiles[index];
        if (!isBeltTransport(tile.type) && tile.type != MIXER_MAIN) break;
        const DirVec d = dirVec(tile.dir);
        x += static_cast<int>(d.x);
        y += static_cast<int>(d.y);
        if (inGrid(x, y)) layer = transportSlot(x, y, tile.dir) >= GRID_CELLS ? 1 : 0;
        if (segment(static_cast<float>(x), static_cast<float>(y))) return result;
    }
    return -1.0f;
}

bool Game::followsOnRoute(const Item& a, const Item& b) const {
    return routeDistance(a, b.visualX, b.visualY) >= FOLLOW_DISTANCE ||
           routeDistance(b, a.visualX, a.visualY) >= FOLLOW_DISTANCE;
}

bool Game::onBridgeDeck(const Item& item) const {
    int cx = 0;
    int cy = 0;
    return deckTile(*this, item, cx, cy) != nullptr;
}

float Game::bridgeLift(const Item& item) const {
    int cx = 0;
    int cy = 0;
    const Tile* deck = deckTile(*this, item, cx, cy);
    if (deck == nullptr) return 0.0f;
    const Tile& tile = *deck;
    float h = 1.0f;
    if (tile.bridgePart != 1) {
        const DirVec d = dirVec(tile.bridgeDir);
        const float a = d.x * (item.visualX - static_cast<float>(cx)) + d.y * (item.visualY - static_cast<float>(cy));
        h = tile.bridgePart == 0 ? 0.5f + a : 0.5f - a;
    }
    return DECK_LIFT * std::clamp(h, 0.0f, 1.0f);
}

bool Game::independentBridgeTracks(const Item& a, const Item& b) const {
    if (isHorizontal(a.visualFacing) == isHorizontal(b.visualFacing)) return false;
    const auto crosses = [this](const Item& deck, const Item& other) {
        if (!onBridgeDeck(deck)) return false;
        const int cx = nearestCell(deck.visualX);
        const int cy = nearestCell(deck.visualY);
        const Tile& tile = at(cx, cy);
        const DirVec d = dirVec(tile.bridgeDir);
        const float offset = static_cast<float>(tile.bridgePart - 1);
        const float middleX = static_cast<float>(cx) - d.x * offset;
        const float middleY = static_cast<float>(cy) - d.y * offset;
        if (d.x != 0.0f) return std::fabs(other.visualX - middleX) < HIDDEN_LANDING_OVERLAP;
        return std::fabs(other.visualY - middleY) < HIDDEN_LANDING_OVERLAP;
    };
    return crosses(a, b) || crosses(b, a);
}

bool Game::drawsAboveBridge(const Item& item) const {
    if (onBridgeDeck(item)) return true;
    const int cx = nearestCell(item.visualX);
    const int cy = nearestCell(item.visualY);
    const DirVec d = dirVec(item.visualFacing);
    const int dx = static_cast<int>(d.x);
    const int dy = static_cast<int>(d.y);
    for (const int sign : {-1, 1}) {
        const int tx = cx + sign * dx;
        const int ty = cy + sign * dy;
        if (!inGrid(tx, ty)) continue;
        const Tile& tile = at(tx, ty);
        if (tile.bridgePart < 0 || tile.bridgeDir != item.visualFacing) continue;
        const float rx = item.visualX - static_cast<float>(tx);
        const float ry = item.visualY - static_cast<float>(ty);
        const float along = d.x * rx + d.y * ry;
        const float across = d.y * rx - d.x * ry;
        if (std::fabs(along) < 1.0f && std::fabs(across) < HIDDEN_LANDING_OVERLAP) return true;
    }
    return false;
}

bool Game::cargoVisible(const Item& item) const {
    if (item.hiddenUntilBelt) return false;
    return !(inGrid(item.x, item.y) && at(item.x, item.y).type == SOURCE);
}

bool Game::visibleCargoRect(const Item& item, float& x0, float& y0, float& x1, float& y1) const {
    if (!cargoVisible(item)) return false;
    x0 = item.visualX - 0.5f;
    y0 = item.visualY - 0.5f;
    x1 = item.visualX + 0.5f;
    y1 = item.visualY + 0.5f;

    const bool onDeck = onBridgeDeck(item);
    bool covered = false;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    const int tx0 = nearestCell(x0);
    const int tx1 = static_cast<int>(std::ceil(std::clamp(x1 - 0.5f, -1.0e6f, 1.0e6f)));
    const int ty0 = nearestCell(y0);
    const int ty1 = static_cast<int>(std::ceil(std::clamp(y1 - 0.5f, -1.0e6f, 1.0e6f)));
    for (int ty = std::max(ty0, 0); ty <= std::min(ty1, GRID_H - 1); ++ty) {
        for (int tx = std::max(tx0, 0); tx <= std::min(tx1, GRID_W - 1); ++tx) {
            const Tile& tile = at(tx, ty);
            bool covers = false;
            switch (tile.type) {
            case MIXER_MAIN:
            case MIXER_BRANCH:
            case DISTRIBUTOR_IN:
            case DISTRIBUTOR_BRANCH:
            case SINK:
            case STORAGE:
            case SHOP:
            case OVEN:
            case SMELTER:
            case FILLER:
            case COAL_GENERATOR:
            case INJECTION_MOLDER:
            case TUNNEL_IN:
            case TUNNEL_OUT:
                covers = true;
                break;
            default:
                break;
            }
            const bool deckMiddle = tile.bridgePart == 1 && !onDeck;
            if (!covers && !deckMiddle) continue;
            float l = static_cast<float>(tx) - 0.5f;
            float r = static_cast<float>(tx) + 0.5f;
            float t = static_cast<float>(ty) - 0.5f;
            float b = static_cast<float>(ty) + 0.5f;
            if (!covers) {
                // The deck as drawn, raised above its cell.
                if (isHorizontal(tile.bridgeDir)) {
                    t -= 0.125f;
                    b -= 0.21875f;
                } else {
                    l += 0.0625f;
                    r -= 0.03125f;
                    t -= 0.1875f;
                    b -= 0.1875f;
                }
            }
            if (!covered) {
                left = l;
                right = r;
                top = t;
                bottom = b;
                covered = true;
            } else {
                left = std::min(left, l);
                right = std::max(right, r);
                top = std::min(top, t);
                bottom = std::max(bottom, b);
            }
        }
    }
    if (!covered || x1 <= left || x0 >= right || y1 <= top || y0 >= bottom) return true;

    const float strips[4][4] = {
        {x0, y0, std::min(x1, left), y1},
        {std::max(x0, right), y0, x1, y1},
        {x0, y0, x1, std::min(y1, top)},
        {x0, std::max(y0, bottom), x1, y1},
    };
    int best = -1;
    float bestArea = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const float area = std::max(0.0f, strips[k][2] - strips[k][0]) * std::max(0.0f, strips[k][3] - strips[k][1]);
        if (area > bestArea) {
            bestArea = area;
            best = k;
        }
    }
    if (best < 0) return false;
    x0 = strips[best][0];
    y0 = strips[best][1];
    x1 = strips[best][2];
    y1 = strips[best][3];
    return bestArea > MIN_VISIBLE_AREA;
}
