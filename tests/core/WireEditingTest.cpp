// Wires edited on the screen: the hit test on the routes the painters draw (sagging AC cables, chamfered signal
// routes, lamp detours, 5 V cables offset beside their trace), removing the wire found, moving a wire end by the
// rules of laying it, and finishing a wire dragged between two machines. Refusals leave the map text as it was.
// Screen points below are at 32 pixels per cell with the camera at the origin: cell (x, y) spans x * 32 to
// x * 32 + 31, and a plain machine's pin is its centre.

#include "editing/WireEditing.h"
#include "MapTextSupport.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using maptext::mapText;
using maptext::put;

// A map with nothing on it.
Game emptyGame() {
    Game game;
    put(game, 3, 9, EMPTY);
    put(game, 76, 9, EMPTY);
    game.items.clear();
    return game;
}

// Poles at (2, 2) and (8, 2): their cross-arms at (80, 71) and (272, 71); in the middle the two copper wires
// sag to y 77 and 83, 6 and 12 pixels below the straight line.
Game acCable() {
    Game game = emptyGame();
    put(game, 2, 2, POWER_POLE);
    put(game, 8, 2, POWER_POLE);
    game.powerConnections.push_back({2, 2, 8, 2, 0, 0});
    return game;
}

// A sensor at (2, 5) drives a sink at (6, 8): from (80, 176) right to a chamfered corner, down x = 122 from
// y 181 to 267, and on to (208, 272).
Game routedSignal() {
    Game game = emptyGame();
    put(game, 2, 5, SENSOR);
    put(game, 6, 8, SINK);
    game.signalConnections.push_back({2, 5, 6, 8, 0, 0});
    return game;
}

// A measure wire from a sensor at (2, 5) to a sink at (8, 5) climbs over the signal lamp at (4, 5): up x = 120,
// along y = 152 from x 125 to 168, in row 4 above the lamp, then down to the sink.
Game measureOverLamp() {
    Game game = emptyGame();
    put(game, 2, 5, SENSOR);
    put(game, 4, 5, SIGNAL_LAMP);
    put(game, 8, 5, SINK);
    game.signalMeasureConnections.push_back({2, 5, 8, 5, 0, 0});
    return game;
}

// A 5 V cable from the supply at (2, 10) to a sensor at (7, 10): its trace ends along y = 336 into the sensor's
// centre, and the cable runs 4 pixels below it, on y = 340.
Game dcCable() {
    Game game = emptyGame();
    put(game, 2, 10, POWER_SUPPLY);
    put(game, 7, 10, SENSOR);
    game.dcConnections.push_back({2, 10, 7, 10, 0, 0});
    return game;
}

// A signal wire along y = 176 from a sensor at (2, 5) to a sink at (9, 5), crossed at x = 176 by the AC cable of
// the poles (5, 2) and (5, 9), whose two wires run down x = 173 and x = 179; an oven at (5, 7) under the cable
// and one at (7, 5) under the signal wire.
Game crossing() {
    Game game = emptyGame();
    put(game, 2, 5, SENSOR);
    put(game, 9, 5, SINK);
    put(game, 5, 2, POWER_POLE);
    put(game, 5, 9, POWER_POLE);
    put(game, 5, 7, OVEN);
    put(game, 7, 5, OVEN);
    game.signalConnections.push_back({2, 5, 9, 5, 0, 0});
    game.powerConnections.push_back({5, 2, 5, 9, 0, 0});
    return game;
}

