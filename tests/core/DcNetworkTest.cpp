/*
 * Checks how DC cables join supplies and consumers into networks and when such a network has
 * power. The fixture keeps a fuelled generator in its own Game; tests put machines on tiles, cable
 * them and read the dc fields back from the tiles. Either pass() or an accepted toggleDcLink
 * recomputes those fields, while put() and direct writes to dcConnections leave them stale. AC has
 * to be distributed before DC, because a supply adds capacity only while it has AC power.
 */
#include "game/Game.h"

#include <gtest/gtest.h>

namespace {

// Row by row cell number, the form in which dcNetwork names a network: on the 80 wide grid (5, 5)
// is 5 * 80 + 5 = 405.
int idx(int x, int y) {
    return y * GRID_W + x;
}

// One generator feeds every supply placed near it through a cable of its own.
class DcNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        Tile& gen = put(7, 7, COAL_GENERATOR);
        gen.generatorEnabled = true;
        gen.generatorCoal = 5;
        put(4, 20, POWER_POLE);
    }
    Tile& put(int x, int y, TileType type) {
        Tile& t = g.at(x, y);
        // Clears flags left by an earlier machine on this cell; cables in the connection lists are
        // not touched.
        t = Tile();
        t.type = type;
        return t;
    }
    // A supply with AC power when fed is set: cabled to the generator (which takes any number of cables).
    void supply(int x, int y, bool fed = true) {
        put(x, y, POWER_SUPPLY);
        if (fed) {
            ASSERT_TRUE(g.togglePowerLink(7, 7, x, y));
        }
    }
    void dcLink(int ax, int ay, int bx, int by) { ASSERT_TRUE(g.toggleDcLink(ax, ay, bx, by)); }
    void pass() {
        g.distributePower();
        g.distributeDcPower();
    }
    // Sensors in rows from (20, 30), each cabled to the supply at (sx, sy).
    void sensors(int count, int sx, int sy) {
        for (int i = 0; i < count; ++i) {
            const int x = 20 + i % 50;
            const int y = 30 + i / 50;
            put(x, y, SENSOR);
            // Pushed straight into the list, so no endpoint check and no pass runs; the caller has
            // to call pass() before reading power.
            g.dcConnections.push_back({sx, sy, x, y, 0, 0});
        }
    }
    int poweredSensors(int count) const {
        int n = 0;
        for (int i = 0; i < count; ++i) n += g.at(20 + i % 50, 30 + i / 50).dcPowered ? 1 : 0;
        return n;
    }

    Game g;
};

} // namespace

TEST_F(DcNetwork, NetworkIsPoweredAllOrNothing) {
    supply(5, 5);
    sensors(100, 5, 5);
    pass();
    ASSERT_TRUE(g.at(5, 5).electricPowered);
    EXPECT_EQ(poweredSensors(100), 100);
    EXPECT_TRUE(g.at(5, 5).dcPowered);
    EXPECT_EQ(g.at(20, 30).dcCapacity, 100);
    EXPECT_EQ(g.at(20, 30).dcDemand, 100);

    // Each consumer asks for 1 and a fed supply gives 100, so the 101st consumer overloads the
    // network and even the supply goes dark.
    put(70, 40, LOGIC_AND);
    g.dcConnections.push_back({5, 5, 70, 40, 0, 0});
    pass();
    EXPECT_EQ(poweredSensors(100), 0);
    EXPECT_FALSE(g.at(70, 40).dcPowered);
    EXPECT_FALSE(g.at(5, 5).dcPowered);
    EXPECT_EQ(g.at(5, 5).dcDemand, 101);

    // The new supply touches only (70, 40), yet that cell already hangs on the first supply, so
    // both join one network with capacity 200 for a demand of 101.
    supply(6, 5);
    dcLink(6, 5, 70, 40); // runs the signal pass itself
    EXPECT_EQ(poweredSensors(100), 100);
    EXPECT_TRUE(g.at(70, 40).dcPowered);
    EXPECT_EQ(g.at(6, 5).dcCapacity, 200);
}

TEST_F(DcNetwork, SupplyWithoutAcPowerAddsNothingAndStaysDark) {
    supply(5, 5);
    supply(8, 5, false);
    put(6, 6, LOGIC_NOT);
    dcLink(5, 5, 6, 6);
    dcLink(8, 5, 6, 6);
    pass();
    EXPECT_TRUE(g.at(6, 6).dcPowered);
    EXPECT_TRUE(g.at(5, 5).dcPowered);
    EXPECT_FALSE(g.at(8, 5).dcPowered);
    // Capacity belongs to the whole network: 100 from (5, 5) and 0 from here, though this tile
    // itself shows no power.
    EXPECT_EQ(g.at(8, 5).dcCapacity, 100);

    g.removePowerLinksAt(5, 5);
    pass();
    EXPECT_FALSE(g.at(6, 6).dcPowered);
    EXPECT_EQ(g.at(6, 6).dcCapacity, 0);
}

