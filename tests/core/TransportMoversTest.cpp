// The transport step plans only the items that can move, counts merge feeders once per table, and the
// fast-forward snaps use the step's packed power and skip a repeat with nothing between. Every world must come
// out exactly as with the plain step (every item planned, feeders counted at each merge, every snap in full).

#include "../../bench/ReferenceMaps.h"
#include "RandomTickWorlds.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string mapText(const Game& g) {
    std::string text;
    g.writeMap(text);
    return text;
}

// Every tenth tick switches half of the generators off for four ticks, the same in both worlds, so that machines
// lose power while cargo is on its way into them.
void flickerPower(Game& g, int tick) {
    const bool on = tick % 10 >= 4;
    for (int i = 0; i < GRID_CELLS; ++i) {
        Tile& t = g.tiles[static_cast<std::size_t>(i)];
        if (t.type == COAL_GENERATOR && (i / 7) % 2 == 0) t.generatorEnabled = on;
    }
}

// Runs both worlds tick by tick, the reference with the plain step, and compares their map texts.
void expectSameRuns(Game fast, Game plain, int ticks, float dt, bool fastForward, const std::string& where) {
    plain.transportScratch.plainStep = true;
    for (int tick = 1; tick <= ticks; ++tick) {
        flickerPower(fast, tick);
        flickerPower(plain, tick);
        fast.update(dt, fastForward);
        plain.update(dt, fastForward);
        if (tick % 25 == 0 || tick == ticks) {
            ASSERT_TRUE(mapText(fast) == mapText(plain)) << where << ": the worlds differ after tick " << tick;
        }
    }
}

constexpr Dir SIDES[4] = {N, E, S, W};
constexpr int AREA_W = 30;
constexpr int AREA_H = 22;

// A closed belt ring around the rectangle (x0, y0)-(x1, y1), every cell of one speed, loaded with cargo on most
// cells so that it jams or moves as a whole.
void beltRing(Game& g, std::mt19937& rng, int x0, int y0, int x1, int y1) {
    const int speed = 1 + static_cast<int>(rng() % 5);
    const auto put = [&](int x, int y, Dir d) {
        Tile& t = g.at(x, y);
        t = Tile();
        t.type = BELT;
        t.dir = d;
        t.beltSpeed = speed;
        if (rng() % 5 != 0) g.items.push_back(Item{x, y, d, static_cast<CargoType>(rng() % CARGO_COUNT)});
    };
    for (int x = x0; x < x1; ++x) put(x, y0, E);
    for (int y = y0; y < y1; ++y) put(x1, y, S);
    for (int x = x1; x > x0; --x) put(x, y1, W);
    for (int y = y1; y > y0; --y) put(x0, y, N);
}

