#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

int idx(int x, int y) {
    return y * GRID_W + x;
}

// Machines are written straight into the tiles, as the pass sees them.
class PowerGrid : public ::testing::Test {
protected:
    Tile& put(int x, int y, TileType type, Dir dir = NONE) {
        Tile& t = g.at(x, y);
        t = Tile();
        t.type = type;
        t.dir = dir;
        return t;
    }
    Tile& generator(int x, int y, bool fuelled = true) {
        Tile& t = put(x, y, COAL_GENERATOR);
        t.generatorEnabled = true;
        t.generatorCoal = fuelled ? 5 : 0;
        return t;
    }
    // A molder that can run: it demands its full 50 kW.
    Tile& molder(int x, int y) {
        Tile& t = put(x, y, INJECTION_MOLDER, E);
        t.injectionEnabled = true;
        t.injectionGranulate = 2;
        t.injectionWater = 1;
        return t;
    }
    void link(int ax, int ay, int bx, int by) { ASSERT_TRUE(g.togglePowerLink(ax, ay, bx, by)); }

    Game g;
};

} // namespace

TEST_F(PowerGrid, CableReachIsSquaredLengthOneHundred) {
    struct Case {
        int dx, dy;
        bool accepted;
    } cases[] = {{6, 8, true}, {10, 0, true}, {0, 10, true}, {10, 1, false}, {8, 7, false}, {1, 1, true}};
    for (const Case& c : cases) {
        Game fresh;
        g = fresh;
        put(20, 20, POWER_POLE);
        put(20 + c.dx, 20 + c.dy, POWER_POLE);
        EXPECT_EQ(g.togglePowerLink(20, 20, 20 + c.dx, 20 + c.dy), c.accepted) << c.dx << "," << c.dy;
        EXPECT_EQ(g.powerConnections.size(), c.accepted ? 1u : 0u);
    }
}

TEST_F(PowerGrid, RefusedCablesChangeNothing) {
    put(10, 10, POWER_POLE);
    put(12, 10, POWER_POLE);
    put(14, 10, ARM);
    put(79, 10, POWER_POLE);
    EXPECT_FALSE(g.togglePowerLink(10, 10, 10, 10)); // same cell
    EXPECT_FALSE(g.togglePowerLink(10, 10, 14, 10)); // arm is no endpoint
    EXPECT_FALSE(g.togglePowerLink(10, 10, 11, 10)); // empty cell
    EXPECT_FALSE(g.togglePowerLink(79, 10, 80, 10)); // off the grid
    EXPECT_FALSE(g.togglePowerLink(-1, 10, 10, 10)); // off the grid
    EXPECT_TRUE(g.powerConnections.empty());
}

TEST_F(PowerGrid, ConnectorLimitsPerEndpoint) {
    put(20, 20, POWER_POLE);
    for (int i = 0; i < 3; ++i) put(22, 18 + 2 * i, POWER_POLE);
    put(18, 20, POWER_POLE);
    for (int i = 0; i < 3; ++i) link(20, 20, 22, 18 + 2 * i);
    EXPECT_EQ(g.powerLinkCount(20, 20), 3);
    EXPECT_FALSE(g.togglePowerLink(18, 20, 20, 20)); // fourth cable at the pole
    EXPECT_EQ(g.powerConnections.size(), 3u);

    put(30, 30, POWER_SUPPLY);
    put(31, 30, POWER_POLE);
    put(29, 30, POWER_POLE);
    link(30, 30, 31, 30);
    EXPECT_FALSE(g.togglePowerLink(29, 30, 30, 30)); // a supply takes one cable

    generator(40, 40);
    for (int i = 0; i < 6; ++i) {
        put(42, 36 + i, POWER_POLE);
        link(40, 40, 42, 36 + i);
    }
    EXPECT_EQ(g.powerLinkCount(40, 40), 6);
}

