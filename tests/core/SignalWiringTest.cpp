/*
 * Tests how a Game stores signal wires between tiles and how a signal pass turns them into element
 * states and machine actions. A shared fixture builds a powered world, then places elements,
 * cables and wires through small helpers; a test changes an input, runs a pass and reads the tiles
 * back. The wiring tests look at the stored lists: orientation of the ends, refused wires, loops,
 * evaluation order and clean-up on removal. The evaluation tests look at what a pass computes,
 * including edges, pulses, elapsed time and the loss and return of 5 V power. Wires may be made
 * before any pass, but edge-driven elements need one pass with power on before an input change
 * counts.
 */
#include "game/Game.h"

#include "LogicControls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A world with a fuelled generator feeding a 5 V supply at (5, 5); elements placed with element() are cabled
// to that supply, so they have 5 V power after the next signal pass.
class SignalFixture : public ::testing::Test {
protected:
    // Both tiles must stand before the power link is toggled between them. A failed assertion here
    // keeps the test body from running on a world without power.
    void SetUp() override {
        Tile& gen = put(7, 7, COAL_GENERATOR);
        gen.generatorEnabled = true;
        gen.generatorCoal = 5;
        put(5, 5, POWER_SUPPLY);
        ASSERT_TRUE(g.togglePowerLink(7, 7, 5, 5));
    }
    // Overwrites the whole tile, so no state of an earlier occupant remains, but leaves the cable
    // and wire lists alone. The returned reference is the grid cell itself, so a test can keep it
    // and watch later passes change it.
    Tile& put(int x, int y, TileType type) {
        Tile& t = g.at(x, y);
        t = Tile();
        t.type = type;
        return t;
    }
    // A logic element as its class places it, on 5 V.
    Tile& element(int x, int y, TileType type) {
        g.at(x, y) = Tile();
        // EXPECT is used because an ASSERT macro returns without a value and so cannot stand in a
        // function that returns a Tile&.
        EXPECT_TRUE(controlFor(type).place(g, x, y));
        // The cable goes straight to the back of the list, without a toggle call that could refuse
        // it. RestoringSpreadsDownstream relies on this position when it pops the newest cable.
        g.dcConnections.push_back({5, 5, x, y, 0, 0});
        return g.at(x, y);
    }
    // Unlike put() alone, this also adds a 5 V cable, which gives the removal test a DC link to
    // see disappear.
    Tile& sensor(int x, int y) {
        Tile& t = put(x, y, SENSOR);
        g.dcConnections.push_back({5, 5, x, y, 0, 0});
        return t;
    }
    // This is a toggle: calling it again with the same ends and pins takes the wire out, and the
    // assertion holds both ways. A failure ends this helper but not the calling test, which goes
    // on with its next line.
    void wire(int ax, int ay, int bx, int by, int input = 0, int output = 0) {
        ASSERT_TRUE(g.toggleSignalLink(ax, ay, bx, by, input, output));
    }
    // With the default of 0 a pass reads inputs and updates outputs without letting time advance,
    // so timers and clocks stay where they are.
    void pass(float dt = 0.0f) { g.applySensorSignals(dt); }
    // The toggle runs a pass itself, so a real change is already evaluated on return. If the
    // switch is already in the wanted position, no pass runs.
    void setSwitch(int x, int y, bool on) {
        if (g.at(x, y).logicSwitchOn != on) {
            ASSERT_TRUE(g.toggleLogicSwitch(x, y));
        }
    }

    // GoogleTest builds a new fixture for each test, so no tiles, wires or cables carry over from
    // one test to the next.
    Game g;
};

using SignalWiring = SignalFixture;
using LogicEvaluation = SignalFixture;

} // namespace

