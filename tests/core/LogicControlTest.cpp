// Logic elements: placing on a small grid of the test's own, and the truth functions of gates and latch.

#include "LogicControls.h"

#include "RecordingGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// One row of the parameter table: which type to place, which rule class the registry must return
// for it and the settings a new element must start with. The name ends up in the test names.
struct Element {
    const char* name;
    TileType type;
    const std::type_info& rulesClass;
    int threshold;
    int aboveCommand;
};

// Counter is the one row with other start values, 99999 and 0 where the rest have 3 and 2.
const Element ELEMENTS[] = {
    {"And", LOGIC_AND, typeid(AndControl), 3, 2},
    {"Or", LOGIC_OR, typeid(OrControl), 3, 2},
    {"Xor", LOGIC_XOR, typeid(XorControl), 3, 2},
    {"Not", LOGIC_NOT, typeid(NotControl), 3, 2},
    {"Lamp", SIGNAL_LAMP, typeid(SignalLampControl), 3, 2},
    {"Counter", LOGIC_COUNTER, typeid(CounterControl), 99999, 0},
    {"Timer", LOGIC_TIMER, typeid(TimerControl), 3, 2},
    {"Clock", LOGIC_CLOCK, typeid(ClockControl), 3, 2},
    {"Switch", LOGIC_SWITCH, typeid(SwitchControl), 3, 2},
    {"Button", LOGIC_BUTTON, typeid(ButtonControl), 3, 2},
    {"Stepper", LOGIC_STEPPER, typeid(StepperControl), 3, 2},
    {"Rs", LOGIC_RS, typeid(RsControl), 3, 2},
};

// Each test run gets its own fixture and thus a new grid, with x from 0 to 4 and y from 0 to 2;
// nothing a test writes reaches the next one.
class LogicElement : public testing::TestWithParam<Element> {
protected:
    const Control& rules() const { return controlFor(GetParam().type); }
    TestGrid grid{5, 3};
};

TEST_P(LogicElement, RegistryGivesItsOwnClass) {
    // typeid looks through the base reference to the object's dynamic class, so a registry entry
    // pointing at another element's rules fails here.
    EXPECT_EQ(typeid(rules()), GetParam().rulesClass);
    EXPECT_EQ(&rules(), &controlFor(GetParam().type));
}

TEST_P(LogicElement, PlacesAFreshElementOnAnEmptyCell) {
    // Left-over state of the empty cell must not survive into the new element.
    Tile& before = grid.at(2, 1);
    // These values all differ from the ones expected after placing, so a field that place leaves
    // alone shows up below. The type is not touched, which keeps the cell placeable.
    before.signalState = true;
    before.counterValue = 17;
    before.producerLabel = "OLD";
    before.dir = S;

    ASSERT_TRUE(rules().place(grid, 2, 1));
    const Tile& tile = grid.at(2, 1);
    EXPECT_EQ(tile.type, GetParam().type);
    EXPECT_EQ(tile.dir, NONE);
    EXPECT_EQ(tile.sensorBelowCommand, 1);
    EXPECT_EQ(tile.sensorAboveCommand, GetParam().aboveCommand);
    EXPECT_EQ(tile.sensorThreshold, GetParam().threshold);
    EXPECT_EQ(tile.sensorPriority, 0);
    EXPECT_EQ(tile.logicSeconds, 3);
    EXPECT_EQ(tile.stepperOutput, -1);
    EXPECT_FALSE(tile.signalState);
    EXPECT_EQ(tile.counterValue, 0);
    EXPECT_EQ(tile.producerLabel, "");
    EXPECT_EQ(tile.producerNumber, 0u);
    EXPECT_TRUE(grid.removedAt.empty());
}

TEST_P(LogicElement, RefusesEveryOccupiedOrForeignCellWithoutWriting) {
    grid.items.push_back({0, 0}); // cargo lying on an empty cell
    grid.at(1, 0).bridgePart = 0; // entry end of a bridge ...
    grid.at(1, 0).type = BRIDGE;
    grid.at(2, 0).bridgePart = 1; // ... its middle over empty ground
    grid.at(3, 0).type = BELT;    // a belt
    grid.at(3, 0).dir = E;
    grid.at(4, 0).bridgePart = 2;         // exit end recorded on an otherwise empty cell
    grid.at(0, 1).type = GetParam().type; // the same element: never turned
    // 42 is no element's start value, so a second placing that reset the settings would not go
    // unnoticed.
    grid.at(0, 1).sensorThreshold = 42;
    // Picks an element other than the one under test: OR when AND is tested, AND for the rest.
    grid.at(1, 1).type = GetParam().type == LOGIC_AND ? LOGIC_OR : LOGIC_AND; // another element
    grid.at(2, 1).type = POWER_SUPPLY;

    const std::string before = grid.snapshot();
    // Eight cells on the grid, then four just outside it, one past each edge of the 5 by 3 field.
    const std::pair<int, int> cells[] = {{0, 0}, {1, 0}, {2, 0},  {3, 0}, {4, 0}, {0, 1},
                                         {1, 1}, {2, 1}, {-1, 0}, {5, 0}, {0, 3}, {0, -1}};
    for (auto [x, y] : cells) EXPECT_FALSE(rules().place(grid, x, y)) << x << ',' << y;
    EXPECT_EQ(grid.snapshot(), before);
}