TEST_F(PowerGrid, ToggleRemovesEitherOrientationRegardlessOfRules) {
    put(10, 10, POWER_POLE);
    put(12, 10, POWER_POLE);
    link(10, 10, 12, 10);
    EXPECT_TRUE(g.hasPowerLink(12, 10, 10, 10));
    EXPECT_TRUE(g.togglePowerLink(12, 10, 10, 10));
    EXPECT_TRUE(g.powerConnections.empty());

    // A cable too long to lay (as an old map might hold) and a full pole still let it be removed.
    put(40, 10, POWER_POLE);
    g.powerConnections.push_back({10, 10, 40, 10, 0, 0});
    g.powerConnections.push_back({10, 10, 12, 10, 0, 0});
    g.powerConnections.push_back({10, 10, 12, 10, 0, 0});
    EXPECT_TRUE(g.togglePowerLink(40, 10, 10, 10));
    EXPECT_EQ(g.powerConnections.size(), 2u);
}

TEST_F(PowerGrid, RemoveLinksAtKeepsTheOrderOfTheRest) {
    put(10, 10, POWER_POLE);
    put(12, 10, POWER_POLE);
    put(14, 10, POWER_POLE);
    put(16, 10, POWER_POLE);
    link(10, 10, 12, 10);
    link(12, 10, 14, 10);
    link(14, 10, 16, 10);
    link(16, 10, 10, 10);
    g.removePowerLinksAt(12, 10);
    ASSERT_EQ(g.powerConnections.size(), 2u);
    EXPECT_EQ(g.powerConnections[0], (PowerConnection{14, 10, 16, 10, 0, 0}));
    EXPECT_EQ(g.powerConnections[1], (PowerConnection{16, 10, 10, 10, 0, 0}));
}

TEST_F(PowerGrid, CoveringPolesIncludeThoseOfTheOtherCellOfATwoCellMachine) {
    put(20, 20, POWER_POLE);
    put(23, 23, POWER_POLE);
    put(24, 20, POWER_POLE);
    put(20, 24, POWER_POLE); // distance 4 from (20, 20)
    EXPECT_EQ(g.coveringPoles(20, 20), (std::vector<int>{idx(20, 20), idx(23, 23)}));
    EXPECT_TRUE(g.coveringPoles(-1, 5).empty());
    // A distributor facing E has its branch to the south: (20, 21) reaches the pole at (20, 24).
    put(20, 20, DISTRIBUTOR_IN, E);
    put(20, 21, DISTRIBUTOR_BRANCH, E);
    EXPECT_EQ(g.coveringPoles(20, 20), (std::vector<int>{idx(23, 23), idx(20, 24)}));
    EXPECT_EQ(g.coveringPoles(20, 21), (std::vector<int>{idx(23, 23), idx(20, 24)}));
}

TEST_F(PowerGrid, OverloadPowersConsumersInRowMajorOrderUntilCapacityRunsOut) {
    generator(10, 10);
    put(12, 10, POWER_POLE);
    link(10, 10, 12, 10);
    molder(11, 11);
    molder(12, 11);
    molder(13, 11);
    g.distributePower();
    EXPECT_TRUE(g.at(11, 11).electricPowered);
    EXPECT_TRUE(g.at(12, 11).electricPowered);
    EXPECT_TRUE(g.at(11, 11).injectionPowered);
    EXPECT_FALSE(g.at(13, 11).electricPowered);
    EXPECT_TRUE(g.at(13, 11).electricConnected);
    EXPECT_FALSE(g.at(13, 11).injectionPowered);
    EXPECT_EQ(g.at(11, 11).electricNetwork, idx(10, 10));
    EXPECT_EQ(g.at(13, 11).electricNetwork, -1);
    EXPECT_EQ(g.at(10, 10).generatorLoadKW, 100);
    EXPECT_TRUE(g.at(10, 10).generatorSupplying);
    EXPECT_TRUE(g.at(12, 10).electricConnected);
}

