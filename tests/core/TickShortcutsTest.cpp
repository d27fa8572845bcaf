// Shortcuts of the tick: the aiming search looks back from the arms instead of walking every item, the output pass
// builds its landing index only when a hand-over asks for it, the logic order and the networks covering the
// consumers are kept from the last tick while what they were worked out from is the same, and the first power walk
// of a tick only resets and records the tiles of quiet kinds. Every tick must come out exactly as with the plain
// passes, on random worlds edited between ticks and on the dense reference factory.

#include "../../bench/ReferenceMaps.h"
#include "RandomTickWorlds.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

std::string mapText(const Game& g) {
    std::string text;
    g.writeMap(text);
    return text;
}

void runPlain(Game& g) {
    g.motionScratch.plainArmPasses = true;
    g.signalScratch.keepLogicOrder = false;
    g.networkScratch.skipQuietTiles = false;
    g.heldCells.keepNetworks = false;
    g.networkScratch.keepRoots = false;
    g.networkScratch.keepOrder = false;
    g.heldCells.keepTransportPower = false;
    g.networkScratch.keepDcEnds = false;
}

// Runs the world with the shortcuts and in the plain form, with the same edits every fifth tick, and compares the
// map texts every `every` ticks.
void expectSameRuns(const Game& start, int ticks, float dt, bool fastForward, bool edits, const std::string& where,
                    int every = 1) {
    Game fast = start;
    Game plain = start;
    runPlain(plain);
    for (int tick = 1; tick <= ticks; ++tick) {
        if (edits && tick % 5 == 0) {
            RandomTickWorlds::edit(fast, static_cast<unsigned>(tick));
            RandomTickWorlds::edit(plain, static_cast<unsigned>(tick));
        }
        fast.update(dt, fastForward);
        plain.update(dt, fastForward);
        if (tick % every == 0 || tick == ticks) {
            ASSERT_TRUE(mapText(fast) == mapText(plain)) << where << ": the worlds differ after tick " << tick;
        }
    }
}

// Belt lines, some fed from the side by short columns (so that several belts lead into one cell), with arms and
// long arms beside them turned and filtered at random, sources and sinks at the line ends, cargo on the belts, and
// generators and poles joined by random cables (some arms stay without power).
Game armYard(unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Game g;
    for (int row = 0; row < 5; ++row) {
        const int y = 3 + 4 * row;
        const bool east = pick(2) == 0;
        const int speed = pick(6) == 0 ? 0 : 1 + pick(5);
        for (int x = 2; x <= 27; ++x) {
            Tile& t = RandomTickWorlds::put(g, BELT, x, y);
            t.dir = east ? E : W;
            t.beltSpeed = speed;
            if (pick(3) == 0) g.items.push_back(Item{x, y, t.dir, static_cast<CargoType>(pick(CARGO_COUNT))});
        }
        g.addSource(east ? 1 : 28, y);
        g.at(east ? 1 : 28, y).dir = east ? E : W;
        g.at(east ? 1 : 28, y).sourceActive = pick(2) == 0;
        g.addSink(east ? 28 : 1, y);
        // Columns joining the line from above or below.
        for (int k = 0; k < 2; ++k) {
            const int x = 3 + pick(24);
            const int side = pick(2) == 0 ? -1 : 1;
            for (int d = 1; d <= 1 + pick(2); ++d) {
                if (g.at(x, y + side * d).type != EMPTY) break;
                Tile& t = RandomTickWorlds::put(g, BELT, x, y + side * d);
                t.dir = side < 0 ? S : N;
                t.beltSpeed = 1 + pick(5);
                if (pick(2) == 0)
                    g.items.push_back(Item{x, y + side * d, t.dir, static_cast<CargoType>(pick(CARGO_COUNT))});
            }
        }
        for (int k = 0; k < 7; ++k) {
            const int x = 2 + pick(26);
            const bool longArm = pick(3) == 0;
            const int ay = y + (pick(2) == 0 ? -1 : 1) * (longArm ? 2 : 1);
            if (g.at(x, ay).type != EMPTY) continue;
            if (longArm ? !g.placeOrRotateLongArm(x, ay) : !g.placeOrRotateArm(x, ay)) continue;
            for (int turn = pick(4); turn > 0; --turn)
                longArm ? g.placeOrRotateLongArm(x, ay) : g.placeOrRotateArm(x, ay);
            if (pick(3) == 0) g.setArmCargoMask(x, ay, static_cast<unsigned>(rng()));
            if (pick(3) == 0) g.setArmGrabSides(x, ay, static_cast<unsigned>(rng()));
        }
    }
    // Poles every six cells in a chain, and generators along the top edge, one of them sometimes without coal.
    std::vector<std::array<int, 2>> poles;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            const int x = 4 + 6 * (row % 2 == 0 ? col : 4 - col);
            const int y = 2 + 6 * row;
            if (g.at(x, y).type != EMPTY || !g.placePowerPole(x, y)) continue;
            if (!poles.empty()) g.togglePowerLink(poles.back()[0], poles.back()[1], x, y);
            poles.push_back({x, y});
        }
    }
    for (int k = 0; k < 4; ++k) {
        const int x = 7 + 6 * k;
        if (!g.placeGenerator(x, 0)) continue;
        Tile& t = g.at(x, 0);
        t.generatorEnabled = pick(4) != 0;
        t.generatorCoal = 5;
        for (int i = 0; i < t.generatorCoal; ++i) t.generatorCoalIds.push_back(CargoTrace());
        g.togglePowerLink(x, 0, x - 3, 2);
    }
    return g;
}

