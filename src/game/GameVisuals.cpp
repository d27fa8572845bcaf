// Drawn motion of cargo: sliding along waypoints without overlap, hidden transfers, fast-forward snapping, and the
// geometric queries about bridges, routes and visible cargo squares.

#include "ArmAudio.h"
#include "game/Game.h"

#include <algorithm>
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
    return static_cast<int>(std::floor(v + 0.5f));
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
    deck.cx = nearestCell(vx);
    deck.cy = nearestCell(vy);
    if (deck.cx < 0 || deck.cx >= GRID_W || deck.cy < 0 || deck.cy >= GRID_H) return false;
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
// (drawn position, lift, deck, exemption, the two route cells after its logical cell) and from packed bridge
// cells, and it skips the retry of an item that could not move when nothing it looked at has changed since:
// every move and every changed reservation stamps its cells, and a try that made no progress keeps the cells
// it read. A try is a function of the item itself and of what those cells hold, so the skipped retry would have
// failed in the same way. Plain, every query goes to the world and every retry runs (the tests' reference).
// The probe of the indexed slice: a drawn state and the rest of the waypoints it would have copied.
struct ProbeView {
    float x = 0.0f;
    float y = 0.0f;
    Dir facing = NONE;
    const Item::VisualWaypoint* next = nullptr;
    const Item::VisualWaypoint* end = nullptr;
};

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
        for (std::size_t i = 0; i < n; ++i) {
            if (g.cargoPowerBlocked(items[i])) s.remaining[i] = 0.0f;
        }
        if constexpr (Indexed) buildIndex();
        buildBuckets();

        bool progress = true;
        bool firstPass = true;
        while (progress) {
            progress = false;
            if constexpr (Indexed) {
                // The per-cell table is a function of the reservation list: rebuilt only when the list changed.
                collectReservations();
                if (firstPass || !sameReservations()) {
                    indexReservations();
                    if (!firstPass) stampChangedReservations();
                    keepReservations();
                }
                firstPass = false;
                // Items out of time or waypoints stay so for the rest of the slice: the list keeps the others.
                std::size_t kept = 0;
                for (const int k : s.activeItems) {
                    const std::size_t i = static_cast<std::size_t>(k);
                    if (advanceOne(i)) progress = true;
                    if (s.remaining[i] > 0.0f && (s.itemFlags[i] & Scratch::HAS_PATH) != 0) s.activeItems[kept++] = k;
                }
                s.activeItems.resize(kept);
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

    void buildBuckets() {
        const std::size_t n = g.items.size();
        s.cellHead.assign(GRID_CELLS, -1);
        s.nextInCell.assign(n, -1);
        s.prevInCell.assign(n, -1);
        s.itemCell.assign(n, -1);
        for (std::size_t i = 0; i < n; ++i) link(static_cast<int>(i), bucketOf(g.items[i]));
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
            ++clock;
            s.cellStamp[static_cast<std::size_t>(s.itemCell[i])] = clock;
            s.cellStamp[static_cast<std::size_t>(cell)] = clock;
        }
        if (cell == s.itemCell[i]) return;
        unlink(static_cast<int>(i));
        link(static_cast<int>(i), cell);
    }

    // ---- Indexed records ----

    void buildIndex() {
        const std::size_t n = g.items.size();
        s.bridgeCells.resize(GRID_CELLS);
        for (std::size_t c = 0; c < static_cast<std::size_t>(GRID_CELLS); ++c)
            s.bridgeCells[c] = bridgeCode(g.tiles[c]);
        s.drawnX.resize(n);
        s.drawnY.resize(n);
        s.liftedY.resize(n);
        s.deckMiddle.resize(n);
        s.itemFlags.resize(n);
        s.activeItems.clear();
        for (std::size_t i = 0; i < n; ++i) {
            describe(i);
            if (s.remaining[i] > 0.0f && !g.items[i].visualPath.empty()) s.activeItems.push_back(static_cast<int>(i));
        }
        s.routeTailCount.assign(n, -1);
        s.routeTail.resize(4 * n);
        s.cellStamp.assign(GRID_CELLS, 0);
        s.triedAt.assign(n, 0);
        s.triedCells.resize(n);
        clock = 1;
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

    // Game::routeDistance with the route cells after the waypoints taken from the record of item owner (the
    // item itself or the item a probe was made from).
    float routeDistance(const Item::VisualWaypoint* next, const Item::VisualWaypoint* end, float fromX, float fromY,
                        std::size_t owner, float toX, float toY) {
        float curX = fromX;
        float curY = fromY;
        float travelled = 0.0f;
        float result = -1.0f;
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
        const int* tail = nullptr;
        const int count = routeTail(owner, tail);
        for (int k = 0; k < count; ++k) {
            if (segment(static_cast<float>(tail[2 * k]), static_cast<float>(tail[2 * k + 1]))) return result;
        }
        return -1.0f;
    }

    // Game::followsOnRoute of the probe of item i and item j.
    bool probeFollows(std::size_t i, const ProbeView& probe, std::size_t j) {
        const Item& other = g.items[j];
        return routeDistance(probe.next, probe.end, probe.x, probe.y, i, other.visualX, other.visualY) >=
                   FOLLOW_DISTANCE ||
               routeDistance(other.visualPath.begin(), other.visualPath.end(), other.visualX, other.visualY, j, probe.x,
                             probe.y) >= FOLLOW_DISTANCE;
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

    // Item::advanceVisual of a plain probe, on a view of the item's waypoints up to probeEnd.
    ProbeView advancedProbe(const Item& item, float dt) const {
        constexpr float EPS = 0.0001f;
        ProbeView p{item.visualX, item.visualY, item.visualFacing, item.visualPath.begin(), probeEnd};
        const auto arrive = [&p](const Item::VisualWaypoint& w) {
            p.x = static_cast<float>(w.x);
            p.y = static_cast<float>(w.y);
            p.facing = w.facing;
            ++p.next;
        };
        while (dt > 0.0f && p.next != p.end) {
            const Item::VisualWaypoint& w = *p.next;
            const float dx = static_cast<float>(w.x) - p.x;
            const float dy = static_cast<float>(w.y) - p.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < EPS || !std::isfinite(d) || !(w.speed > 0.0f) || !std::isfinite(w.speed)) {
                arrive(w);
                continue;
            }
            if (dx > EPS && p.facing == W) {
                p.facing = E;
            } else if (dx < -EPS && p.facing == E) {
                p.facing = W;
            } else if (dy > EPS && p.facing == N) {
                p.facing = S;
            } else if (dy < -EPS && p.facing == S) {
                p.facing = N;
            }
            const float step = std::min(d, w.speed * dt);
            p.x += dx * step / d;
            p.y += dy * step / d;
            const float left = dt - step / w.speed;
            if (step >= d - EPS) {
                arrive(w);
            } else if (!(left < dt)) {
                break;
            }
            dt = left;
        }
        return p;
    }

    // ---- Skipped retries ----

    void noteCells(int x0, int y0, int x1, int y1) {
        tried.x0 = std::min<int>(tried.x0, x0);
        tried.y0 = std::min<int>(tried.y0, y0);
        tried.x1 = std::max<int>(tried.x1, x1);
        tried.y1 = std::max<int>(tried.y1, y1);
    }

    bool unchangedSinceTry(std::size_t i) const {
        const Scratch::CellRange& r = s.triedCells[i];
        const int since = s.triedAt[i];
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x) {
                if (s.cellStamp[static_cast<std::size_t>(y * GRID_W + x)] > since) return false;
            }
        }
        return true;
    }

    bool sameReservations() const {
        const auto& now = s.reservations;
        const auto& before = s.lastReservations;
        return now.size() == before.size() && std::equal(now.begin(), now.end(), before.begin(), sameReservation);
    }

    static bool sameReservation(const Scratch::HiddenReservation& a, const Scratch::HiddenReservation& b) {
        return a.owner == b.owner && a.x == b.x && a.y == b.y;
    }

    // Stamps every cell whose reservations differ from the previous pass's.
    void stampChangedReservations() {
        const auto& now = s.reservations;
        const auto& before = s.lastReservations;
        ++clock;
        for (int c = 0; c < GRID_CELLS; ++c) {
            const int a0 = s.reservationStart[c];
            const int a1 = s.reservationStart[c + 1];
            const int b0 = s.lastReservationStart[c];
            const int b1 = s.lastReservationStart[c + 1];
            bool same = a1 - a0 == b1 - b0;
            for (int k = 0; same && k < a1 - a0; ++k) {
                same = sameReservation(now[static_cast<std::size_t>(s.reservationOrder[a0 + k])],
                                       before[static_cast<std::size_t>(s.lastReservationOrder[b0 + k])]);
            }
            if (!same) s.cellStamp[static_cast<std::size_t>(c)] = clock;
        }
    }

    void keepReservations() {
        s.lastReservations = s.reservations;
        s.lastReservationStart = s.reservationStart;
        s.lastReservationOrder = s.reservationOrder;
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

    void collectReservations() {
        s.reservations.clear();
        const std::vector<Item>& items = g.items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if constexpr (Indexed) {
                if ((s.itemFlags[i] & Scratch::RESERVES) == 0) continue;
            }
            int sliding = 0;
            for (const Item::VisualWaypoint& w : items[i].visualPath) {
                if (w.speed < Game::HIDDEN_TRANSFER_SPEED) {
                    if (++sliding >= 2) break;
                    continue;
                }
                if (!w.waitForClear) {
                    s.reservations.push_back({i, static_cast<float>(w.x), static_cast<float>(w.y)});
                }
            }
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

    // Some other cargo square covers the hidden transfer's landing cell.
    bool landingOccupied(std::size_t i, int wx, int wy) {
        const float fx = static_cast<float>(wx);
        const float fy = static_cast<float>(wy);
        if constexpr (Indexed) noteCells(clampX(wx - 1), clampY(wy - 1), clampX(wx + 1), clampY(wy + 1));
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
                    if (!exempt(i, o)) return true;
                }
            }
        }
        return false;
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

    bool probeCollides(std::size_t i, float advance) {
        if constexpr (Indexed) {
            return overlaps(i, advancedProbe(g.items[i], advance));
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

    template <typename Probe> bool overlaps(std::size_t i, const Probe& probe) {
        const Item& item = g.items[i];
        float cy = 0.0f;
        float px = 0.0f;
        float py = 0.0f;
        const float cx = item.visualX;
        if constexpr (Indexed) {
            px = probe.x;
            cy = s.liftedY[i];
            py = probe.y - packedLift(probe.x, probe.y, probe.facing);
        } else {
            px = probe.visualX;
            cy = item.visualY - g.bridgeLift(item);
            py = probe.visualY - g.bridgeLift(probe);
        }

        const float bx0 = std::min(cx, px) - 1.0f;
        const float bx1 = std::max(cx, px) + 1.0f;
        const float by0 = std::min(cy, py) - 1.0f;
        const float by1 = std::max(cy, py) + 1.0f;
        s.nearby.clear();
        // Buckets are keyed by the unlifted position, which lies up to one deck lift below the lifted one.
        const int cellX0 = clampX(nearestCell(bx0));
        const int cellX1 = clampX(nearestCell(bx1));
        const int cellY0 = clampY(nearestCell(by0));
        const int cellY1 = clampY(nearestCell(by1 + DECK_LIFT));
        if constexpr (Indexed) noteCells(cellX0, cellY0, cellX1, cellY1);
        if (Indexed && gathered && cellX0 >= gatherX0 && cellX1 <= gatherX1 && cellY0 >= gatherY0 &&
            cellY1 <= gatherY1) {
            // The try's candidates came from a walk over cells covering this probe's, in walk order: the box
            // test picks the same items in the same order as the walk below.
            for (const Scratch::Candidate& c : s.candidates) {
                if (c.x > bx0 && c.x < bx1 && c.y > by0 && c.y < by1) s.nearby.push_back(c.item);
            }
        } else {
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

        // The reservation cells are looked at (and noted) even when there are none, so that a skipped retry
        // also knows of reservations made later.
        const int rx0 = clampX(static_cast<int>(std::ceil(std::max(px - 1.0f, -1.0e6f))));
        const int rx1 = clampX(static_cast<int>(std::floor(std::min(px + 1.0f, 1.0e6f))));
        const int ry0 = clampY(static_cast<int>(std::ceil(std::max(py - 1.0f, -1.0e6f))));
        const int ry1 = clampY(static_cast<int>(std::floor(std::min(py + 1.0f, 1.0e6f))));
        if constexpr (Indexed) noteCells(rx0, ry0, rx1, ry1);
        if (!s.reservations.empty()) {
            for (int ty = ry0; ty <= ry1; ++ty) {
                for (int tx = rx0; tx <= rx1; ++tx) {
                    const int cell = ty * GRID_W + tx;
                    for (int k = s.reservationStart[cell]; k < s.reservationStart[cell + 1]; ++k) {
                        const auto& r = s.reservations[static_cast<std::size_t>(s.reservationOrder[k])];
                        if (r.owner == i) continue;
                        if (Game::overlapArea(cx, cy, r.x, r.y) <= TOUCH_OVERLAP && blocks(cx, cy, px, py, r.x, r.y)) {
                            return true;
                        }
                    }
                }
            }
        }

        for (int j : s.nearby) {
            const std::size_t o = static_cast<std::size_t>(j);
            float ox = 0.0f;
            float oy = 0.0f;
            drawnPosition(o, ox, oy);
            if (Game::overlapArea(px, py, ox, oy) <= TOUCH_OVERLAP) continue;
            if (!blocks(cx, cy, px, py, ox, oy)) continue;
            if constexpr (Indexed) {
                if (!probeFollows(i, probe, o)) return true;
            } else {
                if (!g.followsOnRoute(probe, g.items[o])) return true;
            }
        }
        return false;
    }

    // Collects, once per try of item i, the items not exempt from it in the cells any probe of the try walks. A
    // probe advanced by less than the full probe stops earlier on the same path, so every probe lies in the box of
    // the item, the waypoints the full probe reached and the full probe, lifted by at most one deck lift; the
    // item and the others stand still while the probes run.
    void gatherCandidates(std::size_t i, const ProbeView& full) {
        gathered = false;
        const Item& item = g.items[i];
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
        gatherX0 = clampX(nearestCell(x0 - 1.0f));
        gatherX1 = clampX(nearestCell(x1 + 1.0f));
        gatherY0 = clampY(nearestCell(y0 - 1.0f));
        gatherY1 = clampY(nearestCell(y1 + 1.0f + DECK_LIFT));
        s.candidates.clear();
        for (int ty = gatherY0; ty <= gatherY1; ++ty) {
            for (int tx = gatherX0; tx <= gatherX1; ++tx) {
                for (int j = s.cellHead[ty * GRID_W + tx]; j >= 0; j = s.nextInCell[j]) {
                    const std::size_t o = static_cast<std::size_t>(j);
                    if (exempt(i, o)) continue;
                    s.candidates.push_back({s.drawnX[o], s.liftedY[o], j});
                }
            }
        }
        gathered = true;
    }

    // One visit of item i in a pass; true when it made progress.
    bool advanceOne(std::size_t i) {
        if constexpr (Indexed) {
            if (!(s.remaining[i] > 0.0f) || (s.itemFlags[i] & Scratch::HAS_PATH) == 0) return false;
            if (s.triedAt[i] > 0 && unchangedSinceTry(i)) return false;
            tried = {GRID_W, GRID_H, -1, -1};
            const int start = clock;
            const bool progress = tryAdvance(i);
            s.triedAt[i] = progress ? 0 : start;
            if (!progress) s.triedCells[i] = tried;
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
            if (landingOccupied(i, w.x, w.y)) return progress;
            item.visualX = static_cast<float>(w.x);
            item.visualY = static_cast<float>(w.y);
            item.visualFacing = w.facing;
            item.visualPath.pop_front();
            moved(i);
            progress = true;
        }
        if (item.visualPath.empty()) return progress;
        if constexpr (Indexed) {
            probeEnd = probePathEnd(item);
            gatherCandidates(i, advancedProbe(item, left));
        }

        if (!probeCollides(i, left)) {
            item.advanceVisual(left);
            left = 0.0f;
            moved(i);
            return true;
        }

        const float smallest = PARTIAL_FRACTION * slice;
        if (probeCollides(i, std::min(left, smallest))) return progress;
        float lo = 0.0f;
        float hi = left;
        for (int step = 0; step < BISECTION_STEPS; ++step) {
            const float mid = 0.5f * (lo + hi);
            if (probeCollides(i, mid)) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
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
    int clock = 0;                                  // counts moves and reservation changes (indexed)
    Game::MotionScratch::CellRange tried;           // cells read by the running try (indexed)
    bool gathered = false;                          // s.candidates holds the running try's candidates (indexed)
    int gatherX0 = 0;                               // the cells they come from
    int gatherY0 = 0;
    int gatherX1 = -1;
    int gatherY1 = -1;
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
    for (Item& item : items) {
        if (item.armAnimating) continue;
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