// A powered corner of the map: poles with fuelled generators, belt rings, and random cells of belts (many
// loaded), arms, long arms, distributors, mixers, sources, sinks, shops, ovens, storages, ejectors, bridges and
// tunnels.
Game randomWorld(unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Game g;
    beltRing(g, rng, 1, 1, 8, 3);
    beltRing(g, rng, 20, 15, 27, 19);

    for (int y = 1; y < AREA_H; ++y) {
        for (int x = 1; x < AREA_W; ++x) {
            if (g.at(x, y).type != EMPTY) continue;
            const int kind = pick(32);
            if (kind < 14) {
                Tile& t = g.at(x, y);
                t.type = BELT;
                t.dir = SIDES[pick(4)];
                t.beltSpeed = pick(6);
                if (pick(3) != 0) g.items.push_back(Item{x, y, t.dir, static_cast<CargoType>(pick(CARGO_COUNT))});
            } else if (kind == 14) {
                g.placeOrRotateArm(x, y);
            } else if (kind == 15) {
                g.placeOrRotateLongArm(x, y);
            } else if (kind <= 17) {
                g.placeOrRotateDistributor(x, y);
                if (pick(2) == 0) g.placeOrRotateDistributor(x, y);
            } else if (kind <= 19) {
                g.placeOrRotateMixer(x, y);
                if (pick(2) == 0) g.placeOrRotateMixer(x, y);
            } else if (kind == 20) {
                g.addSource(x, y);
                g.setSourceCargo(x, y, static_cast<CargoType>(pick(CARGO_COUNT)));
                g.at(x, y).sourceActive = true;
            } else if (kind == 21) {
                g.addSink(x, y);
            } else if (kind == 22) {
                g.placeOrRotateOven(x, y);
            } else if (kind == 23) {
                g.placeOrRotateStorage(x, y);
                g.at(x, y).storageOutput = pick(2) == 0;
            } else if (kind == 24) {
                g.placeOrRotateShop(x, y);
            } else if (kind == 25) {
                g.placeOrRotateEjector(x, y);
            } else if (kind == 26) {
                g.placeOrRotateBridge(x, y);
            } else if (kind == 27) {
                const Dir d = SIDES[pick(4)];
                const int length = 2 + pick(4);
                const int ox = x + length * (d == E ? 1 : d == W ? -1 : 0);
                const int oy = y + length * (d == S ? 1 : d == N ? -1 : 0);
                g.placeTunnel(x, y, ox, oy);
            }
        }
    }
    // Belts under the bridge decks carry cargo too.
    for (int y = 1; y < AREA_H; ++y) {
        for (int x = 1; x < AREA_W; ++x) {
            const Tile& deck = g.upperTiles[static_cast<std::size_t>(y * GRID_W + x)];
            if (deck.type == BELT && pick(2) == 0) {
                Item item{x, y, deck.dir, static_cast<CargoType>(pick(CARGO_COUNT))};
                item.layer = 1;
                g.items.push_back(item);
            }
        }
    }

    // Power: poles every seven cells along two rows below the area, each with a fuelled generator.
    for (int px = 3; px < AREA_W + 14; px += 7) {
        for (const int py : {AREA_H + 1, AREA_H + 4}) {
            Tile& pole = g.at(px, py);
            pole = Tile();
            pole.type = POWER_POLE;
            Tile& generator = g.at(px + 1, py);
            generator = Tile();
            generator.type = COAL_GENERATOR;
            generator.generatorEnabled = true;
            generator.generatorCoal = 10;
            for (int i = 0; i < generator.generatorCoal; ++i) generator.generatorCoalIds.push_back(CargoTrace());
            g.togglePowerLink(px, py, px + 1, py);
        }
    }
    // And poles inside the area, linked in a grid and down to the row below.
    for (int py = 4; py < AREA_H; py += 6) {
        for (int px = 3; px < AREA_W; px += 7) {
            Tile& pole = g.at(px, py);
            pole = Tile();
            pole.type = POWER_POLE;
            g.removeItemsAt(px, py);
            if (px >= 10) g.togglePowerLink(px - 7, py, px, py);
            if (py >= 10) g.togglePowerLink(px, py - 6, px, py);
        }
    }
    for (int px = 3; px < AREA_W; px += 7) g.togglePowerLink(px, 16, px, AREA_H + 1);
    return g;
}

// Two fast-only moves in a row, as within a tick's transport period.
// A period's full move and the fast-only move right after it, sharing one cell table as in a tick.
void fullThenFastMove(Game& world) {
    world.transportScratch.holdCells = true;
    world.moveItemsOneTile(false, true, -1);
    world.moveItemsOneTile(true, true, -1);
    world.transportScratch.holdCells = false;
}

void twoFastMoves(Game& world) {
    world.transportScratch.holdCells = true;
    world.moveItemsOneTile(true, true, -1);
    world.moveItemsOneTile(true, true, -1);
    world.transportScratch.holdCells = false;
}

TEST(TransportMovers, RandomWorldsMoveAsWithThePlainStep) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Game g = randomWorld(seed);
        const std::string where = "seed " + std::to_string(seed);
        expectSameRuns(g, g, 300, 1.0f / 60.0f, false, where + ", frame ticks");
        for (int i = 0; i < 120; ++i) g.update(1.0f / 60.0f, false);
        expectSameRuns(g, g, 40, 0.5882353f, true, where + ", fast-forward");
        expectSameRuns(g, g, 6, 2.5f, false, where + ", long ticks");
        expectSameRuns(g, g, 6, 2.5f, true, where + ", long fast-forward ticks");
        if (HasFailure()) return;
    }
}

