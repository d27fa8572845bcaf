// The indexed visual advance first asks whether the cargo that last stopped an item still stops both its smallest
// and its full probe, and then fails the try without gathering anything. The kept item is only a guess: these
// tests hand the advance guesses of every kind (nearby cargo, cargo that follows or is exempt, the item itself,
// indices out of range) and compare every item's drawn state with the plain advance and with the indexed advance
// that sends every try the full way.

#include "../../bench/ReferenceMaps.h"
#include "RandomTickWorlds.h"
#include "VisualStateCompare.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using visual_compare::differingItems;

Game fullTries(const Game& g) {
    Game full = g;
    full.motionScratch.useKeptBlockers = false;
    return full;
}

// Gives every item a guess: none, any index (also out of range or the item itself), or cargo drawn near it.
void guessBlockers(Game& g, std::mt19937& rng) {
    const int n = static_cast<int>(g.items.size());
    const auto pick = [&rng](int k) { return std::uniform_int_distribution<int>(0, k - 1)(rng); };
    std::vector<int>& kept = g.motionScratch.keptBlockers;
    kept.assign(g.items.size(), -1);
    std::vector<int> near;
    for (int i = 0; i < n; ++i) {
        const int kind = pick(6);
        if (kind == 0) continue;
        if (kind == 1) {
            kept[static_cast<std::size_t>(i)] = pick(n + 4) - 2;
            continue;
        }
        near.clear();
        const Item& a = g.items[static_cast<std::size_t>(i)];
        for (int j = 0; j < n; ++j) {
            const Item& b = g.items[static_cast<std::size_t>(j)];
            if (std::fabs(a.visualX - b.visualX) < 1.6f && std::fabs(a.visualY - b.visualY) < 1.6f) near.push_back(j);
        }
        kept[static_cast<std::size_t>(i)] = near[static_cast<std::size_t>(pick(static_cast<int>(near.size())))];
    }
}

// Advances the guessing form, the full form and the plain form by dt; the items where either indexed form leaves
// the plain one.
int differences(Game& guessing, Game& full, Game& plain, float dt, const std::string& where) {
    guessing.advanceItemVisuals(dt);
    full.advanceItemVisuals(dt);
    plain.advanceItemVisualsPlain(dt);
    return differingItems(guessing, plain, where) + differingItems(full, plain, where + " (every try in full)");
}

