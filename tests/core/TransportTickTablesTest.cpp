// Within a tick the transport moves share what does not change between them: the cell layout built by the tick's
// first move (later moves refresh only the power of the cells), and a waypoint index that lists only the cells the
// step asks about. Every world must come out exactly as with a table built afresh for every move, and as with the
// plain step.

#include "../../bench/ReferenceMaps.h"
#include "ItemState.h"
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

constexpr Dir SIDES[4] = {N, E, S, W};

// Switches every generator of the world on or off on a short period of its own, so that power changes in ticks in
// which cargo moves before the power pass (the ejectors' move at the start of the tick) and after it.
void flickerPower(Game& g, int tick, unsigned seed) {
    for (int i = 0; i < GRID_CELLS; ++i) {
        Tile& t = g.tiles[static_cast<std::size_t>(i)];
        if (t.type != COAL_GENERATOR) continue;
        const int period = 1 + static_cast<int>((static_cast<unsigned>(i) * 7u + seed) % 3u);
        t.generatorEnabled = (tick / period) % 2 == 0;
    }
}

// Lanes of belts (mixed speeds, many loaded) from sources past ejectors, arms, long arms, distributors and mixers
// into sinks, storages and ovens, with merges, bridges and tunnels between them; power comes from poles with
// generators that flicker.
Game laneWorld(unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Game g;
    for (int lane = 0; lane < 6; ++lane) {
        const int y = 3 + lane * 5;
        const int speed = 1 + pick(5);
        g.addSource(1, y);
        g.setSourceCargo(1, y, static_cast<CargoType>(pick(CARGO_COUNT)));
        g.at(1, y).sourceActive = true;
        for (int x = 2; x < 34; ++x) {
            Tile& t = g.at(x, y);
            t.type = BELT;
            t.dir = E;
            t.beltSpeed = x % 9 == 0 ? 1 + pick(5) : speed;
            if (pick(3) != 0) g.items.push_back(Item{x, y, E, static_cast<CargoType>(pick(CARGO_COUNT))});
        }
        // Ejectors above the lane push cargo south onto bare ground or the row below; arms below hand it on.
        for (int x = 4; x < 32; x += 3 + pick(3)) {
            const int kind = pick(6);
            if (kind <= 1) {
                g.placeOrRotateEjector(x, y - 1);
                while (g.at(x, y - 1).dir != S) g.placeOrRotateEjector(x, y - 1);
            } else if (kind == 2) {
                g.placeOrRotateArm(x, y + 1);
                g.at(x, y + 1).dir = N;
                g.at(x, y + 1).armCargoMask = ALL_CARGO_MASK;
                if (pick(2) == 0) {
                    g.at(x, y + 2).type = BELT;
                    g.at(x, y + 2).dir = SIDES[pick(4)];
                }
            } else if (kind == 3) {
                g.placeOrRotateLongArm(x, y + 2);
                g.at(x, y + 2).dir = N;
                g.at(x, y + 2).armCargoMask = ALL_CARGO_MASK;
            } else if (kind == 4) {
                // A side belt merging into the lane.
                Tile& side = g.at(x, y + 1);
                side = Tile();
                side.type = BELT;
                side.dir = N;
                side.beltSpeed = 1 + pick(5);
                if (pick(2) == 0) g.items.push_back(Item{x, y + 1, N, static_cast<CargoType>(pick(CARGO_COUNT))});
            } else {
                g.placeOrRotateStorage(x, y + 1);
                g.at(x, y + 1).storageOutput = pick(2) == 0;
            }
        }
        // The lane's end: a distributor, a mixer, a bridge or a tunnel before a sink, a storage or an oven.
        const int end = pick(4);
        if (end == 0) {
            g.at(34, y) = Tile();
            g.placeOrRotateDistributor(34, y);
        } else if (end == 1) {
            g.at(34, y) = Tile();
            g.placeOrRotateMixer(34, y);
        } else if (end == 2) {
            g.placeOrRotateBridge(20, y);
        } else {
            g.placeTunnel(24, y, 28, y);
        }
        const int sink = pick(3);
        if (sink == 0) {
            g.addSink(36, y);
        } else if (sink == 1) {
            g.placeOrRotateStorage(36, y);
        } else {
            g.placeOrRotateOven(36, y);
        }
    }
    // Bare belts with random directions in a block to the right: jams, merges and small rings.
    for (int y = 2; y < 30; ++y) {
        for (int x = 40; x < 52; ++x) {
            if (pick(3) == 0) continue;
            Tile& t = g.at(x, y);
            t.type = BELT;
            t.dir = SIDES[pick(4)];
            t.beltSpeed = pick(6);
            if (pick(2) == 0) g.items.push_back(Item{x, y, t.dir, static_cast<CargoType>(pick(CARGO_COUNT))});
        }
    }
    // Poles with generators along the bottom, and a grid of poles between the lanes linked to them.
    for (int px = 3; px < 56; px += 7) {
        for (int row = 0; row <= 6; ++row) {
            const int py = row == 6 ? 34 : 6 + row * 5;
            g.removeItemsAt(px, py);
            g.at(px, py) = Tile();
            g.at(px, py).type = POWER_POLE;
            if (px >= 10) g.togglePowerLink(px - 7, py, px, py);
            if (row > 0) g.togglePowerLink(px, py - (row == 6 ? 3 : 5), px, py);
        }
        Tile& generator = g.at(px + 1, 34);
        generator = Tile();
        generator.type = COAL_GENERATOR;
        generator.generatorEnabled = true;
        generator.generatorCoal = 10;
        for (int i = 0; i < generator.generatorCoal; ++i) generator.generatorCoalIds.push_back(CargoTrace());
        g.togglePowerLink(px, 34, px + 1, 34);
    }
    return g;
}