TEST_F(SignalWiring, NormalisationOrientsAndRefuses) {
    put(10, 10, SENSOR);
    put(12, 10, STORAGE);
    element(14, 10, LOGIC_AND);
    element(16, 10, LOGIC_OR);
    ASSERT_TRUE(controlFor(DISTRIBUTOR_IN).place(g, 18, 10)); // branch half at (18, 11)
    put(20, 10, SHOP);
    put(21, 10, BELT);
    put(22, 10, MIXER_MAIN);
    put(24, 10, SIGNAL_LAMP);

    // The want fields give the ends after normalisation and are read only when ok is true; refused
    // rows fill them with zeros.
    struct Case {
        const char* what;
        int ax, ay, bx, by;
        bool measure;
        bool ok;
        int wantAx, wantAy, wantBx, wantBy;
    };
    const Case cases[] = {
        {"sensor to machine kept", 10, 10, 12, 10, false, true, 10, 10, 12, 10},
        {"machine to sensor turned", 12, 10, 10, 10, false, true, 10, 10, 12, 10},
        {"gate to gate kept", 16, 10, 14, 10, false, true, 16, 10, 14, 10},
        {"gate to gate kept, other way", 14, 10, 16, 10, false, true, 14, 10, 16, 10},
        {"lamp only receives", 24, 10, 14, 10, false, true, 14, 10, 24, 10},
        {"branch stands for the main cell", 10, 10, 18, 11, false, true, 10, 10, 18, 10},
        {"branch as source end, turned", 18, 11, 10, 10, false, true, 10, 10, 18, 10},
        {"measure turned", 12, 10, 10, 10, true, true, 10, 10, 12, 10},
        {"measure to branch", 10, 10, 18, 11, true, true, 10, 10, 18, 10},
        {"self", 10, 10, 10, 10, false, false, 0, 0, 0, 0},
        {"branch to its own main cell", 18, 10, 18, 11, false, false, 0, 0, 0, 0},
        {"to a shop", 10, 10, 20, 10, false, false, 0, 0, 0, 0},
        {"to a belt", 10, 10, 21, 10, false, false, 0, 0, 0, 0},
        {"to a mixer", 10, 10, 22, 10, false, false, 0, 0, 0, 0},
        {"machine to machine", 12, 10, 18, 10, false, false, 0, 0, 0, 0},
        {"measure to a logic control", 10, 10, 14, 10, true, false, 0, 0, 0, 0},
        {"measure from a gate", 14, 10, 12, 10, true, false, 0, 0, 0, 0},
        {"off the grid", 10, 10, 80, 10, false, false, 0, 0, 0, 0},
        {"off the grid above", 10, -1, 12, 10, false, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The call rewrites its four coordinates in place, so it gets copies and the table row
        // stays available for comparison.
        int ax = c.ax, ay = c.ay, bx = c.bx, by = c.by;
        ASSERT_EQ(g.normalizeSignalLink(ax, ay, bx, by, c.measure), c.ok);
        if (c.ok) {
            EXPECT_EQ(ax, c.wantAx);
            EXPECT_EQ(ay, c.wantAy);
            EXPECT_EQ(bx, c.wantBx);
            EXPECT_EQ(by, c.wantBy);
        } else {
            // A refusal must not leak a half-finished rewrite. For the wire from (18, 10) to its
            // own branch at (18, 11), by has to come back as 11 although the branch stands for the
            // main cell at y 10.
            EXPECT_EQ(ax, c.ax);
            EXPECT_EQ(by, c.by);
        }
    }
}

TEST_F(SignalWiring, RefusedWiresLeaveTheListUnchanged) {
    put(10, 10, SENSOR);
    put(10, 12, SENSOR);
    element(12, 10, LOGIC_AND);
    element(14, 10, LOGIC_NOT);
    element(16, 10, LOGIC_STEPPER);
    element(18, 10, LOGIC_SWITCH);
    put(20, 10, SOURCE);
    // These four wires occupy input 0 of the AND, the NOT, the stepper and the source. The sensor
    // at (10, 12) stays unwired, so the attempts that start from it cannot be mistaken for
    // toggling an existing wire off.
    wire(10, 10, 12, 10, 0);
    wire(10, 10, 14, 10, 0);
    wire(18, 10, 16, 10, 0);
    wire(16, 10, 20, 10, 0, 3);
    // A full copy, so the comparison after each refusal catches a changed order or altered entry
    // as well as a changed length.
    const std::vector<PowerConnection> before = g.signalConnections;

    struct Case {
        const char* what;
        int ax, ay, bx, by, input, output;
    };
    const Case cases[] = {
        {"second wire into input 0 of the AND", 10, 12, 12, 10, 0, 0},
        {"input 1 of a NOT", 10, 12, 14, 10, 1, 0},
        {"input 2 of an AND", 10, 12, 12, 10, 2, 0},
        {"negative input", 10, 12, 12, 10, -1, 0},
        {"input 1 of a machine", 10, 12, 20, 10, 1, 0},
        {"output 4 of a stepper", 16, 10, 14, 10, 0, 4},
        {"output 1 of a sensor", 10, 12, 20, 10, 0, 1},
        {"negative output", 10, 12, 20, 10, 0, -1},
        {"into a switch, which has no input", 10, 12, 18, 10, 0, 0},
        {"self", 12, 10, 12, 10, 0, 0},
    };
    // The rows run on the same world without a reset, which works because a refused wire must
    // leave nothing behind for the next row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(g.toggleSignalLink(c.ax, c.ay, c.bx, c.by, c.input, c.output));
        EXPECT_EQ(g.signalConnections, before);
    }

    // Different sources into one machine, and into both inputs of one gate, are fine.
    wire(10, 12, 20, 10);
    // The AND's input 0 belongs to the sensor at (10, 10), but occupancy is judged per input, so a
    // second source may take input 1.
    wire(10, 12, 12, 10, 1);
    EXPECT_EQ(g.signalConnections.size(), before.size() + 2);
    // Toggling an existing wire takes it out again, keeping the order of the rest.
    wire(10, 10, 14, 10, 0);
    // Four wires plus two new ones minus the removed one leaves five. The removed wire was at
    // index 1, so the old entries 2 and 3 move down to 1 and 2.
    ASSERT_EQ(g.signalConnections.size(), before.size() + 1);
    EXPECT_EQ(g.signalConnections[0], before[0]);
    EXPECT_EQ(g.signalConnections[1], before[2]);
    EXPECT_EQ(g.signalConnections[2], before[3]);
}

TEST_F(SignalWiring, FeedbackLoopIsRefusedAtTheClosingWire) {
    element(10, 10, LOGIC_AND);
    element(12, 10, LOGIC_OR);
    element(14, 10, LOGIC_XOR);
    wire(10, 10, 12, 10, 0);
    wire(12, 10, 14, 10, 0);
    const std::vector<PowerConnection> before = g.signalConnections;
    // Both ends are gates and input 0 of the AND is free, so the loop AND, OR, XOR and back to AND
    // is what makes this wire unacceptable.
    EXPECT_FALSE(g.toggleSignalLink(14, 10, 10, 10, 0, 0));
    EXPECT_EQ(g.signalConnections, before);
    // A two-element loop too, through the free input.
    EXPECT_FALSE(g.toggleSignalLink(12, 10, 10, 10, 1, 0));
    EXPECT_EQ(g.signalConnections, before);
    // The same gates wired without a loop are fine.
    wire(10, 10, 14, 10, 1);
}