TEST(TransportMovers, RandomWorldsAreBusy) {
    // The comparison above means something only when cargo moves, jams, and passes powered machines.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        Game g = randomWorld(seed);
        const std::size_t before = g.items.size();
        int moves = 0;
        int held = 0;
        std::vector<std::pair<int, int>> last;
        for (int i = 0; i < 600; ++i) {
            g.update(1.0f / 60.0f, false);
            for (std::size_t k = 0; k < g.items.size(); ++k) {
                const Item& item = g.items[k];
                if (k < last.size() && (last[k].first != item.x || last[k].second != item.y)) ++moves;
                held += item.armAnimating;
            }
            last.clear();
            for (const Item& item : g.items) last.push_back({item.x, item.y});
        }
        int powered = 0;
        for (const Tile& t : g.tiles) powered += isPoweredTransport(t.type) && t.electricPowered;
        EXPECT_GT(moves, 500) << "seed " << seed;
        EXPECT_GT(held, 100) << "seed " << seed;
        EXPECT_GT(powered, 50) << "seed " << seed;
        EXPECT_NE(before, g.items.size()) << "seed " << seed;
    }
}

TEST(TransportMovers, DenseFactoryMovesAsWithThePlainStep) {
    Game g = ReferenceMaps::denseFactory();
    for (int i = 0; i < 120; ++i) g.update(1.0f / 60.0f, false);
    expectSameRuns(g, g, 150, 1.0f / 60.0f, false, "frame ticks");
    expectSameRuns(g, g, 50, 0.5882353f, true, "fast-forward ticks");
    expectSameRuns(g, g, 3, 2.5f, true, "long fast-forward ticks");
}

} // namespace

// An arm that has swung over puts its cargo down only on a landing cell that no other cargo is drawn near or
// has a waypoint on; the indexed test must see a waypoint of cargo drawn far away as the plain one does.
TEST(TransportMovers, ArmLandingSeesWaypointsOfFarCargo) {
    struct Case {
        const char* name;
        bool waypointOnLanding;
        bool landed;
    };
    const Case cases[] = {{"free landing cell", false, true}, {"waypoint of far cargo on it", true, false}};
    for (const Case& c : cases) {
        Game g;
        ASSERT_TRUE(g.placeOrRotateArm(10, 10));
        Tile& arm = g.at(10, 10);
        arm.dir = E;
        arm.armCargoMask = ALL_CARGO_MASK;
        arm.electricPowered = true;
        for (int x = 11; x <= 16; ++x) {
            g.at(x, 10).type = BELT;
            g.at(x, 10).dir = E;
            g.at(x, 10).beltSpeed = 0; // the far cargo stays where it is
        }
        Item held{10, 10, E, LOG};
        held.armAnimating = true;
        held.armPhase = 3;
        held.visualX = 10.0f;
        held.visualY = 10.0f;
        g.items.push_back(held);
        Item far{15, 10, E, LOG};
        far.visualX = 15.0f;
        far.visualY = 10.0f;
        if (c.waypointOnLanding) far.visualPath.push_back({11, 10, Game::ITEM_SPEED, E, false});
        far.visualPath.push_back({15, 10, Game::ITEM_SPEED, E, false});
        g.items.push_back(far);

        Game plain = g;
        plain.transportScratch.plainStep = true;
        g.moveItemsOneTile(false, true, -1);
        plain.moveItemsOneTile(false, true, -1);
        EXPECT_EQ(mapText(g), mapText(plain)) << c.name;
        EXPECT_EQ(g.items[0].x == 11, c.landed) << c.name;
    }
}

// The end of the tick counts the recorded identities over the tiles the packed kinds name; the world must cross
// the limit and be trimmed exactly as when every tile is looked at.
TEST(TransportMovers, RecordLimitInTheTickAsWithThePlainCount) {
    Game g = randomWorld(5);
    ASSERT_TRUE(RandomTickWorlds::addSinkNearRecordLimit(g, 60, 50));
    Game plain = g;
    plain.transportScratch.plainStep = true;
    for (int tick = 0; tick < 12; ++tick) {
        g.update(0.5882353f, true);
        plain.update(0.5882353f, true);
    }
    EXPECT_LT(g.at(60, 50).deliveredIds.size(), Game::MAX_RECORDED_IDS - 1000); // the limit was passed
    EXPECT_EQ(g.recordedIdCount(), plain.recordedIdCount());
    EXPECT_TRUE(mapText(g) == mapText(plain));
}