// Runs the world with every table as the tick keeps it and a reference that builds the table for every move (or
// runs the plain step), and compares their map texts.
void expectSameRuns(const Game& start, bool plainReference, int ticks, float dt, bool fastForward, unsigned seed,
                    const std::string& where) {
    Game kept = start;
    Game reference = start;
    if (plainReference) {
        reference.transportScratch.plainStep = true;
    } else {
        reference.transportScratch.reuseHeldCells = false;
    }
    for (int tick = 1; tick <= ticks; ++tick) {
        flickerPower(kept, tick, seed);
        flickerPower(reference, tick, seed);
        kept.update(dt, fastForward);
        reference.update(dt, fastForward);
        if (tick % 10 == 0 || tick == ticks) {
            ASSERT_TRUE(mapText(kept) == mapText(reference)) << where << ": the worlds differ after tick " << tick;
        }
    }
}

void expectSameAsReferences(const Game& g, int frameTicks, int skipTicks, unsigned seed, const std::string& where) {
    for (const bool plain : {false, true}) {
        const std::string against = where + (plain ? " against the plain step" : " against a table per move");
        expectSameRuns(g, plain, frameTicks, 1.0f / 60.0f, false, seed, against + ", frame ticks");
        expectSameRuns(g, plain, skipTicks, 0.5882353f, true, seed, against + ", fast-forward ticks");
        expectSameRuns(g, plain, 4, 2.5f, true, seed, against + ", long fast-forward ticks");
    }
}

TEST(TransportTickTables, LaneWorldsMoveAsWithTheReferenceTables) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        Game g = laneWorld(seed);
        for (int i = 0; i < 60; ++i) g.update(1.0f / 60.0f, false);
        expectSameAsReferences(g, 240, 40, seed, "seed " + std::to_string(seed));
        if (HasFailure()) return;
    }
}

TEST(TransportTickTables, DenseFactoryMovesAsWithTheReferenceTables) {
    Game g = ReferenceMaps::denseFactory();
    for (int i = 0; i < 120; ++i) g.update(1.0f / 60.0f, false);
    expectSameAsReferences(g, 120, 30, 3, "dense factory");
}

