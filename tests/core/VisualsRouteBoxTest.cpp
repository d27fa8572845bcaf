// The boxes around the routes of cargo, which the indexed visual advance keeps through a slice and widens by each
// new drawn position instead of finding them afresh after every move. Cargo that moves several times in a slice
// (long advances split into slices, slides stopped partway and retried) is compared item by item with the plain
// advance and with the indexed advance that finds every box afresh, on packed lanes, random factories and the dense
// factory.

#include "../../bench/ReferenceMaps.h"
#include "RandomTickWorlds.h"
#include "VisualStateCompare.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using visual_compare::differingItems;

// Advances the three forms by dt and reports the items where either indexed form leaves the plain one.
int differences(Game& kept, Game& fresh, Game& plain, float dt, const std::string& where) {
    kept.advanceItemVisuals(dt);
    fresh.advanceItemVisuals(dt);
    plain.advanceItemVisualsPlain(dt);
    return differingItems(kept, plain, where) + differingItems(fresh, plain, where + " (boxes found afresh)");
}

Game freshBoxes(const Game& g) {
    Game fresh = g;
    fresh.motionScratch.keepRouteBoxes = false;
    return fresh;
}

// Lanes side by side, packed with cargo drawn up to a cell behind its cell, some of it turning into the next lane
// at the end of its path: turning cargo comes up beside and ahead of the next lane's cargo, on its route, while
// that cargo moves in the same slice.
TEST(VisualsRouteBox, CargoTurningBetweenPackedLanesAdvancesAsThePlainForm) {
    for (unsigned seed = 1; seed <= 120; ++seed) {
        constexpr int LANES = 5;
        std::mt19937 rng(seed);
        const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        Game base;
        base.resetMap();
        const Dir along = Dir(N + pick(4));
        const bool vertical = along == N || along == S;
        const DirVec d = dirVec(along);
        const auto cell = [vertical](int a, int b) {
            return vertical ? std::pair{20 + b, 10 + a} : std::pair{10 + a, 20 + b};
        };
        for (int a = 0; a < 20; ++a) {
            for (int b = 0; b < LANES; ++b) {
                Tile& t = base.at(cell(a, b).first, cell(a, b).second);
                t.type = BELT;
                t.dir = along;
            }
        }
        for (int a = 1; a < 14; ++a) {
            for (int b = 0; b < LANES; ++b) {
                if (pick(4) == 0) continue;
                const auto [x, y] = cell(a, b);
                Item it(x, y, along, LOG);
                const float back = pick(3) == 0 ? 0.0f : std::uniform_real_distribution<float>(0.0f, 0.9f)(rng);
                it.visualX = static_cast<float>(x) - d.x * back;
                it.visualY = static_cast<float>(y) - d.y * back;
                int wx = x;
                int wy = y;
                const int steps = 1 + pick(4);
                for (int w = 0; w < steps; ++w) {
                    const bool turn = w == steps - 1 && pick(2) == 0;
                    const Dir step = turn ? (vertical ? (b == 0 || (b < LANES - 1 && pick(2) == 0) ? E : W)
                                                      : (b == 0 || (b < LANES - 1 && pick(2) == 0) ? S : N))
                                          : along;
                    const DirVec sd = dirVec(step);
                    wx += static_cast<int>(sd.x);
                    wy += static_cast<int>(sd.y);
                    it.visualPath.push_back({wx, wy, Game::ITEM_SPEED * (pick(3) == 0 ? 2.5f : 1.0f), step, false});
                }
                it.x = wx;
                it.y = wy;
                base.items.push_back(it);
            }
        }
        Game kept = base;
        Game fresh = freshBoxes(base);
        Game plain = base;
        for (int round = 0; round < 20; ++round) {
            const float dt = round % 6 == 5 ? 0.1f : 1.0f / 60.0f;
            const std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
            ASSERT_EQ(differences(kept, fresh, plain, dt, where), 0) << where;
        }
    }
}

// Random corners of a map run by the tick, compared over a few advances at several points of their run.
TEST(VisualsRouteBox, RandomFactoriesAdvanceAsThePlainForm) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Game g = RandomTickWorlds::randomFactory(seed);
        for (int tick = 0; tick <= 120; ++tick) {
            if (tick % 40 == 39) {
                Game kept = g;
                Game fresh = freshBoxes(g);
                Game plain = g;
                for (int round = 0; round < 4; ++round) {
                    const float dt = round == 3 ? 0.1f : 1.0f / 60.0f;
                    const std::string where = "seed " + std::to_string(seed) + ", tick " + std::to_string(tick) +
                                              ", round " + std::to_string(round);
                    ASSERT_EQ(differences(kept, fresh, plain, dt, where), 0) << where;
                }
            }
            g.update(1.0f / 60.0f, false);
        }
    }
}

TEST(VisualsRouteBox, DenseFactoryAdvancesAsThePlainForm) {
    Game g = ReferenceMaps::denseFactory();
    for (int tick = 0; tick <= 240; ++tick) {
        if (tick % 80 == 70) {
            Game kept = g;
            Game fresh = freshBoxes(g);
            Game plain = g;
            for (const float dt : {1.0f / 60.0f, 0.05f}) {
                const std::string where = "tick " + std::to_string(tick) + ", dt " + std::to_string(dt);
                ASSERT_EQ(differences(kept, fresh, plain, dt, where), 0) << where;
            }
        }
        g.update(1.0f / 60.0f, false);
    }
}

} // namespace