// A named change made to a world between ticks.
struct WorldEdit {
    const char* name;
    std::function<void(Game&)> apply;
};

// Every tile's network, powered and connected flags and generator load.
std::vector<int> powerState(const Game& g) {
    std::vector<int> state;
    for (const Tile& t : g.tiles) {
        state.push_back(t.electricNetwork);
        state.push_back((t.electricPowered ? 1 : 0) + (t.electricConnected ? 2 : 0) + (t.generatorLoadKW << 2));
    }
    return state;
}

// Applies each edit to both worlds and runs two frame ticks after it, expecting the same power state in both; returns
// how many edits changed the first world's power state from the one before, so that a test can show its edits bite.
int expectSamePowerAfterEdits(Game& kept, Game& plain, const std::vector<WorldEdit>& edits) {
    std::vector<int> last;
    int changes = 0;
    for (const WorldEdit& e : edits) {
        e.apply(kept);
        e.apply(plain);
        for (int tick = 0; tick < 2; ++tick) {
            kept.update(1.0f / 60.0f, false);
            plain.update(1.0f / 60.0f, false);
            if (powerState(kept) != powerState(plain)) {
                ADD_FAILURE() << e.name << ", tick " << tick;
                return changes;
            }
        }
        changes += powerState(kept) != last ? 1 : 0;
        last = powerState(kept);
    }
    return changes;
}

TEST(TickShortcuts, ArmYardsTickAsThePlainPasses) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const Game g = armYard(seed);
        const std::string where = "seed " + std::to_string(seed);
        expectSameRuns(g, 200, 1.0f / 60.0f, false, seed % 2 == 0, where, 4);
        expectSameRuns(g, 25, 0.5882353f, true, seed % 2 == 1, where + ", fast-forward");
        if (HasFailure()) return;
    }
}

TEST(TickShortcuts, RandomFactoriesTickAsThePlainPasses) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const Game g = RandomTickWorlds::randomFactory(seed);
        const std::string where = "seed " + std::to_string(seed);
        expectSameRuns(g, 150, 1.0f / 60.0f, false, true, where, 3);
        expectSameRuns(g, 25, 0.5882353f, true, true, where + ", fast-forward");
        if (HasFailure()) return;
    }
}

TEST(TickShortcuts, DenseFactoryTicksAsThePlainPasses) {
    Game g = ReferenceMaps::denseFactory();
    for (int i = 0; i < 240; ++i) g.update(1.0f / 60.0f, false);
    expectSameRuns(g, 240, 1.0f / 60.0f, false, false, "frame ticks", 20);
    expectSameRuns(g, 30, 0.5882353f, true, false, "fast-forward ticks", 5);
    expectSameRuns(g, 60, 1.0f / 60.0f, false, true, "frame ticks with edits", 10);
}