TEST_F(PowerGrid, PrecedenceOrdersMidCycleThenPreviouslyPoweredThenTheRest) {
    struct Case {
        const char* name;
        int midCycle; // which molder (0..2) is mid-cycle, -1 none
        int powered;  // which was powered last time, -1 none
        bool expected[3];
    } cases[] = {
        {"row-major", -1, -1, {true, true, false}},
        {"mid-cycle first", 2, -1, {true, false, true}},
        {"previously powered first", -1, 2, {true, false, true}},
        {"mid-cycle beats previously powered", 2, 1, {false, true, true}},
    };
    for (const Case& c : cases) {
        g = Game();
        generator(10, 10);
        put(12, 10, POWER_POLE);
        link(10, 10, 12, 10);
        for (int m = 0; m < 3; ++m) molder(11 + m, 11);
        if (c.midCycle >= 0) g.at(11 + c.midCycle, 11).injectionProgress = 1.0f;
        if (c.powered >= 0) g.at(11 + c.powered, 11).electricPowered = true;
        g.distributePower();
        for (int m = 0; m < 3; ++m) EXPECT_EQ(g.at(11 + m, 11).electricPowered, c.expected[m]) << c.name << " " << m;
    }
}

TEST_F(PowerGrid, ArmCarryingCargoIsPoweredBeforeIdleArms) {
    generator(5, 5);
    put(12, 12, POWER_POLE);
    link(5, 5, 12, 12);
    // 25 arms of 5 kW against 120 kW: one stays dark.
    std::vector<int> arms;
    for (int y = 9; y <= 15; ++y) {
        for (int x = 9; x <= 15; ++x) {
            if ((x == 12 && y == 12) || arms.size() == 25) continue;
            put(x, y, ARM);
            arms.push_back(idx(x, y));
        }
    }
    g.distributePower();
    auto powered = [&](int i) { return g.tiles[i].electricPowered; };
    EXPECT_EQ(std::count_if(arms.begin(), arms.end(), powered), 24);
    EXPECT_FALSE(powered(arms.back()));

    Item held(arms.back() % GRID_W, arms.back() / GRID_W, E, LOG);
    held.armAnimating = true;
    g.items.push_back(held);
    for (int i : arms) g.tiles[i].electricPowered = false; // no one has the previous-pass bonus
    g.distributePower();
    EXPECT_TRUE(powered(arms.back()));
    EXPECT_FALSE(powered(arms[arms.size() - 2]));
}

TEST_F(PowerGrid, IdleMolderIsPoweredButMayNotRun) {
    generator(10, 10);
    put(12, 10, POWER_POLE);
    link(10, 10, 12, 10);
    put(12, 12, INJECTION_MOLDER, E); // disabled: demands nothing
    g.distributePower();
    EXPECT_TRUE(g.at(12, 12).electricPowered);
    EXPECT_FALSE(g.at(12, 12).injectionPowered);
    EXPECT_EQ(g.at(10, 10).generatorLoadKW, 0);
    EXPECT_FALSE(g.at(10, 10).generatorSupplying);
}

TEST_F(PowerGrid, ConsumerTakesTheLowestNetworkIdWithEnoughLeft) {
    // Network L (id of (10, 10)) and network H (id of (30, 10)); the molders stand where both poles reach.
    generator(10, 10);
    put(18, 10, POWER_POLE);
    link(10, 10, 18, 10);
    generator(30, 10);
    put(22, 10, POWER_POLE);
    link(30, 10, 22, 10);
    molder(19, 11); // both networks
    molder(20, 11); // both networks
    molder(21, 11); // both networks
    g.distributePower();
    EXPECT_EQ(g.at(19, 11).electricNetwork, idx(10, 10));
    EXPECT_EQ(g.at(20, 11).electricNetwork, idx(10, 10));
    EXPECT_EQ(g.at(21, 11).electricNetwork, idx(30, 10)); // L has 20 kW left
    EXPECT_EQ(g.at(10, 10).generatorLoadKW, 100);
    EXPECT_EQ(g.at(30, 10).generatorLoadKW, 50);
}

