// Map text against the format's rules: the exact bounds of every float and integer range on the four line kinds,
// and the writer's producer numbering at its edges. Expected values are taken from the format's field tables.

#include "MapTextSupport.h"
#include "SaveState.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace maptext;

namespace {

// Line numbers of a current map text (0-based): the header, 4800 tile header lines, the state line, 4800 tile
// state lines, then the sections.
constexpr int STATE_LINE = 1 + GRID_CELLS;

int headerLineOf(int x, int y) {
    return 1 + y * GRID_W + x;
}

int stateLineOf(int x, int y) {
    return STATE_LINE + 1 + y * GRID_W + x;
}

std::size_t lineStart(const std::string& text, int line) {
    std::size_t at = 0;
    for (int i = 0; i < line; ++i) at = text.find('\n', at) + 1;
    return at;
}

// The text with token `token` (0-based, blank-separated) of line `line` replaced.
std::string withToken(const std::string& text, int line, int token, const std::string& value) {
    std::size_t at = lineStart(text, line);
    for (int i = 0; i < token; ++i) at = text.find(' ', at) + 1;
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    std::string changed = text;
    changed.replace(at, end - at, value);
    return changed;
}

// A small world with one cell of every kind whose ranges depend on the type, and one item on a belt.
constexpr int BELT_X = 10, BELT_Y = 10;
constexpr int WATER_X = 20, WATER_Y = 20;
constexpr int TIMER_X = 30, TIMER_Y = 30;

Game boundsWorld() {
    Game g;
    g.at(SRC_X, SRC_Y).producerSerial = 5;
    put(g, BELT_X, BELT_Y, BELT, E);
    Tile& water = put(g, WATER_X, WATER_Y, WATER_SOURCE);
    water.producerNumber = g.nextProducerNumber++;
    put(g, TIMER_X, TIMER_Y, LOGIC_TIMER);
    Item& item = addItem(g, BELT_X, BELT_Y, E, LOG, 1, 1);
    item.visualPath.push_back(Item::VisualWaypoint{BELT_X, BELT_Y, 1.7f, E, false});
    return g;
}

// Item line tokens of the one item (no ingredients, one waypoint).
constexpr int ITEM_VISUAL_DELAY = 8, ITEM_VISUAL_X = 9, ITEM_VISUAL_Y = 10, ITEM_BELT_CREDIT = 14, ITEM_ARM_PHASE = 16,
              ITEM_ARM_TURN = 17, ITEM_ARM_PAUSE = 18, ITEM_RELEASED_BY_ARM = 19, ITEM_SPEED = 28;

// Tile state line tokens.
constexpr int ST_ARM_ANGLE = 1, ST_OVEN_PROGRESS = 36, ST_SMELTER_PROGRESS = 43, ST_FILLER_PROGRESS = 56,
              ST_GENERATOR_BURN = 60, ST_INJECTION_PROGRESS = 66, ST_WATER_TIMER = 71;
// Tile header line tokens.
constexpr int TH_ARM_HOME_ANGLE = 6, TH_SENSOR_THRESHOLD = 21, TH_COUNTER_TARGET = 35, TH_COUNTER_VALUE = 36,
              TH_COUNTER_PULSE = 38, TH_LOGIC_SECONDS = 39, TH_LOGIC_ELAPSED = 40, TH_LOGIC_PULSE = 41;
// State line tokens (after the tag).
constexpr int WS_DELIVERED = 1, WS_CASH = 2, WS_CLOCK = 4, WS_OPENING = 5, WS_SPAWN = 8, WS_MOVE_TIMER = 9,
              WS_MOVE_STEP = 10;

} // namespace

