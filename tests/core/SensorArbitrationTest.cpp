/*
 * Tests the pass in which sensors read a stock, compare it with a limit and send commands over
 * signal wires to machines. The reading comes from measured machines or from a camera watching the
 * neighbouring belt cell. If several sources are wired to one machine, the highest priority
 * decides, then the lowest cell index. The fixture sets up a powered 5 V supply, the helpers add
 * tiles and wires, and pass() runs applySensorSignals once. Levels, pulse counts and the last item
 * seen stay in the tiles from pass to pass, so the order of passes within a test matters, and so
 * does the first pass after power returns.
 */
#include "game/Game.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A fuelled generator feeds a 5 V supply at (5, 5); sensor() cables a sensor to it unless told otherwise.
class SensorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The supply gives 5 V only while it has AC power itself, so the generator is switched on,
        // given coal and linked to it.
        Tile& gen = put(7, 7, COAL_GENERATOR);
        gen.generatorEnabled = true;
        gen.generatorCoal = 5;
        put(5, 5, POWER_SUPPLY);
        ASSERT_TRUE(g.togglePowerLink(7, 7, 5, 5));
    }
    Tile& put(int x, int y, TileType type) {
        Tile& t = g.at(x, y);
        // Starting from a fresh tile keeps settings of an earlier tile on this cell out of the
        // test.
        t = Tile();
        t.type = type;
        return t;
    }
    Tile& sensor(int x, int y, bool powered = true) {
        Tile& t = put(x, y, SENSOR);
        // The cable is entered straight into the list, supply cell first and then the consumer.
        // With powered set to false the sensor simply gets none.
        if (powered) g.dcConnections.push_back({5, 5, x, y, 0, 0});
        return t;
    }
    // A camera sensor at (x, y) facing east onto a belt at (x + 1, y).
    Tile& camera(int x, int y, bool pulse, bool powered = true) {
        Tile& t = sensor(x, y, powered);
        t.dir = E;
        t.sensorCameraEnabled = true;
        t.sensorCameraPulse = pulse;
        put(x + 1, y, BELT).dir = E;
        return t;
    }
    // This toggles: a second call with the same cells takes the wire away again, which the pulse
    // arm test uses.
    void wire(int ax, int ay, int bx, int by) { ASSERT_TRUE(g.toggleSignalLink(ax, ay, bx, by, 0, 0)); }
    void measure(int ax, int ay, int bx, int by) { ASSERT_TRUE(g.toggleSignalMeasureLink(ax, ay, bx, by)); }
    // One item on (x, y), drawn there, with the given identity.
    Item& item(int x, int y, CargoType cargo, uint64_t source = 0, uint64_t serial = 0) {
        g.items.emplace_back(x, y, E, cargo);
        g.items.back().id.source = source;
        g.items.back().id.serial = serial;
        return g.items.back();
    }
    // With the default step of 0 no time passes, so a camera flash does not run down between two
    // passes.
    void pass(float dt = 0.0f) { g.applySensorSignals(dt); }

    Game g;
};

using SensorReading = SensorFixture;
using CommandArbitration = SensorFixture;
using SensorCamera = SensorFixture;

} // namespace

TEST_F(SensorReading, BelowModeSendsThenOrElseCommand) {
    sensor(10, 10);
    Tile& storage = put(12, 10, STORAGE);
    Tile& source = put(14, 10, SOURCE);
    measure(10, 10, 12, 10);
    wire(10, 10, 14, 10);
    // Two coal lie below the default limit of 3, so the sensor sends its then-command, which
    // switches on by default.
    storage.storageCargo = {COAL, LOG, COAL, LOG};
    pass();
    EXPECT_TRUE(g.at(10, 10).signalState);
    EXPECT_TRUE(source.sourceActive);

    // At the limit the else-command (default: none) leaves the source as it was, either way.
    storage.storageCargo.push_back(COAL);
    // The source is set by hand to both states in turn; a single one could not tell "left alone"
    // from "switched to the same".
    source.sourceActive = false;
    pass();
    EXPECT_FALSE(g.at(10, 10).signalState);
    EXPECT_FALSE(source.sourceActive);
    source.sourceActive = true;
    pass();
    EXPECT_TRUE(source.sourceActive);

    // Above mode with an off else-command.
    g.at(10, 10).sensorCompare = 1;
    g.at(10, 10).sensorThreshold = 2;
    // Despite the name this is the else-command, in above mode too. The then-command remains
    // sensorBelowCommand.
    g.at(10, 10).sensorAboveCommand = 2;
    pass();
    EXPECT_TRUE(source.sourceActive); // 3 > 2: then-command on
    // The front holds one coal and one log, so two removals bring the coal from 3 down to 2, which
    // is not above the limit.
    storage.storageCargo.pop_front();
    storage.storageCargo.pop_front();
    pass();
    EXPECT_FALSE(source.sourceActive); // 2 coal: else-command off
}