TEST_F(DcNetwork, LoneSupplyAndUncabledConsumers) {
    supply(5, 5);
    put(30, 30, SENSOR);
    put(31, 30, LOGIC_RS);
    put(32, 30, BELT);
    pass();
    EXPECT_TRUE(g.at(5, 5).dcPowered); // no consumer: demand 0 within capacity
    EXPECT_EQ(g.at(5, 5).dcNetwork, idx(5, 5));
    EXPECT_FALSE(g.at(30, 30).dcPowered);
    EXPECT_FALSE(g.at(31, 30).dcPowered);
    // An uncabled consumer is a network of its own with demand 1 and capacity 0, so it stays dark.
    EXPECT_EQ(g.at(30, 30).dcNetwork, idx(30, 30));
    EXPECT_EQ(g.at(30, 30).dcDemand, 1);
    EXPECT_EQ(g.at(32, 30).dcNetwork, -1);
    EXPECT_FALSE(g.signalPowered(32, 30));
    EXPECT_FALSE(g.signalPowered(-1, 0));
}

TEST_F(DcNetwork, NetworkIdIsTheRootOfTheFirstCable) {
    supply(5, 5);
    put(10, 10, SENSOR);
    put(11, 10, LOGIC_OR);
    dcLink(10, 10, 5, 5);   // root (10, 10)
    dcLink(11, 10, 10, 10); // (10, 10)'s root hangs below (11, 10)
    // The id is the root's cell, 10 * 80 + 11 = 811, not the smallest index in the network, which
    // would be 405 for the supply.
    EXPECT_EQ(g.at(5, 5).dcNetwork, idx(11, 10));
    EXPECT_EQ(g.at(10, 10).dcNetwork, idx(11, 10));
    EXPECT_TRUE(g.signalPowered(10, 10));
    EXPECT_TRUE(g.signalPowered(11, 10));
}

TEST_F(DcNetwork, RestoringLastsOnePass) {
    supply(5, 5);
    put(10, 10, SENSOR);
    dcLink(5, 5, 10, 10); // the toggle's own pass brings power
    EXPECT_TRUE(g.at(10, 10).dcPowered);
    // Set by the pass that turns power from off to on; the next pass clears it, and losing power
    // does not set it.
    EXPECT_TRUE(g.at(10, 10).dcRestoring);
    EXPECT_TRUE(g.at(5, 5).dcRestoring);
    pass();
    EXPECT_TRUE(g.at(10, 10).dcPowered);
    EXPECT_FALSE(g.at(10, 10).dcRestoring);

    g.at(7, 7).generatorEnabled = false;
    pass();
    EXPECT_FALSE(g.at(10, 10).dcPowered);
    EXPECT_FALSE(g.at(10, 10).dcRestoring);
    g.at(7, 7).generatorEnabled = true;
    pass();
    EXPECT_TRUE(g.at(10, 10).dcRestoring);
}

TEST_F(DcNetwork, ToggleRulesAndRefusals) {
    supply(5, 5);
    put(10, 10, SENSOR);
    put(12, 10, LOGIC_CLOCK);
    put(14, 10, BELT);
    put(16, 10, SIGNAL_LAMP);
    // A stale flag shows whether a pass ran.
    g.at(12, 10).dcPowered = true;
    EXPECT_FALSE(g.toggleDcLink(10, 10, 10, 10));
    EXPECT_FALSE(g.toggleDcLink(10, 10, 14, 10));
    EXPECT_FALSE(g.toggleDcLink(10, 10, 4, 20)); // an AC pole is no 5 V end
    EXPECT_FALSE(g.toggleDcLink(10, 10, 80, 10));
    EXPECT_TRUE(g.dcConnections.empty());
    EXPECT_TRUE(g.at(12, 10).dcPowered);

    // No length limit and any number of cables per end.
    put(79, 59, LOGIC_SWITCH);
    dcLink(5, 5, 79, 59);
    dcLink(5, 5, 10, 10);
    dcLink(5, 5, 16, 10);
    dcLink(10, 10, 16, 10);
    EXPECT_EQ(g.dcConnections.size(), 4u);
    EXPECT_FALSE(g.at(12, 10).dcPowered);
    EXPECT_TRUE(g.at(79, 59).dcPowered);

    EXPECT_TRUE(g.hasDcLink(16, 10, 5, 5));
    dcLink(16, 10, 5, 5); // (B, A) removes (A, B)
    EXPECT_FALSE(g.hasDcLink(5, 5, 16, 10));
    ASSERT_EQ(g.dcConnections.size(), 3u);
    // Removal keeps the order: the fourth cable moves up to index 2.
    EXPECT_EQ(g.dcConnections[2], (PowerConnection{10, 10, 16, 10, 0, 0}));
    EXPECT_TRUE(g.at(16, 10).dcPowered); // still reached through the sensor
}

TEST_F(DcNetwork, EndpointKinds) {
    EXPECT_TRUE(Game::isDcEndpoint(POWER_SUPPLY));
    EXPECT_FALSE(Game::isDcConsumer(POWER_SUPPLY));
    EXPECT_TRUE(Game::isDcConsumer(SENSOR));
    EXPECT_TRUE(Game::isDcConsumer(LOGIC_RS));
    EXPECT_TRUE(Game::isDcConsumer(SIGNAL_LAMP));
    EXPECT_FALSE(Game::isDcEndpoint(POWER_POLE));
    EXPECT_FALSE(Game::isDcEndpoint(ARM));
}