// The landing index of a hand-over describes the items as the output pass finds them, not as an earlier pass left
// its buffers: cargo drawn next to the oven's output cell since then holds the product back.
TEST(TickShortcuts, HandOverAsksTheItemsAsTheyAreNow) {
    for (const bool plain : {false, true}) {
        Game g;
        g.motionScratch.plainArmPasses = plain;
        ASSERT_TRUE(g.placeOrRotateOven(5, 5));
        g.at(5, 5).dir = E;
        g.at(5, 5).ovenReady = 1;
        for (int x = 6; x <= 9; ++x) {
            Tile& t = RandomTickWorlds::put(g, BELT, x, 5);
            t.dir = E;
            t.beltSpeed = 3;
        }
        g.items.push_back(Item{7, 5, E, LOG});
        g.items.back().visualX = 9.0f;
        g.motionScratch.indexLanding(g.items); // an earlier pass's index
        g.items.back().visualX = 6.5f;
        g.releaseProcessorOutputs(true, false);
        EXPECT_EQ(g.items.size(), 1u) << (plain ? "plain" : "with the shortcuts");
        EXPECT_EQ(g.at(5, 5).ovenReady, 1) << (plain ? "plain" : "with the shortcuts");
        g.items.back().visualX = 7.0f;
        g.releaseProcessorOutputs(true, false);
        EXPECT_EQ(g.items.size(), 2u) << (plain ? "plain" : "with the shortcuts");
    }
}

// The logic order kept from the last tick belongs to the kinds and wires it was worked out from: a wire list
// replaced as a whole, as a map read replaces it, with every tile as it was, is ordered afresh, and so is a map
// with a new gate and the same wires.
TEST(TickShortcuts, LogicOrderFollowsAWireListReplacedInPlace) {
    for (const bool plain : {false, true}) {
        Game g;
        if (plain) runPlain(g);
        Tile& generator = RandomTickWorlds::put(g, COAL_GENERATOR, 10, 10);
        generator.generatorEnabled = true;
        generator.generatorCoal = 5;
        RandomTickWorlds::put(g, POWER_SUPPLY, 12, 10);
        ASSERT_TRUE(g.togglePowerLink(10, 10, 12, 10));
        RandomTickWorlds::put(g, LOGIC_SWITCH, 14, 10).logicSwitchOn = true;
        RandomTickWorlds::put(g, LOGIC_NOT, 16, 10);
        RandomTickWorlds::put(g, SIGNAL_LAMP, 18, 10);
        ASSERT_TRUE(g.toggleDcLink(12, 10, 14, 10));
        ASSERT_TRUE(g.toggleDcLink(14, 10, 16, 10));
        ASSERT_TRUE(g.toggleDcLink(16, 10, 18, 10));
        ASSERT_TRUE(g.toggleSignalLink(14, 10, 18, 10, 0, 0));
        g.update(1.0f / 60.0f, false);
        EXPECT_TRUE(g.at(18, 10).signalState);
        g.signalConnections = {PowerConnection{14, 10, 16, 10, 0, 0}, PowerConnection{16, 10, 18, 10, 0, 0}};
        g.update(1.0f / 60.0f, false);
        EXPECT_FALSE(g.at(16, 10).signalState) << (plain ? "plain" : "with the kept order");
        EXPECT_FALSE(g.at(18, 10).signalState) << (plain ? "plain" : "with the kept order");
        g.at(14, 10).logicSwitchOn = false;
        g.update(1.0f / 60.0f, false);
        EXPECT_TRUE(g.at(18, 10).signalState) << (plain ? "plain" : "with the kept order");
        // A gate placed without any wire changes the kinds alone; it is evaluated from the next pass on.
        RandomTickWorlds::put(g, LOGIC_NOT, 20, 10);
        ASSERT_TRUE(g.toggleDcLink(18, 10, 20, 10));
        g.update(1.0f / 60.0f, false);
        EXPECT_TRUE(g.at(20, 10).signalState) << (plain ? "plain" : "with the kept order");
    }
}