TEST(MapTextReview, EveryRangeBoundAsTheFieldTablesGiveIt) {
    const Game world = boundsWorld();
    const std::string base = mapText(world);
    {
        Game check;
        ASSERT_TRUE(check.readMap(std::string_view(base)));
    }
    const int itemLine = [&] {
        const std::size_t at = base.find("ITEMS 1\n");
        return static_cast<int>(std::count(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
    }();
    const int timerHeader = headerLineOf(TIMER_X, TIMER_Y);
    const int beltState = stateLineOf(BELT_X, BELT_Y);
    const int waterState = stateLineOf(WATER_X, WATER_Y);

    struct Case {
        const char* what;
        int line;
        int token;
        const char* value;
        bool accepted;
    };
    const std::vector<Case> cases = {
        // Tile header line.
        {"home angle 6.284", headerLineOf(BELT_X, BELT_Y), TH_ARM_HOME_ANGLE, "6.284", true},
        {"home angle -6.284", headerLineOf(BELT_X, BELT_Y), TH_ARM_HOME_ANGLE, "-6.284", true},
        {"home angle 6.2841", headerLineOf(BELT_X, BELT_Y), TH_ARM_HOME_ANGLE, "6.2841", false},
        {"home angle -6.2841", headerLineOf(BELT_X, BELT_Y), TH_ARM_HOME_ANGLE, "-6.2841", false},
        {"threshold 1000000", timerHeader, TH_SENSOR_THRESHOLD, "1000000", true},
        {"threshold 1000001 (replaced by the counter target)", timerHeader, TH_SENSOR_THRESHOLD, "1000001", false},
        {"counter target 1000000", timerHeader, TH_COUNTER_TARGET, "1000000", true},
        {"counter target -1", timerHeader, TH_COUNTER_TARGET, "-1", false},
        {"counter value 1000000", timerHeader, TH_COUNTER_VALUE, "1000000", true},
        {"counter value 1000001", timerHeader, TH_COUNTER_VALUE, "1000001", false},
        {"counter pulse 0.18", timerHeader, TH_COUNTER_PULSE, "0.18", true},
        {"counter pulse 0.1801", timerHeader, TH_COUNTER_PULSE, "0.1801", false},
        {"counter pulse -0.0001", timerHeader, TH_COUNTER_PULSE, "-0.0001", false},
        {"logic seconds 3600", timerHeader, TH_LOGIC_SECONDS, "3600", true},
        {"logic seconds 3601", timerHeader, TH_LOGIC_SECONDS, "3601", false},
        {"logic seconds 0", timerHeader, TH_LOGIC_SECONDS, "0", false},
        {"elapsed just below the period of 3", timerHeader, TH_LOGIC_ELAPSED, "2.99999", true},
        {"elapsed equal to the period of 3", timerHeader, TH_LOGIC_ELAPSED, "3", false},
        {"elapsed -0.0001", timerHeader, TH_LOGIC_ELAPSED, "-0.0001", false},
        {"logic pulse 0.18", timerHeader, TH_LOGIC_PULSE, "0.18", true},
        {"logic pulse 0.1801", timerHeader, TH_LOGIC_PULSE, "0.1801", false},
        // Tile state line.
        {"arm angle 1000000", beltState, ST_ARM_ANGLE, "1000000", true},
        {"arm angle -1000000", beltState, ST_ARM_ANGLE, "-1e6", true},
        {"arm angle 1000001", beltState, ST_ARM_ANGLE, "1000001", false},
        {"kiln progress 4.9999", beltState, ST_OVEN_PROGRESS, "4.9999", true},
        {"kiln progress 5", beltState, ST_OVEN_PROGRESS, "5", false},
        {"kiln progress -0.0001", beltState, ST_OVEN_PROGRESS, "-0.0001", false},
        {"smelter progress 4.9999", beltState, ST_SMELTER_PROGRESS, "4.9999", true},
        {"smelter progress 5", beltState, ST_SMELTER_PROGRESS, "5", false},
        {"filler progress 2.9999", beltState, ST_FILLER_PROGRESS, "2.9999", true},
        {"filler progress 3", beltState, ST_FILLER_PROGRESS, "3", false},
        {"burn 10 in the current unit", beltState, ST_GENERATOR_BURN, "10", true},
        {"burn 10.0001", beltState, ST_GENERATOR_BURN, "10.0001", false},
        {"burn -0.0001", beltState, ST_GENERATOR_BURN, "-0.0001", false},
        {"molder progress 3.9999", beltState, ST_INJECTION_PROGRESS, "3.9999", true},
        {"molder progress 4", beltState, ST_INJECTION_PROGRESS, "4", false},
        {"water timer 4 on a water source", waterState, ST_WATER_TIMER, "4", true},
        {"water timer 4.0001 on a water source", waterState, ST_WATER_TIMER, "4.0001", false},
        {"water timer 1.5 off a water source", beltState, ST_WATER_TIMER, "1.5", false},
        // State line.
        {"delivered -1", STATE_LINE, WS_DELIVERED, "-1", false},
        {"cash -1", STATE_LINE, WS_CASH, "-1", false},
        {"clock 3e11", STATE_LINE, WS_CLOCK, "3e11", true},
        {"clock above 3e11", STATE_LINE, WS_CLOCK, "300000000001", false},
        {"clock -1", STATE_LINE, WS_CLOCK, "-1", false},
        {"opening cash -1", STATE_LINE, WS_OPENING, "-1", false},
        {"spawn timer 1.5999", STATE_LINE, WS_SPAWN, "1.5999", true},
        {"spawn timer 1.6", STATE_LINE, WS_SPAWN, "1.6", false},
        {"move timer 0.5882352", STATE_LINE, WS_MOVE_TIMER, "0.5882352", true},
        {"move timer 1/1.7", STATE_LINE, WS_MOVE_TIMER, "0.5882353", false},
        {"move step 2^64 - 1", STATE_LINE, WS_MOVE_STEP, "18446744073709551615", true},
        {"move step 2^64", STATE_LINE, WS_MOVE_STEP, "18446744073709551616", false},
        {"move step with a plus sign", STATE_LINE, WS_MOVE_STEP, "+5", false},
        // Item line.
        {"visual delay 1", itemLine, ITEM_VISUAL_DELAY, "1", true},
        {"visual delay 1.0001", itemLine, ITEM_VISUAL_DELAY, "1.0001", false},
        {"visual x -3", itemLine, ITEM_VISUAL_X, "-3", true},
        {"visual x 82", itemLine, ITEM_VISUAL_X, "82", true},
        {"visual x 82.001", itemLine, ITEM_VISUAL_X, "82.001", false},
        {"visual x -3.001", itemLine, ITEM_VISUAL_X, "-3.001", false},
        {"visual y 62", itemLine, ITEM_VISUAL_Y, "62", true},
        {"visual y 62.001", itemLine, ITEM_VISUAL_Y, "62.001", false},
        {"belt credit 9", itemLine, ITEM_BELT_CREDIT, "9", true},
        {"belt credit 10", itemLine, ITEM_BELT_CREDIT, "10", false},
        {"arm phase 3", itemLine, ITEM_ARM_PHASE, "3", true},
        {"arm phase 4", itemLine, ITEM_ARM_PHASE, "4", false},
        {"arm turn 3.142", itemLine, ITEM_ARM_TURN, "3.142", true},
        {"arm turn 3.1421", itemLine, ITEM_ARM_TURN, "3.1421", false},
        {"arm pause -1", itemLine, ITEM_ARM_PAUSE, "-1", true},
        {"arm pause 1", itemLine, ITEM_ARM_PAUSE, "1", true},
        {"arm pause 1.001", itemLine, ITEM_ARM_PAUSE, "1.001", false},
        {"released by arm 4799", itemLine, ITEM_RELEASED_BY_ARM, "4799", true},
        {"released by arm 4800", itemLine, ITEM_RELEASED_BY_ARM, "4800", false},
        {"released by arm -2", itemLine, ITEM_RELEASED_BY_ARM, "-2", false},
        {"waypoint speed 1000", itemLine, ITEM_SPEED, "1000", true},
        {"waypoint speed 1000.001", itemLine, ITEM_SPEED, "1000.001", false},
        {"waypoint speed 0", itemLine, ITEM_SPEED, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = withToken(base, c.line, c.token, c.value);
        ASSERT_NE(text, base);
        Game game = boundsWorld();
        const Snapshot before(game);
        EXPECT_EQ(game.readMap(std::string_view(text)), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(Snapshot(game) == before);
        }
    }
}

// The next producer number of the text is one above every number in use, and a producer without a number gets
// the next one, also when the world's counter stands at 0: a producer numbered 0 in the text would be refused.
TEST(MapTextReview, WriterNumbersProducersAboveEveryNumberInUse) {
    struct Case {
        const char* what;
        uint64_t worldNext;
        uint64_t sourceNumber;
        const char* header;
        uint64_t readNumber;
        uint64_t readNext;
    };
    const std::vector<Case> cases = {
        {"counter at 0, unnumbered source", 0, 0, "VIDOZIDEREV_MAP 43 80 60 2\n", 1, 2},
        {"counter at 1, unnumbered source", 1, 0, "VIDOZIDEREV_MAP 43 80 60 2\n", 1, 2},
        {"counter at 0, source numbered 4", 0, 4, "VIDOZIDEREV_MAP 43 80 60 5\n", 4, 5},
        {"counter at 9, source numbered 4", 9, 4, "VIDOZIDEREV_MAP 43 80 60 9\n", 4, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game world;
        world.nextProducerNumber = c.worldNext;
        world.at(SRC_X, SRC_Y).producerNumber = c.sourceNumber;
        const std::string text = mapText(world);
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.header);
        Game back;
        ASSERT_TRUE(back.readMap(std::string_view(text)));
        EXPECT_EQ(back.at(SRC_X, SRC_Y).producerNumber, c.readNumber);
        EXPECT_EQ(back.nextProducerNumber, c.readNext);
        EXPECT_EQ(world.at(SRC_X, SRC_Y).producerNumber, c.sourceNumber); // the world keeps its numbers
    }
}