// Rows of belts through tunnels of random lengths and directions: exits onto fast, slow and stopped belts (so that
// exits jam), tunnels end to end (an exit straight into the next entrance), vertical tunnels crossing the rows,
// exits onto sinks, and entrances whose partner is off the grid or not an exit. The tunnel pipeline must move the
// cargo as the plain step and as a table built for every move do.
Game tunnelWorld(unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto belt = [&](Game& g, int x, int y, Dir d, int speed, bool loaded) {
        Tile& t = g.at(x, y);
        t = Tile();
        t.type = BELT;
        t.dir = d;
        t.beltSpeed = speed;
        if (loaded) g.items.push_back(Item{x, y, d, static_cast<CargoType>(pick(CARGO_COUNT))});
    };
    Game g;
    for (int row = 0; row < 8; ++row) {
        const int y = 2 + row * 4;
        g.addSource(1, y);
        g.at(1, y).sourceActive = true;
        int x = 2;
        while (x < 50) {
            const int run = 1 + pick(4);
            const int speed = 1 + pick(5);
            for (int k = 0; k < run && x < 50; ++k, ++x) belt(g, x, y, E, speed, pick(3) != 0);
            const int length = 2 + pick(7);
            if (x + length + 1 >= 52) break;
            g.placeTunnel(x, y, x + length, y);
            x += length + 1;
            if (pick(3) == 0 && x + 3 < 52) {
                g.placeTunnel(x, y, x + 2, y); // end to end with the last tunnel
                x += 3;
            }
            if (pick(4) == 0) belt(g, x++, y, E, 0, true); // a stopped belt behind the exit
        }
        if (pick(2) == 0) {
            g.addSink(52, y);
        } else {
            for (; x < 54; ++x) belt(g, x, y, E, pick(6), pick(2) == 0);
        }
    }
    // Vertical tunnels under the rows, fed from belts above them.
    for (int column = 0; column < 4; ++column) {
        const int x = 56 + column * 2;
        for (int y = 1; y < 4; ++y) belt(g, x, y, S, 1 + pick(5), pick(2) == 0);
        g.placeTunnel(x, 4, x, 10 + pick(12));
        const int exitY = g.at(x, 4).tunnelPartnerY;
        for (int y = exitY + 1; y < exitY + 4; ++y) belt(g, x, y, S, pick(6), pick(2) == 0);
    }
    // Broken entrances: one whose partner lies off the grid, one whose partner is a belt.
    for (const int y : {34, 36}) {
        belt(g, 2, y, E, 3, true);
        Tile& entrance = g.at(3, y);
        entrance = Tile();
        entrance.type = TUNNEL_IN;
        entrance.tunnelPartnerX = y == 34 ? -4 : 6;
        entrance.tunnelPartnerY = y;
        belt(g, 6, y, E, 3, false);
    }
    return g;
}

TEST(TransportTickTables, TunnelsMoveAsWithTheReferenceTables) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        Game g = tunnelWorld(seed);
        for (int i = 0; i < 150; ++i) g.update(1.0f / 60.0f, false);
        int inTunnels = 0;
        for (const Item& item : g.items) inTunnels += item.tunnelSteps > 0;
        EXPECT_GT(inTunnels, 5) << "seed " << seed;
        expectSameAsReferences(g, 240, 40, seed, "tunnel world, seed " + std::to_string(seed));
        if (HasFailure()) return;
    }
}

// Items taken away and put down between ticks: the item count shrinks and grows, so the selection's lists of the
// last step and the kept plans hold indices that are gone or name other items. The items and the worlds must come out
// as with the plain step after every tick.
void takeAndPutItems(Game& g, std::mt19937& rng) {
    for (int n = 0; n < 6 && !g.items.empty(); ++n) {
        const Item& item = g.items[rng() % g.items.size()];
        g.removeItemsAt(item.x, item.y);
    }
    for (int n = 0; n < 3; ++n) {
        const int cell = static_cast<int>(rng() % GRID_CELLS);
        const Tile& t = g.tiles[static_cast<std::size_t>(cell)];
        const int x = cell % GRID_W;
        const int y = cell / GRID_W;
        if (t.type != BELT || g.hasItem(x, y)) continue;
        g.items.push_back(Item{x, y, t.dir, static_cast<CargoType>(rng() % CARGO_COUNT)});
    }
}

void expectSameSelections(const Game& start, int ticks, float dt, bool fastForward, const std::string& where) {
    Game kept = start;
    Game plain = start;
    plain.transportScratch.plainStep = true;
    std::mt19937 keptRng(11);
    std::mt19937 plainRng(11);
    for (int tick = 1; tick <= ticks; ++tick) {
        if (tick % 3 == 0) {
            takeAndPutItems(kept, keptRng);
            takeAndPutItems(plain, plainRng);
        }
        kept.update(dt, fastForward);
        plain.update(dt, fastForward);
        const std::string when = where + ", tick " + std::to_string(tick);
        ASSERT_TRUE(itemState(kept) == itemState(plain)) << when << ": the items differ";
        ASSERT_TRUE(mapText(kept) == mapText(plain)) << when << ": the worlds differ";
    }
}