// A fast-only move right after another in the same period keeps the fixed plans of the items the first did not move.
// Two such moves in a row must come out as when every mover is planned afresh, and as with the plain step: cargo
// that leaves the belts in the first move (onto a shop, whose items stand on one slot), a lane that the first move
// unblocks, an item whose kept plan heads off the grid, cargo entering a merge, a lane where nothing moves, and a
// cell whose occupant leaves another item behind on it (the second move starts from the first's occupancy).
TEST(TransportMovers, SecondFastMoveKeepsPlansAsWhenEveryMoverIsPlanned) {
    struct Case {
        const char* name;
        int stopAt;   // x of a stopped belt cell on the lane, -1 none
        bool shop;    // the lane ends at a shop at x = 5, else it runs off the grid's west edge from x = 0
        bool merge;   // a belt from the north feeds the lane's cell x = 4
        bool full;    // cargo on every cell of the lane from x = 1
        int minMoved; // items moved by the two moves together, at least
        // An item short of credit shares the cell x = 3 below the item there, which leaves it in the first move:
        // the cell stays occupied for the item that comes up behind in the second.
        bool stalled = false;
    };
    const Case cases[] = {
        {"into a shop", -1, true, false, false, 3},
        {"behind a stopped belt", 2, true, false, false, 1},
        {"off the grid", -1, false, false, false, 1},
        {"into a merge", -1, true, true, false, 3},
        {"jammed before a stopped belt", 4, true, false, true, 0}, // nothing moves: the second move is skipped
        {"behind an item left on a shared cell", -1, true, false, false, 3, true},
    };
    for (const Case& c : cases) {
        Game g;
        const int y = 1;
        const Dir lane = c.shop ? E : W;
        if (c.shop) {
            ASSERT_TRUE(g.placeOrRotateShop(5, y)) << c.name;
            g.at(5, y).dir = W; // its open side faces the lane
            g.at(5, y).shopAcceptMask = ALL_CARGO_MASK;
        }
        for (int x = 0; x < 5; ++x) {
            Tile& t = g.at(x, y);
            t.type = BELT;
            t.dir = lane;
            t.beltSpeed = x == c.stopAt ? 0 : 5;
        }
        if (c.merge) {
            g.at(4, 0).type = BELT;
            g.at(4, 0).dir = S;
            g.at(4, 0).beltSpeed = 5;
            Item side{4, 0, S, LOG};
            side.beltCredit = 9;
            g.items.push_back(side);
        }
        if (c.stalled) {
            Item stalled{3, y, lane, LOG};
            stalled.beltCredit = 0;
            g.items.push_back(stalled);
        }
        for (int x = 1; x <= 4; ++x) {
            if (x == 2 && !c.full) continue;
            Item item{x, y, lane, LOG};
            item.beltCredit = 9;
            g.items.push_back(item);
        }
        const Game start = g;
        Game fresh = g;
        fresh.transportScratch.keepPlans = false;
        Game plain = g;
        plain.transportScratch.plainStep = true;
        for (Game* world : {&g, &fresh, &plain}) twoFastMoves(*world);
        int moved = 0;
        for (std::size_t i = 0; i < g.items.size(); ++i) moved += g.items[i].x != start.items[i].x;
        EXPECT_GE(moved, c.minMoved) << c.name;
        EXPECT_TRUE(mapText(g) == mapText(fresh)) << c.name << ": kept plans against plans afresh";
        EXPECT_TRUE(mapText(g) == mapText(plain)) << c.name << ": kept plans against the plain step";
    }
}