TEST_F(SensorReading, MeasuredStockByTargetKind) {
    struct Case {
        const char* what;
        std::function<void(Tile&)> fill;
        TileType type;
        CargoType cargo;
        int want;
    };
    // Machines with several stores add them up: a smelter with one ore waiting and one ready reads
    // 2. A kind without a readable stock gives 0, even a sink that has counted 9 coal.
    const std::vector<Case> cases = {
        {"source counts", [](Tile& t) { t.sourceCounts[IRON_ORE] = 7; }, SOURCE, IRON_ORE, 7},
        {"storage entries",
         [](Tile& t) {
             t.storageCargo = {LOG, COAL, LOG};
         },
         STORAGE, LOG, 2},
        {"oven coal is its ready charcoal", [](Tile& t) { t.ovenReady = 4; }, OVEN, COAL, 4},
        {"oven waiting",
         [](Tile& t) {
             t.ovenWaiting = {PLANKS, LOG, PLANKS};
         },
         OVEN, PLANKS, 2},
        {"smelter waiting and ready",
         [](Tile& t) {
             t.smelterWaiting = {IRON_ORE, COAL};
             t.smelterReady = {IRON_ORE};
         },
         SMELTER, IRON_ORE, 2},
        {"generator coal", [](Tile& t) { t.generatorCoal = 6; }, COAL_GENERATOR, COAL, 6},
        {"generator other cargo", [](Tile& t) { t.generatorCoal = 6; }, COAL_GENERATOR, LOG, 0},
        {"molder granulate", [](Tile& t) { t.injectionGranulate = 3; }, INJECTION_MOLDER, PLASTIC_GRANULATE, 3},
        {"molder water", [](Tile& t) { t.injectionWater = 5; }, INJECTION_MOLDER, WATER, 5},
        {"molder gears", [](Tile& t) { t.injectionReady = 2; }, INJECTION_MOLDER, PLASTIC_GEAR, 2},
        {"molder other", [](Tile& t) { t.injectionReady = 2; }, INJECTION_MOLDER, COAL, 0},
        {"filler empty bottles", [](Tile& t) { t.fillerLoad = 3; }, FILLER, EMPTY_BOTTLE, 3},
        {"filler full bottles", [](Tile& t) { t.fillerReady = 1; }, FILLER, FULL_BOTTLE, 1},
        {"sink", [](Tile& t) { t.sinkCounts[COAL] = 9; }, SINK, COAL, 0},
        {"arm", [](Tile&) {}, ARM, COAL, 0},
        {"distributor", [](Tile&) {}, DISTRIBUTOR_IN, COAL, 0},
        {"ejector", [](Tile&) {}, EJECTOR, COAL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tile is not on the map: sensorStock needs only its type and contents, no wires.
        Tile t;
        t.type = c.type;
        c.fill(t);
        EXPECT_EQ(g.sensorStock(t, c.cargo), c.want);
    }

    // Several measure wires add up.
    Tile& s = sensor(10, 10);
    s.sensorCompare = 1;
    s.sensorThreshold = 4;
    put(12, 10, STORAGE).storageCargo = {COAL, COAL};
    put(14, 10, COAL_GENERATOR).generatorCoal = 3;
    measure(10, 10, 12, 10);
    // The ends are given in reverse on purpose, since a measure wire works with the sensor at
    // either end.
    measure(14, 10, 10, 10);
    pass();
    EXPECT_TRUE(s.signalState); // 5 > 4
}

TEST_F(CommandArbitration, HigherPriorityThenLowerIndexWinsWhateverTheWireOrder) {
    // Sensors at index 810 (first) and 1610 (second); with no stock both send their then-command.
    Tile& first = sensor(10, 10);
    Tile& second = sensor(10, 20);
    Tile& source = put(30, 30, SOURCE);
    struct Case {
        int firstPriority, firstCommand, secondPriority, secondCommand;
        bool wantOn;
    };
    // Command 1 switches on, 2 switches off and 0 sends nothing. A sensor without a command does
    // not compete: in the last case priority 9 sends nothing, so the off command at priority 0
    // decides.
    const Case cases[] = {
        {2, 1, 5, 2, false}, {5, 2, 2, 1, false}, {5, 1, 2, 2, true}, {2, 2, 5, 1, true},
        {3, 1, 3, 2, true},  {3, 2, 3, 1, false}, {0, 1, 0, 0, true}, {9, 0, 0, 2, false},
    };
    for (const Case& c : cases) {
        // Both wiring orders are tried, so a result that depended on the order of the connection
        // list would show.
        for (const bool firstWiredFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.firstPriority << "/" << c.firstCommand << " vs " << c.secondPriority
                                            << "/" << c.secondCommand << (firstWiredFirst ? " in order" : " reversed"));
            g.signalConnections.clear();
            if (firstWiredFirst) {
                wire(10, 10, 30, 30);
                wire(10, 20, 30, 30);
            } else {
                wire(10, 20, 30, 30);
                wire(10, 10, 30, 30);
            }
            first.sensorPriority = c.firstPriority;
            first.sensorBelowCommand = c.firstCommand;
            second.sensorPriority = c.secondPriority;
            second.sensorBelowCommand = c.secondCommand;
            // The source starts in the opposite state, so a pass that leaves it alone fails the
            // check.
            source.sourceActive = !c.wantOn;
            pass();
            EXPECT_EQ(source.sourceActive, c.wantOn);
        }
    }
}