TEST_P(LogicElement, TakesNoCargoAndIsNotRemovedOrRunByItsClass) {
    ASSERT_TRUE(rules().place(grid, 1, 1));
    grid.items.push_back({1, 1});
    Tile& tile = grid.at(1, 1);
    // Gives advance something to change: adding its 10 seconds would turn 1.5 into 11.5.
    tile.logicElapsed = 1.5f;
    for (int c = 0; c < CARGO_COUNT; ++c) {
        for (Dir d : {NONE, N, E, S, W}) EXPECT_FALSE(rules().accepts(tile, d, static_cast<CargoType>(c)));
    }
    rules().enter(tile, COAL, CargoTrace(4, 1));
    rules().advance(tile, 10.0f);
    // Taken after enter and advance, so the snapshot covers remove alone; the field checks below
    // cover the other two calls.
    const std::string before = grid.snapshot();
    EXPECT_FALSE(rules().remove(grid, 1, 1));
    EXPECT_EQ(grid.snapshot(), before);
    EXPECT_EQ(tile.type, GetParam().type);
    EXPECT_FLOAT_EQ(tile.logicElapsed, 1.5f);
    EXPECT_EQ(tile.counterValue, 0);
    EXPECT_TRUE(tile.deliveredIds.empty());
    EXPECT_EQ(grid.itemsAt(1, 1), 1);
}

// The generator's result becomes the last part of each test's name, so googletest needs the names
// in the table to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(AllTwelve, LogicElement, testing::ValuesIn(ELEMENTS),
                         [](const testing::TestParamInfo<Element>& info) { return info.param.name; });

TEST(LogicElements, EachTypeHasItsOwnSharedObject) {
    std::vector<const Control*> seen;
    for (const Element& e : ELEMENTS) {
        const Control* c = &controlFor(e.type);
        EXPECT_EQ(std::find(seen.begin(), seen.end(), c), seen.end()) << e.name;
        EXPECT_NE(c, &controlFor(EMPTY)) << e.name;
        seen.push_back(c);
    }
    // The 5 V supply sits between the logic types but is none of them.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), &controlFor(POWER_SUPPLY)), seen.end());
}

struct GateCase {
    bool a;
    bool b;
    bool andOut;
    bool orOut;
    bool xorOut;
    bool notOut;
    bool lampOut;
};

TEST(LogicElements, GateTruthTables) {
    // Covers all four input pairs. NOT and the lamp depend on a alone: b changes neither column.
    const GateCase cases[] = {
        {false, false, false, false, false, true, false},
        {false, true, false, true, true, true, false},
        {true, false, false, true, true, false, true},
        {true, true, true, true, false, false, true},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b);
        EXPECT_EQ(AndControl::evaluate(c.a, c.b), c.andOut);
        EXPECT_EQ(OrControl::evaluate(c.a, c.b), c.orOut);
        EXPECT_EQ(XorControl::evaluate(c.a, c.b), c.xorOut);
        EXPECT_EQ(NotControl::evaluate(c.a, c.b), c.notOut);
        EXPECT_EQ(SignalLampControl::evaluate(c.a, c.b), c.lampOut);
    }
}

TEST(LogicElements, RsLatchHoldsSetsAndResetWins) {
    struct Case {
        bool set, reset, state, next;
    };
    // All eight combinations of the three bits; the stored state matters only in the first two
    // rows, where neither input is set.
    const Case cases[] = {
        {false, false, false, false}, {false, false, true, true}, // held
        {true, false, false, true},   {true, false, true, true},  // set
        {false, true, false, false},  {false, true, true, false}, // reset
        {true, true, false, false},   {true, true, true, false},  // reset wins
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RsControl::evaluate(c.set, c.reset, c.state), c.next)
            << "set=" << c.set << " reset=" << c.reset << " state=" << c.state;
    }
}

TEST(LogicElements, RsLatchRunThroughASequenceOfInputs) {
    // Driving the stored state as the logic pass does: set pulse, hold, reset pulse, hold.
    bool state = false;
    const std::pair<bool, bool> inputs[] = {{false, false}, {true, false},  {false, false}, {false, false},
                                            {true, true},   {false, false}, {true, false},  {false, true}};
    // Entry i is the state after step i: the set at step 1 lasts through steps 2 and 3, both
    // inputs at step 4 clear it, and step 5 shows that the cleared state lasts too.
    const bool expected[] = {false, true, true, true, false, false, true, false};
    for (size_t i = 0; i < std::size(inputs); ++i) {
        state = RsControl::evaluate(inputs[i].first, inputs[i].second, state);
        EXPECT_EQ(state, expected[i]) << "step " << i;
    }
}

} // namespace