namespace {

// Turns a few belts and bridges between ticks, the same ones in every world, so that jams form and break up.
void turnSomeBelts(Game& g, int tick) {
    std::mt19937 rng(static_cast<unsigned>(tick) * 977u);
    for (int k = 0; k < 5; ++k) {
        Tile& t = g.at(static_cast<int>(rng() % AREA_W), static_cast<int>(rng() % AREA_H));
        if (t.type == BELT && t.bridgePart < 0) t.dir = static_cast<Dir>(1 + (static_cast<int>(t.dir) % 4));
    }
}

// Runs the world as the game does, a reference world with one shortcut switched off, and the plain step, with power
// flickering and belts turned between ticks; returns what the shortcut's counter added in the first world.
template <class SwitchOff, class Counter>
std::size_t expectSameAsWithout(const Game& start, int ticks, float dt, bool fastForward, const std::string& where,
                                SwitchOff switchOff, Counter counter) {
    Game fast = start;
    Game reference = start;
    Game plain = start;
    switchOff(reference);
    plain.transportScratch.plainStep = true;
    const std::size_t before = counter(fast);
    for (int tick = 1; tick <= ticks; ++tick) {
        for (Game* world : {&fast, &reference, &plain}) {
            flickerPower(*world, tick);
            if (tick % 9 == 0) turnSomeBelts(*world, tick);
            world->update(dt, fastForward);
        }
        if (tick % 20 == 0 || tick == ticks) {
            const std::string text = mapText(fast);
            EXPECT_TRUE(text == mapText(reference)) << where << ": against the shortcut switched off, tick " << tick;
            EXPECT_TRUE(text == mapText(plain)) << where << ": against the plain step, tick " << tick;
            if (::testing::Test::HasFailure()) return 0;
        }
    }
    return counter(fast) - before;
}

// expectSameAsWithout over the usual worlds: six busy random worlds in frame, fast-forward and long fast-forward ticks
// (and long frame ticks with withLongTicks), then the dense factory in frame and fast-forward ticks (and long
// fast-forward ticks with withLongTicks); returns the counter's total.
template <typename SwitchOff, typename Counter>
std::size_t expectSameAsWithoutEverywhere(SwitchOff switchOff, Counter counter, bool withLongTicks = false) {
    std::size_t total = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        Game g = randomWorld(seed);
        const std::string where = "seed " + std::to_string(seed);
        total += expectSameAsWithout(g, 160, 1.0f / 60.0f, false, where + ", frame ticks", switchOff, counter);
        for (int i = 0; i < 100; ++i) g.update(1.0f / 60.0f, false);
        total += expectSameAsWithout(g, 30, 0.5882353f, true, where + ", fast-forward", switchOff, counter);
        if (withLongTicks) total += expectSameAsWithout(g, 6, 2.5f, false, where + ", long ticks", switchOff, counter);
        total += expectSameAsWithout(g, 4, 2.5f, true, where + ", long fast-forward ticks", switchOff, counter);
        if (::testing::Test::HasFailure()) return total;
    }
    Game dense = ReferenceMaps::denseFactory();
    for (int i = 0; i < 120; ++i) dense.update(1.0f / 60.0f, false);
    total += expectSameAsWithout(dense, 60, 1.0f / 60.0f, false, "dense factory, frame ticks", switchOff, counter);
    total += expectSameAsWithout(dense, 20, 0.5882353f, true, "dense factory, fast-forward", switchOff, counter);
    if (withLongTicks) {
        total +=
            expectSameAsWithout(dense, 3, 2.5f, true, "dense factory, long fast-forward ticks", switchOff, counter);
    }
    return total;
}

// The same against one that selects every mover in the moves that keep plans; returns the movers the sparse passes
// left out.
std::size_t expectSameAsEveryMoverSelected(const Game& start, int ticks, float dt, bool fastForward,
                                           const std::string& where) {
    return expectSameAsWithout(
        start, ticks, dt, fastForward, where, [](Game& g) { g.transportScratch.sparseSelect = false; },
        [](const Game& g) { return g.transportScratch.sparseSkipped; });
}

} // namespace