TEST_F(CommandArbitration, LogicSourcesTakePartByPriority) {
    Tile& s = sensor(10, 10); // index 810, sends on
    Tile& source = put(30, 30, SOURCE);
    ASSERT_TRUE(controlFor(LOGIC_SWITCH).place(g, 2, 2)); // index 162, off while low
    // The switch needs its own 5 V cable, because only sensor() adds one by itself.
    g.dcConnections.push_back({5, 5, 2, 2, 0, 0});
    wire(10, 10, 30, 30);
    wire(2, 2, 30, 30);
    // Priority 1 beats the switch, which takes part at priority 0 and would win a tie through its
    // lower index.
    s.sensorPriority = 1;
    pass();
    EXPECT_TRUE(source.sourceActive);
    s.sensorPriority = 0;
    pass();
    EXPECT_FALSE(source.sourceActive); // equal priority: the switch has the lower index
    // The toggle takes effect on the wired source at once, without another pass().
    ASSERT_TRUE(g.toggleLogicSwitch(2, 2));
    EXPECT_TRUE(source.sourceActive);
}

TEST_F(CommandArbitration, UnpoweredSensorSwitchesItsMachinesOffAndEmptiesPulses) {
    Tile& dead = sensor(10, 10, false);
    Tile& live = sensor(10, 20);
    Tile& source = put(30, 30, SOURCE);
    Tile& ejector = put(32, 30, EJECTOR);
    Tile& arm = put(34, 30, ARM);
    Tile& lamp = put(36, 30, SIGNAL_LAMP);
    // The lamp gets power of its own, so its low reading comes from the dead sensor and not from a
    // missing supply.
    g.dcConnections.push_back({5, 5, 36, 30, 0, 0});
    wire(10, 10, 30, 30);
    wire(10, 10, 32, 30);
    wire(10, 10, 34, 30);
    wire(10, 10, 36, 30);
    wire(10, 20, 30, 30);
    // The dead sensor's off command at priority 5 has to beat the live sensor's on command at 2.
    dead.sensorPriority = 5;
    live.sensorPriority = 2;
    source.sourceActive = true;
    // Old pulses and an old high state are planted here, since fresh tiles could not show that the
    // pass clears them.
    ejector.ejectorSignalPulses = 7;
    arm.armSignalPulses = 7;
    dead.signalState = true;
    pass();
    EXPECT_FALSE(dead.signalState);
    EXPECT_FALSE(source.sourceActive);
    EXPECT_FALSE(ejector.ejectorEnabled);
    EXPECT_EQ(ejector.ejectorSignalPulses, 0);
    EXPECT_EQ(arm.armSignalPulses, 0);
    EXPECT_FALSE(lamp.signalState); // a logic input from an unpowered sensor reads low

    // The off command competes at the dead sensor's priority.
    dead.sensorPriority = 1;
    pass();
    // The live sensor's priority 2 now beats 1, so its on command switches the source back on.
    EXPECT_TRUE(source.sourceActive);
}