TEST_F(SignalWiring, LogicOrderIsTopologicalAndChecksTheGrid) {
    // A chain laid against row-major order: switch (30, 30) -> NOT (20, 20) -> NOT (10, 10).
    element(30, 30, LOGIC_SWITCH);
    element(20, 20, LOGIC_NOT);
    element(10, 10, LOGIC_NOT);
    put(40, 40, SENSOR);
    // The links are handed over directly and never enter g.signalConnections, since logicOrder is
    // static and works on whatever tiles and list it is given.
    const std::vector<PowerConnection> links = {{30, 30, 20, 20, 0, 0}, {20, 20, 10, 10, 0, 0}};
    // The stale 99 shows that the result replaces the vector's old content instead of being
    // appended to it.
    std::vector<int> order = {99};
    ASSERT_TRUE(Game::logicOrder(g.tiles, links, order));
    // A cell's index is y * GRID_W + x, so the chain runs from the highest of these three indices
    // down to the lowest.
    const int sw = 30 * GRID_W + 30, mid = 20 * GRID_W + 20, last = 10 * GRID_W + 10;
    // The switch and the sensor have no incoming wires and come first, in index order. The NOT at
    // (20, 20) follows once its switch is placed, and the NOT at (10, 10) comes last. The
    // generator and supply from SetUp do not appear.
    const std::vector<int> want = {sw, 40 * GRID_W + 40, mid, last};
    EXPECT_EQ(order, want);

    // A repeated wire and a wire whose end no longer fits are refused.
    std::vector<PowerConnection> repeated = links;
    repeated.push_back(links[0]);
    EXPECT_FALSE(Game::logicOrder(g.tiles, repeated, order));
    // The belt goes into a copy of the tiles because the unchanged grid is needed again for the
    // scratch calls below.
    std::vector<Tile> changed = g.tiles;
    changed[mid].type = BELT;
    EXPECT_FALSE(Game::logicOrder(changed, links, order));
    EXPECT_FALSE(Game::logicOrder(g.tiles, {{30, 30, 80, 20, 0, 0}}, order));
    // The scratch overload gives the same answers on reuse.
    Game::LogicOrderScratch scratch;
    // The refused list runs first on purpose: whatever a failed run leaves in the scratch must not
    // affect the valid run that follows.
    EXPECT_FALSE(Game::logicOrder(g.tiles, repeated, order, scratch));
    ASSERT_TRUE(Game::logicOrder(g.tiles, links, order, scratch));
    EXPECT_EQ(order, want);
}

TEST_F(SignalWiring, MeasureWiresToggleWithoutOrderTest) {
    put(10, 10, SENSOR);
    put(12, 10, STORAGE);
    put(14, 10, SINK);
    // The machine is named first here, yet the entry is stored with the sensor as its first end,
    // the same orientation that normalisation gives.
    EXPECT_TRUE(g.toggleSignalMeasureLink(12, 10, 10, 10));
    EXPECT_TRUE(g.toggleSignalMeasureLink(10, 10, 14, 10));
    ASSERT_EQ(g.signalMeasureConnections.size(), 2u);
    EXPECT_EQ(g.signalMeasureConnections[0], (PowerConnection{10, 10, 12, 10, 0, 0}));
    EXPECT_TRUE(g.hasSignalLink(g.signalMeasureConnections, 12, 10, 10, 10, 0, 0));
    // The same ends under the signal rules: no such signal wire.
    EXPECT_FALSE(g.hasSignalLink(g.signalConnections, 10, 10, 12, 10, 0, 0));
    // Named the other way round from the call that created it, this still finds the wire and
    // removes it, and the wire to the sink moves to index 0.
    EXPECT_TRUE(g.toggleSignalMeasureLink(10, 10, 12, 10));
    ASSERT_EQ(g.signalMeasureConnections.size(), 1u);
    EXPECT_EQ(g.signalMeasureConnections[0], (PowerConnection{10, 10, 14, 10, 0, 0}));
    EXPECT_FALSE(g.toggleSignalMeasureLink(10, 10, 10, 10));
    // A storage and a sink have no sensor between them, so there is nothing that could do the
    // measuring.
    EXPECT_FALSE(g.toggleSignalMeasureLink(12, 10, 14, 10));
    EXPECT_EQ(g.signalMeasureConnections.size(), 1u);

    wire(10, 10, 12, 10);
    EXPECT_TRUE(g.hasSignalLink(g.signalConnections, 12, 10, 10, 10, 0, 0));
    // The pins are part of a wire's identity: the same two ends with output 1 instead of 0 do not
    // match.
    EXPECT_FALSE(g.hasSignalLink(g.signalConnections, 10, 10, 12, 10, 0, 1));
    // A copy of the list is judged by the signal rules.
    const std::vector<PowerConnection> copy = g.signalMeasureConnections;
    // Sensor to sink is a valid pair under the signal rules as well, so the copied entry is still
    // found.
    EXPECT_TRUE(g.hasSignalLink(copy, 10, 10, 14, 10, 0, 0));
}