// The networks covering each consumer are kept from one tick to the next while the consumers, the poles and the
// cables are the same. Each edit below changes one thing they depend on; the power state must follow it as when
// the networks are worked out in every tick.
TEST(TickShortcuts, KeptNetworksFollowEveryChangeTheyDependOn) {
    const auto build = [](Game& g) {
        for (const auto& [x, y] : std::array<std::pair<int, int>, 3>{{{3, 4}, {3, 12}, {28, 15}}}) {
            EXPECT_TRUE(g.placeGenerator(x, y));
            g.at(x, y).generatorEnabled = true;
            g.at(x, y).generatorCoal = 50;
        }
        // Two networks whose poles both reach the arms between them, and a third one.
        for (const auto& [x, y] : std::array<std::pair<int, int>, 5>{{{7, 5}, {11, 5}, {7, 11}, {11, 11}, {24, 15}}}) {
            EXPECT_TRUE(g.placePowerPole(x, y));
        }
        EXPECT_TRUE(g.togglePowerLink(3, 4, 7, 5));
        EXPECT_TRUE(g.togglePowerLink(7, 5, 11, 5));
        EXPECT_TRUE(g.togglePowerLink(3, 12, 7, 11));
        EXPECT_TRUE(g.togglePowerLink(7, 11, 11, 11));
        EXPECT_TRUE(g.togglePowerLink(28, 15, 24, 15));
        for (int x = 6; x <= 12; x += 2) EXPECT_TRUE(g.placeOrRotateArm(x, 8));
        // The third network's pole reaches the distributor only around its branch half on the east.
        EXPECT_TRUE(g.placeOrRotateDistributor(20, 15));
    };
    const std::vector<WorldEdit> edits = {
        {"nothing", [](Game&) {}},
        {"cable ends swapped",
         [](Game& g) {
             for (PowerConnection& c : g.powerConnections) c = {c.bx, c.by, c.ax, c.ay, c.input, c.output};
         }},
        {"pole taken away, its cables left", [](Game& g) { RandomTickWorlds::put(g, EMPTY, 11, 5); }},
        {"distributor turned", [](Game& g) { g.placeOrRotateDistributor(20, 15); }},
        {"distributor turned twice", [](Game& g) { g.placeOrRotateDistributor(20, 15); }},
        {"distributor turned three times", [](Game& g) { g.placeOrRotateDistributor(20, 15); }},
        {"distributor direction set in place", [](Game& g) { g.at(20, 15).dir = oppositeDir(g.at(20, 15).dir); }},
        {"arm moved out of reach, the kinds in the same order",
         [](Game& g) {
             g.deleteControl(12, 8);
             g.placeOrRotateArm(12, 2);
         }},
        {"a generator's cable removed", [](Game& g) { g.togglePowerLink(3, 4, 7, 5); }},
        {"arm added", [](Game& g) { g.placeOrRotateArm(8, 10); }},
    };
    Game kept;
    Game plain;
    build(kept);
    build(plain);
    if (HasFailure()) return;
    runPlain(plain);
    expectSamePowerAfterEdits(kept, plain, edits);
}

// The roots of the networks are kept from one distribution to the next while the cable list is the same; they
// depend on the order of the list and of each cable's ends as well. Each edit below changes the list (in place,
// reordered, shortened, with a cable off the map); the power state, with the network each consumer draws from and
// each generator's load, must follow it as when the cables are joined in every distribution.
TEST(TickShortcuts, KeptRootsFollowTheCableList) {
    const auto build = [](Game& g) {
        for (const auto& [x, y] : std::array<std::pair<int, int>, 3>{{{3, 4}, {3, 12}, {20, 4}}}) {
            EXPECT_TRUE(g.placeGenerator(x, y));
            g.at(x, y).generatorEnabled = true;
            g.at(x, y).generatorCoal = 50;
        }
        for (const auto& [x, y] : std::array<std::pair<int, int>, 4>{{{7, 5}, {11, 5}, {7, 11}, {16, 5}}})
            EXPECT_TRUE(g.placePowerPole(x, y));
        // Two cables meeting at (7, 5) with their second ends: which root wins depends on their order.
        EXPECT_TRUE(g.togglePowerLink(3, 4, 7, 5));
        EXPECT_TRUE(g.togglePowerLink(11, 5, 7, 5));
        EXPECT_TRUE(g.togglePowerLink(3, 12, 7, 11));
        EXPECT_TRUE(g.togglePowerLink(11, 5, 16, 5));
        // More arms than one generator carries, so that which network a consumer draws from shows.
        for (int x = 5; x <= 13; ++x) EXPECT_TRUE(g.placeOrRotateLongArm(x, 8));
        EXPECT_TRUE(g.placeOrRotateArm(16, 7));
    };
    const std::vector<WorldEdit> edits = {
        {"nothing", [](Game&) {}},
        {"list reversed", [](Game& g) { std::reverse(g.powerConnections.begin(), g.powerConnections.end()); }},
        {"one cable's ends swapped",
         [](Game& g) {
             PowerConnection& c = g.powerConnections.back();
             c = {c.bx, c.by, c.ax, c.ay, c.input, c.output};
         }},
        {"a cable replaced in place", [](Game& g) { g.powerConnections[0] = {7, 11, 11, 5, 0, 0}; }},
        {"a generator's cable appended", [](Game& g) { EXPECT_TRUE(g.togglePowerLink(20, 4, 16, 5)); }},
        {"a cable off the map",
         [](Game& g) {
             g.powerConnections.push_back({-1, 5, 7, 5, 0, 0});
         }},
        {"the first cable removed", [](Game& g) { g.powerConnections.erase(g.powerConnections.begin()); }},
        {"every cable removed", [](Game& g) { g.powerConnections.clear(); }},
        {"cables laid again",
         [](Game& g) {
             g.powerConnections = {{7, 5, 11, 5, 0, 0}, {3, 4, 7, 5, 0, 0}, {16, 5, 20, 4, 0, 0}, {11, 5, 16, 5, 0, 0}};
         }},
    };
    Game kept;
    build(kept);
    if (HasFailure()) return;
    Game plain = kept;
    plain.networkScratch.keepRoots = false;
    EXPECT_GE(expectSamePowerAfterEdits(kept, plain, edits), 6); // the edits really move the networks
}