// A move that keeps the last move's plans selects, examines and commits only the movers whose outcome can differ:
// busy random worlds and the dense factory must come out as when every mover is selected, and as with the plain step.
TEST(TransportMovers, SparseSelectionMovesAsWhenEveryMoverIsSelected) {
    std::size_t skipped = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        Game g = randomWorld(seed);
        const std::string where = "seed " + std::to_string(seed);
        skipped += expectSameAsEveryMoverSelected(g, 160, 1.0f / 60.0f, false, where + ", frame ticks");
        for (int i = 0; i < 100; ++i) g.update(1.0f / 60.0f, false);
        skipped += expectSameAsEveryMoverSelected(g, 30, 0.5882353f, true, where + ", fast-forward");
        skipped += expectSameAsEveryMoverSelected(g, 6, 2.5f, false, where + ", long ticks");
        if (HasFailure()) return;
    }
    Game dense = ReferenceMaps::denseFactory();
    for (int i = 0; i < 120; ++i) dense.update(1.0f / 60.0f, false);
    skipped += expectSameAsEveryMoverSelected(dense, 60, 1.0f / 60.0f, false, "dense factory, frame ticks");
    skipped += expectSameAsEveryMoverSelected(dense, 20, 0.5882353f, true, "dense factory, fast-forward");
    skipped += expectSameAsEveryMoverSelected(dense, 3, 2.5f, true, "dense factory, long fast-forward ticks");
    EXPECT_GT(skipped, 1000u) << "the sparse passes left hardly any mover out";
}

// Cargo an ejector pushes waits while its landing cell holds cargo; the first fast move takes that cargo away, so the
// second (which keeps the first's plans) pushes it and the belt item behind it follows into its cell. The follower's
// kept plan heads for a cell nothing moved from or to: only the mover ahead of it, active in the second move, leads
// to it. It must move as when every mover is selected and as with the plain step; and with the landing cell held
// by a stopped item, neither moves.
TEST(TransportMovers, SparseSelectionWakesTheItemsBehindAPushStartedLate) {
    struct Case {
        const char* name;
        bool blockerMoves;
    };
    const Case cases[] = {{"the landing cell empties", true}, {"the landing cell stays full", false}};
    for (const Case& c : cases) {
        Game g;
        ASSERT_TRUE(g.placeOrRotateEjector(5, 4)) << c.name;
        while (g.at(5, 4).dir != S) g.placeOrRotateEjector(5, 4);
        for (int x = 3; x <= 8; ++x) {
            for (const int y : {5, 6}) {
                Tile& t = g.at(x, y);
                t.type = BELT;
                t.dir = E;
                t.beltSpeed = 5;
            }
        }
        if (!c.blockerMoves) g.at(5, 6).beltSpeed = 0;
        const auto put = [&](int x, int y, float drawnX) {
            Item item{x, y, E, LOG};
            item.beltCredit = 9;
            item.visualX = drawnX;
            item.visualY = static_cast<float>(y);
            g.items.push_back(item);
        };
        put(4, 5, 4.0f);  // the follower
        put(5, 5, 5.0f);  // pushed south by the ejector
        put(5, 6, 12.0f); // on the landing cell, drawn far from it
        Item& pushed = g.items[1];
        pushed.ejectorPhase = 1;
        pushed.ejectorOwner = 4 * GRID_W + 5;

        Game every = g;
        every.transportScratch.sparseSelect = false;
        Game plain = g;
        plain.transportScratch.plainStep = true;
        for (Game* world : {&g, &every, &plain}) twoFastMoves(*world);
        EXPECT_EQ(g.items[1].y, c.blockerMoves ? 6 : 5) << c.name << ": the push";
        EXPECT_EQ(g.items[0].x, c.blockerMoves ? 5 : 4) << c.name << ": the follower";
        EXPECT_TRUE(mapText(g) == mapText(every)) << c.name << ": against every mover selected";
        EXPECT_TRUE(mapText(g) == mapText(plain)) << c.name << ": against the plain step";
    }
}