TEST_F(SignalWiring, RemovingLinksClearsArmAndDistributorSignals) {
    sensor(10, 10);
    sensor(10, 12);
    Tile& arm = put(12, 10, ARM);
    ASSERT_TRUE(controlFor(DISTRIBUTOR_IN).place(g, 14, 10));
    put(16, 10, STORAGE);
    wire(10, 10, 12, 10);
    wire(10, 12, 12, 10);
    wire(10, 10, 14, 11); // to the branch half: stored at the main cell
    ASSERT_TRUE(g.toggleSignalMeasureLink(10, 10, 16, 10));
    // The states are set by hand, without a pass, so any later change to them comes from the
    // removal of wires.
    g.at(12, 10).armSignalPulses = 4;
    g.at(12, 10).armSignalHigh = true;
    g.at(14, 10).distributorSignalHigh = true;
    EXPECT_TRUE(g.armHasSignalLink(12, 10));
    EXPECT_TRUE(g.armHasSignalLink(14, 10));
    // The storage has a measure wire but no signal wire, and a measure wire does not count here.
    EXPECT_FALSE(g.armHasSignalLink(16, 10));

    // One of two wires into the arm goes: the arm keeps its state.
    wire(10, 10, 12, 10);
    EXPECT_EQ(arm.armSignalPulses, 4);
    EXPECT_TRUE(arm.armSignalHigh);

    const std::size_t dcBefore = g.dcConnections.size();
    // Removing at the sensor takes its signal wire to the distributor, its measure wire and its 5
    // V cable. The distributor loses its last wire and so its high state, while the arm still has
    // the wire from (10, 12) and keeps its 4 pulses.
    g.removeSignalLinksAt(10, 10);
    ASSERT_EQ(g.signalConnections.size(), 1u);
    EXPECT_EQ(g.signalConnections[0], (PowerConnection{10, 12, 12, 10, 0, 0}));
    EXPECT_TRUE(g.signalMeasureConnections.empty());
    EXPECT_EQ(g.dcConnections.size(), dcBefore - 1);
    EXPECT_FALSE(g.hasDcLink(5, 5, 10, 10));
    EXPECT_TRUE(g.hasDcLink(5, 5, 10, 12));
    EXPECT_FALSE(g.at(14, 10).distributorSignalHigh);
    EXPECT_EQ(arm.armSignalPulses, 4);

    // This time the removal is made at the receiving end. It takes the arm's last wire, so the
    // stored pulses and the high flag are cleared; otherwise an old signal would wait there for
    // the next wire.
    g.removeSignalLinksAt(12, 10);
    EXPECT_TRUE(g.signalConnections.empty());
    EXPECT_EQ(arm.armSignalPulses, 0);
    EXPECT_FALSE(arm.armSignalHigh);
}

TEST_F(SignalWiring, ArmSignalReadinessAndConsumption) {
    sensor(10, 10);
    Tile& arm = put(12, 10, ARM);
    arm.armSignalPulses = 2;
    EXPECT_TRUE(g.armSignalReady(12, 10)); // unwired arms always act
    g.consumeArmSignal(12, 10);
    EXPECT_EQ(arm.armSignalPulses, 2);

    wire(10, 10, 12, 10); // clears nothing: the arm is wired now
    arm.armSignalPulses = 2;
    EXPECT_TRUE(g.armSignalReady(12, 10));
    // Two pulses allow two actions: the count goes from 2 to 1 to 0, after which the arm is no
    // longer ready.
    g.consumeArmSignal(12, 10);
    g.consumeArmSignal(12, 10);
    EXPECT_EQ(arm.armSignalPulses, 0);
    EXPECT_FALSE(g.armSignalReady(12, 10));
    // Consuming at zero must leave zero, since a negative count would swallow pulses that arrive
    // later.
    g.consumeArmSignal(12, 10);
    EXPECT_EQ(arm.armSignalPulses, 0);

    // In continuous mode the level decides and the pulse count is ignored: three stored pulses do
    // not make the arm ready while the signal is low, and consuming takes none of them.
    arm.armSignalContinuous = true;
    arm.armSignalPulses = 3;
    arm.armSignalHigh = false;
    EXPECT_FALSE(g.armSignalReady(12, 10));
    g.consumeArmSignal(12, 10);
    EXPECT_EQ(arm.armSignalPulses, 3);
    arm.armSignalHigh = true;
    EXPECT_TRUE(g.armSignalReady(12, 10));
    EXPECT_TRUE(Game::signalTargetEnabled(arm));
}