TEST(CableAt, FindsEachKindOnItsDrawnRoute) {
    struct Case {
        const char* what;
        Game (*world)();
        int px, py;
        int selectedX, selectedY;
        RemovedCable kind;
        bool source;
    };
    // At 32 pixels per cell the hit radius is 8.96 pixels: 8 pixels off a straight run hits, 9 misses.
    const std::vector<Case> cases = {
        {"AC: 8 below the lower sagging wire, 20 below the straight line", acCable, 176, 91, -1, -1,
         RemovedCable::Power, true},
        {"AC: 9 below the lower wire", acCable, 176, 92, -1, -1, RemovedCable::NoCable, false},
        {"AC: nearer the B pole", acCable, 250, 80, -1, -1, RemovedCable::Power, false},
        {"signal: 8 right of the vertical run", routedSignal, 130, 224, -1, -1, RemovedCable::Control, true},
        {"signal: 9 right of the vertical run", routedSignal, 131, 224, -1, -1, RemovedCable::NoCable, false},
        {"signal: on the chamfer of the first corner", routedSignal, 120, 178, -1, -1, RemovedCable::Control, true},
        {"signal: outside the chamfered corner, 7 from where a sharp corner would be", routedSignal, 127, 171, -1, -1,
         RemovedCable::NoCable, false},
        {"measure: 7 above the lamp detour", measureOverLamp, 144, 145, -1, -1, RemovedCable::Measure, true},
        {"measure: on the lamp, where a straight wire would run", measureOverLamp, 144, 176, -1, -1,
         RemovedCable::NoCable, false},
        {"5 V: 8 below the offset cable", dcCable, 200, 348, -1, -1, RemovedCable::Dc, false},
        {"5 V: 9 below the offset cable", dcCable, 200, 349, -1, -1, RemovedCable::NoCable, false},
        {"5 V: 9 above the offset cable, 5 above its trace", dcCable, 200, 331, -1, -1, RemovedCable::NoCable, false},
        {"crossing: power 5 away, signal 6 away", crossing, 184, 170, -1, -1, RemovedCable::Power, true},
        {"crossing: signal 2 away, power 5 away", crossing, 184, 178, -1, -1, RemovedCable::Control, true},
        {"crossing: both 3 away, the signal layer wins", crossing, 182, 173, -1, -1, RemovedCable::Control, true},
        {"over a machine a passing signal wire counts only at its pins", crossing, 240, 177, -1, -1,
         RemovedCable::NoCable, false},
        {"the selected machine's wire counts along its whole length", crossing, 240, 177, 9, 5, RemovedCable::Control,
         false},
        {"a pin on a machine, 3 off in both directions", crossing, 301, 179, -1, -1, RemovedCable::Control, false},
        {"4 off a pin on a machine", crossing, 300, 176, -1, -1, RemovedCable::NoCable, false},
        {"AC cable over a machine along its whole length", crossing, 178, 235, -1, -1, RemovedCable::Power, false},
        {"exactly between the ends counts as the A end", crossing, 192, 176, -1, -1, RemovedCable::Control, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Game game = c.world();
        const CableHit hit = cableAt(game, c.px, c.py, 0, 0, 32, c.selectedX, c.selectedY);
        EXPECT_EQ(hit.kind, c.kind);
        if (c.kind != RemovedCable::NoCable) {
            EXPECT_EQ(hit.index, 0u);
            EXPECT_EQ(hit.source, c.source);
        }
    }
}

TEST(CableAt, CameraAndZoomMoveTheHitWithTheDrawing) {
    const Game game = routedSignal();
    // At 64 pixels per cell with the camera at (10, 20) the vertical run lies at x = 245 - 10; the radius is 17.92.
    const CableHit hit = cableAt(game, 235 + 17, 400, 10, 20, 64, -1, -1);
    EXPECT_EQ(hit.kind, RemovedCable::Control);
    EXPECT_EQ(cableAt(game, 235 + 18, 400, 10, 20, 64, -1, -1).kind, RemovedCable::NoCable);
    // At 21 pixels per cell the radius is its lower bound 6: the lower wire of the AC cable runs flat on y = 58
    // in the middle, so 6 below it hits and 7 below misses.
    const Game ac = acCable();
    EXPECT_EQ(cableAt(ac, 115, 64, 0, 0, 21, -1, -1).kind, RemovedCable::Power);
    EXPECT_EQ(cableAt(ac, 115, 65, 0, 0, 21, -1, -1).kind, RemovedCable::NoCable);
}

TEST(RemoveCableAt, RemovesOnlyTheWireHitAndUpdatesPowerAtOnce) {
    Game game = dcCable();
    put(game, 4, 12, POWER_POLE);
    put(game, 8, 12, POWER_POLE);
    game.powerConnections.push_back({4, 12, 8, 12, 0, 0});
    put(game, 12, 10, SINK);
    game.signalConnections.push_back({7, 10, 12, 10, 0, 0});
    game.applySensorSignals(0.0f);
    ASSERT_EQ(game.at(7, 10).dcNetwork, game.at(2, 10).dcNetwork);
    const std::vector<PowerConnection> power = game.powerConnections;
    const std::vector<PowerConnection> signal = game.signalConnections;

    EXPECT_EQ(removeCableAt(game, 200, 300, 0, 0, 32, -1, -1), RemovedCable::NoCable);
    EXPECT_EQ(game.dcConnections.size(), 1u);

    EXPECT_EQ(removeCableAt(game, 200, 344, 0, 0, 32, -1, -1), RemovedCable::Dc);
    EXPECT_TRUE(game.dcConnections.empty());
    EXPECT_EQ(game.powerConnections, power);
    EXPECT_EQ(game.signalConnections, signal);
    // The sensor left the supply's network at once, before any simulation step.
    EXPECT_NE(game.at(7, 10).dcNetwork, game.at(2, 10).dcNetwork);
}

// ---------------------------------------------------------------------------------------------------------------
// Moving a wire end

// Poles at (10, 10), (14, 10), (18, 10), (21, 10), a supply at (10, 14), a generator at (14, 14) and a fully wired
// pole at (14, 18); sensors, a lamp, an AND and an OR; one wire of each kind to move.
struct RetargetWorld {
    Game game = emptyGame();
    RetargetWorld() {
        for (int x : {10, 14, 18, 21}) put(game, x, 10, POWER_POLE);
        put(game, 10, 14, POWER_SUPPLY);
        put(game, 14, 14, COAL_GENERATOR);
        put(game, 14, 18, POWER_POLE);
        for (int x : {12, 16}) put(game, x, 18, POWER_POLE);
        put(game, 14, 21, POWER_POLE);
        game.powerConnections = {{10, 10, 14, 10, 0, 0},
                                 {14, 18, 12, 18, 0, 0},
                                 {14, 18, 16, 18, 0, 0},
                                 {14, 18, 14, 21, 0, 0},
                                 {10, 14, 14, 14, 0, 0}};
        put(game, 30, 30, SENSOR);
        put(game, 34, 30, SIGNAL_LAMP);
        put(game, 34, 34, LOGIC_AND);
        put(game, 38, 34, LOGIC_OR);
        put(game, 30, 34, SINK);
        game.signalConnections = {{30, 30, 34, 34, 0, 0}, {34, 34, 38, 34, 0, 0}};
        game.signalMeasureConnections = {{30, 30, 30, 34, 0, 0}};
        put(game, 40, 40, POWER_SUPPLY);
        put(game, 44, 40, SENSOR);
        put(game, 44, 44, SENSOR);
        game.dcConnections = {{40, 40, 44, 40, 0, 0}};
        game.applySensorSignals(0.0f);
    }
};

TEST(RetargetCable, MovesAnEndByTheRulesOfLayingTheWire) {
    struct Case {
        const char* what;
        RemovedCable kind;
        std::size_t index;
        bool source;
        int x, y, input, output;
        bool accepted;
        PowerConnection result; // the wire afterwards when accepted
    };
    using K = RemovedCable;
    const std::vector<Case> cases = {
        {"power end to another pole 8 away", K::Power, 0, false, 18, 10, 0, 0, true, {10, 10, 18, 10, 0, 0}},
        {"power end to a pole 11 away", K::Power, 0, false, 21, 10, 0, 0, false, {}},
        {"power end to a cell without an endpoint", K::Power, 0, false, 12, 10, 0, 0, false, {}},
        {"power end onto its other end", K::Power, 0, false, 10, 10, 0, 0, false, {}},
        {"power end to a pole with three other cables", K::Power, 0, true, 14, 18, 0, 0, false, {}},
        {"power end to a supply that has a cable", K::Power, 0, false, 10, 14, 0, 0, false, {}},
        {"power end to a generator with a cable", K::Power, 0, true, 14, 14, 0, 0, true, {14, 14, 14, 10, 0, 0}},
        {"signal target to another gate's pin B", K::Control, 0, false, 38, 34, 1, 3, true, {30, 30, 38, 34, 1, 0}},
        {"signal target to a lamp: one input", K::Control, 0, false, 34, 30, 1, 0, true, {30, 30, 34, 30, 0, 0}},
        {"signal target onto its source", K::Control, 0, false, 30, 30, 0, 0, false, {}},
        {"signal source to the OR: a loop through the logic", K::Control, 0, true, 38, 34, 0, 0, false, {}},
        {"signal target to empty ground", K::Control, 0, false, 36, 36, 0, 0, false, {}},
        {"measure target to another machine", K::Measure, 0, false, 34, 30, 0, 0, false, {}},
        {"measure source to a lamp", K::Measure, 0, true, 34, 30, 0, 0, false, {}},
        {"measure source to another sensor", K::Measure, 0, true, 44, 44, 0, 0, true, {44, 44, 30, 34, 0, 0}},
        {"5 V end to another sensor", K::Dc, 0, false, 44, 44, 1, 2, true, {40, 40, 44, 44, 0, 0}},
        {"5 V end to a sink", K::Dc, 0, false, 30, 34, 0, 0, false, {}},
        {"5 V end off the map", K::Dc, 0, false, 80, 40, 0, 0, false, {}},
        {"a wire that is not there", K::Dc, 1, false, 44, 44, 0, 0, false, {}},
        {"no wire", K::NoCable, 0, false, 44, 44, 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RetargetWorld world;
        Game& game = world.game;
        const CableHit hit{c.kind, c.index, c.source};
        const std::string before = mapText(game);
        // The dry run answers the same and changes nothing.
        EXPECT_EQ(retargetCable(game, hit, c.x, c.y, c.input, c.output, false), c.accepted);
        EXPECT_TRUE(mapText(game) == before);
        EXPECT_EQ(retargetCable(game, hit, c.x, c.y, c.input, c.output, true), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(mapText(game) == before);
            continue;
        }
        EXPECT_EQ(cableLinks(game, c.kind)[c.index], c.result);
    }
}

TEST(RetargetCable, MovedPowerEndTakesEffectAtOnce) {
    RetargetWorld world;
    Game& game = world.game;
    ASSERT_TRUE(game.dcConnections.size() == 1);
    // The supply's 5 V network feeds the sensor (44, 40); moving its end to the other sensor moves the power.
    ASSERT_TRUE(retargetCable(game, {RemovedCable::Dc, 0, false}, 44, 44, 0, 0, true));
    EXPECT_NE(game.at(44, 40).dcNetwork, game.at(40, 40).dcNetwork);
    EXPECT_EQ(game.at(44, 44).dcNetwork, game.at(40, 40).dcNetwork);
}

// ---------------------------------------------------------------------------------------------------------------
// Finishing a drag

SignalDrag dragFrom(int x, int y, int input, int output, bool dc) {
    SignalDrag drag;
    drag.x = x;
    drag.y = y;
    drag.input = input;
    drag.output = output;
    drag.dragging = true;
    drag.dc = dc;
    return drag;
}

TEST(ConnectSignalDrag, FiveVoltDragLaysOneCable) {
    Game game = emptyGame();
    put(game, 5, 5, POWER_SUPPLY);
    put(game, 9, 5, SENSOR);
    put(game, 9, 9, SINK);
    SignalDrag drag = dragFrom(5, 5, 0, 0, true);
    drag.dragging = false;
    EXPECT_FALSE(connectSignalDrag(game, drag, 9, 5, 0, 0, true)); // a press without a drag lays nothing
    drag.dragging = true;
    EXPECT_FALSE(connectSignalDrag(game, drag, 5, 5, 0, 0, true));
    EXPECT_FALSE(connectSignalDrag(game, drag, 9, 9, 0, 0, true)); // a sink takes no 5 V
    PowerConnection proposed{};
    EXPECT_TRUE(connectSignalDrag(game, drag, 9, 5, 1, 3, false, &proposed));
    EXPECT_EQ(proposed, (PowerConnection{5, 5, 9, 5, 0, 0}));
    EXPECT_TRUE(game.dcConnections.empty());
    ASSERT_TRUE(connectSignalDrag(game, drag, 9, 5, 1, 3, true));
    ASSERT_EQ(game.dcConnections.size(), 1u);
    EXPECT_EQ(game.at(9, 5).dcNetwork, game.at(5, 5).dcNetwork); // the pass ran: one network
    // The same pair again, from either end, is refused.
    EXPECT_FALSE(connectSignalDrag(game, drag, 9, 5, 0, 0, true));
    EXPECT_FALSE(connectSignalDrag(game, dragFrom(9, 5, 0, 0, true), 5, 5, 0, 0, true));
    EXPECT_EQ(game.dcConnections.size(), 1u);
}

TEST(ConnectSignalDrag, EachEndKeepsThePinChosenWhereItWasTouched) {
    struct Case {
        const char* what;
        int startX, startY, startInput, startOutput;
        int endX, endY, endInput, endOutput;
        PowerConnection wire;
    };
    // A stepper at (5, 5), an AND at (9, 5), a lamp at (9, 9).
    const std::vector<Case> cases = {
        {"from the stepper's output 1 to the AND's input B", 5, 5, 0, 1, 9, 5, 1, 3, {5, 5, 9, 5, 1, 1}},
        {"from the lamp back to the stepper's output 1: the released end gives the source pin",
         9,
         9,
         1,
         3,
         5,
         5,
         0,
         1,
         {5, 5, 9, 9, 0, 1}},
        {"from the AND to the stepper: both are sources, the wire runs as dragged",
         9,
         5,
         1,
         3,
         5,
         5,
         0,
         1,
         {9, 5, 5, 5, 0, 0}},
        {"to a lamp: one input", 5, 5, 1, 1, 9, 9, 1, 2, {5, 5, 9, 9, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game = emptyGame();
        put(game, 5, 5, LOGIC_STEPPER);
        put(game, 9, 5, LOGIC_AND);
        put(game, 9, 9, SIGNAL_LAMP);
        const SignalDrag drag = dragFrom(c.startX, c.startY, c.startInput, c.startOutput, false);
        ASSERT_TRUE(connectSignalDrag(game, drag, c.endX, c.endY, c.endInput, c.endOutput, true));
        ASSERT_EQ(game.signalConnections.size(), 1u);
        EXPECT_EQ(game.signalConnections[0], c.wire);
    }
}

TEST(ConnectSignalDrag, RefusesWhatTheWiringRulesRefuse) {
    Game game = emptyGame();
    put(game, 5, 5, LOGIC_AND);
    put(game, 9, 5, LOGIC_OR);
    put(game, 2, 2, SENSOR);
    put(game, 12, 12, SINK);
    ASSERT_TRUE(connectSignalDrag(game, dragFrom(5, 5, 0, 0, false), 9, 5, 0, 0, true));
    const std::string before = mapText(game);
    PowerConnection proposed{};
    // Back from the OR to the AND would close a loop; the wire it would lay is still reported.
    EXPECT_FALSE(connectSignalDrag(game, dragFrom(9, 5, 0, 0, false), 5, 5, 0, 0, true, &proposed));
    EXPECT_EQ(proposed, (PowerConnection{9, 5, 5, 5, 0, 0}));
    // A second wire into the OR's taken input A; empty ground; two machines that are no source.
    EXPECT_FALSE(connectSignalDrag(game, dragFrom(2, 2, 0, 0, false), 9, 5, 0, 0, true));
    EXPECT_FALSE(connectSignalDrag(game, dragFrom(2, 2, 0, 0, false), 20, 20, 0, 0, true));
    EXPECT_FALSE(connectSignalDrag(game, dragFrom(12, 12, 0, 0, false), 3, 9, 0, 0, true));
    EXPECT_TRUE(mapText(game) == before);
    // Into the free input B it is taken.
    EXPECT_TRUE(connectSignalDrag(game, dragFrom(2, 2, 0, 0, false), 9, 5, 1, 0, true));
}

TEST(SignalDragUpdate, BecomesADragOnceThePointerLeavesTheStartCell) {
    SignalDrag drag = dragFrom(3, 4, 0, 0, false);
    drag.dragging = false;
    drag.update(3 * 32 + 31 - 10, 4 * 32 - 10, 10, 10, 32);
    EXPECT_FALSE(drag.dragging);
    EXPECT_EQ(drag.mouseX, 3 * 32 + 21);
    drag.update(4 * 32 - 10, 4 * 32, 10, 10, 32);
    EXPECT_TRUE(drag.dragging);
    // Coming back does not make it a click again.
    drag.update(3 * 32, 4 * 32, 0, 0, 32);
    EXPECT_TRUE(drag.dragging);
    SignalDrag corner = dragFrom(0, 0, 0, 0, false);
    corner.dragging = false;
    corner.update(-1, 5, 0, 0, 32); // left of the map, not in cell 0
    EXPECT_TRUE(corner.dragging);
}

} // namespace