TEST_F(PowerGrid, GeneratorsShareTheLoadInRowMajorOrder) {
    generator(20, 10);
    generator(10, 10);
    put(15, 10, POWER_POLE);
    link(20, 10, 15, 10);
    link(15, 10, 10, 10);
    molder(14, 11);
    molder(15, 11);
    molder(16, 11);
    g.distributePower();
    EXPECT_EQ(g.at(10, 10).generatorLoadKW, 120);
    EXPECT_EQ(g.at(20, 10).generatorLoadKW, 30);
    EXPECT_TRUE(g.at(10, 10).generatorSupplying);
    EXPECT_TRUE(g.at(20, 10).generatorSupplying);
    // The network's id is the root of the first cable's first end.
    EXPECT_EQ(g.at(15, 11).electricNetwork, idx(20, 10));
}

TEST_F(PowerGrid, GeneratorWithoutFuelOrSwitchedOffAddsNothingButStillJoins) {
    generator(10, 10, false);
    put(14, 10, POWER_POLE);
    put(15, 11, ARM);
    link(10, 10, 14, 10);
    g.distributePower();
    EXPECT_FALSE(g.at(15, 11).electricConnected);
    EXPECT_FALSE(g.at(15, 11).electricPowered);
    EXPECT_FALSE(g.at(14, 10).electricConnected);
    EXPECT_FALSE(g.hasPower(14, 10));

    generator(18, 10);
    g.at(18, 10).generatorEnabled = false;
    link(10, 10, 18, 10);
    g.distributePower();
    EXPECT_FALSE(g.at(15, 11).electricPowered);

    g.at(18, 10).generatorEnabled = true; // fed through the dead generator's cables
    g.distributePower();
    EXPECT_TRUE(g.at(15, 11).electricPowered);
    EXPECT_TRUE(g.hasPower(14, 10));
    EXPECT_TRUE(g.hasPower(15, 11));
    EXPECT_FALSE(g.hasPower(30, 30));

    // Fuel left in the burner counts as fuel.
    g.at(18, 10).generatorCoal = 0;
    g.at(18, 10).generatorBurn = 0.5f;
    g.distributePower();
    EXPECT_TRUE(g.at(15, 11).electricPowered);
}

TEST_F(PowerGrid, BranchHalfFollowsItsMainHalf) {
    generator(10, 10);
    put(12, 10, POWER_POLE);
    link(10, 10, 12, 10);
    put(14, 11, MIXER_MAIN, N); // branch to the east
    put(15, 11, MIXER_BRANCH, N);
    g.distributePower();
    EXPECT_TRUE(g.at(14, 11).electricPowered);
    EXPECT_TRUE(g.at(15, 11).electricPowered);
    EXPECT_EQ(g.at(15, 11).electricNetwork, idx(10, 10));
    EXPECT_TRUE(g.transportPowered(15, 11));
    EXPECT_EQ(g.at(10, 10).generatorLoadKW, 5); // the branch draws nothing of its own

    g.at(10, 10).generatorEnabled = false;
    g.distributePower();
    EXPECT_FALSE(g.at(15, 11).electricPowered);
    EXPECT_FALSE(g.transportPowered(14, 11));
    EXPECT_FALSE(g.transportPowered(15, 11));
    EXPECT_TRUE(g.transportPowered(16, 11)); // no powered transport
    EXPECT_FALSE(g.transportPowered(80, 0));
}

TEST_F(PowerGrid, SupplyDrawsOnlyThroughItsOwnCable) {
    generator(10, 10);
    put(12, 10, POWER_POLE);
    link(10, 10, 12, 10);
    put(13, 11, POWER_SUPPLY);
    g.distributePower();
    EXPECT_FALSE(g.at(13, 11).electricPowered);
    link(13, 11, 12, 10);
    g.distributePower();
    EXPECT_TRUE(g.at(13, 11).electricPowered);
    EXPECT_EQ(g.at(10, 10).generatorLoadKW, 1);
}