TEST(SignalValues, SourcePinsAndTargetStates) {
    Tile stepper;
    stepper.type = LOGIC_STEPPER;
    // A high signalState is not enough for a stepper: until an output is selected, all four pins
    // read low. A gate, by contrast, reports its signalState directly.
    stepper.signalState = true;
    for (int pin = 0; pin < 4; ++pin) EXPECT_FALSE(Game::signalValue(stepper, pin));
    stepper.stepperOutput = 2;
    EXPECT_FALSE(Game::signalValue(stepper, 1));
    EXPECT_TRUE(Game::signalValue(stepper, 2));
    Tile gate;
    gate.type = LOGIC_AND;
    gate.signalState = true;
    EXPECT_TRUE(Game::signalValue(gate, 0));

    Tile oven;
    oven.type = OVEN;
    EXPECT_TRUE(Game::signalTargetEnabled(oven));
    // An oven has no separate on flag in this check; it counts as enabled while its accept mask is
    // not zero.
    oven.ovenAcceptMask = 0;
    EXPECT_FALSE(Game::signalTargetEnabled(oven));
    Tile source;
    source.type = SOURCE;
    EXPECT_FALSE(Game::signalTargetEnabled(source));
    Tile belt;
    belt.type = BELT;
    EXPECT_FALSE(Game::signalTargetEnabled(belt));
    Tile arm;
    arm.type = LONG_ARM;
    arm.armSignalPulses = 1;
    EXPECT_TRUE(Game::signalTargetEnabled(arm));

    for (TileType t : {SOURCE, SINK, OVEN, SMELTER, COAL_GENERATOR, INJECTION_MOLDER, STORAGE, FILLER, EJECTOR,
                       DISTRIBUTOR_IN, ARM, LONG_ARM})
        EXPECT_TRUE(Game::isSignalTarget(t)) << t;
    // The distributor's branch half is no target of its own, because normalisation moves a wire
    // aimed at it to the main cell.
    for (TileType t : {EMPTY, BELT, SHOP, DISTRIBUTOR_BRANCH, MIXER_MAIN, SENSOR, LOGIC_AND, POWER_SUPPLY})
        EXPECT_FALSE(Game::isSignalTarget(t)) << t;
}

TEST_F(LogicEvaluation, GatesAndLatchFollowTheirInputs) {
    element(10, 10, LOGIC_SWITCH);
    element(10, 12, LOGIC_SWITCH);
    const TileType types[] = {LOGIC_AND, LOGIC_OR, LOGIC_XOR, LOGIC_NOT, SIGNAL_LAMP, LOGIC_RS};
    for (int i = 0; i < 6; ++i) {
        element(20 + 2 * i, 20, types[i]);
        wire(10, 10, 20 + 2 * i, 20, 0);
        // The second switch goes to the AND, OR, XOR and latch; the NOT and the lamp take a single
        // input, and a wire to their input 1 would be refused.
        if (logicInputCount(types[i]) == 2) wire(10, 12, 20 + 2 * i, 20, 1);
    }
    struct Step {
        bool a, b;
        bool andOut, orOut, xorOut, notOut, lampOut, rsOut;
    };
    // The latch column runs through set, hold, reset, both and hold.
    const Step steps[] = {
        {false, false, false, false, false, true, false, false},
        {true, false, false, true, true, false, true, true},
        {false, false, false, false, false, true, false, true},
        {false, true, false, true, true, true, false, false},
        {true, true, true, true, false, false, true, false},
        {false, false, false, false, false, true, false, false},
    };
    // The rows must run in this order because the latch carries its state from one to the next.
    // Input 0 sets and input 1 resets: a alone gives 1, both low hold it, b alone gives 0, both
    // high stay at 0 because reset wins, and the last row holds that 0.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "a " << s.a << " b " << s.b);
        setSwitch(10, 10, s.a);
        setSwitch(10, 12, s.b);
        // The first row changes no switch, so without this call nothing would have been evaluated
        // or powered yet. Going from both on to both off passes briefly through b alone, which
        // leaves the latch at 0 anyway.
        pass();
        const bool want[] = {s.andOut, s.orOut, s.xorOut, s.notOut, s.lampOut, s.rsOut};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(g.at(20 + 2 * i, 20).signalState, want[i]) << types[i];
        EXPECT_EQ(g.at(20, 20).logicInputs[0], s.a);
        EXPECT_EQ(g.at(20, 20).logicInputs[1], s.b);
    }
    EXPECT_FALSE(g.at(26, 20).logicInputs[1]); // the NOT's second input stays unwired
}

TEST_F(LogicEvaluation, UnwiredNotIsHighAndChainsSettleInOnePass) {
    element(10, 10, LOGIC_NOT);
    pass();
    // An unwired input reads as low, so the NOT inverts it to high.
    EXPECT_TRUE(g.at(10, 10).signalState);
    // A chain wired against row-major order settles in one pass: switch (30, 30) -> NOT (20, 20) -> lamp (2, 2).
    element(30, 30, LOGIC_SWITCH);
    element(20, 20, LOGIC_NOT);
    element(2, 2, SIGNAL_LAMP);
    wire(30, 30, 20, 20);
    wire(20, 20, 2, 2);
    pass();
    EXPECT_TRUE(g.at(2, 2).signalState);
    // No pass() follows, because the toggle evaluates the whole chain itself: switch high, NOT
    // low, lamp low.
    ASSERT_TRUE(g.toggleLogicSwitch(30, 30));
    EXPECT_FALSE(g.at(20, 20).signalState);
    EXPECT_FALSE(g.at(2, 2).signalState);
}