// Two items on a belt running east: a mover with one waypoint and a guessed blocker placed around it. The guess
// stops only one of the mover's probes, is not to be counted, names no other item, or (once) stops both: the mover
// must slide as the plain advance slides it.
TEST(VisualsKeptBlocker, GuessThatDoesNotStopBothProbesLeavesTheTryToTheFullWay) {
    struct Case {
        const char* name;
        float speed; // of the mover's waypoint
        int wx;      // the mover's waypoint relative to its drawn position
        int wy;
        float bx; // the guessed blocker's drawn position relative to the mover
        float by;
        bool blockerExempt; // lifted by an arm
        bool blockerLeads;  // slides on east itself, its route running through the mover
        int guess;          // index kept for the mover (1 is the blocker)
    };
    const Case cases[] = {
        // Its corner is met by the smallest probe, but the full probe runs past it.
        {"passed beside", 80.0f, 2, 0, 0.5f, 0.9f, false, false, 1},
        // Squarely ahead and in the way, yet lifted by an arm, so no probe may count it.
        {"exempt ahead", Game::ITEM_SPEED, 2, 0, 0.9f, 0.0f, true, false, 1},
        // Ahead on the route at a gap the smallest probe still follows at.
        {"followed ahead", Game::ITEM_SPEED, 2, 0, 0.9986f, 0.0f, false, false, 1},
        // Squarely ahead and in the way: the shortcut's own case.
        {"stopping ahead", Game::ITEM_SPEED, 2, 0, 0.9f, 0.0f, false, false, 1},
        // Behind the mover, which leaves the belt diagonally across its route: it follows the mover.
        {"following behind", Game::ITEM_SPEED, -1, 1, -1.0f, 0.0f, false, true, 1},
        // Guesses that name no other item.
        {"itself", Game::ITEM_SPEED, 2, 0, 0.9f, 0.0f, false, false, 0},
        {"past the list", Game::ITEM_SPEED, 2, 0, 0.9f, 0.0f, false, false, 7},
        {"negative", Game::ITEM_SPEED, 2, 0, 0.9f, 0.0f, false, false, -5},
    };
    for (const Case& c : cases) {
        Game base;
        base.resetMap();
        for (int x = 8; x <= 16; ++x) {
            Tile& t = base.at(x, 10);
            t.type = BELT;
            t.dir = E;
        }
        Item mover(10 + c.wx, 10 + c.wy, E, LOG);
        mover.visualX = 10.0f;
        mover.visualY = 10.0f;
        mover.visualFacing = E;
        mover.visualPath.push_back({10 + c.wx, 10 + c.wy, c.speed, E, false});
        Item blocker(10 + static_cast<int>(c.bx), 10, E, LOG);
        blocker.visualX = 10.0f + c.bx;
        blocker.visualY = 10.0f + c.by;
        blocker.visualFacing = E;
        if (c.blockerExempt) {
            blocker.armAnimating = true;
            blocker.armPhase = 1;
        }
        if (c.blockerLeads) {
            blocker.visualPath.push_back({blocker.x + 1, 10, Game::ITEM_SPEED, E, false});
            blocker.visualPath.push_back({blocker.x + 2, 10, Game::ITEM_SPEED, E, false});
            blocker.x += 2;
        }
        base.items.push_back(mover);
        base.items.push_back(blocker);
        Game guessing = base;
        Game full = fullTries(base);
        Game plain = base;
        for (int round = 0; round < 3; ++round) {
            guessing.motionScratch.keptBlockers.assign(2, -1);
            guessing.motionScratch.keptBlockers[0] = c.guess;
            const std::string where = std::string(c.name) + ", round " + std::to_string(round);
            ASSERT_EQ(differences(guessing, full, plain, 1.0f / 60.0f, where), 0) << where;
        }
    }
}

