// The tick builds the transport step's packed cell table once for all its moves; the moves must come out exactly
// as when every move builds the table afresh.

#include "../../bench/ReferenceMaps.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string mapText(const Game& g) {
    std::string text;
    g.writeMap(text);
    return text;
}

// Turns a few belts between ticks, the same ones in both worlds, so that a table kept past its tick would show.
void turnBelts(Game& g, int tick) {
    std::mt19937 rng(static_cast<unsigned>(tick));
    for (int k = 0; k < 6; ++k) {
        Tile& t = g.at(static_cast<int>(rng() % GRID_W), static_cast<int>(rng() % GRID_H));
        if (t.type == BELT && t.bridgePart < 0) t.dir = static_cast<Dir>(1 + (static_cast<int>(t.dir) % 4));
    }
}

// Runs both worlds tick by tick (the reference rebuilding the table for every move) and compares their map texts.
void expectSameRuns(Game held, Game rebuilt, int ticks, float dt, bool fastForward, const std::string& where) {
    rebuilt.transportScratch.reuseHeldCells = false;
    for (int tick = 1; tick <= ticks; ++tick) {
        if (tick % 7 == 0) {
            turnBelts(held, tick);
            turnBelts(rebuilt, tick);
        }
        held.update(dt, fastForward);
        rebuilt.update(dt, fastForward);
        if (tick % 20 == 0 || tick == ticks) {
            ASSERT_TRUE(mapText(held) == mapText(rebuilt)) << where << ": the worlds differ after tick " << tick;
        }
    }
    EXPECT_FALSE(held.transportScratch.holdCells);
}

TEST(HeldTransportCells, DenseFactoryMovesAsWithATableForEveryMove) {
    Game g = ReferenceMaps::denseFactory();
    for (int i = 0; i < 120; ++i) g.update(1.0f / 60.0f, false);
    expectSameRuns(g, g, 120, 1.0f / 60.0f, false, "frame ticks");
    expectSameRuns(g, g, 30, 0.5882353f, true, "fast-forward ticks");
    // Several steps in one tick.
    expectSameRuns(g, g, 4, 2.5f, false, "long ticks");
}

// Random belts with cargo on a third of them, arms, routers and machines over a corner of the map, fed by sources.
Game randomFactory(unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Game g;
    constexpr Dir SIDES[4] = {N, E, S, W};
    for (int y = 1; y < 15; ++y) {
        for (int x = 1; x < 22; ++x) {
            const int kind = pick(20);
            if (kind < 12) {
                Tile& t = g.at(x, y);
                t.type = BELT;
                t.dir = SIDES[pick(4)];
                t.beltSpeed = pick(6);
                if (pick(3) == 0) g.items.push_back(Item{x, y, t.dir, static_cast<CargoType>(pick(CARGO_COUNT))});
            } else if (kind == 12) {
                g.placeOrRotateArm(x, y);
            } else if (kind == 13) {
                g.placeOrRotateLongArm(x, y);
            } else if (kind == 14) {
                g.placeOrRotateDistributor(x, y);
            } else if (kind == 15) {
                g.placeOrRotateMixer(x, y);
            } else if (kind == 16) {
                g.addSource(x, y);
                g.setSourceCargo(x, y, static_cast<CargoType>(pick(CARGO_COUNT)));
                g.at(x, y).sourceActive = true;
            } else if (kind == 17) {
                g.addSink(x, y);
            } else if (kind == 18) {
                g.placeOrRotateOven(x, y);
            }
        }
    }
    return g;
}

TEST(HeldTransportCells, RandomFactoriesMoveAsWithATableForEveryMove) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const Game g = randomFactory(seed);
        expectSameRuns(g, g, 200, 1.0f / 60.0f, false, "seed " + std::to_string(seed));
        expectSameRuns(g, g, 20, 0.5882353f, true, "seed " + std::to_string(seed) + ", fast-forward");
        if (HasFailure()) return;
    }
}

} // namespace