TEST_F(LogicEvaluation, SwitchAndButtonOperations) {
    element(10, 10, LOGIC_SWITCH);
    element(12, 10, LOGIC_BUTTON);
    put(14, 10, SOURCE);
    wire(10, 10, 14, 10);
    // Each operation accepts its own element type only; a button cannot be toggled and a switch
    // cannot be pressed.
    EXPECT_FALSE(g.toggleLogicSwitch(12, 10));
    EXPECT_FALSE(g.toggleLogicSwitch(80, 10));
    EXPECT_FALSE(g.setLogicButton(10, 10, true));
    EXPECT_FALSE(g.setLogicButton(12, 10, false)); // already released
    EXPECT_FALSE(g.setLogicButton(-1, 0, true));

    ASSERT_TRUE(g.toggleLogicSwitch(10, 10)); // runs the pass: the switch drives the source on
    EXPECT_TRUE(g.at(10, 10).signalState);
    EXPECT_TRUE(g.at(14, 10).sourceActive);
    ASSERT_TRUE(g.toggleLogicSwitch(10, 10));
    EXPECT_FALSE(g.at(14, 10).sourceActive); // placed elements send off while low

    ASSERT_TRUE(g.setLogicButton(12, 10, true));
    EXPECT_TRUE(g.at(12, 10).signalState);
    // The return value reports a change, not the resulting state, so pressing a button that is
    // already down gives false.
    EXPECT_FALSE(g.setLogicButton(12, 10, true));
    ASSERT_TRUE(g.setLogicButton(12, 10, false));
    EXPECT_FALSE(g.at(12, 10).signalState);
}

TEST_F(LogicEvaluation, CounterPulsesOnEveryTargetEdge) {
    element(10, 10, LOGIC_BUTTON);
    Tile& counter = element(12, 10, LOGIC_COUNTER);
    wire(10, 10, 12, 10);
    pass(); // power comes on: an edge in this pass would not count
    struct Case {
        int target;
        int edgesPerPulse;
    };
    // Targets below 1 behave like 1, so 0 and -5 pulse on every edge.
    for (const Case c : {Case{3, 3}, Case{0, 1}, Case{1, 1}, Case{-5, 1}}) {
        SCOPED_TRACE(c.target);
        counter.sensorThreshold = c.target;
        // The same counter serves all the cases, so the count and pulse left by the previous
        // target are cleared first.
        counter.counterValue = 0;
        counter.counterPulse = 0.0f;
        // Two full rounds show that the count starts over: with target 3 it reads 1, 2, 0, 1, 2, 0
        // and pulses on edges 3 and 6.
        for (int edge = 1; edge <= 2 * c.edgesPerPulse; ++edge) {
            ASSERT_TRUE(g.setLogicButton(10, 10, true));
            const bool pulse = edge % c.edgesPerPulse == 0;
            EXPECT_EQ(counter.signalState, pulse) << edge;
            EXPECT_EQ(counter.counterValue, edge % c.edgesPerPulse);
            // A held input is no new edge.
            pass();
            EXPECT_EQ(counter.counterValue, edge % c.edgesPerPulse);
            if (pulse) {
                EXPECT_FLOAT_EQ(counter.counterPulse, SIGNAL_PULSE_SECONDS);
            }
            ASSERT_TRUE(g.setLogicButton(10, 10, false));
            EXPECT_EQ(counter.signalState, pulse); // high while the pulse lasts
            // No tick runs in this test, so the pulse is ended by hand; otherwise it would still
            // hold the output high at the next edge.
            counter.counterPulse = 0.0f;           // the tick runs it down
            pass();
            EXPECT_FALSE(counter.signalState);
        }
    }
    // A target lowered below the count resets at the next edge instead of counting on.
    counter.counterValue = 7;
    counter.sensorThreshold = 3;
    // The edge would take the count from 7 to 8, which is at or above the target of 3, so the
    // counter pulses and returns to 0.
    ASSERT_TRUE(g.setLogicButton(10, 10, true));
    EXPECT_EQ(counter.counterValue, 0);
    EXPECT_TRUE(counter.signalState);
}

TEST_F(LogicEvaluation, StepperWalksItsFourOutputs) {
    element(10, 10, LOGIC_BUTTON);
    Tile& stepper = element(12, 10, LOGIC_STEPPER);
    wire(10, 10, 12, 10);
    for (int pin = 0; pin < 4; ++pin) put(20 + 2 * pin, 10, SOURCE);
    for (int pin = 0; pin < 4; ++pin) wire(12, 10, 20 + 2 * pin, 10, 0, pin);
    // Power must come on before the first press, because an edge seen in that same pass would not
    // advance the stepper. Until a real edge arrives, -1 means that no output is selected.
    pass();
    EXPECT_EQ(stepper.stepperOutput, -1);
    EXPECT_FALSE(stepper.signalState);
    for (int pin = 0; pin < 4; ++pin) EXPECT_FALSE(g.at(20 + 2 * pin, 10).sourceActive);

    const int want[] = {0, 1, 2, 3, 0, 1};
    for (const int active : want) {
        ASSERT_TRUE(g.setLogicButton(10, 10, true));
        // Time passes while the button is held, which must not step again: a step needs a new
        // rising edge.
        pass(0.1f);
        ASSERT_TRUE(g.setLogicButton(10, 10, false));
        EXPECT_EQ(stepper.stepperOutput, active);
        EXPECT_TRUE(stepper.signalState);
        // Exactly one source runs at a time. After pin 3 the stepper wraps to pin 0, and the
        // source that was on before is switched off.
        for (int pin = 0; pin < 4; ++pin) EXPECT_EQ(g.at(20 + 2 * pin, 10).sourceActive, pin == active) << pin;
    }
}