// Lanes side by side packed with cargo at random gaps, now and then some standing across two lanes.
Game packedLanes(std::mt19937& rng) {
    const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const auto uniform = [&rng](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    Game base;
    base.resetMap();
    const Dir along = Dir(N + pick(4));
    const bool vertical = along == N || along == S;
    const DirVec d = dirVec(along);
    const int lanes = 1 + pick(4);
    const auto put = [&](int a, int b, int& x, int& y) {
        x = vertical ? 20 + b : 10 + a;
        y = vertical ? 10 + a : 20 + b;
    };
    for (int a = 0; a < 24; ++a) {
        for (int b = 0; b < lanes; ++b) {
            int x = 0;
            int y = 0;
            put(a, b, x, y);
            Tile& t = base.at(x, y);
            t.type = BELT;
            t.dir = along;
        }
    }
    for (int b = 0; b < lanes; ++b) {
        // From the head of the lane backwards, each a random gap behind the one before.
        float at = 18.0f - uniform(0.0f, 1.0f);
        while (at > 1.0f) {
            const int a = static_cast<int>(std::lround(at));
            const int ca = d.x + d.y > 0 ? a : 23 - a;
            const float fa = d.x + d.y > 0 ? at : 23.0f - at;
            int x = 0;
            int y = 0;
            put(ca, b, x, y);
            Item it(x, y, along, LOG);
            const float across = pick(8) == 0 ? uniform(-0.6f, 0.6f) : 0.0f;
            const float drawnA = 10.0f + fa;
            it.visualX = vertical ? static_cast<float>(x) + across : drawnA;
            it.visualY = vertical ? drawnA : static_cast<float>(y) + across;
            it.visualFacing = along;
            const float speed = Game::ITEM_SPEED * (pick(4) == 0 ? 3.0f : 1.0f);
            int wx = x;
            int wy = y;
            for (int w = pick(5); w > 0; --w) {
                wx += static_cast<int>(d.x);
                wy += static_cast<int>(d.y);
                it.visualPath.push_back({wx, wy, speed, along, false});
            }
            it.x = wx;
            it.y = wy;
            base.items.push_back(it);
            const int gap = pick(4);
            at -= gap == 0 ? 0.998f : gap == 1 ? uniform(0.99f, 1.01f) : uniform(1.0f, 1.8f);
        }
    }
    return base;
}

// Lanes side by side packed with cargo at random gaps, now and then some standing across two lanes, with fresh
// guesses before every advance.
TEST(VisualsKeptBlocker, PackedLanesWithRandomGuessesAdvanceAsThePlainForm) {
    for (unsigned seed = 1; seed <= 80; ++seed) {
        std::mt19937 rng(seed);
        const Game base = packedLanes(rng);
        Game guessing = base;
        Game full = fullTries(base);
        Game plain = base;
        for (int round = 0; round < 20; ++round) {
            if (round % 4 != 3) guessBlockers(guessing, rng); // else the guesses the advances left
            const float dt = round % 5 == 4 ? 0.1f : 1.0f / 60.0f;
            const std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
            ASSERT_EQ(differences(guessing, full, plain, dt, where), 0) << where;
        }
    }
}

// The same lanes left to the guesses of their own advances, which keep the item that cut a slide short while it
// stays put, and now and then given guesses at random marked as kept after progress (asked until the guessed item
// first moves in the slice, or after its first move): compared with keeping guesses only after attempts without
// progress and with the plain form.
TEST(VisualsKeptBlocker, PackedLanesWithBlockersKeptAfterProgressAdvanceAsThePlainForm) {
    for (unsigned seed = 1; seed <= 80; ++seed) {
        std::mt19937 rng(seed);
        Game kept = packedLanes(rng);
        Game notKept = kept;
        notKept.motionScratch.keepBlockersAfterProgress = false;
        Game plain = kept;
        for (int round = 0; round < 30; ++round) {
            if (round % 3 == 1) {
                guessBlockers(kept, rng);
                std::vector<uint32_t>& since = kept.motionScratch.keptSince;
                since.resize(kept.items.size());
                for (uint32_t& stamp : since) {
                    const int kind = std::uniform_int_distribution<int>(0, 2)(rng);
                    stamp = kind == 2 ? Game::MotionScratch::ANY_MOVES : static_cast<uint32_t>(kind);
                }
            }
            const float dt = round % 5 == 4 ? 0.1f : 1.0f / 60.0f;
            const std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
            ASSERT_EQ(differences(kept, notKept, plain, dt, where), 0) << where;
        }
    }
}

// Random corners of a map and the dense factory run by the tick: at several points of their run the advance is
// compared with guesses at random and with the guesses the running world's own ticks left.
TEST(VisualsKeptBlocker, FactoriesWithKeptAndRandomGuessesAdvanceAsThePlainForm) {
    const auto compareFrom = [](const Game& g, std::mt19937& rng, const std::string& at) {
        for (const bool random : {false, true}) {
            Game guessing = g;
            guessing.motionScratch.keptBlockers = g.motionScratch.keptBlockers;
            if (random) guessBlockers(guessing, rng);
            Game full = fullTries(g);
            Game plain = g;
            for (int round = 0; round < 3; ++round) {
                const float dt = round == 2 ? 0.05f : 1.0f / 60.0f;
                const std::string where =
                    at + (random ? ", random guesses" : ", kept guesses") + ", round " + std::to_string(round);
                ASSERT_EQ(differences(guessing, full, plain, dt, where), 0) << where;
            }
        }
    };
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::mt19937 rng(seed);
        Game g = RandomTickWorlds::randomFactory(seed);
        for (int tick = 0; tick <= 120; ++tick) {
            if (tick % 40 == 39) compareFrom(g, rng, "seed " + std::to_string(seed) + ", tick " + std::to_string(tick));
            if (HasFatalFailure()) return;
            g.update(1.0f / 60.0f, false);
        }
    }
    std::mt19937 rng(99);
    Game g = ReferenceMaps::denseFactory();
    for (int tick = 0; tick <= 300; ++tick) {
        if (tick % 100 == 90) compareFrom(g, rng, "dense factory, tick " + std::to_string(tick));
        if (HasFatalFailure()) return;
        g.update(1.0f / 60.0f, false);
    }
}

} // namespace
