// Shortcuts of the indexed visual advance within one slide attempt: the route walks of its probes replayed past
// their first piece, the box test of a walk skipped for cargo near the attempt's routes, and cargo beside a
// straight attempt (item and waypoints on one line) left out of its candidates. These scenes put cargo queued on
// the routes of other cargo with long and winding paths (waypoints two cells apart, repeated waypoints, turns),
// and full parallel lanes with bridges across, and compare every item's drawn state with the plain advance after
// every round.

#include "../../bench/ReferenceMaps.h"
#include "VisualStateCompare.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using visual_compare::differingItems;

// Snakes of belts on a patch, each filled with cargo that follows the snake: every item has a path along it
// (steps of one or two cells, now and then a waypoint repeated), and the cargo ahead stands on that path, on a
// waypoint or between two, a little off it or far along it.
class QueueScene {
public:
    explicit QueueScene(unsigned seed) : rng(seed) {}

    Game build() {
        Game g;
        g.resetMap();
        for (int s = 0; s < 3 + pick(3); ++s) snake(g);
        return g;
    }

private:
    static constexpr int X0 = 12;
    static constexpr int Y0 = 12;
    static constexpr int SIZE = 16;
    static constexpr Dir dirs[4] = {N, E, S, W};

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

    struct Cell {
        int x;
        int y;
        Dir dir;
    };

    // A random walk of belt cells that keeps to the patch, its belts pointing along it.
    void snake(Game& g) {
        std::vector<Cell> cells;
        int x = X0 + pick(SIZE);
        int y = Y0 + pick(SIZE);
        Dir dir = dirs[pick(4)];
        const int length = 8 + pick(14);
        for (int k = 0; k < length; ++k) {
            if (pick(4) == 0) dir = dirs[pick(4)];
            const DirVec d = dirVec(dir);
            const int nx = x + static_cast<int>(d.x);
            const int ny = y + static_cast<int>(d.y);
            if (nx < X0 || nx >= X0 + SIZE || ny < Y0 || ny >= Y0 + SIZE) {
                dir = dirs[pick(4)];
                continue;
            }
            Tile& t = g.at(x, y);
            t = Tile();
            t.type = BELT;
            t.dir = dir;
            cells.push_back({x, y, dir});
            x = nx;
            y = ny;
        }
        if (cells.size() < 3) return;
        // Cargo from the end of the snake backwards, so the one ahead is already placed.
        for (std::size_t k = cells.size() - 1; k-- > 0;) {
            if (pick(5) < 2) continue;
            item(g, cells, k);
        }
    }

    void item(Game& g, const std::vector<Cell>& cells, std::size_t k) {
        const Cell& at = cells[k];
        const DirVec d = dirVec(at.dir);
        Item it(at.x, at.y, at.dir, LOG);
        const int kind = pick(6);
        if (kind == 0) {
            it.visualX = static_cast<float>(at.x);
            it.visualY = static_cast<float>(at.y);
        } else {
            const float back = uniform(0.0f, 1.0f);
            it.visualX = static_cast<float>(at.x) - d.x * back + (kind == 1 ? uniform(-0.03f, 0.03f) : 0.0f);
            it.visualY = static_cast<float>(at.y) - d.y * back + (kind == 2 ? uniform(-0.03f, 0.03f) : 0.0f);
        }
        it.visualFacing = at.dir;
        std::size_t m = k;
        const int waypoints = 1 + pick(6);
        for (int w = 0; w < waypoints && m < cells.size(); ++w) {
            const Cell& c = cells[m];
            const float speed = Game::ITEM_SPEED * (pick(3) == 0 ? 3.0f : 1.0f);
            it.visualPath.push_back({c.x, c.y, speed, c.dir, false});
            if (pick(8) == 0) it.visualPath.push_back({c.x, c.y, speed, c.dir, false}); // repeated
            it.x = c.x;
            it.y = c.y;
            m += pick(4) == 0 ? 2 : 1;
        }
        g.items.push_back(it);
    }