TEST_F(LogicEvaluation, TimerPulsesOncePeriodAfterItsEdge) {
    element(10, 10, LOGIC_BUTTON);
    Tile& timer = element(12, 10, LOGIC_TIMER);
    wire(10, 10, 12, 10);
    pass(1.0f);
    EXPECT_FALSE(timer.logicRunning);

    ASSERT_TRUE(g.setLogicButton(10, 10, true));
    EXPECT_TRUE(timer.logicRunning);
    EXPECT_FLOAT_EQ(timer.logicElapsed, 0.0f); // dt 0 does not advance
    // Releasing the button does not stop the timer; once started it runs to the end of its period.
    ASSERT_TRUE(g.setLogicButton(10, 10, false));
    pass(1.0f);
    pass(1.5f);
    EXPECT_FALSE(timer.signalState);
    EXPECT_FLOAT_EQ(timer.logicElapsed, 2.5f);
    // An edge while running is ignored.
    ASSERT_TRUE(g.setLogicButton(10, 10, true));
    ASSERT_TRUE(g.setLogicButton(10, 10, false));
    EXPECT_FLOAT_EQ(timer.logicElapsed, 2.5f);

    pass(0.55f); // 0.05 s past the period
    EXPECT_TRUE(timer.signalState);
    // The elapsed time reaches 2.5 + 0.55 = 3.05 s of a 3 s period. The overshoot of 0.05 s is
    // already taken off the pulse, so 0.13 s of its 0.18 s remain.
    EXPECT_NEAR(timer.logicPulse, 0.13f, 1e-5f);
    EXPECT_FALSE(timer.logicRunning);
    EXPECT_FLOAT_EQ(timer.logicElapsed, 0.0f);
    pass(0.0f);
    EXPECT_TRUE(timer.signalState); // dt 0 does not run the pulse down
    // This leaves about 0.03 s of the pulse, so the output is still high; the next 0.1 s ends it.
    pass(0.1f);
    EXPECT_TRUE(timer.signalState);
    pass(0.1f);
    EXPECT_FALSE(timer.signalState);
    pass(5.0f);
    EXPECT_FALSE(timer.signalState); // one pulse only
}

TEST_F(LogicEvaluation, ClockRunsFreeOrWhileItsInputIsHigh) {
    Tile& free = element(10, 10, LOGIC_CLOCK);
    free.logicSeconds = 2;
    int pulses = 0;
    bool before = false;
    for (int i = 0; i < 65; ++i) { // 6.5 s in steps of 0.1 s: pulses near 2, 4 and 6 s
        pass(0.1f);
        // A pulse can stay high over more than one step of 0.1 s, so rising edges are counted
        // rather than high samples.
        if (free.signalState && !before) ++pulses;
        before = free.signalState;
    }
    EXPECT_EQ(pulses, 3);
    EXPECT_TRUE(free.logicRunning);

    // A long step wraps the remainder around the period.
    free.logicElapsed = 0.0f;
    free.logicPulse = 0.0f;
    // 4.1 s is two periods of 2 s plus 0.1 s, so 0.1 s carries over. The pulse is counted from the
    // end of the last full period and has 0.18 - 0.1 = 0.08 s left.
    pass(4.1f);
    EXPECT_NEAR(free.logicElapsed, 0.1f, 1e-4f);
    EXPECT_NEAR(free.logicPulse, 0.08f, 1e-4f);

    element(20, 20, LOGIC_SWITCH);
    Tile& gated = element(22, 20, LOGIC_CLOCK);
    wire(20, 20, 22, 20);
    // With an input wired but low the clock stands still, while an unwired clock runs freely. This
    // pass also brings up the power.
    pass(1.0f);
    EXPECT_FALSE(gated.logicRunning);
    setSwitch(20, 20, true);
    pass(2.0f);
    EXPECT_TRUE(gated.logicRunning);
    EXPECT_FLOAT_EQ(gated.logicElapsed, 2.0f);
    setSwitch(20, 20, false); // restarts from 0
    EXPECT_FLOAT_EQ(gated.logicElapsed, 0.0f);
    EXPECT_FALSE(gated.logicRunning);
    setSwitch(20, 20, true);
    // Had the low input merely paused the clock, 2 + 2 = 4 s would be past the period and a pulse
    // would show here.
    pass(2.0f);
    EXPECT_FALSE(gated.signalState); // 2 s of a 3 s period
    pass(1.0f);
    EXPECT_TRUE(gated.signalState);
}

