// The indexed visual advance lets an item that could not move sleep until an item that blocked it moves or the
// reservations change, gathers the reservations of a slide attempt once and leaves out route walks far from the
// point asked for. These runs keep cargo jammed and moving for many rounds (full belt rings fed with new
// waypoints, bridges across them, hidden transfers that reserve their landing spots, cargo blocked by missing
// power) and compare every item's drawn state with the plain advance after every round.

#include "../../bench/ReferenceMaps.h"
#include "VisualStateCompare.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

using visual_compare::differingItems;

// A patch of belt rings filled with cargo, with bridges across them, feeder lines, unpowered distributor cells
// and hidden transfers; refill() gives cargo that runs short of waypoints the next cells of its ring, as the
// transport step would.
class JamScene {
public:
    explicit JamScene(unsigned seed) : rng(seed) {}

    Game build() {
        Game g;
        g.resetMap();
        const int rings = 2 + pick(3);
        for (int r = 0; r < rings; ++r) ring(g);
        for (int b = 0; b < 2 + pick(3); ++b) bridge(g);
        for (int k = 0; k < 2 + pick(3); ++k) unpowered(g);
        for (int y = Y0; y < Y0 + SIZE; ++y) {
            for (int x = X0; x < X0 + SIZE; ++x) {
                if (!isBeltTransport(g.at(x, y).type) && g.at(x, y).type != DISTRIBUTOR_IN) continue;
                if (pick(10) < 8) cargo(g, x, y);
            }
        }
        return g;
    }

    // Waypoints for cargo that is about to run out of them, chosen from the world given and applied to every
    // world given (the copies are equal while the advances agree).
    void refill(const Game& from, Game& a, Game& b) {
        for (std::size_t i = 0; i < from.items.size(); ++i) {
            const Item& item = from.items[i];
            if (item.visualPath.size() >= 2 || item.armAnimating || pick(3) == 0) continue;
            int x = item.x;
            int y = item.y;
            if (!item.visualPath.empty()) {
                x = item.visualPath.back().x;
                y = item.visualPath.back().y;
            }
            if (!from.inGrid(x, y)) continue;
            const Dir dir = from.at(x, y).dir;
            const DirVec d = dirVec(dir);
            const int nx = x + static_cast<int>(d.x);
            const int ny = y + static_cast<int>(d.y);
            const Item::VisualWaypoint w = waypoint(nx, ny, dir);
            for (Game* g : {&a, &b}) {
                Item& target = g->items[i];
                target.visualPath.push_back(w);
                target.x = nx;
                target.y = ny;
            }
        }
    }

private:
    static constexpr int X0 = 10;
    static constexpr int Y0 = 10;
    static constexpr int SIZE = 14;
    static constexpr Dir dirs[4] = {N, E, S, W};

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    float offset(float range) { return std::uniform_real_distribution<float>(0.0f, range)(rng); }

    Item::VisualWaypoint waypoint(int x, int y, Dir dir) {
        const int kind = pick(12);
        const float speed = kind == 0 ? Game::HIDDEN_TRANSFER_SPEED : Game::ITEM_SPEED * (kind < 4 ? 2.0f : 1.0f);
        return {x, y, speed, dir, kind == 0 && pick(3) == 0};
    }

    // A clockwise or counter-clockwise ring of belts.
    void ring(Game& g) {
        const int w = 3 + pick(6);
        const int h = 3 + pick(6);
        const int x0 = X0 + pick(SIZE - w);
        const int y0 = Y0 + pick(SIZE - h);
        const bool clockwise = pick(2) == 0;
        for (int x = x0; x <= x0 + w; ++x) {
            for (int y = y0; y <= y0 + h; ++y) {
                const bool top = y == y0;
                const bool bottom = y == y0 + h;
                const bool left = x == x0;
                const bool right = x == x0 + w;
                if (!top && !bottom && !left && !right) continue;
                Dir dir = NONE;
                if (clockwise) {
                    dir = top && !right ? E : right && !bottom ? S : bottom && !left ? W : N;
                } else {
                    dir = left && !bottom ? S : bottom && !right ? E : right && !top ? N : W;
                }
                Tile& t = g.at(x, y);
                t = Tile();
                t.type = BELT;
                t.dir = dir;
            }
        }
    }

    // A bridge across some belt, its deck running at right angles or along it.
    void bridge(Game& g) {
        const Dir dir = dirs[pick(4)];
        const int x = X0 + 1 + pick(SIZE - 4);
        const int y = Y0 + 1 + pick(SIZE - 4);
        visual_compare::layBridge(g, x, y, dir, true);
    }