TEST_F(PowerGrid, CargoHeldOnlyByUnpoweredTransport) {
    put(10, 10, ARM);
    put(11, 10, BELT, E);
    put(12, 10, BELT, E);
    g.distributePower(); // no generator: the arm is dark

    Item onArm(10, 10, E, LOG);
    EXPECT_TRUE(g.cargoPowerBlocked(onArm));
    onArm.layer = 1;
    EXPECT_FALSE(g.cargoPowerBlocked(onArm)); // bridge deck is never held

    Item drawnOverArm(11, 10, E, LOG);
    drawnOverArm.visualX = 10.4f;
    EXPECT_TRUE(g.cargoPowerBlocked(drawnOverArm));

    Item heading(12, 10, W, LOG);
    EXPECT_FALSE(g.cargoPowerBlocked(heading));
    heading.visualPath.push_back({10, 10, 1.0f, W, false});
    EXPECT_TRUE(g.cargoPowerBlocked(heading));

    generator(8, 8);
    put(9, 9, POWER_POLE);
    link(8, 8, 9, 9);
    g.distributePower();
    onArm.layer = 0;
    EXPECT_FALSE(g.cargoPowerBlocked(onArm));
    EXPECT_FALSE(g.cargoPowerBlocked(heading));
}

// The branch half of a two-cell machine takes its main cell's power state, also after consumers in front of it (in
// row-major order) come and go: a dark arm placed before the distributor, then taken away again.
TEST_F(PowerGrid, BranchHalfFollowsItsMainCellAsConsumersChange) {
    generator(3, 10);
    put(5, 10, POWER_POLE);
    link(3, 10, 5, 10);
    ASSERT_TRUE(g.placeOrRotateDistributor(6, 11));
    int branch = -1;
    for (int i = 0; i < GRID_CELLS; ++i)
        if (g.tiles[static_cast<std::size_t>(i)].type == DISTRIBUTOR_BRANCH) branch = i;
    ASSERT_GE(branch, 0);
    const auto expectBranchAsMain = [&](const char* where) {
        const Tile& main = g.at(6, 11);
        const Tile& half = g.tiles[static_cast<std::size_t>(branch)];
        EXPECT_TRUE(main.electricPowered) << where;
        EXPECT_EQ(half.electricPowered, main.electricPowered) << where;
        EXPECT_EQ(half.electricConnected, main.electricConnected) << where;
        EXPECT_EQ(half.electricNetwork, main.electricNetwork) << where;
    };
    for (const bool inTicks : {false, true}) {
        const auto pass = [&] { inTicks ? g.update(1.0f / 60.0f, false) : g.distributePower(); };
        pass();
        expectBranchAsMain(inTicks ? "tick, alone" : "alone");
        put(40, 2, ARM); // out of every pole's reach
        pass();
        expectBranchAsMain(inTicks ? "tick, behind a dark arm" : "behind a dark arm");
        put(40, 2, EMPTY);
        pass();
        expectBranchAsMain(inTicks ? "tick, the arm gone" : "the arm gone");
    }
}