// Two items share the belt cell behind an empty distributor; the first fast move hands one of them in, so that the
// second move (which keeps the first's fixed plans) must plan the other afresh: the distributor is taken, and it goes
// on along its own belt. The same with the distributor unpowered (neither goes in) and with the belt leading off the
// grid (it stays).
TEST(TransportMovers, KeptPlansSeeADistributorTakenByTheLastMove) {
    struct Case {
        const char* name;
        bool powered;
        int beltX; // x of the shared cell
    };
    const Case cases[] = {{"distributor taken", true, 1}, {"unpowered", false, 1}, {"towards the edge", true, 0}};
    for (const Case& c : cases) {
        Game g;
        const int y = 10;
        ASSERT_TRUE(g.placeOrRotateDistributor(c.beltX + 1, y)) << c.name;
        while (g.at(c.beltX + 1, y).dir != E) g.placeOrRotateDistributor(c.beltX + 1, y);
        for (int x = c.beltX + 1; x <= c.beltX + 2; ++x)
            for (const int row : {y, y + 1}) g.at(x, row).electricPowered = c.powered;
        // The shared cell's belt runs west: off the grid from x = 0, else onto a free belt.
        for (int x = 0; x <= c.beltX; ++x) {
            Tile& t = g.at(x, y);
            t.type = BELT;
            t.dir = W;
            t.beltSpeed = 5;
        }
        for (int k = 0; k < 2; ++k) {
            Item item{c.beltX, y, W, LOG};
            item.beltCredit = 9;
            g.items.push_back(item);
        }
        Game every = g;
        every.transportScratch.keepPlans = false;
        Game plain = g;
        plain.transportScratch.plainStep = true;
        for (Game* world : {&g, &every, &plain}) twoFastMoves(*world);
        int inDistributor = 0;
        for (const Item& item : g.items) inDistributor += item.x == c.beltX + 1;
        EXPECT_EQ(inDistributor, c.powered ? 1 : 0) << c.name;
        EXPECT_TRUE(mapText(g) == mapText(every)) << c.name << ": against plans afresh";
        EXPECT_TRUE(mapText(g) == mapText(plain)) << c.name << ": against the plain step";
    }
}

// The fast-only move right after a period's full move keeps the full move's fixed plans of belt cargo it did not move
// and that is headed onto a belt; between the two moves machines release products onto their output cells and the
// tunnels pass cargo on. Busy random worlds and the dense factory must come out as when that move plans every mover
// afresh, and as with the plain step, in frame, fast-forward and long ticks.
TEST(TransportMovers, FirstFastMoveKeepsTheFullMovesPlansAsWhenPlannedAfresh) {
    const auto switchOff = [](Game& g) { g.transportScratch.keepFullPlans = false; };
    const auto kept = [](const Game& g) { return g.transportScratch.fullPlansKept; };
    const std::size_t total = expectSameAsWithoutEverywhere(switchOff, kept, true);
    EXPECT_GT(total, 5000u) << "the first fast move kept hardly any plan";
}

// A filler that is full refuses the bottle waiting on the belt before it in the period's full move; the release of
// its filled bottle after that move makes room, so the fast move right after must plan the waiting bottle afresh and
// let it in (a plan kept from the full move would leave it outside). With nothing ready, the filler stays full and
// the bottle waits in both moves.
TEST(TransportMovers, FirstFastMoveSeesAMachineEmptiedByItsRelease) {
    struct Case {
        const char* name;
        int ready; // filled bottles ready to leave the filler
        bool entered;
    };
    const Case cases[] = {{"room made by the release", 1, true}, {"nothing to release", 0, false}};
    for (const Case& c : cases) {
        Game g;
        const int y = 5;
        ASSERT_TRUE(g.placeOrRotateFiller(5, y)) << c.name;
        Tile& filler = g.at(5, y);
        filler.dir = E;
        filler.fillerLoad = 10; // full
        filler.fillerReady = c.ready;
        for (const int x : {4, 6}) {
            Tile& t = g.at(x, y);
            t.type = BELT;
            t.dir = E;
            t.beltSpeed = 5;
        }
        Item bottle{4, y, E, EMPTY_BOTTLE};
        bottle.beltCredit = 9;
        bottle.visualX = 4.0f;
        bottle.visualY = static_cast<float>(y);
        g.items.push_back(bottle);

        Game fresh = g;
        fresh.transportScratch.keepFullPlans = false;
        Game plain = g;
        plain.transportScratch.plainStep = true;
        for (Game* world : {&g, &fresh, &plain}) fullThenFastMove(*world);
        EXPECT_EQ(g.items[0].x == 5, c.entered) << c.name;
        EXPECT_EQ(g.items.size(), static_cast<std::size_t>(1 + c.ready)) << c.name << ": the released bottle";
        EXPECT_TRUE(mapText(g) == mapText(fresh)) << c.name << ": against plans afresh";
        EXPECT_TRUE(mapText(g) == mapText(plain)) << c.name << ": against the plain step";
    }
}