TEST_F(CommandArbitration, EveryTargetKindTakesTheCommand) {
    Tile& s = sensor(10, 10);
    struct Case {
        TileType type;
        std::function<bool(const Tile&)> enabled;
    };
    // The order counts: the checks after the loop find the kiln as entry 10 at x = 40 and the
    // smelter as entry 11 at x = 42.
    const std::vector<Case> cases = {
        {SOURCE, [](const Tile& t) { return t.sourceActive; }},
        {SINK, [](const Tile& t) { return t.sinkActive; }},
        {COAL_GENERATOR, [](const Tile& t) { return t.generatorEnabled; }},
        {INJECTION_MOLDER, [](const Tile& t) { return t.injectionEnabled; }},
        {STORAGE, [](const Tile& t) { return t.storageOutput; }},
        {FILLER, [](const Tile& t) { return t.fillerAccept; }},
        {EJECTOR, [](const Tile& t) { return t.ejectorEnabled; }},
        {DISTRIBUTOR_IN, [](const Tile& t) { return t.distributorSignalHigh; }},
        {ARM, [](const Tile& t) { return t.armSignalHigh; }},
        {LONG_ARM, [](const Tile& t) { return t.armSignalHigh; }},
        {OVEN, [](const Tile& t) { return t.ovenAcceptMask == (cargoBit(LOG) | cargoBit(PLANKS)); }},
        {SMELTER,
         [](const Tile& t) {
             return t.smelterAcceptMask == (cargoBit(COAL) | cargoBit(IRON_ORE) | cargoBit(IRON_INGOT));
         }},
    };
    for (int i = 0; i < static_cast<int>(cases.size()); ++i) put(20 + 2 * i, 20, cases[i].type);
    for (int i = 0; i < static_cast<int>(cases.size()); ++i) wire(10, 10, 20 + 2 * i, 20);
    // No stock is measured, so 0 is below the limit and the then-command goes out. Going on, off
    // and on again shows the change in both directions.
    for (const int command : {1, 2, 1}) {
        s.sensorBelowCommand = command;
        pass();
        for (int i = 0; i < static_cast<int>(cases.size()); ++i)
            EXPECT_EQ(cases[i].enabled(g.at(20 + 2 * i, 20)), command == 1) << cases[i].type << " command " << command;
    }
    // Switched off, kiln and smelter take nothing at all.
    s.sensorBelowCommand = 2;
    pass();
    // Kiln and smelter have no separate switch in this test: an empty accept mask is their off
    // state.
    EXPECT_EQ(g.at(20 + 2 * 10, 20).ovenAcceptMask, 0u);
    EXPECT_EQ(g.at(20 + 2 * 11, 20).smelterAcceptMask, 0u);
    // A narrowed kiln filter is widened again by an on command.
    g.at(20 + 2 * 10, 20).ovenAcceptMask = cargoBit(LOG);
    s.sensorBelowCommand = 1;
    pass();
    EXPECT_EQ(g.at(20 + 2 * 10, 20).ovenAcceptMask, cargoBit(LOG) | cargoBit(PLANKS));
}

// A pulse is counted when the arm's level goes from low to high, so the test steps the sensor
// through its commands and follows level and count together.
TEST_F(CommandArbitration, PulseArmCountsRisingLevelsOnly) {
    Tile& s = sensor(10, 10);
    Tile& arm = put(12, 10, ARM);
    wire(10, 10, 12, 10);
    // In the pass in which the sensor's power returns, its on level is no new pulse.
    pass();
    // The flag marks the pass in which power returns. The arm's level is set in it, but the count
    // stays at 0.
    ASSERT_TRUE(s.dcRestoring);
    EXPECT_TRUE(arm.armSignalHigh);
    EXPECT_EQ(arm.armSignalPulses, 0);
    s.sensorBelowCommand = 2;
    pass();
    EXPECT_FALSE(arm.armSignalHigh);
    s.sensorBelowCommand = 1;
    pass();
    // The second pass repeats the on command while the level is already high, which must not count
    // again.
    pass();
    EXPECT_EQ(arm.armSignalPulses, 1);
    EXPECT_TRUE(arm.armSignalHigh);
    // No command: the level stays high, so no new pulse.
    s.sensorBelowCommand = 0;
    pass();
    EXPECT_TRUE(arm.armSignalHigh);
    s.sensorBelowCommand = 1;
    pass();
    EXPECT_EQ(arm.armSignalPulses, 1);
    s.sensorBelowCommand = 2;
    pass();
    EXPECT_FALSE(arm.armSignalHigh);
    // An off command lowers the level but keeps the counted pulses; a sensor without power empties
    // them instead.
    EXPECT_EQ(arm.armSignalPulses, 1);
    s.sensorBelowCommand = 1;
    pass();
    EXPECT_EQ(arm.armSignalPulses, 2);
    // Losing its last wire drops the level: the next wire's on command is a new pulse.
    wire(10, 10, 12, 10);
    // The count and the level are already cleared by removing the wire, before another pass runs.
    EXPECT_EQ(arm.armSignalPulses, 0);
    EXPECT_FALSE(arm.armSignalHigh);
    wire(10, 10, 12, 10);
    pass();
    EXPECT_EQ(arm.armSignalPulses, 1);
    // A continuous arm follows the level and keeps no pulses.
    arm.armSignalContinuous = true;
    // The planted count shows that a continuous arm drops pulses left over from pulse mode.
    arm.armSignalPulses = 3;
    pass();
    EXPECT_EQ(arm.armSignalPulses, 0);
    EXPECT_TRUE(arm.armSignalHigh);
}