TEST(TransportTickTables, ItemsTakenAndPutBetweenTicksSelectAsThePlainStep) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        Game g = laneWorld(seed);
        for (int i = 0; i < 60; ++i) g.update(1.0f / 60.0f, false);
        const std::string where = "seed " + std::to_string(seed);
        expectSameSelections(g, 90, 1.0f / 60.0f, false, where + ", frame ticks");
        expectSameSelections(g, 24, 0.5882353f, true, where + ", fast-forward ticks");
        if (HasFailure()) return;
    }
    Game dense = ReferenceMaps::denseFactory();
    for (int i = 0; i < 60; ++i) dense.update(1.0f / 60.0f, false);
    expectSameSelections(dense, 20, 0.5882353f, true, "dense factory, fast-forward ticks");
    expectSameSelections(dense, 3, 2.5f, true, "dense factory, long fast-forward ticks");
}

// The comparison above means something only when ejectors push, arms carry and power fails under moving cargo.
TEST(TransportTickTables, LaneWorldsAreBusy) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        Game g = laneWorld(seed);
        int pushed = 0;
        int held = 0;
        int unpowered = 0;
        for (int tick = 1; tick <= 400; ++tick) {
            flickerPower(g, tick, seed);
            g.update(1.0f / 60.0f, false);
            for (const Item& item : g.items) {
                pushed += item.ejectorPhase == 2;
                held += item.armAnimating;
            }
            for (const Tile& t : g.tiles) unpowered += isPoweredTransport(t.type) && !t.electricPowered;
        }
        EXPECT_GT(pushed, 20) << "seed " << seed;
        EXPECT_GT(held, 100) << "seed " << seed;
        EXPECT_GT(unpowered, 100) << "seed " << seed;
    }
}

} // namespace

// An ejector pushes at the start of the tick, so that the tick's first move builds the table while the distributor
// beside still has power; its generator burns its last fuel in the tick, and the tick's transport period must see
// the power lost: the belt item in front of the distributor stays where it is, as with a table built for every move.
TEST(TransportTickTables, PeriodSeesPowerLostAfterTheTicksFirstMove) {
    Game g;
    ASSERT_TRUE(g.placeOrRotateEjector(5, 4));
    g.at(5, 4).dir = S;
    g.at(5, 4).ejectorEnabled = true;
    for (const int y : {5, 6}) {
        g.at(5, y).type = BELT;
        g.at(5, y).dir = E;
        g.at(5, y).beltSpeed = 3;
    }
    for (int x = 7; x <= 9; ++x) {
        g.at(x, 10).type = BELT;
        g.at(x, 10).dir = E;
        g.at(x, 10).beltSpeed = 3;
    }
    ASSERT_TRUE(g.placeOrRotateDistributor(10, 10));
    g.at(10, 12).type = POWER_POLE;
    Tile& generator = g.at(11, 12);
    generator.type = COAL_GENERATOR;
    generator.generatorEnabled = true;
    generator.generatorCoal = 10;
    for (int i = 0; i < generator.generatorCoal; ++i) generator.generatorCoalIds.push_back(CargoTrace());
    ASSERT_TRUE(g.togglePowerLink(10, 12, 11, 12));
    g.update(0.0f, false); // the power pass powers the distributor
    ASSERT_TRUE(g.at(10, 10).electricPowered);
    Item pushed{5, 5, E, LOG};
    pushed.visualX = 5.0f;
    pushed.visualY = 5.0f;
    pushed.beltCredit = 3;
    g.items.push_back(pushed);

    Item waiting{9, 10, E, LOG};
    waiting.visualX = 9.0f;
    waiting.visualY = 10.0f;
    waiting.beltCredit = 0; // refilled by the period, so that the ejector's move leaves it where it is
    g.items.push_back(waiting);

    // The last of the fuel, burnt within the next tick.
    g.at(11, 12).generatorCoal = 0;
    g.at(11, 12).generatorCoalIds.clear();
    g.at(11, 12).generatorBurn = 0.0001f;
    g.moveTimer = 0.0f;

    for (const bool plain : {false, true}) {
        Game kept = g;
        Game reference = g;
        reference.transportScratch.reuseHeldCells = false;
        reference.transportScratch.plainStep = plain;
        kept.update(0.5882353f, true);
        reference.update(0.5882353f, true);
        EXPECT_EQ(kept.items[0].y, 6) << "the ejector pushed";
        EXPECT_FALSE(kept.at(10, 10).electricPowered);
        EXPECT_EQ(kept.items[1].x, 9) << "the item stayed before the distributor";
        EXPECT_TRUE(mapText(kept) == mapText(reference)) << (plain ? "plain step" : "table per move");
    }
}