// The fast-only move right after a period's full move settles only the items the full move moved and the products
// released after it; every other item stands as the full move settled it. Busy random worlds (sources, machines with
// outputs, tunnels) and the dense factory must come out as when that move settles every item it does not move, and as
// with the plain step.
TEST(TransportMovers, FirstFastMoveSettlesAsWhenEveryItemIsSettled) {
    const auto switchOff = [](Game& g) { g.transportScratch.settleMovedOnly = false; };
    const auto skipped = [](const Game& g) { return g.transportScratch.settlesSkipped; };
    const std::size_t total = expectSameAsWithoutEverywhere(switchOff, skipped);
    EXPECT_GT(total, 5000u) << "the first fast move settled hardly fewer items";
}

// After a period's full move and the fast move right after it, every item that did not move in the fast move stands
// settled on its cell: one the full move moved onto a stopped belt, a product the filler released between the two
// moves, and one that stood still in both. As when the fast move
// settles every item, and as with the plain step.
TEST(TransportMovers, FirstFastMoveLeavesEveryUnmovedItemSettled) {
    struct Case {
        const char* name;
        int ready;     // filled bottles ready to leave the filler at x = 5
        int stoppedAt; // x of the stopped belt cell
        int itemX;     // x of a bottle on the lane
    };
    const Case cases[] = {
        {"moved by the full move only", 0, 2, 1},
        {"released after the full move", 1, 1, 1}, // the product has no credit for the fast move
        {"standing still in both moves", 0, 1, 1},
    };
    for (const Case& c : cases) {
        Game g;
        const int y = 5;
        ASSERT_TRUE(g.placeOrRotateFiller(5, y)) << c.name;
        Tile& filler = g.at(5, y);
        filler.dir = E;
        filler.fillerLoad = 10;
        filler.fillerReady = c.ready;
        for (const int x : {0, 1, 2, 3, 4, 6, 7}) {
            Tile& t = g.at(x, y);
            t.type = BELT;
            t.dir = E;
            t.beltSpeed = x == c.stoppedAt ? 0 : 5;
        }
        Item bottle{c.itemX, y, E, EMPTY_BOTTLE};
        bottle.beltCredit = 9;
        g.items.push_back(bottle);

        Game every = g;
        every.transportScratch.settleMovedOnly = false;
        Game plain = g;
        plain.transportScratch.plainStep = true;
        for (Game* world : {&g, &every, &plain}) fullThenFastMove(*world);
        ASSERT_EQ(g.items.size(), static_cast<std::size_t>(1 + c.ready)) << c.name;
        for (const Item& item : g.items) {
            EXPECT_EQ(item.fromX, item.x) << c.name;
            EXPECT_EQ(item.visualDelay, 0.0f) << c.name;
        }
        EXPECT_TRUE(mapText(g) == mapText(every)) << c.name << ": against every item settled";
        EXPECT_TRUE(mapText(g) == mapText(plain)) << c.name << ": against the plain step";
    }
}

// The examination follows chains of movers waiting on the occupants of their targets in a loop instead of a call per
// link; with jams, rings, machines, distributors and mixers along the chains, busy random worlds and the dense factory
// must come out as with the recursion, and as with the plain step.
TEST(TransportMovers, ChainedExaminationMovesAsTheRecursion) {
    const auto switchOff = [](Game& g) { g.transportScratch.chainedExamination = false; };
    const auto links = [](const Game& g) { return g.transportScratch.chainLinks; };
    const std::size_t total = expectSameAsWithoutEverywhere(switchOff, links);
    EXPECT_GT(total, 5000u) << "hardly any chain was followed";
}