TEST_F(SensorCamera, PulseModeCountsEachNewItemOfItsCargo) {
    Tile& cam = camera(10, 10, true);
    Tile& ejector = put(20, 10, EJECTOR);
    Tile& arm = put(22, 10, ARM);
    Tile& source = put(24, 10, SOURCE);
    wire(10, 10, 20, 10);
    wire(10, 10, 22, 10);
    wire(10, 10, 24, 10);
    // Without this pass the first item would be in view while power returns, and it would not be
    // counted.
    pass(); // the camera's power comes on

    item(11, 10, COAL, 3, 1);
    pass();
    EXPECT_EQ(ejector.ejectorSignalPulses, 1);
    EXPECT_EQ(arm.armSignalPulses, 1);
    // In pulse mode a machine with a plain on/off state gets the then-command when the item is
    // new.
    EXPECT_TRUE(source.sourceActive); // then-command once
    EXPECT_FLOAT_EQ(cam.sensorCameraFlash, SENSOR_CAMERA_FLASH_SECONDS);
    EXPECT_TRUE(cam.sensorCameraFlashMatched);

    // The same item standing in view counts once.
    source.sourceActive = false;
    // Flash and source are reset by hand, because either of them coming back would reveal that the
    // item was counted twice.
    cam.sensorCameraFlash = 0.0f;
    pass();
    pass();
    EXPECT_EQ(ejector.ejectorSignalPulses, 1);
    EXPECT_EQ(arm.armSignalPulses, 1);
    EXPECT_FALSE(source.sourceActive);
    EXPECT_FLOAT_EQ(cam.sensorCameraFlash, 0.0f);

    // The next coal follows straight on.
    g.items.clear();
    // The camera does not see an empty belt between the two, so only the new serial tells them
    // apart.
    item(11, 10, COAL, 3, 2);
    pass();
    EXPECT_EQ(ejector.ejectorSignalPulses, 2);
    EXPECT_EQ(arm.armSignalPulses, 2);
    EXPECT_TRUE(source.sourceActive);

    // Other cargo flashes but sends nothing.
    source.sourceActive = false;
    g.items.clear();
    item(11, 10, LOG, 3, 3);
    pass();
    EXPECT_FLOAT_EQ(cam.sensorCameraFlash, SENSOR_CAMERA_FLASH_SECONDS);
    // The flash reports any new item; this flag says whether it was the cargo the camera looks
    // for.
    EXPECT_FALSE(cam.sensorCameraFlashMatched);
    EXPECT_EQ(ejector.ejectorSignalPulses, 2);
    EXPECT_FALSE(source.sourceActive);

    // Pending pulses stop at 1000.
    ejector.ejectorSignalPulses = MAX_SIGNAL_PULSES;
    g.items.clear();
    item(11, 10, COAL, 3, 4);
    pass();
    EXPECT_EQ(ejector.ejectorSignalPulses, MAX_SIGNAL_PULSES);
    EXPECT_EQ(arm.armSignalPulses, 3);

    // An item that leaves the view and comes back counts again.
    Item kept = g.items.back();
    g.items.clear();
    pass();
    EXPECT_FALSE(cam.sensorCameraHasFlashedCargo);
    EXPECT_FALSE(cam.sensorCameraHasObservedCargo);
    // The serial outlives the sighting, so the observed flag has to be checked before this value
    // means anything.
    EXPECT_EQ(cam.sensorCameraObservedSerial, 4u); // kept from the last sighting
    g.items.push_back(kept);
    source.sourceActive = false;
    pass();
    // The identity equals the stored one, but nothing was in view in the pass before, so the item
    // counts as new.
    EXPECT_EQ(arm.armSignalPulses, 4);
    EXPECT_TRUE(source.sourceActive);
}