    // A distributor cell without power on some belt: cargo on it or heading into it is held.
    void unpowered(Game& g) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            Tile& t = g.at(X0 + pick(SIZE), Y0 + pick(SIZE));
            if (t.type != BELT) continue;
            t.type = DISTRIBUTOR_IN;
            t.electricPowered = false;
            return;
        }
    }

    // Cargo on the cell, drawn some way behind it on the way from the previous cell, with a few waypoints on.
    void cargo(Game& g, int x, int y) {
        const Tile& tile = g.at(x, y);
        const DirVec d = dirVec(tile.dir);
        Item it(x, y, tile.dir, LOG);
        const float back = offset(0.9f);
        it.visualX = static_cast<float>(x) - d.x * back;
        it.visualY = static_cast<float>(y) - d.y * back;
        if (tile.bridgePart == 1 && pick(2) == 0) it.layer = 1;
        if (tile.bridgePart >= 0 && pick(2) == 0) it.visualFacing = tile.bridgeDir;
        it.visualPath.push_back(waypoint(x, y, tile.dir));
        int wx = x;
        int wy = y;
        for (int k = pick(3); k > 0; --k) {
            const Dir dir = g.at(wx, wy).dir;
            const DirVec step = dirVec(dir);
            wx += static_cast<int>(step.x);
            wy += static_cast<int>(step.y);
            if (!g.inGrid(wx, wy)) break;
            it.visualPath.push_back(waypoint(wx, wy, dir));
            it.x = wx;
            it.y = wy;
        }
        if (pick(25) == 0) {
            it.armAnimating = true;
            it.armPhase = pick(4);
        }
        if (pick(25) == 0) it.tunnelSteps = 1 + pick(3);
        g.items.push_back(it);
    }

    std::mt19937 rng;
};

TEST(VisualsWait, JammedRingsAdvanceAsThePlainFormRoundAfterRound) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        JamScene scene(seed);
        Game indexed = scene.build();
        Game plain = indexed;
        for (int round = 0; round < 40; ++round) {
            const float dt = round % 10 == 9 ? 0.2f : round % 3 == 2 ? 0.05f : 1.0f / 60.0f;
            indexed.advanceItemVisuals(dt);
            plain.advanceItemVisualsPlain(dt);
            const std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
            ASSERT_EQ(differingItems(indexed, plain, where), 0) << where;
            scene.refill(indexed, indexed, plain);
        }
    }
}

// Cargo following other cargo that stands just off its route (on the top row, where offsets keep their full
// precision), by every float around the route walk's nearness limit: whether the one ahead counts as on the route (and
// may be closed up to) must be decided exactly as the plain form decides it.
TEST(VisualsWait, CargoJustOffTheRouteIsFollowedAsThePlainFormFollowsIt) {
    Game base;
    base.resetMap();
    for (int x = 10; x <= 16; ++x) {
        Tile& t = base.at(x, 0);
        t.type = BELT;
        t.dir = E;
    }
    float across = std::nextafter(0.02f, 0.0f);
    for (int k = 0; k < 40; ++k) across = std::nextafter(across, 0.0f);
    for (int k = 0; k < 80; ++k, across = std::nextafter(across, 1.0f)) {
        for (const float gap : {1.0157f, 1.0163f}) {
            Game indexed = base;
            Item ahead(13, 0, E, LOG);
            ahead.visualX = 12.0f + gap;
            ahead.visualY = across;
            Item behind(13, 0, E, LOG);
            behind.visualX = 12.0f;
            behind.visualY = 0.0f;
            for (int x = 13; x <= 15; ++x) {
                Item::VisualWaypoint w;
                w.x = x;
                w.y = 0;
                w.facing = E;
                behind.visualPath.push_back(w);
            }
            indexed.items.push_back(ahead);
            indexed.items.push_back(behind);
            Game plain = indexed;
            indexed.advanceItemVisuals(1.0f / 60.0f);
            plain.advanceItemVisualsPlain(1.0f / 60.0f);
            const std::string where =
                "across " + std::to_string(k) + " ulps from the start, gap " + std::to_string(gap);
            ASSERT_EQ(differingItems(indexed, plain, where), 0) << where;
        }
    }
}

// The dense factory over a longer run than the index test's, so that its jams form and clear: each compared
// advance starts from the world the ticks have reached.
TEST(VisualsWait, DenseFactoryAdvancesAsThePlainFormOverALongRun) {
    Game g = ReferenceMaps::denseFactory();
    for (int tick = 0; tick <= 360; ++tick) {
        if (tick % 60 == 30) {
            for (const float dt : {1.0f / 60.0f, 0.05f}) {
                Game indexed = g;
                Game plain = g;
                indexed.advanceItemVisuals(dt);
                plain.advanceItemVisualsPlain(dt);
                const std::string where = "tick " + std::to_string(tick) + ", dt " + std::to_string(dt);
                ASSERT_EQ(differingItems(indexed, plain, where), 0) << where;
            }
        }
        g.update(1.0f / 60.0f, false);
    }
}

} // namespace