TEST_F(LogicEvaluation, ElementWithoutPowerIsLowAndKeepsItsState) {
    element(10, 10, LOGIC_BUTTON);
    Tile& counter = element(12, 10, LOGIC_COUNTER);
    Tile& stepper = element(14, 10, LOGIC_STEPPER);
    Tile& latch = element(16, 10, LOGIC_RS);
    put(18, 10, SOURCE);
    wire(10, 10, 12, 10);
    wire(10, 10, 14, 10);
    // Wired to input 0 alone, the latch can be set but not reset, so its state can change in one
    // direction only.
    wire(10, 10, 16, 10);
    wire(14, 10, 18, 10, 0, 0);
    pass();
    counter.sensorThreshold = 1;
    ASSERT_TRUE(g.setLogicButton(10, 10, true));
    ASSERT_TRUE(g.setLogicButton(10, 10, false));
    ASSERT_TRUE(counter.signalState);
    ASSERT_EQ(stepper.stepperOutput, 0);
    ASSERT_TRUE(latch.rsState);
    ASSERT_TRUE(g.at(18, 10).sourceActive);
    // A count of 2 under a target of 5 leaves room for one more edge without a pulse or a reset,
    // so a lost count and a falsely counted edge would both show.
    counter.sensorThreshold = 5;
    counter.counterValue = 2;

    // The generator's cable goes: no AC, no 5 V.
    ASSERT_TRUE(g.togglePowerLink(7, 7, 5, 5));
    // Losing power pulls the outputs low and cancels the running pulse, but the count, the
    // selected output and the latch state survive.
    pass();
    EXPECT_FALSE(counter.signalState);
    EXPECT_FLOAT_EQ(counter.counterPulse, 0.0f);
    EXPECT_FALSE(stepper.signalState);
    EXPECT_FALSE(latch.signalState);
    EXPECT_EQ(counter.counterValue, 2);
    EXPECT_EQ(stepper.stepperOutput, 0);
    EXPECT_TRUE(latch.rsState);
    EXPECT_FALSE(g.at(18, 10).sourceActive); // an unpowered element sends off

    // The input goes high while the power is off; when the power returns it is no edge.
    g.at(10, 10).logicButtonPressed = true;
    // This pass runs with the button down but no power, so the input is already high when the
    // supply returns.
    pass();
    ASSERT_TRUE(g.togglePowerLink(7, 7, 5, 5));
    pass();
    // In the pass where power returns, inputs are taken over as levels and not as edges. The
    // stepper and latch show their kept state again, and the source is driven on through output 0.
    EXPECT_TRUE(g.at(12, 10).dcRestoring);
    EXPECT_EQ(counter.counterValue, 2);
    EXPECT_EQ(stepper.stepperOutput, 0);
    EXPECT_TRUE(stepper.signalState);
    EXPECT_TRUE(latch.signalState);
    EXPECT_TRUE(g.at(18, 10).sourceActive);
    // A release followed by a press, both under power, is a real edge: the count goes from 2 to 3
    // and the stepper from output 0 to 1.
    ASSERT_TRUE(g.setLogicButton(10, 10, false));
    ASSERT_TRUE(g.setLogicButton(10, 10, true));
    EXPECT_EQ(counter.counterValue, 3);
    EXPECT_EQ(stepper.stepperOutput, 1);
}

TEST_F(LogicEvaluation, RestoringSpreadsDownstream) {
    // Only the switch's own network returns; the gate it feeds sees its edge as a restored level.
    element(10, 10, LOGIC_SWITCH);
    Tile& stepper = element(12, 10, LOGIC_STEPPER);
    // Takes back the cable element() has just added for the stepper, which then gets a supply of
    // its own on the same generator.
    g.dcConnections.pop_back();
    put(9, 7, POWER_SUPPLY);
    ASSERT_TRUE(g.togglePowerLink(7, 7, 9, 7));
    g.dcConnections.push_back({9, 7, 12, 10, 0, 0});
    wire(10, 10, 12, 10);
    // The flag is set directly because toggleLogicSwitch() would run a pass before the cabling is
    // ready.
    g.at(10, 10).logicSwitchOn = true;
    g.dcConnections.erase(g.dcConnections.begin()); // the switch's cable to (5, 5)
    pass();
    ASSERT_FALSE(g.at(10, 10).dcPowered);
    // The stepper has steady power here but sees a low input, since an unpowered switch sends low
    // even when it is on.
    ASSERT_TRUE(stepper.dcPowered);
    EXPECT_EQ(stepper.stepperOutput, -1);
    g.dcConnections.push_back({5, 5, 10, 10, 0, 0});
    pass();
    EXPECT_TRUE(g.at(10, 10).dcRestoring);
    // The stepper itself never lost power, yet it takes the restoring mark from the switch that
    // feeds it. Without that, the returning level would look like a press and select output 0.
    EXPECT_TRUE(stepper.dcRestoring);
    EXPECT_EQ(stepper.stepperOutput, -1);
}

TEST_F(LogicEvaluation, InvalidListEvaluatesNothing) {
    element(10, 10, LOGIC_SWITCH);
    Tile& lamp = element(12, 10, SIGNAL_LAMP);
    wire(10, 10, 12, 10);
    ASSERT_TRUE(g.toggleLogicSwitch(10, 10));
    ASSERT_TRUE(lamp.signalState);
    // A wire whose source no longer fits spoils the whole list.
    g.signalConnections.push_back({20, 20, 12, 10, 0, 0});
    // The switch itself still flips and the call returns true, but with an unusable wire list the
    // pass computes nothing and the lamp keeps its old value.
    ASSERT_TRUE(g.toggleLogicSwitch(10, 10));
    EXPECT_TRUE(lamp.signalState);
    g.signalConnections.pop_back();
    // Once the bad wire is gone, the next pass catches up with the switch, which has been off
    // since the toggle above.
    g.applySensorSignals(0.0f);
    EXPECT_FALSE(lamp.signalState);
}

TEST_F(LogicEvaluation, CopiesEvaluateAlike) {
    element(10, 10, LOGIC_SWITCH);
    element(12, 10, LOGIC_NOT);
    wire(10, 10, 12, 10);
    pass();
    Game copy = g;
    // The copy must evaluate its own tiles and wires. Its NOT goes low while the one in g stays
    // high, so the two games share no state that a pass changes.
    ASSERT_TRUE(copy.toggleLogicSwitch(10, 10));
    EXPECT_FALSE(copy.at(12, 10).signalState);
    EXPECT_TRUE(g.at(12, 10).signalState);
}