TEST_F(SensorCamera, ItemsWithoutIdentityAreToldApartByCargo) {
    Tile& cam = camera(10, 10, true);
    Tile& ejector = put(20, 10, EJECTOR);
    wire(10, 10, 20, 10);
    // The log is in view while power returns. The coal after it differs in cargo, which is enough
    // to make it new.
    item(11, 10, LOG);
    pass();
    g.items.clear();
    item(11, 10, COAL);
    pass();
    EXPECT_EQ(ejector.ejectorSignalPulses, 1);
    g.items.clear();
    // Without an identity a second coal cannot be told from the first, so the count stays at 1.
    item(11, 10, COAL);
    pass();
    EXPECT_EQ(ejector.ejectorSignalPulses, 1);
    // An item with identity is never the same as one without.
    g.items.clear();
    // A serial of 5 is an identity even with source 0. The change from an item without one counts,
    // and so does the change back.
    item(11, 10, COAL, 0, 5);
    pass();
    EXPECT_EQ(ejector.ejectorSignalPulses, 2);
    g.items.clear();
    item(11, 10, COAL);
    pass();
    EXPECT_EQ(ejector.ejectorSignalPulses, 3);
    EXPECT_TRUE(cam.sensorCameraHasObservedCargo);
}

TEST_F(SensorCamera, ReturningPowerDoesNotCountTheItemInView) {
    Tile& cam = camera(10, 10, true, false);
    Tile& ejector = put(20, 10, EJECTOR);
    Tile& source = put(24, 10, SOURCE);
    wire(10, 10, 20, 10);
    wire(10, 10, 24, 10);
    item(11, 10, COAL, 2, 1);
    // A flash still running when the camera has no power must be put out by the pass.
    cam.sensorCameraFlash = 0.2f;
    pass();
    EXPECT_FLOAT_EQ(cam.sensorCameraFlash, 0.0f);
    EXPECT_FALSE(cam.sensorCameraHasObservedCargo);
    // The pass without power has switched the ejector off. Setting it on by hand lets the last
    // line show that the returning power leaves it alone.
    ejector.ejectorEnabled = true;

    g.dcConnections.push_back({5, 5, 10, 10, 0, 0});
    pass();
    ASSERT_TRUE(cam.dcRestoring);
    // The item is noted as seen without flashing, which is why the following pass does not take it
    // for a new one.
    EXPECT_TRUE(cam.sensorCameraHasFlashedCargo);
    EXPECT_FLOAT_EQ(cam.sensorCameraFlash, 0.0f);
    EXPECT_EQ(ejector.ejectorSignalPulses, 0);
    EXPECT_FALSE(source.sourceActive);
    pass();
    // Power is steady by now, but the item is already known, so it is still not counted.
    EXPECT_EQ(ejector.ejectorSignalPulses, 0);
    EXPECT_FALSE(source.sourceActive);
    EXPECT_TRUE(ejector.ejectorEnabled);
}

