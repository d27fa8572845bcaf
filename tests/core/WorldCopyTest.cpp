// Copies of the world are what trial edits work on: a copy must hold exactly the original's state and run exactly
// as the original does, and the queues the tiles hold must behave as the plain standard queue.

#include "../../bench/ReferenceMaps.h"
#include "ItemState.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <utility>

namespace {

constexpr float FRAME = 1.0f / 60.0f;

std::string mapText(const Game& g) {
    std::string text;
    g.writeMap(text);
    return text;
}

void expectSameWorld(const Game& a, const Game& b, const std::string& where) {
    ASSERT_TRUE(mapText(a) == mapText(b)) << where << ": the map texts differ";
    ASSERT_TRUE(itemState(a) == itemState(b)) << where << ": the items differ";
}

// Runs both worlds side by side and compares them along the way.
void expectSameRuns(Game& a, Game& b, int ticks, const std::string& where) {
    for (int tick = 1; tick <= ticks; ++tick) {
        a.update(FRAME, false);
        b.update(FRAME, false);
        if (tick % 30 == 0 || tick == ticks) expectSameWorld(a, b, where + ", tick " + std::to_string(tick));
    }
}

const Game& runningDenseFactory() {
    static const Game world = [] {
        Game g = ReferenceMaps::denseFactory();
        for (int i = 0; i < 600; ++i) g.update(FRAME, false);
        return g;
    }();
    return world;
}

// A copy made while the factory runs (queues grown and drained, items on their way) holds the same world and runs
// on exactly as the original does.
TEST(WorldCopy, CopyOfTheRunningDenseFactoryRunsAsTheOriginal) {
    Game original = runningDenseFactory();
    ASSERT_GT(original.items.size(), 1000u);
    Game copy(original);
    expectSameWorld(original, copy, "fresh copy");
    expectSameRuns(original, copy, 180, "copy");
}

// Assigning a world over another one that has run on (other queues, items and buffers) and moving it leave
// nothing of the overwritten world behind.
TEST(WorldCopy, AssignedAndMovedWorldsRunAsTheOriginal) {
    const Game& original = runningDenseFactory();
    Game later = original;
    for (int i = 0; i < 240; ++i) later.update(FRAME, false);

    Game assigned = later;
    for (int i = 0; i < 10; ++i) assigned.update(FRAME, false);
    assigned = original;
    expectSameWorld(original, assigned, "assigned over a later state");
    Game overStart; // the start map, with its own small world
    overStart = original;
    expectSameWorld(original, overStart, "assigned over the start map");
    Game moved(std::move(overStart));
    expectSameWorld(original, moved, "moved");
    Game moveAssigned = later;
    for (int i = 0; i < 10; ++i) moveAssigned.update(FRAME, false);
    moveAssigned = std::move(moved);
    expectSameWorld(original, moveAssigned, "move-assigned");

    Game reference = original;
    expectSameRuns(reference, assigned, 120, "assigned");
    reference = original;
    expectSameRuns(reference, moveAssigned, 120, "move-assigned");
}

// Queues of identities (heap entries with text and lists inside) and of cargo kinds against std::deque, through
// pushes at both ends, pops, erasure, clearing, reserving, copies into fresh and into used queues, and moves.
template <typename T, typename Make> void runAgainstDeque(Make make, uint32_t seed) {
    using Queue = SmallQueue<T>;
    const auto same = [](const Queue& q, const std::deque<T>& d) {
        if (q.size() != d.size() || q.empty() != d.empty()) return false;
        for (std::size_t i = 0; i < d.size(); ++i)
            if (!(q[i] == d[i])) return false;
        return d.empty() || (q.front() == d.front() && q.back() == d.back());
    };
    const auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    Queue q;
    Queue other; // a second queue with its own history, the target of assignments
    std::deque<T> d;
    int n = 0;
    for (int step = 0; step < 20000; ++step) {
        const int op = next(d.size() > 20 ? 14 : 11);
        if (op <= 2) {
            q.push_back(make(++n));
            d.push_back(make(n));
        } else if (op == 3) {
            q.push_front(make(++n));
            d.push_front(make(n));
        } else if (op == 4) {
            Queue copy = q;
            ASSERT_TRUE(same(copy, d)) << "copy, step " << step;
            const int how = next(3);
            if (how == 0) {
                q = std::move(copy);
            } else if (how == 1) {
                Queue moved(std::move(copy));
                ASSERT_TRUE(copy.empty());
                q = moved;
            } else {
                other = q; // into a queue holding something else
                ASSERT_TRUE(same(other, d)) << "assignment, step " << step;
                std::swap(q, other);
            }
        } else if (op == 5) {
            for (int k = next(6); k > 0; --k) other.push_back(make(-k));
            if (next(2) == 0 && !other.empty()) other.pop_front();
        } else if (op == 6 && next(4) == 0) {
            q.clear();
            d.clear();
        } else if (op == 7 && !d.empty()) {
            const int at = next(static_cast<int>(d.size()));
            q.erase(q.begin() + at);
            d.erase(d.begin() + at);
        } else if (op == 8) {
            q.reserve(static_cast<std::size_t>(next(40)));
        } else if (op == 9) {
            q.push_back(d.empty() ? make(0) : q.front()); // an entry of the queue itself
            d.push_back(d.empty() ? make(0) : d.front());
        } else if (!d.empty()) {
            if (next(3) == 0) {
                q.pop_back();
                d.pop_back();
            } else {
                q.pop_front();
                d.pop_front();
            }
        }
        ASSERT_TRUE(same(q, d)) << "step " << step;
    }
}

TEST(WorldCopy, IdentityQueueBehavesAsADeque) {
    runAgainstDeque<CargoTrace>(
        [](int n) {
            // Long labels and ingredient lists, so that every entry owns memory of its own.
            CargoTrace trace(static_cast<uint64_t>(n + 1000), static_cast<uint64_t>(n));
            trace.id.label = "LINE " + std::to_string(n) + " OF THE SMELTER HALL, THIRD FLOOR";
            for (int i = 0; i < n % 4; ++i) trace.ingredients.push_back(CargoId{7, static_cast<uint64_t>(i), ""});
            return trace;
        },
        17);
}

TEST(WorldCopy, CargoQueueBehavesAsADeque) {
    runAgainstDeque<CargoType>(
        [](int n) { return static_cast<CargoType>((n % CARGO_COUNT + CARGO_COUNT) % CARGO_COUNT); }, 5);
}

} // namespace