    std::mt19937 rng;
};

// Advances a scene by the fast and the plain pass side by side for `rounds` slices, every `longEvery`-th a long
// one, and asserts after each slice that every item's drawn state agrees.
void expectAdvancesAsPlain(Game indexed, unsigned seed, int rounds, int longEvery) {
    Game plain = indexed;
    for (int round = 0; round < rounds; ++round) {
        const float dt = round % longEvery == longEvery - 1 ? 0.1f : 1.0f / 60.0f;
        indexed.advanceItemVisuals(dt);
        plain.advanceItemVisualsPlain(dt);
        const std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
        ASSERT_EQ(differingItems(indexed, plain, where), 0) << where;
    }
}

TEST(VisualsTryShortcuts, QueuedCargoOnWindingPathsAdvancesAsThePlainForm) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        expectAdvancesAsPlain(QueueScene(seed).build(), seed, 30, 7);
        if (HasFatalFailure()) return;
    }
}

// One item behind another on a straight belt whose path runs far beyond the one ahead, for gaps around the follow
// distance: the replayed walk must find the one ahead where the full walk does.
TEST(VisualsTryShortcuts, FollowerAroundTheFollowDistance) {
    Game base;
    base.resetMap();
    for (int x = 2; x <= 20; ++x) {
        Tile& t = base.at(x, 5);
        t.type = BELT;
        t.dir = E;
    }
    const float gaps[] = {0.99f, 0.998f, 1.0f, 1.003f, 1.0157f, 1.0163f, 1.02f};
    for (const float gap : gaps) {
        for (int ulps = -3; ulps <= 3; ++ulps) {
            for (const int firstStep : {1, 2, 3}) {
                float g = gap;
                for (int u = 0; u < ulps; ++u) g = std::nextafter(g, 10.0f);
                for (int u = 0; u > ulps; --u) g = std::nextafter(g, 0.0f);
                Game indexed = base;
                Item ahead(9, 5, E, LOG);
                ahead.visualX = 5.0f + g;
                ahead.visualY = 5.0f;
                Item behind(5, 5, E, LOG);
                behind.visualX = 5.0f;
                behind.visualY = 5.0f;
                int x = 5;
                for (int w = 0; w < 5; ++w) {
                    x += w == 0 ? firstStep : 1;
                    behind.visualPath.push_back({x, 5, Game::ITEM_SPEED * 2.0f, E, false});
                }
                behind.x = x;
                indexed.items.push_back(ahead);
                indexed.items.push_back(behind);
                Game plain = indexed;
                for (int round = 0; round < 6; ++round) {
                    indexed.advanceItemVisuals(1.0f / 60.0f);
                    plain.advanceItemVisualsPlain(1.0f / 60.0f);
                }
                const std::string where = "gap " + std::to_string(gap) + " + " + std::to_string(ulps) +
                                          " ulps, first step " + std::to_string(firstStep);
                ASSERT_EQ(differingItems(indexed, plain, where), 0) << where;
            }
        }
    }
}

// Full lanes of belts side by side, cargo exactly one lane apart, some of it turning into the next lane at the end
// of its path or beyond the waypoints its probes copy, with bridges across the lanes (decks lift cargo, so a
// straight attempt near a bridge keeps the cargo of the next lanes).
class LaneScene {
public:
    // firstX: the column where the lanes start (horizontal lanes run 30 cells to the right of it).
    explicit LaneScene(unsigned seed, int firstX = 8) : X0(firstX), rng(seed) {}