// Cargo drawn at the map's edges: the drawn cell is the drawn position plus a half, rounded down, and a cell off
// the map holds nothing back; the item's own cell off the map counts as unpowered.
TEST_F(PowerGrid, CargoHeldByTheDrawnCellAtTheMapEdges) {
    put(0, 0, ARM);
    put(1, 0, BELT, E);
    put(GRID_W - 1, GRID_H - 1, ARM);
    put(GRID_W - 2, GRID_H - 1, BELT, E);
    g.distributePower(); // no generator: both arms are dark
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        bool farCorner; // the item stands on the belt beside the far corner's arm, else beside (0, 0)
        float dx;       // drawn position relative to the arm's cell, along x
        float dy;
        bool blocked;
    };
    const Case cases[] = {
        {"half a cell before the arm", false, -0.5f, 0.0f, true},
        {"just over half a cell before the arm, off the map", false, -0.50001f, 0.0f, false},
        {"half a cell above the arm", false, 0.0f, -0.5f, true},
        {"just under half a cell past the arm", false, 0.49f, 0.0f, true},
        {"half a cell past the arm, on the belt", false, 0.5f, 0.0f, false},
        {"not a number", false, nan, 0.0f, false},
        {"far beyond the map", false, 1.0e30f, 0.0f, false},
        {"far before the map", false, -1.0e30f, 0.0f, false},
        {"just under half a cell past the far arm", true, 0.49f, 0.49f, true},
        {"half a cell past the far arm, off the map", true, 0.5f, 0.0f, false},
        {"half a cell below the far arm, off the map", true, 0.0f, 0.5f, false},
        {"half a cell before the far arm, on the belt", true, -0.51f, 0.0f, false},
    };
    for (const Case& c : cases) {
        const int armX = c.farCorner ? GRID_W - 1 : 0;
        const int armY = c.farCorner ? GRID_H - 1 : 0;
        Item item(c.farCorner ? armX - 1 : 1, armY, E, LOG);
        item.visualX = static_cast<float>(armX) + c.dx;
        item.visualY = static_cast<float>(armY) + c.dy;
        EXPECT_EQ(g.cargoPowerBlocked(item), c.blocked) << c.name;
    }
    Item offMap(-1, 0, E, LOG);
    offMap.visualX = 1.0f;
    EXPECT_TRUE(g.cargoPowerBlocked(offMap));
    Item headingOff(1, 0, W, LOG);
    headingOff.visualX = 1.0f;
    headingOff.visualPath.push_back({-1, 0, 1.0f, W, false});
    EXPECT_FALSE(g.cargoPowerBlocked(headingOff));
    headingOff.visualPath.front().x = 0;
    EXPECT_TRUE(g.cargoPowerBlocked(headingOff));
}

TEST_F(PowerGrid, OverviewGroupsNetworksBySmallestEndpoint) {
    // Network A: generator (30, 20) cabled to pole (20, 20); smallest endpoint is the pole.
    generator(30, 20);
    put(21, 20, POWER_POLE);
    put(20, 20, POWER_POLE);
    link(30, 20, 21, 20);
    link(21, 20, 20, 20);
    // Network B: a pole alone at (10, 40), no generator.
    put(10, 40, POWER_POLE);
    molder(20, 21);                   // covered by A, powered
    molder(21, 21);                   // covered by A, powered
    molder(22, 21);                   // covered by A, not powered: 20 kW left
    put(11, 41, ARM);                 // covered only by B: no capacity
    put(60, 50, INJECTION_MOLDER, E); // covered by nothing, idle
    put(60, 40, LONG_ARM);            // covered by nothing
    g.distributePower();

    const Game::PowerOverview o = g.powerOverview();
    ASSERT_EQ(o.networks.size(), 2u);
    EXPECT_EQ(o.networks[0].id, idx(20, 20));
    EXPECT_EQ(o.networks[1].id, idx(10, 40));
    EXPECT_EQ(o.networks[0].capacityKW, 120);
    EXPECT_EQ(o.networks[0].usedKW, 100);
    EXPECT_EQ(o.networks[0].consumers, 3);
    EXPECT_EQ(o.networks[0].missingKW, 50);
    EXPECT_EQ(o.networks[1].consumers, 1);
    EXPECT_EQ(o.networks[1].missingKW, 5);
    EXPECT_EQ(o.uncoveredKW, 10); // the long arm; the idle molder demands 0
    EXPECT_EQ(o.networkAt[idx(30, 20)], 0);
    EXPECT_EQ(o.networkAt[idx(22, 21)], 0);
    EXPECT_EQ(o.networkAt[idx(11, 41)], 1);
    EXPECT_EQ(o.networkAt[idx(60, 50)], -1);
    EXPECT_EQ(o.networkAt[idx(5, 5)], -1);

    Game::PowerOverview empty;
    EXPECT_TRUE(empty.networks.empty());
    EXPECT_TRUE(empty.networkAt.empty());
    EXPECT_EQ(empty.uncoveredKW, 0);
}