TEST_F(SensorCamera, PresenceModeSendsLevelsAndPulses) {
    Tile& cam = camera(10, 10, false);
    // Above mode with limit 0 turns the camera into a presence check: one matching item in view
    // gives 1 > 0, an empty view gives 0.
    cam.sensorCompare = 1;
    cam.sensorThreshold = 0;
    // This is the else-command, so level machines are switched off while no matching item is in
    // view.
    cam.sensorAboveCommand = 2;
    Tile& source = put(20, 10, SOURCE);
    Tile& ejector = put(22, 10, EJECTOR);
    Tile& pulseArm = put(24, 10, ARM);
    Tile& levelArm = put(26, 10, ARM);
    // Continuous is what makes this arm follow the level; the other arm, left in pulse mode, only
    // counts.
    levelArm.armSignalContinuous = true;
    ASSERT_TRUE(controlFor(DISTRIBUTOR_IN).place(g, 28, 10));
    for (int x = 20; x <= 28; x += 2) wire(10, 10, x, 10);
    ejector.ejectorEnabled = false;

    // The view is empty while power returns, so the item added next is a real arrival and gives a
    // pulse.
    pass();
    EXPECT_FALSE(cam.signalState);
    item(11, 10, COAL, 1, 1);
    pass();
    EXPECT_TRUE(cam.signalState); // camera stock 1 > 0
    EXPECT_TRUE(source.sourceActive);
    EXPECT_TRUE(levelArm.armSignalHigh);
    EXPECT_TRUE(g.at(28, 10).distributorSignalHigh);
    EXPECT_FALSE(ejector.ejectorEnabled); // ejectors and pulse arms only count
    EXPECT_EQ(ejector.ejectorSignalPulses, 1);
    EXPECT_EQ(pulseArm.armSignalPulses, 1);
    EXPECT_FALSE(pulseArm.armSignalHigh);
    EXPECT_EQ(g.sensorCameraStock(10, 10, cam), 1);

    g.items.clear();
    // The belt is occupied, but iron ore does not match the camera's cargo, so the stock reads 0
    // and the else-command goes out.
    item(11, 10, IRON_ORE, 1, 2); // not its cargo
    pass();
    EXPECT_FALSE(cam.signalState);
    EXPECT_FALSE(source.sourceActive);
    EXPECT_FALSE(levelArm.armSignalHigh);
    EXPECT_FALSE(g.at(28, 10).distributorSignalHigh);
    EXPECT_EQ(g.sensorCameraStock(10, 10, cam), 0);
}

TEST_F(SensorCamera, WhatTheCameraSees) {
    Tile& cam = camera(10, 10, false);
    EXPECT_EQ(g.visibleCameraItem(10, 10, cam), nullptr);
    Item& far = item(30, 30, COAL);
    // The camera goes by the drawn position. An offset of 0.15 from the cell is still in view,
    // while the cases below show 0.17 as too far.
    far.visualX = 11.15f; // logically elsewhere, drawn in view
    far.visualY = 9.85f;
    item(11, 10, LOG);
    // The log lies exactly on the watched cell, yet the earlier item in the list is chosen, not
    // the nearest.
    EXPECT_EQ(g.visibleCameraItem(10, 10, cam), &g.items[0]); // the first in the list
    EXPECT_EQ(g.sensorCameraItem(10, 10, cam), &g.items[0]);

    struct Case {
        const char* what;
        std::function<void(Item&)> change;
    };
    // Each case changes one property of an item that would otherwise be in full view, so that
    // property alone hides it.
    const std::vector<Case> hidden = {
        {"too far right", [](Item& it) { it.visualX = 11.17f; }},
        {"too far up", [](Item& it) { it.visualY = 9.83f; }},
        {"on the bridge deck", [](Item& it) { it.layer = 1; }},
        {"held by an arm", [](Item& it) { it.armAnimating = true; }},
        {"hidden", [](Item& it) { it.hiddenUntilBelt = true; }},
    };
    for (const Case& c : hidden) {
        SCOPED_TRACE(c.what);
        g.items.clear();
        item(11, 10, COAL);
        c.change(g.items[0]);
        EXPECT_EQ(g.visibleCameraItem(10, 10, cam), nullptr);
        // The pass has to agree with the query, so the hidden item must not be stored as observed
        // either.
        pass();
        EXPECT_FALSE(cam.sensorCameraHasObservedCargo);
    }

    // Nothing but a ground belt is watched, and a disabled camera sees nothing.
    g.items.clear();
    item(11, 10, COAL);
    EXPECT_NE(g.visibleCameraItem(10, 10, cam), nullptr);
    // The item stays where it is; only the tile under it changes, so the belt type alone decides.
    g.at(11, 10).type = SINK;
    EXPECT_EQ(g.visibleCameraItem(10, 10, cam), nullptr);
    g.at(11, 10).type = BELT;
    cam.sensorCameraEnabled = false;
    EXPECT_EQ(g.visibleCameraItem(10, 10, cam), nullptr);
    cam.sensorCameraEnabled = true;

    // Aimed south by its direction, it watches the cell below.
    cam.dir = S;
    // The coal is still on the cell to the east, which the camera no longer watches.
    EXPECT_EQ(g.visibleCameraItem(10, 10, cam), nullptr);
    put(10, 11, BELT);
    item(10, 11, PLANKS);
    ASSERT_NE(g.visibleCameraItem(10, 10, cam), nullptr);
    EXPECT_EQ(g.visibleCameraItem(10, 10, cam)->cargo, PLANKS);

    // At the map's edge the watched cell lies outside.
    Tile& edge = sensor(79, 20);
    edge.dir = E;
    edge.sensorCameraEnabled = true;
    EXPECT_EQ(g.visibleCameraItem(79, 20, edge), nullptr);
    pass();
    EXPECT_FALSE(edge.sensorCameraHasObservedCargo);
}