    Game build() {
        Game g;
        g.resetMap();
        const bool vertical = pick(2) == 0;
        const Dir along = vertical ? (pick(2) == 0 ? S : N) : (pick(2) == 0 ? E : W);
        for (int a = 0; a < SIZE; ++a) {
            for (int b = 0; b < LANES; ++b) {
                Tile& t = g.at(cellX(vertical, a, b), cellY(vertical, a, b));
                t = Tile();
                t.type = BELT;
                t.dir = along;
            }
        }
        for (int k = 0; k < 1 + pick(3); ++k) bridge(g, vertical, along);
        const DirVec d = dirVec(along);
        for (int a = 1; a < SIZE - 8; ++a) {
            for (int b = 0; b < LANES; ++b) {
                if (pick(4) == 0) continue;
                const int x = cellX(vertical, a, b);
                const int y = cellY(vertical, a, b);
                Item it(x, y, along, LOG);
                const float back = pick(3) == 0 ? 0.0f : std::uniform_real_distribution<float>(0.0f, 0.9f)(rng);
                it.visualX = static_cast<float>(x) - d.x * back;
                it.visualY = static_cast<float>(y) - d.y * back;
                it.visualFacing = along;
                int wx = x;
                int wy = y;
                const int steps = 1 + pick(6);
                for (int w = 0; w < steps; ++w) {
                    Dir step = along;
                    if (w == steps - 1 && pick(3) == 0)
                        step = vertical ? (pick(2) == 0 ? E : W) : (pick(2) == 0 ? S : N);
                    const DirVec sd = dirVec(step);
                    wx += static_cast<int>(sd.x);
                    wy += static_cast<int>(sd.y);
                    const float speed = Game::ITEM_SPEED * (pick(4) == 0 ? 2.0f : 1.0f);
                    it.visualPath.push_back({wx, wy, speed, step, false});
                }
                it.x = wx;
                it.y = wy;
                g.items.push_back(it);
            }
        }
        return g;
    }

private:
    static constexpr int Y0 = 8;
    static constexpr int SIZE = 30;
    static constexpr int LANES = 6;
    int X0;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    int cellX(bool vertical, int a, int b) const { return vertical ? X0 + b : X0 + a; }
    static int cellY(bool vertical, int a, int b) { return vertical ? Y0 + a : Y0 + b; }

    // A bridge across the lanes or along one of them (where its decks lift the lane's cargo).
    void bridge(Game& g, bool vertical, Dir along) {
        const Dir dir = pick(2) == 0 ? along : vertical ? E : S;
        const int a = 3 + pick(SIZE - 12);
        const int b = pick(LANES - 2);
        visual_compare::layBridge(g, cellX(vertical, a, b), cellY(vertical, a, b), dir, true);
    }

    std::mt19937 rng;
};

TEST(VisualsTryShortcuts, FullParallelLanesAdvanceAsThePlainForm) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        expectAdvancesAsPlain(LaneScene(seed).build(), seed, 24, 8);
        if (HasFatalFailure()) return;
    }
}

// The same lanes from column 48 on, so that horizontal lanes and their bridges cross column 64, where the bits of
// bridge cells go on in the next word of each row: an attempt there must see a bridge on either side.
TEST(VisualsTryShortcuts, LanesAcrossColumn64AdvanceAsThePlainForm) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        expectAdvancesAsPlain(LaneScene(seed, 48).build(), seed, 24, 8);
        if (HasFatalFailure()) return;
    }
}

// The dense factory, advanced from several points of its run.
TEST(VisualsTryShortcuts, DenseFactoryAdvancesAsThePlainForm) {
    Game g = ReferenceMaps::denseFactory();
    for (int tick = 0; tick <= 200; ++tick) {
        if (tick % 50 == 20) {
            Game indexed = g;
            Game plain = g;
            for (int round = 0; round < 3; ++round) {
                indexed.advanceItemVisuals(1.0f / 60.0f);
                plain.advanceItemVisualsPlain(1.0f / 60.0f);
                const std::string where = "tick " + std::to_string(tick) + ", round " + std::to_string(round);
                ASSERT_EQ(differingItems(indexed, plain, where), 0) << where;
            }
        }
        g.update(1.0f / 60.0f, false);
    }
}

} // namespace