TEST_F(PowerGrid, OverviewCountsAConsumerForTheNetworkThatPowersIt) {
    // Two networks with capacity cover the arm. The distribution picks the lower id (the network of (10, 5)),
    // although the other network's pole comes first in row-major order.
    put(15, 9, POWER_POLE);
    generator(20, 15);
    link(20, 15, 15, 9);
    put(16, 10, POWER_POLE);
    generator(10, 5);
    link(10, 5, 16, 10);
    put(15, 11, ARM);
    g.distributePower();
    ASSERT_TRUE(g.at(15, 11).electricPowered);
    ASSERT_EQ(g.at(15, 11).electricNetwork, idx(10, 5));
    const Game::PowerOverview o = g.powerOverview();
    const int chosen = o.networkAt[idx(15, 11)];
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(o.networks[chosen].id, idx(10, 5));
    EXPECT_EQ(o.networks[chosen].consumers, 1);
    EXPECT_EQ(o.networks[o.networkAt[idx(15, 9)]].consumers, 0);

    // Unpowered, it counts for the first covering network with capacity.
    g.at(10, 5).generatorEnabled = false;
    g.at(20, 15).generatorEnabled = false;
    g.distributePower();
    g.at(20, 15).generatorEnabled = true; // capacity shows in the overview, power state is from the pass
    const Game::PowerOverview unpowered = g.powerOverview();
    EXPECT_EQ(unpowered.networks[unpowered.networkAt[idx(15, 11)]].id, idx(15, 9));
    EXPECT_EQ(unpowered.networks[unpowered.networkAt[idx(15, 11)]].missingKW, 5);
}

TEST_F(PowerGrid, CoverageWindowIsExactAcrossTheWholeRow) {
    // Window edges: the pole 3 columns away covers, 4 columns away does not; columns 63 and 64 sit on either side
    // of a machine word in the pass's pole set.
    generator(60, 2); // lower network id, but its pole is 4 columns from the arm
    put(66, 10, POWER_POLE);
    link(60, 2, 66, 10);
    generator(70, 15);
    put(65, 10, POWER_POLE);
    link(70, 15, 65, 10);
    put(62, 10, ARM);

    generator(70, 30);
    put(64, 25, POWER_POLE);
    link(70, 30, 64, 25);
    put(63, 25, POWER_POLE); // no generator
    put(60, 25, ARM);        // only (63, 25) reaches it
    put(67, 25, ARM);        // only (64, 25) reaches it
    put(79, 28, ARM);        // nothing reaches it
    g.distributePower();

    EXPECT_EQ(g.coveringPoles(62, 10), (std::vector<int>{idx(65, 10)}));
    EXPECT_EQ(g.at(62, 10).electricNetwork, idx(70, 15));
    EXPECT_FALSE(g.at(60, 25).electricPowered);
    EXPECT_TRUE(g.at(67, 25).electricPowered);
    EXPECT_FALSE(g.at(79, 28).electricConnected);
    // The pass and the query agree on every arm.
    for (int i = 0; i < GRID_CELLS; ++i) {
        if (g.tiles[i].type != ARM) continue;
        bool anyFed = false;
        for (int p : g.coveringPoles(i % GRID_W, i / GRID_W)) anyFed = anyFed || g.hasPower(p % GRID_W, p / GRID_W);
        EXPECT_EQ(g.tiles[i].electricConnected, anyFed) << i;
    }
}
