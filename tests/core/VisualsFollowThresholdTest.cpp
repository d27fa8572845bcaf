// Queues sliding straight along one line, where the indexed visual advance answers the midpoints of a slide's
// bisection from the one step at which the item ahead starts to stop the probes. The queues run in all four
// directions, near the map's edge and far from it, with gaps around the follow distance (a few floats either side),
// fast and slow cargo, cargo a little off the line in the queue or beside it, and cargo ahead that waits. Every
// item's drawn state is compared with the plain advance, and with the indexed advance that tests every midpoint in
// full, after every round.

#include "VisualStateCompare.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using visual_compare::differingItems;

class StraightQueueScene {
public:
    explicit StraightQueueScene(unsigned seed) : rng(seed) {}

    Game build() {
        Game g;
        g.resetMap();
        const Dir dirs[4] = {E, W, S, N};
        dir = dirs[pick(4)];
        const DirVec d = dirVec(dir);
        const bool horizontal = dir == E || dir == W;
        // The line: from one end of the map or well inside it, across at a random row or column.
        const int length = 24;
        const int across = pick(3) == 0 ? 0 : 2 + pick(horizontal ? GRID_H - 4 : GRID_W - 4);
        const int start = pick(2) == 0 ? 0 : 4 + pick(20);
        for (int k = 0; k < length; ++k) {
            const int a = d.x + d.y > 0 ? start + k : start + length - 1 - k;
            Tile& t = g.at(horizontal ? a : across, horizontal ? across : a);
            t.type = BELT;
            t.dir = dir;
        }
        // Cargo from the head of the queue backwards: each one a gap behind the one before. Now and then the
        // cargo ahead stands a little off the line (merging from the side), or cargo stands beside the queue.
        const float head = static_cast<float>(d.x + d.y > 0 ? start + length - 4 : start + 3);
        float along = head - (d.x + d.y) * uniform(0.0f, 1.0f);
        std::vector<float> queue;
        const int count = 4 + pick(7);
        for (int n = 0; n < count; ++n) {
            const float off = pick(5) == 0 ? (pick(2) == 0 ? 1.0f : -1.0f) * uniform(0.01f, 0.9f) : 0.0f;
            item(g, horizontal, static_cast<float>(across) + off, along, n == 0 && pick(3) == 0);
            queue.push_back(along);
            along -= (d.x + d.y) * gap();
        }
        // Beside the queue: about a cell ahead of one of its items, so that it may stop that item partway through
        // a slide before the one ahead on the line does.
        for (int n = pick(3); n > 0; --n) {
            const float off = pick(3) == 0 ? 1.0f : uniform(0.05f, 0.95f);
            const float a = queue[static_cast<std::size_t>(pick(count))] + (d.x + d.y) * uniform(0.95f, 1.1f);
            item(g, horizontal, static_cast<float>(across) + off, a, pick(2) == 0);
        }
        return g;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

    // Gaps around the follow distance, a few floats either side of it, and longer ones.
    float gap() {
        switch (pick(4)) {
        case 0: {
            float g = 0.998f;
            for (int u = pick(9) - 4; u != 0; u += u > 0 ? -1 : 1) g = std::nextafter(g, u > 0 ? 2.0f : 0.0f);
            return g;
        }
        case 1:
            return uniform(0.99f, 1.01f);
        case 2:
            return uniform(1.0f, 1.1f);
        default:
            return uniform(1.1f, 2.0f);
        }
    }

    // Cargo drawn at the given point of the line with waypoints on along it (none when it waits).
    void item(Game& g, bool horizontal, float across, float along, bool waits) {
        const DirVec d = dirVec(dir);
        const float x = horizontal ? along : across;
        const float y = horizontal ? across : along;
        const int cx = static_cast<int>(std::lround(x));
        const int cy = static_cast<int>(std::lround(y));
        if (cx < 0 || cx >= GRID_W || cy < 0 || cy >= GRID_H) return;
        Item it(cx, cy, dir, LOG);
        it.visualX = x;
        it.visualY = y;
        it.visualFacing = dir;
        if (!waits) {
            int wx = cx;
            int wy = cy;
            const float speed = Game::ITEM_SPEED * (pick(3) == 0 ? 2.5f : pick(2) == 0 ? 1.0f : 0.4f);
            for (int w = 0; w < 1 + pick(5); ++w) {
                wx += static_cast<int>(d.x);
                wy += static_cast<int>(d.y);
                if (wx < 0 || wx >= GRID_W || wy < 0 || wy >= GRID_H) break;
                it.visualPath.push_back({wx, wy, speed, dir, false});
                it.x = wx;
                it.y = wy;
            }
        }
        g.items.push_back(it);
    }

    std::mt19937 rng;
    Dir dir = E;
};

// 150 seeds of straight queues, 20 rounds each of slices `slice(round)`: the indexed advance and the indexed advance
// with one shortcut switched off (`switchOff`, named `offName`) against the plain advance.
void expectQueuesAsPlain(void (*switchOff)(Game&), float (*slice)(int round), const std::string& offName) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        Game indexed = StraightQueueScene(seed).build();
        Game off = indexed;
        switchOff(off);
        Game plain = indexed;
        for (int round = 0; round < 20; ++round) {
            const float dt = slice(round);
            indexed.advanceItemVisuals(dt);
            off.advanceItemVisuals(dt);
            plain.advanceItemVisualsPlain(dt);
            const std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
            ASSERT_EQ(differingItems(indexed, plain, where), 0) << where;
            ASSERT_EQ(differingItems(off, plain, where + " (" + offName + ")"), 0) << where;
        }
    }
}