TEST(SensorCameraGeometry, DirectionOffsetAndVector) {
    struct Case {
        Dir dir;
        int cameraDirection;
        int index;
        int dx, dy;
    };
    // The index counts eighths of a turn clockwise from north, with y growing downwards. A camera
    // direction from 0 to 7 overrides the tile's own direction: S with 1 gives 1, northeast.
    // Values outside, such as -1, -2 or 8, fall back to it, and NONE then counts as east.
    const Case cases[] = {
        {N, -1, 0, 0, -1},   {E, -1, 2, 1, 0}, {S, -1, 4, 0, 1},  {W, -1, 6, -1, 0},
        {NONE, -1, 2, 1, 0}, {S, 1, 1, 1, -1}, {N, 3, 3, 1, 1},   {N, 5, 5, -1, 1},
        {E, 7, 7, -1, -1},   {W, 8, 6, -1, 0}, {N, -2, 0, 0, -1},
    };
    for (const Case& c : cases) {
        Tile t;
        t.type = SENSOR;
        t.dir = c.dir;
        t.sensorCameraDirection = c.cameraDirection;
        EXPECT_EQ(sensorCameraDirectionIndex(t), c.index) << c.dir << " " << c.cameraDirection;
        EXPECT_EQ(sensorCameraOffset(t), std::make_pair(c.dx, c.dy));
    }
    Tile t;
    // Index 3 is southeast, offset (1, 1). Scaled to length 1 this gives about 0.7071 for both
    // parts.
    t.sensorCameraDirection = 3;
    const auto [vx, vy] = sensorCameraVector(t);
    EXPECT_FLOAT_EQ(vx, 0.70710677f);
    EXPECT_FLOAT_EQ(vy, 0.70710677f);
    t.sensorCameraDirection = 6;
    // Along an axis the parts must be exact, so a plain comparison is used here.
    EXPECT_EQ(sensorCameraVector(t), std::make_pair(-1.0f, 0.0f));
}

TEST_F(SensorCamera, CamerasInThePassMatchTheQuery) {
    // Several cameras over one busy belt row: the pass sees what the query sees.
    for (int x = 0; x < 40; ++x) put(x, 31, BELT).dir = E;
    // Cameras stand above the even columns and look for coal and log in turn, so matching and
    // other cargo both occur.
    for (int x = 0; x < 40; x += 2) {
        Tile& c = sensor(x, 30);
        c.dir = S;
        c.sensorCameraEnabled = true;
        c.sensorCargo = x % 4 == 0 ? COAL : LOG;
        c.sensorCompare = 1;
        c.sensorThreshold = 0;
    }
    // Sixty items on forty cells put a second item on columns 0 to 19, where the first in the list
    // has to win.
    for (int n = 0; n < 60; ++n) {
        Item& it = item(n % 40, 31, n % 3 == 0 ? COAL : LOG, 1, static_cast<uint64_t>(n));
        // An offset of 0.3 is out of view and 0.1 is in view. Column 0 gets items 0 and 40, both
        // hidden; column 2 gets 2 and 42, both visible, so serial 2 is the one to be seen.
        it.visualX = static_cast<float>(n % 40) + (n % 5 == 0 ? 0.3f : 0.1f);
    }
    pass();
    for (int x = 0; x < 40; x += 2) {
        const Tile& c = g.at(x, 30);
        SCOPED_TRACE(x);
        // With limit 0 the signal is high exactly when the camera stock is 1.
        EXPECT_EQ(c.signalState, g.sensorCameraStock(x, 30, c) == 1);
        const Item* seen = g.visibleCameraItem(x, 30, c);
        // This has to stop the test on a mismatch, since the serial is compared only if both agree
        // that an item is in view.
        ASSERT_EQ(c.sensorCameraHasObservedCargo, seen != nullptr);
        if (seen != nullptr) {
            EXPECT_EQ(c.sensorCameraObservedSerial, seen->id.serial);
        }
    }
}