// The consumers' order by precedence is kept from one distribution to the next while their levels are the same.
// One generator carries fewer arms than its pole reaches, so the order decides which of them run; each edit below
// changes the levels (a molder starts and stops, every consumer loses its power flag) and the power state must
// follow it as when the consumers are ordered in every distribution.
TEST(TickShortcuts, KeptOrderFollowsThePrecedenceLevels) {
    const auto build = [](Game& g) {
        EXPECT_TRUE(g.placeGenerator(3, 5));
        g.at(3, 5).generatorEnabled = true;
        g.at(3, 5).generatorCoal = 50;
        EXPECT_TRUE(g.placePowerPole(7, 5));
        EXPECT_TRUE(g.togglePowerLink(3, 5, 7, 5));
        // 130 kW of arms on 120 kW, and a molder after them in row-major order.
        for (int x = 4; x <= 10; ++x) {
            EXPECT_TRUE(g.placeOrRotateLongArm(x, 2));
            if (x != 7) {
                EXPECT_TRUE(g.placeOrRotateLongArm(x, 5));
            }
        }
        EXPECT_TRUE(g.placeOrRotateInjectionMolder(9, 8));
    };
    const auto molder = [](Game& g, bool working) {
        Tile& t = g.at(9, 8);
        t.injectionEnabled = working;
        t.injectionGranulate = working ? 2 : 0;
        t.injectionWater = working ? 1 : 0;
        t.injectionProgress = working ? 0.5f : 0.0f;
    };
    const std::vector<WorldEdit> edits = {
        {"nothing", [](Game&) {}},
        {"molder working", [&](Game& g) { molder(g, true); }},
        {"molder stopped", [&](Game& g) { molder(g, false); }},
        {"every power flag cleared",
         [](Game& g) {
             for (Tile& t : g.tiles) t.electricPowered = false;
         }},
        {"molder working again", [&](Game& g) { molder(g, true); }},
        {"power flags cleared with the molder working",
         [](Game& g) {
             for (Tile& t : g.tiles) t.electricPowered = false;
         }},
    };
    Game kept;
    build(kept);
    if (HasFailure()) return;
    Game plain = kept;
    plain.networkScratch.keepOrder = false;
    EXPECT_GE(expectSamePowerAfterEdits(kept, plain, edits), 4); // the edits really change which arms run
}