TEST(VisualsFollowThreshold, StraightQueuesAdvanceAsThePlainForm) {
    expectQueuesAsPlain([](Game& g) { g.motionScratch.useFollowThresholds = false; },
                        [](int round) { return round % 7 == 6 ? 0.05f : 1.0f / 60.0f; }, "every midpoint in full");
}

// The midpoints that the threshold answers from their first step along the line, against the indexed advance that
// builds every midpoint probe in full and the plain advance; slices of several lengths, so that the steps fall
// short of the waypoint, reach it, and land on floats around the threshold.
TEST(VisualsFollowThreshold, QuickMidpointsAdvanceAsEveryMidpointBuiltInFull) {
    expectQueuesAsPlain([](Game& g) { g.motionScratch.useQuickMidpoints = false; },
                        [](int round) { return round % 5 == 4   ? 0.1f
                                               : round % 3 == 2 ? 0.0123f
                                                                : 1.0f / 60.0f; },
                        "midpoints built in full");
}

// The bisection loop that settles what the quick answers of a slide's midpoints share once per slide, against the
// indexed advance that asks each midpoint through the general test of a later probe; slices of several lengths, so
// that midpoints reach the waypoint, leave time over or fall off the range and go the full way.
TEST(VisualsFollowThreshold, QuickBisectionAdvancesAsMidpointsAskedOneByOne) {
    expectQueuesAsPlain([](Game& g) { g.motionScratch.useQuickBisection = false; },
                        [](int round) { return round % 4 == 3   ? 0.2f
                                               : round % 3 == 1 ? 0.0071f
                                                                : 1.0f / 60.0f; },
                        "midpoints asked one by one");
}

} // namespace

// A hidden transfer waiting to land on the line ahead of a follower, on a cell that the item ahead covers: the
// follower, anywhere between two cells, slides up to the item ahead or the reserved cell as the plain advance
// lets it, in every direction.
TEST(VisualsFollowThreshold, FollowerBeforeAReservedCellAdvancesAsThePlainForm) {
    for (const Dir dir : {E, W, S, N}) {
        for (const float past : {0.0f, 0.3f, 0.6f, 0.97f}) {
            for (const float ahead : {1.0f, 1.01f, 1.02f, 1.04f}) {
                Game indexed;
                indexed.resetMap();
                const DirVec d = dirVec(dir);
                const int x0 = 30;
                const int y0 = 30;
                for (int k = -3; k <= 6; ++k) {
                    Tile& t = indexed.at(x0 + k * static_cast<int>(d.x), y0 + k * static_cast<int>(d.y));
                    t.type = BELT;
                    t.dir = dir;
                }
                const auto cell = [&](int k, int& x, int& y) {
                    x = x0 + k * static_cast<int>(d.x);
                    y = y0 + k * static_cast<int>(d.y);
                };
                int x = 0;
                int y = 0;
                cell(0, x, y);
                Item follower(x, y, dir, LOG);
                follower.visualX = static_cast<float>(x) + d.x * past;
                follower.visualY = static_cast<float>(y) + d.y * past;
                follower.visualFacing = dir;
                for (int k = 1; k <= 3; ++k) {
                    cell(k, x, y);
                    follower.visualPath.push_back({x, y, Game::ITEM_SPEED, dir, false});
                    follower.x = x;
                    follower.y = y;
                }
                cell(1, x, y);
                Item leader(x, y, dir, LOG);
                leader.visualX = follower.visualX + d.x * ahead;
                leader.visualY = follower.visualY + d.y * ahead;
                leader.visualFacing = dir;
                cell(1, x, y);
                Item hidden(5, 5, E, LOG); // lands on the cell ahead of the follower, which the leader covers
                hidden.visualX = 5.0f;
                hidden.visualY = 5.0f;
                hidden.visualPath.push_back({x, y, Game::HIDDEN_TRANSFER_SPEED, dir, false});
                indexed.items.push_back(follower);
                indexed.items.push_back(leader);
                indexed.items.push_back(hidden);
                Game plain = indexed;
                for (int round = 0; round < 4; ++round) {
                    indexed.advanceItemVisuals(1.0f / 60.0f);
                    plain.advanceItemVisualsPlain(1.0f / 60.0f);
                    const std::string where = "direction " + std::to_string(static_cast<int>(dir)) + ", past " +
                                              std::to_string(past) + ", ahead " + std::to_string(ahead) + ", round " +
                                              std::to_string(round);
                    ASSERT_EQ(differingItems(indexed, plain, where), 0) << where;
                }
            }
        }
    }
}