// Within a tick, cargo is held back by the cells of the powered transport kinds only while some cell of them on the
// map is without power. Cargo drawn on its way into a distributor moves on while the distributor is powered, also
// with an arm elsewhere without power, and stands still once the distributor's cable is gone; as the plain test of
// every item's cells gives it.
TEST(TickShortcuts, CargoHeldBackOnlyByTransportWithoutPower) {
    struct Case {
        const char* name;
        bool cable;
        bool unpoweredArm;
        bool moves;
    };
    const Case cases[] = {
        {"distributor powered", true, false, true},
        {"distributor powered, an arm elsewhere without power", true, true, true},
        {"distributor's cable gone", false, false, false},
    };
    for (const bool plain : {false, true}) {
        for (const Case& c : cases) {
            Game g;
            if (plain) runPlain(g);
            for (int x = 3; x <= 11; ++x) {
                if (x == 7) continue;
                Tile& t = RandomTickWorlds::put(g, BELT, x, 5);
                t.dir = E;
            }
            ASSERT_TRUE(g.placeOrRotateDistributor(7, 5));
            ASSERT_EQ(g.at(7, 5).type, DISTRIBUTOR_IN);
            ASSERT_TRUE(g.placeGenerator(3, 8));
            g.at(3, 8).generatorEnabled = true;
            g.at(3, 8).generatorCoal = 50;
            ASSERT_TRUE(g.placePowerPole(6, 8));
            ASSERT_TRUE(g.togglePowerLink(3, 8, 6, 8));
            if (c.unpoweredArm) {
                ASSERT_TRUE(g.placeOrRotateArm(30, 30));
            }
            Item item(7, 5, E, LOG);
            item.visualX = 6.0f;
            item.visualY = 5.0f;
            item.visualPath.push_back({7, 5, Game::ITEM_SPEED, E, false});
            g.items.push_back(item);
            // A first tick with the distributor powered, then one after the edit.
            g.update(1.0f / 60.0f, false);
            const std::string where = std::string(c.name) + (plain ? ", plain" : "");
            ASSERT_TRUE(g.at(7, 5).electricPowered) << where;
            ASSERT_EQ(g.items.size(), 1u) << where;
            const float drawn = g.items[0].visualX;
            EXPECT_GT(drawn, 6.0f) << where;
            if (!c.cable) {
                ASSERT_TRUE(g.togglePowerLink(3, 8, 6, 8));
            }
            g.update(1.0f / 60.0f, false);
            ASSERT_EQ(g.items.size(), 1u) << where;
            EXPECT_EQ(g.items[0].visualX > drawn, c.moves) << where << ": drawn at " << g.items[0].visualX;
        }
    }
}

// A landing cell under a bridge's middle is asked through the lists of the items bound for it (cargo on the deck
// passes over it). The indexed test must agree with the item-by-item one for cargo on the ground bound for the
// cell, deck cargo bound for it, and cargo bound elsewhere, with the lists of every cell and with those of the
// bridge cells alone, built when first asked or in the walk of the index.
TEST(TickShortcuts, LandingUnderABridgeSeesTheGroundCargoBoundForIt) {
    struct Case {
        const char* name;
        int layer;
        int waypointX; // on row 8; the middle is (10, 8)
        bool clear;
    };
    const Case cases[] = {
        {"ground cargo bound for the middle", 0, 10, false},
        {"deck cargo bound for the middle", 1, 10, true},
        {"ground cargo bound for the next cell", 0, 12, true},
    };
    for (const bool plain : {false, true}) {
        for (const bool withIndex : {false, true}) {
            for (const Case& c : cases) {
                Game g;
                for (int x = 4; x <= 16; ++x) {
                    Tile& t = RandomTickWorlds::put(g, BELT, x, 8);
                    t.dir = E;
                }
                ASSERT_TRUE(g.placeOrRotateBridge(10, 8));
                ASSERT_EQ(g.at(10, 8).bridgePart, 1);
                Item item(7, 8, E, LOG);
                item.layer = c.layer;
                item.visualX = 7.0f;
                item.visualY = 8.0f;
                item.visualPath.push_back({c.waypointX, 8, Game::ITEM_SPEED, E, false});
                g.items.push_back(item);
                g.motionScratch.plainArmPasses = plain;
                g.motionScratch.indexLanding(g.items, withIndex ? &g.tiles : nullptr);
                const std::string where =
                    std::string(c.name) + (plain ? ", plain" : "") + (withIndex ? ", lists with the index" : "");
                EXPECT_EQ(g.armLandingClear(10, 8, nullptr), c.clear) << where;
                EXPECT_EQ(g.armLandingClearIndexed(10, 8, nullptr, g.items.size()), c.clear) << where;
            }
        }
    }
}

} // namespace
