// Map text against the format's rules: the exact bounds of every float and integer range on the four line kinds,
// and the writer's producer numbering at its edges. Expected values are taken from the format's field tables.

#include "MapTextSupport.h"
#include "SaveState.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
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
    // Counts single blanks, which fits the writer's one blank between tokens. A blank inside a
    // quoted label would be counted too, and a token number past the end of the line would run on
    // into the next, so this suits lines whose labels hold no blanks.
    std::size_t at = lineStart(text, line);
    for (int i = 0; i < token; ++i) at = text.find(' ', at) + 1;
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    // Works on a copy, so one base text serves all cases and each case differs from it in a single
    // token.
    std::string changed = text;
    changed.replace(at, end - at, value);
    return changed;
}

// A small world with one cell of every kind whose ranges depend on the type, and one item on a belt.
constexpr int BELT_X = 10, BELT_Y = 10;
// The water timer may be above 0 only on a water source, so its upper bound needs a tile of this
// type, while the belt tile serves for the refusal elsewhere.
constexpr int WATER_X = 20, WATER_Y = 20;
constexpr int TIMER_X = 30, TIMER_Y = 30;

// Builds the same world on each call. The bounds test relies on this: it compares a world after a
// refused read with a snapshot of another call's result.
Game boundsWorld() {
    Game g;
    g.at(SRC_X, SRC_Y).producerSerial = 5;
    put(g, BELT_X, BELT_Y, BELT, E);
    Tile& water = put(g, WATER_X, WATER_Y, WATER_SOURCE);
    // The tile takes the counter's number and moves the counter on, which keeps the next number
    // above every number in use.
    water.producerNumber = g.nextProducerNumber++;
    // The timer tile lends its line to the threshold, counter and logic cases. Its period stays at
    // 3 seconds, which the elapsed cases depend on.
    put(g, TIMER_X, TIMER_Y, LOGIC_TIMER);
    Item& item = addItem(g, BELT_X, BELT_Y, E, LOG, 1, 1);
    // The waypoint puts a speed on the item line. After 20 tokens up to releasedByArm come
    // tunnelSteps, three tokens of the id, the ingredient count, the path count, x and y, so the
    // speed is token 28. Ingredients or a second id would move it.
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

// Changes one token of a valid map at a time, mostly in pairs with one value on the limit and one
// just past it, and checks both the verdict and that a refusal leaves the world alone.
TEST(MapTextReview, EveryRangeBoundAsTheFieldTablesGiveIt) {
    const Game world = boundsWorld();
    const std::string base = mapText(world);
    {
        Game check;
        // The unchanged text has to read first. If it did not, every refusal below would pass for
        // the wrong reason.
        ASSERT_TRUE(check.readMap(std::string_view(base)));
    }
    // The newlines before "ITEMS 1" give that line's 0-based number, and the item stands one line
    // below. Counting keeps this right when the sections before it grow or shrink.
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
        // The value is text and not a number, so a case can hold what no number type could pass
        // on: 2^64, a leading plus sign, or -1e6 as another spelling of -1000000.
        const char* value;
        bool accepted;
    };
    // The threshold is range-checked although the counter target later replaces it. Elapsed time
    // must stay below the tile's own period, here 3. The move timer ends before 1 / 1.7 =
    // 0.58823529, so 0.5882352 passes and 0.5882353 does not. Drawn positions may lie three cells
    // outside the grid: x from -3 to 79 + 3 = 82, y up to 59 + 3 = 62. An arm is named by its
    // cell, so 4799 is the last one, and of the negative numbers the default -1 is in use while -2
    // is refused.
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
    const Snapshot before(boundsWorld());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = withToken(base, c.line, c.token, c.value);
        // Makes sure the token really changed. A value equal to the one already there would test
        // the base text once more.
        ASSERT_NE(text, base);
        // Starts from the filled world and not from an empty one, so a reader that clears or half
        // fills the world before it refuses is noticed.
        Game game = boundsWorld();
        EXPECT_EQ(game.readMap(std::string_view(text)), c.accepted);
        if (!c.accepted) {
            // Only for refused texts: an accepted one is meant to change the world.
            EXPECT_TRUE(Snapshot(game) == before);
        }
    }
}

// The next producer number of the text is one above every number in use, and a producer without a number gets
// the next one, also when the world's counter stands at 0: a producer numbered 0 in the text would be refused.
TEST(MapTextReview, WriterNumbersProducersAboveEveryNumberInUse) {
    // worldNext and sourceNumber describe the world before writing, header is the first line
    // expected of the text, and the last two are what a reader of that text must end up with.
    struct Case {
        const char* what;
        uint64_t worldNext;
        uint64_t sourceNumber;
        const char* header;
        uint64_t readNumber;
        uint64_t readNext;
    };
    // The next number is the larger of the world's counter and the highest number in use plus one.
    // With counter 0 and a source numbered 4 it is 5; with counter 9 it stays 9. An unnumbered
    // source takes 1 even when the counter stands at 0, which leaves 2.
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
        // The newline is part of the comparison, so the number at the end of the line must match
        // in full: 2 is not satisfied by 25.
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.header);
        Game back;
        ASSERT_TRUE(back.readMap(std::string_view(text)));
        EXPECT_EQ(back.at(SRC_X, SRC_Y).producerNumber, c.readNumber);
        EXPECT_EQ(back.nextProducerNumber, c.readNext);
        EXPECT_EQ(world.at(SRC_X, SRC_Y).producerNumber, c.sourceNumber); // the world keeps its numbers
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Every line kind in every version 1 to 43, laid out from the format's field tables as written out below (not from
// the code's tables): a line of the version's fields reads whole, and each field lands in its own member.

namespace {

// One row is one field of a line, and a table's rows stand in the order of the line. The field is
// present from version `first` to `last`. `landed` checks that `other` reached its member and is
// null where `other` is empty. Some rows stand for several tokens, such as a list of counts.
template <typename Record> struct SpecRow {
    const char* name;
    int first;
    int last;
    // A function and not a plain string, because the default text of some fields depends on the
    // version: counts have ten or thirteen numbers, and an id has a label only from version 8.
    std::function<std::string(int version)> standard; // the default's text
    std::string other;                                // another valid value ("" : none tested)
    std::function<bool(const Record&, int version)> landed;
    // Some values are valid only on certain tiles, such as a water timer above 0 on a water
    // source; these two members say what tile the reader must be looking at.
    TileType type = EMPTY; // the tile the other value needs
    Dir dir = NONE;
};

// Wraps a text that is the same in every version. The lambda keeps the pointer and not a copy, so
// the argument must outlive the table; string literals do.
std::function<std::string(int)> text(const char* value) {
    return [value](int) { return std::string(value); };
}

// Brings its own leading blank, so that before version 8 nothing at all is added and no double
// blank is left behind.
std::string label(int version, const char* value = "") {
    return version >= 8 ? std::string(" \"") + value + "\"" : std::string();
}

// An empty id followed by an ingredient count of 0. Version 7 gives "0 0 0", version 8 gives the
// same with a pair of quotes before the last 0.
std::string emptyTrace(int version) {
    return "0 0" + label(version) + " 0";
}

// Ten numbers up to version 15 and thirteen from 16. The last one is added apart from the loop, so
// the text ends without a blank.
std::string counts(int version, const char* last = "0") {
    const int n = version > 15 ? 13 : 10;
    std::string line;
    for (int i = 0; i < n - 1; ++i) line += "0 ";
    return line + last;
}

// Marks a field or section that is still in use; it only has to lie above every version tested.
constexpr int LAST = 99;

// Builds one line by walking the rows and skipping those the version lacks. For each field the
// first match counts: `type` replaces the first row unless it is negative, then a value given by
// name, then `other` for the row numbered `changed`, else the default. Passing rows.size() as
// `changed` picks no row and gives the line of defaults. A `type` of 0 or more makes sense only
// for tile header lines, where the type comes first.
template <typename Record>
std::string specLine(const std::vector<SpecRow<Record>>& rows, int version, std::size_t changed, int type,
                     const std::vector<std::pair<std::string, std::string>>& values = {}) {
    std::string line;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SpecRow<Record>& row = rows[i];
        if (version < row.first || version > row.last) continue;
        // Tests the line and not the row number, because the version may lack the first rows; the
        // blank then still goes only between two fields.
        if (!line.empty()) line += ' ';
        const auto given =
            std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == row.name; });
        if (i == 0 && type >= 0) {
            line += std::to_string(type);
        } else if (given != values.end()) {
            line += given->second;
        } else {
            line += i == changed ? row.other : row.standard(version);
        }
    }
    return line + "\n";
}

// Highest tile type by version, from the format's table.
int highestType(int version) {
    struct Span {
        int last;
        int type;
    };
    // Spans must stand in rising order, since the first one whose last version is not below the
    // asked one wins. Version 21 passes the span that ends at 20 and stops at the one ending at
    // 22, which gives type 23.
    static const Span spans[] = {{2, 13},  {6, 14},  {9, 15},  {11, 17}, {15, 18}, {19, 21},
                                 {20, 22}, {22, 23}, {25, 24}, {32, 25}, {33, 30}, {34, 31},
                                 {35, 33}, {36, 34}, {37, 35}, {38, 36}, {41, 37}, {43, 38}};
    for (const Span& s : spans) {
        if (version <= s.last) return s.type;
    }
    // Reached only for a version above 43; the tests stay below that.
    return -1;
}

// Tile header line, in token order. That is not the order in which the fields arrived:
// sensorCameraDirection of version 27 stands before ejectorEnabled of version 26. A new field must
// go in where it stands on the line, or every later one is read from the wrong token.
const std::vector<SpecRow<Tile>>& headerRows() {
    using R = SpecRow<Tile>;
    // Test values for floats are exact in binary, such as 1.5, 0.125 and 0.0625, so they can be
    // compared with ==. The three legacy fields end with version 40. The home angle row also
    // checks that the arm's current angle stays at 0, since that belongs to the state line.
    static const std::vector<R> rows = {
        {"type", 1, LAST, text("0"), "", nullptr},
        {"dir", 1, LAST, text("0"), "3", [](const Tile& t, int) { return t.dir == S; }},
        {"beltSpeed", 1, LAST, text("3"), "5", [](const Tile& t, int) { return t.beltSpeed == 5; }},
        {"cargo", 1, LAST, text("0"), "12", [](const Tile& t, int) { return t.cargo == PLASTIC_GEAR; }},
        {"armCargoMask", 1, LAST, text("8191"), "5", [](const Tile& t, int) { return t.armCargoMask == 5u; }},
        {"armGrabMask", 1, LAST, text("30"), "6", [](const Tile& t, int) { return t.armGrabMask == 6u; }},
        {"armHomeAngle", 1, LAST, text("0"), "1.5",
         [](const Tile& t, int) { return t.armHomeAngle == 1.5f && t.armAngle == 0.0f; }},
        {"sourceActive", 1, LAST, text("0"), "1", [](const Tile& t, int) { return t.sourceActive; }},
        {"sinkActive", 1, LAST, text("1"), "0", [](const Tile& t, int) { return !t.sinkActive; }},
        {"ovenAcceptMask", 1, LAST, text("3"), "1", [](const Tile& t, int) { return t.ovenAcceptMask == 1u; }},
        {"smelterAcceptMask", 1, LAST, text("28"), "4", [](const Tile& t, int) { return t.smelterAcceptMask == 4u; }},
        {"fillerAccept", 2, LAST, text("1"), "0", [](const Tile& t, int) { return !t.fillerAccept; }},
        {"bridgeDir", 3, LAST, text("0"), "", nullptr},
        {"bridgePart", 3, LAST, text("-1"), "", nullptr},
        {"producerNumber", 4, LAST, text("0"), "7", [](const Tile& t, int) { return t.producerNumber == 7u; }},
        {"producerSerial", 4, LAST, text("0"), "9", [](const Tile& t, int) { return t.producerSerial == 9u; }},
        {"producerLabel", 8, LAST, text("\"\""), "\"AB\"", [](const Tile& t, int) { return t.producerLabel == "AB"; },
         SOURCE},
        {"mergePriority", 9, LAST, text("0"), "2", [](const Tile& t, int) { return t.mergePriority == E; }},
        {"tunnelPartnerX", 10, LAST, text("-1"), "", nullptr},
        {"tunnelPartnerY", 10, LAST, text("-1"), "", nullptr},
        {"sensorCargo", 23, LAST, text("2"), "5", [](const Tile& t, int) { return t.sensorCargo == STEEL_INGOT; }},
        // From version 34 the counter target that follows replaces it.
        {"sensorThreshold", 23, LAST, text("3"), "77",
         [](const Tile& t, int v) { return t.sensorThreshold == (v >= 34 ? 3 : 77); }},
        {"sensorCompare", 23, LAST, text("0"), "1", [](const Tile& t, int) { return t.sensorCompare == 1; }},
        {"sensorBelowCommand", 23, LAST, text("1"), "2", [](const Tile& t, int) { return t.sensorBelowCommand == 2; }},
        {"sensorAboveCommand", 23, LAST, text("0"), "2", [](const Tile& t, int) { return t.sensorAboveCommand == 2; }},
        {"sensorPriority", 23, LAST, text("0"), "9", [](const Tile& t, int) { return t.sensorPriority == 9; }},
        {"sensorCameraEnabled", 25, LAST, text("0"), "1", [](const Tile& t, int) { return t.sensorCameraEnabled; }},
        {"sensorCameraPulse", 25, LAST, text("0"), "1", [](const Tile& t, int) { return t.sensorCameraPulse; }},
        {"sensorCameraDirection", 27, LAST, text("-1"), "5",
         [](const Tile& t, int) { return t.sensorCameraDirection == 5; }, SENSOR},
        {"ejectorEnabled", 26, LAST, text("1"), "0", [](const Tile& t, int) { return !t.ejectorEnabled; }, EJECTOR},
        {"ejectorSignalPulses", 28, LAST, text("0"), "1000",
         [](const Tile& t, int) { return t.ejectorSignalPulses == 1000; }, EJECTOR},
        {"armSignalPulses", 29, LAST, text("0"), "4", [](const Tile& t, int) { return t.armSignalPulses == 4; }, ARM},
        {"armSignalHigh", 29, LAST, text("0"), "1", [](const Tile& t, int) { return t.armSignalHigh; }, ARM},
        {"armReturnMode", 30, LAST, text("0"), "2", [](const Tile& t, int) { return t.armReturnMode == 2; }, ARM},
        {"armReturningHome", 30, LAST, text("0"), "", nullptr},
        {"legacyHoldPoint", 31, 40, text("0"), "", nullptr},
        {"legacyArmX", 31, 40, text("-1"), "", nullptr},
        {"legacyArmY", 31, 40, text("-1"), "", nullptr},
        {"counterTarget", 34, LAST, text("3"), "11", [](const Tile& t, int) { return t.sensorThreshold == 11; }},
        {"counterValue", 34, LAST, text("0"), "12", [](const Tile& t, int) { return t.counterValue == 12; }},
        {"counterInputHigh", 34, LAST, text("0"), "1", [](const Tile& t, int) { return t.counterInputHigh; }},
        {"counterPulse", 34, LAST, text("0"), "0.125", [](const Tile& t, int) { return t.counterPulse == 0.125f; }},
        {"logicSeconds", 35, LAST, text("3"), "17", [](const Tile& t, int) { return t.logicSeconds == 17; }},
        {"logicElapsed", 35, LAST, text("0"), "2.5", [](const Tile& t, int) { return t.logicElapsed == 2.5f; }},
        {"logicPulse", 35, LAST, text("0"), "0.0625", [](const Tile& t, int) { return t.logicPulse == 0.0625f; }},
        {"logicInputHigh", 35, LAST, text("0"), "1", [](const Tile& t, int) { return t.logicInputHigh; }},
        {"logicRunning", 35, LAST, text("0"), "1", [](const Tile& t, int) { return t.logicRunning; }},
        {"logicSwitchOn", 36, LAST, text("0"), "1", [](const Tile& t, int) { return t.logicSwitchOn; }, LOGIC_SWITCH},
        {"stepperOutput", 38, LAST, text("-1"), "3", [](const Tile& t, int) { return t.stepperOutput == 3; },
         LOGIC_STEPPER},
        {"rsState", 42, LAST, text("0"), "1", [](const Tile& t, int) { return t.rsState; }, LOGIC_RS},
        {"armSignalContinuous", 43, LAST, text("0"), "1", [](const Tile& t, int) { return t.armSignalContinuous; },
         ARM},
        {"distributorSignalControlled", 43, LAST, text("0"), "1",
         [](const Tile& t, int) { return t.distributorSignalControlled; }, DISTRIBUTOR_IN},
        {"distributorSignalHigh", 43, LAST, text("0"), "1", [](const Tile& t, int) { return t.distributorSignalHigh; },
         DISTRIBUTOR_IN},
    };
    return rows;
}

// Tile state line, which exists from version 5. Here too later fields stand between older ones,
// such as generatorEnabled of version 18 between two fields of version 16.
const std::vector<SpecRow<Tile>>& stateRows() {
    using R = SpecRow<Tile>;
    // Up to version 39 a burn of 3 is in the old unit and must arrive multiplied by 0.33333334f;
    // from version 40 it arrives as 3. The storage output and the shop mask need a tile that also
    // faces a certain way, so their rows set a direction as well as a type.
    static const std::vector<R> rows = {
        {"nextBranch", 5, LAST, text("0"), "1", [](const Tile& t, int) { return t.nextBranch; }},
        {"armAngle", 5, LAST, text("0"), "2.25", [](const Tile& t, int) { return t.armAngle == 2.25f; }},
        {"mixerMainWeight", 11, LAST, text("1"), "5", [](const Tile& t, int) { return t.mixerMainWeight == 5; }},
        {"mixerBranchWeight", 11, LAST, text("1"), "4", [](const Tile& t, int) { return t.mixerBranchWeight == 4; }},
        {"mixerSchedule", 11, LAST, text("0"), "1", [](const Tile& t, int) { return t.mixerSchedule == 1; }},
        {"distributorBranchMask", 11, LAST, text("0"), "6",
         [](const Tile& t, int) { return t.distributorBranchMask == 6u; }},
        {"distributorSmart", 11, LAST, text("0"), "1", [](const Tile& t, int) { return t.distributorSmart; }},
        {"sourceCounts", 5, LAST, [](int v) { return counts(v); }, "", nullptr},
        {"sinkCounts", 5, LAST, [](int v) { return counts(v); }, "", nullptr},
        {"deliveredIds", 5, LAST, text("0"), "", nullptr},
        {"ovenLoad", 5, LAST, text("0"), "", nullptr},
        {"ovenReady", 5, LAST, text("0"), "", nullptr},
        {"ovenProgress", 5, LAST, text("0"), "2.5", [](const Tile& t, int) { return t.ovenProgress == 2.5f; }},
        {"ovenWaiting", 5, LAST, text("0"), "", nullptr},
        {"ovenWaitingIds", 5, LAST, text("0"), "", nullptr},
        {"ovenReadyIds", 5, LAST, text("0"), "", nullptr},
        {"smelterLoad", 5, LAST, text("0"), "", nullptr},
        {"smelterIngotCount", 5, LAST, text("0"), "", nullptr},
        {"smelterCoalCount", 5, LAST, text("0"), "", nullptr},
        {"smelterProgress", 5, LAST, text("0"), "1.5", [](const Tile& t, int) { return t.smelterProgress == 1.5f; }},
        {"smelterWaiting", 5, LAST, text("0"), "", nullptr},
        {"smelterReady", 5, LAST, text("0"), "", nullptr},
        {"smelterWaitingIds", 5, LAST, text("0"), "", nullptr},
        {"smelterReadyIds", 5, LAST, text("0"), "", nullptr},
        {"smelterFirstIngotId", 5, LAST, [](int v) { return emptyTrace(v); }, "", nullptr},
        {"smelterCoalIds", 5, LAST, text("0"), "", nullptr},
        {"fillerLoad", 5, LAST, text("0"), "", nullptr},
        {"fillerReady", 5, LAST, text("0"), "", nullptr},
        {"fillerWaiting", 5, LAST, text("0"), "", nullptr},
        {"fillerProgress", 5, LAST, text("0"), "1.25", [](const Tile& t, int) { return t.fillerProgress == 1.25f; }},
        {"fillerWaitingIds", 5, LAST, text("0"), "", nullptr},
        {"fillerReadyIds", 5, LAST, text("0"), "", nullptr},
        {"generatorCoal", 16, LAST, text("0"), "", nullptr},
        {"generatorBurn", 16, LAST, text("0"), "3",
         [](const Tile& t, int v) { return t.generatorBurn == (v <= 39 ? 3.0f * 0.33333334f : 3.0f); }},
        {"generatorEnabled", 18, LAST, text("0"), "1", [](const Tile& t, int) { return t.generatorEnabled; }},
        {"generatorCoalIds", 16, LAST, text("0"), "", nullptr},
        {"injectionGranulate", 16, LAST, text("0"), "", nullptr},
        {"injectionWater", 16, LAST, text("0"), "", nullptr},
        {"injectionReady", 16, LAST, text("0"), "", nullptr},
        {"injectionProgress", 16, LAST, text("0"), "3.5",
         [](const Tile& t, int) { return t.injectionProgress == 3.5f; }},
        {"injectionEnabled", 19, LAST, text("0"), "1", [](const Tile& t, int) { return t.injectionEnabled; }},
        {"injectionGranulateIds", 16, LAST, text("0"), "", nullptr},
        {"injectionWaterIds", 16, LAST, text("0"), "", nullptr},
        {"injectionReadyIds", 16, LAST, text("0"), "", nullptr},
        {"waterTimer", 20, LAST, text("0"), "2", [](const Tile& t, int) { return t.waterTimer == 2.0f; }, WATER_SOURCE},
        {"storageAcceptMask", 7, LAST, text("8191"), "9", [](const Tile& t, int) { return t.storageAcceptMask == 9u; }},
        {"storageOutput", 7, LAST, text("0"), "1", [](const Tile& t, int) { return t.storageOutput; }, STORAGE, S},
        {"storageCargo", 7, LAST, text("0"), "", nullptr},
        {"storageIds", 7, LAST, text("0"), "", nullptr},
        {"shopAcceptMask", 12, LAST, text("8191"), "5", [](const Tile& t, int) { return t.shopAcceptMask == 5u; }, SHOP,
         W},
        {"ejectorEnabled", 26, LAST, text("1"), "0", [](const Tile& t, int) { return !t.ejectorEnabled; }, EJECTOR},
    };
    return rows;
}

// Item line. The id with its ingredients is one row of three tokens before version 8 and four
// after, and the path is one row whose length follows from its own count.
const std::vector<SpecRow<Item>>& itemRows() {
    using R = SpecRow<Item>;
    static const std::vector<R> rows = {
        {"x", 1, LAST, text("0"), "79", [](const Item& i, int) { return i.x == 79; }},
        {"y", 1, LAST, text("0"), "59", [](const Item& i, int) { return i.y == 59; }},
        {"layer", 1, LAST, text("0"), "1", [](const Item& i, int) { return i.layer == 1; }},
        {"facing", 1, LAST, text("2"), "4", [](const Item& i, int) { return i.facing == W; }},
        {"visualFacing", 1, LAST, text("2"), "1", [](const Item& i, int) { return i.visualFacing == N; }},
        {"cargo", 1, LAST, text("0"), "12", [](const Item& i, int) { return i.cargo == PLASTIC_GEAR; }},
        {"fromX", 1, LAST, text("0"), "5", [](const Item& i, int) { return i.fromX == 5; }},
        {"fromY", 1, LAST, text("0"), "6", [](const Item& i, int) { return i.fromY == 6; }},
        {"visualDelay", 1, LAST, text("0"), "0.5", [](const Item& i, int) { return i.visualDelay == 0.5f; }},
        {"visualX", 1, LAST, text("0"), "81.5", [](const Item& i, int) { return i.visualX == 81.5f; }},
        {"visualY", 1, LAST, text("0"), "-2.5", [](const Item& i, int) { return i.visualY == -2.5f; }},
        {"hiddenUntilBelt", 1, LAST, text("0"), "", nullptr},
        {"firstBeltX", 1, LAST, text("-1"), "3", [](const Item& i, int) { return i.firstBeltX == 3; }},
        {"firstBeltY", 1, LAST, text("-1"), "4", [](const Item& i, int) { return i.firstBeltY == 4; }},
        {"beltCredit", 1, LAST, text("0"), "9", [](const Item& i, int) { return i.beltCredit == 9; }},
        {"armAnimating", 1, LAST, text("0"), "1", [](const Item& i, int) { return i.armAnimating; }},
        {"armPhase", 1, LAST, text("0"), "3", [](const Item& i, int) { return i.armPhase == 3; }},
        {"armTurn", 1, LAST, text("0"), "3.125", [](const Item& i, int) { return i.armTurn == 3.125f; }},
        {"armPause", 1, LAST, text("0"), "-0.5", [](const Item& i, int) { return i.armPause == -0.5f; }},
        {"releasedByArm", 1, LAST, text("-1"), "4799", [](const Item& i, int) { return i.releasedByArm == 4799; }},
        {"tunnelSteps", 10, LAST, text("0"), "140", [](const Item& i, int) { return i.tunnelSteps == 140; }},
        {"id and ingredients", 1, LAST, [](int v) { return emptyTrace(v); }, "", nullptr},
        {"visualPath", 1, LAST, text("0"), "1 4 5 2.5 3 1",
         [](const Item& i, int) {
             // The text "1 4 5 2.5 3 1" is one waypoint at (4, 5) with speed 2.5, facing 3, which
             // is S, and its flag set.
             return i.visualPath.size() == 1 && i.visualPath.front() == (Item::VisualWaypoint{4, 5, 2.5f, S, true});
         }},
        {"ejectorOwner", 28, LAST, text("-1"), "", nullptr},
        {"ejectorPhase", 28, LAST, text("0"), "", nullptr},
        {"ejectorCheckedTile", 28, LAST, text("-1"), "4799",
         [](const Item& i, int) { return i.ejectorCheckedTile == 4799; }},
    };
    return rows;
}

const std::vector<SpecRow<SaveState::MapState>>& worldRows() {
    using R = SpecRow<SaveState::MapState>;
    using S = SaveState::MapState;
    // Default cash and default opening balance are both 1000000, so the cash row can tell the
    // cases apart: with cash 5 the month opens with 1000000 from version 15, where it has its own
    // token, and with 5 before that.
    static const std::vector<R> rows = {
        {"delivered", 5, LAST, text("0"), "4", [](const S& s, int) { return s.delivered == 4; }},
        // Without an opening balance of its own, the month opens with the cash.
        {"cash", 12, LAST, text("1000000"), "5",
         [](const S& s, int v) { return s.cash == 5 && s.monthOpeningCash == (v >= 15 ? 1'000'000 : 5); }},
        {"sourcesEnabled", 13, LAST, text("1"), "0", [](const S& s, int) { return !s.sourcesEnabled; }},
        {"gameClockSeconds", 14, LAST, text("28800"), "100.5",
         [](const S& s, int) { return s.gameClockSeconds == 100.5; }},
        {"monthOpeningCash", 15, LAST, text("1000000"), "6", [](const S& s, int) { return s.monthOpeningCash == 6; }},
        {"hasPreviousMonthResult", 15, LAST, text("0"), "1", [](const S& s, int) { return s.hasPreviousMonthResult; }},
        {"previousMonthResult", 15, LAST, text("0"), "-9", [](const S& s, int) { return s.previousMonthResult == -9; }},
        {"spawnTimer", 5, LAST, text("0"), "1.5", [](const S& s, int) { return s.spawnTimer == 1.5f; }},
        {"moveTimer", 5, LAST, text("0"), "0.5", [](const S& s, int) { return s.moveTimer == 0.5f; }},
        {"moveStep", 5, LAST, text("0"), "123", [](const S& s, int) { return s.moveStep == 123u; }},
    };
    return rows;
}

// Reads one line of the version into a fresh record; true when it reads and nothing is left.
template <typename Record, typename Read>
bool readsWhole(const std::string& line, Record& record, Read read, int version) {
    SaveState::TextReader in(line);
    // A line with a token too few fails in the read, one with a token too many fails at the end
    // check, so both together pin the number of fields. The newline that ends the line does not
    // count as left over.
    return read(in, record, version) && in.atEnd();
}

template <typename Record, typename Fresh, typename Read>
void checkEveryVersion(const std::vector<SpecRow<Record>>& rows, int firstVersion, Fresh fresh, Read read) {
    // An index that no row has, so specLine changes nothing and gives the line of defaults.
    const std::size_t none = rows.size();
    // Lines that first appear in version 5 start there; item lines are tried from version 1,
    // although a whole map has items only from version 5.
    for (int v = firstVersion; v <= 43; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        {
            // The plain line goes first: if it fails, the fault lies in the fields of the version
            // and not in one of the values tried below.
            Record record = fresh(EMPTY, NONE);
            EXPECT_TRUE(readsWhole(specLine(rows, v, none, -1), record, read, v)) << specLine(rows, v, none, -1);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SpecRow<Record>& row = rows[i];
            // Passes over rows without a second value and fields that the version does not have.
            if (row.other.empty() || v < row.first || v > row.last) continue;
            SCOPED_TRACE(row.name);
            // Each field gets a fresh record, so a value left by an earlier row cannot make a
            // later check pass.
            Record record = fresh(row.type, row.dir);
            const std::string line = specLine(rows, v, i, -1);
            // A failed ASSERT ends this helper only. The test that called it goes on with its own
            // checks.
            ASSERT_TRUE(readsWhole(line, record, read, v)) << line;
            EXPECT_TRUE(row.landed(record, v)) << line;
        }
    }
}

} // namespace

// Has a loop of its own instead of checkEveryVersion, because this line sets the tile type itself:
// the type goes into the text and not into the record.
TEST(MapTextReview, TileHeaderLineOfEveryVersion) {
    const auto& rows = headerRows();
    // The tile type of a row is the line's own first token.
    for (int v = 1; v <= 43; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& row = rows[i];
            // A row is also passed over when its tile type is newer than the version; the line
            // would then be refused for its type and say nothing about the field.
            if (row.other.empty() || v < row.first || v > row.last || row.type > highestType(v)) continue;
            SCOPED_TRACE(row.name);
            std::string line = specLine(rows, v, i, row.type);
            Tile tile;
            ASSERT_TRUE(readsWhole(line, tile, SaveState::readTileHeader, v)) << line;
            EXPECT_TRUE(row.landed(tile, v)) << line;
        }
        Tile tile;
        const std::string plain = specLine(rows, v, rows.size(), -1);
        EXPECT_TRUE(readsWhole(plain, tile, SaveState::readTileHeader, v)) << plain;
        // Tile types up to the version's highest.
        Tile highest;
        EXPECT_TRUE(readsWhole(specLine(rows, v, rows.size(), highestType(v)), highest, SaveState::readTileHeader, v));
        // LOGIC_RS is the highest type there is, so versions 42 and 43 have no next type to try.
        if (highestType(v) < LOGIC_RS) {
            Tile above;
            EXPECT_FALSE(
                readsWhole(specLine(rows, v, rows.size(), highestType(v) + 1), above, SaveState::readTileHeader, v));
        }
        Tile negative;
        // Exchanges the one character of the type, the leading 0, for -1 and leaves the other
        // fields as they were.
        EXPECT_FALSE(readsWhole("-1" + plain.substr(1), negative, SaveState::readTileHeader, v));
    }
}

TEST(MapTextReview, TileStateLineOfEveryVersion) {
    checkEveryVersion(
        stateRows(), 5,
        [](TileType type, Dir dir) {
            // The state line does not name its tile. The reader judges values by the type and
            // direction already in the record, so both are set before reading, as the header line
            // would have done.
            Tile tile;
            tile.type = type;
            tile.dir = dir;
            return tile;
        },
        SaveState::readTile);
    // Switches the version lacks are on from version 16, where the machines first exist.
    for (int v = 5; v <= 43; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        Tile tile;
        ASSERT_TRUE(readsWhole(specLine(stateRows(), v, stateRows().size(), -1), tile, SaveState::readTile, v));
        // From 18 and 19 on the lines carry the switches, here as 0, so they are off again. Before
        // 16 they stay off as well.
        EXPECT_EQ(tile.generatorEnabled, v == 16 || v == 17);
        EXPECT_EQ(tile.injectionEnabled, v >= 16 && v <= 18);
    }
    // Counts of cargo 10 to 12 exist from version 16; the last count of the line lands on the last kind there is.
    for (const int v : {15, 16}) {
        Tile tile;
        // Index of the last kind plus one: ten kinds in version 15, thirteen in version 16.
        const int n = v > 15 ? CARGO_COUNT : 10;
        // The counts follow the seven router tokens.
        std::string line = specLine(stateRows(), v, stateRows().size(), -1);
        // With ten kinds the last source count is token 7 + 10 - 1 = 16 and the last sink count
        // token 26; with thirteen they are 19 and 32. A reader that took the wrong number of
        // counts would put the 4 or the 8 on another kind or fail.
        line = withToken(line, 0, 7 + n - 1, "4");
        line = withToken(line, 0, 7 + 2 * n - 1, "8");
        ASSERT_TRUE(readsWhole(line, tile, SaveState::readTile, v));
        const auto last = static_cast<std::size_t>(n - 1);
        EXPECT_EQ(tile.sourceCounts[last], 4);
        EXPECT_EQ(tile.sinkCounts[last], 8);
    }
}

TEST(MapTextReview, ItemLineOfEveryVersion) {
    // Items have no tile type, so the factory ignores both arguments and always starts from the
    // same item.
    checkEveryVersion(
        itemRows(), 1, [](TileType, Dir) { return Item(0, 0, E, LOG); }, SaveState::readItem);
}

TEST(MapTextReview, StateLineOfEveryVersion) {
    checkEveryVersion(
        worldRows(), 5, [](TileType, Dir) { return SaveState::MapState(); },
        [](SaveState::TextReader& in, SaveState::MapState& s, int v) {
            // readFields takes the field table as its first argument; the lambda supplies it and
            // gives the call the shape that readsWhole expects.
            return SaveState::readFields(SaveState::mapStateFields(), in, s, v);
        });
}

// Whole maps of every version: header fields, the lines that follow the tile header lines from version 5, and the
// sections of each version in their order; a sensor with a signal wire and a measure wire to a sink from version 23.
namespace {

// The sink lies directly east of the sensor. sectionText spells the same four numbers out as "5 5
// 6 5", so both must change together.
constexpr int SENSOR_X = 5, SENSOR_Y = 5, TARGET_X = 6, TARGET_Y = 5;

struct Section {
    const char* tag;
    int first;
    int last;
};

// The order is that of the text, and specMap relies on it. Version 23 has one signal section,
// which version 24 splits into two; water links exist in version 20 alone.
const Section SECTIONS[] = {{"POWER_LINKS", 17, LAST},          {"WATER_LINKS", 20, 20},
                            {"SIGNAL_LINKS", 23, 23},           {"SIGNAL_CONTROL_LINKS", 24, LAST},
                            {"SIGNAL_MEASURE_LINKS", 24, LAST}, {"DC_LINKS", 39, LAST}};

std::string sectionText(const Section& section, int version) {
    // Only signal sections get a wire, and only from version 23, since the map has no sensor to
    // start it before that. A signal section put into an older map is therefore empty, and its
    // presence alone must lead to the refusal.
    const bool wired = version >= 23 && (std::string_view(section.tag) == "SIGNAL_LINKS" ||
                                         std::string_view(section.tag) == "SIGNAL_CONTROL_LINKS" ||
                                         std::string_view(section.tag) == "SIGNAL_MEASURE_LINKS");
    if (!wired) return std::string(section.tag) + " 0\n";
    std::string wire = "5 5 6 5";
    if (std::string_view(section.tag) == "SIGNAL_CONTROL_LINKS") {
        // A control wire has four numbers up to version 32, five from 33 and six from 38; a
        // measure wire keeps four throughout.
        if (version >= 33) wire += " 0";
        if (version >= 38) wire += " 0";
    }
    return std::string(section.tag) + " 1\n" + wire + "\n";
}

// skip: a section left out; extra: a section of another version put in its place in the order.
std::string specMap(int version, const char* skip = "", const char* extra = "") {
    // Even versions are written as 80 x 60 with 4800 tile lines, odd ones as 40 x 30 with 1200, so
    // both sizes are read without doubling the run. From version 4 the first line also ends with
    // the next producer number.
    const int size = version % 2 == 0 ? 80 : 40; // both sizes, alternately
    const int height = size == 80 ? 60 : 30;
    std::string text = "VIDOZIDEREV_MAP " + std::to_string(version) + " " + std::to_string(size) + " " +
                       std::to_string(height) + (version >= 4 ? " 1" : "") + "\n";
    // Built once and repeated, since all tiles but the sensor and the sink are the same.
    const std::string plain = specLine(headerRows(), version, headerRows().size(), -1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < size; ++x) {
            if (version >= 23 && x == SENSOR_X && y == SENSOR_Y) {
                // Direction 2 is E, so the sensor faces the sink next to it.
                text += specLine(headerRows(), version, headerRows().size(), SENSOR, {{"dir", "2"}});
            } else if (version >= 23 && x == TARGET_X && y == TARGET_Y) {
                text += specLine(headerRows(), version, headerRows().size(), SINK);
            } else {
                text += plain;
            }
        }
    }
    // Versions 1 to 4 consist of tile header lines only, with no state, sections or items after
    // them.
    if (version < 5) return text;
    text += "STATE " + specLine(worldRows(), version, worldRows().size(), -1);
    const std::string state = specLine(stateRows(), version, stateRows().size(), -1);
    // Always all 4800 tiles of the grid, also when the first line says 40 x 30; only the tile
    // header lines follow the map's own size.
    for (int i = 0; i < GRID_CELLS; ++i) text += state;
    for (const Section& section : SECTIONS) {
        const bool present = version >= section.first && version <= section.last;
        // The default "" equals no tag, so without an argument nothing is left out and nothing is
        // put in.
        if (std::string_view(section.tag) == skip) continue;
        // A foreign section goes to its own place in the order, so what makes the map invalid is
        // the version and not the position.
        if (present || std::string_view(section.tag) == extra) text += sectionText(section, version);
    }
    return text + "ITEMS 0\n";
}

} // namespace

TEST(MapTextReview, WholeMapOfEveryVersionWithItsSections) {
    for (int v = 1; v <= 43; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        Game game;
        ASSERT_TRUE(game.readMap(std::string_view(specMap(v))));
        // The two lists have the same size in every version: version 23 copies its single wire
        // into both, later versions have one wire in each section.
        const std::size_t wires = v >= 23 ? 1 : 0;
        EXPECT_EQ(game.signalConnections.size(), wires);
        EXPECT_EQ(game.signalMeasureConnections.size(), wires);
        EXPECT_EQ(game.at(SENSOR_X, SENSOR_Y).type, v >= 23 ? SENSOR : EMPTY);
        // The map has no producer, so nothing takes a number and the counter stays at 1, whether
        // it was read or filled in.
        EXPECT_EQ(game.nextProducerNumber, 1u);
        if (v < 5) {
            // Older maps end after their tile header lines; nothing may follow.
            EXPECT_FALSE(Game().readMap(std::string_view(specMap(v) + "STATE")));
            continue;
        }
        // A section left out or one of another version put in is refused; checked where the sections change.
        if (v != 16 && v != 17 && v != 19 && v != 20 && v != 21 && v != 23 && v != 24 && v != 38 && v != 39 && v != 43)
            continue;
        for (const Section& section : SECTIONS) {
            SCOPED_TRACE(section.tag);
            const bool present = v >= section.first && v <= section.last;
            // A section that belongs to the version is left out, any other is put in, so every
            // section is tried in each of the versions chosen.
            const std::string changed = present ? specMap(v, section.tag) : specMap(v, "", section.tag);
            Game refused;
            const Snapshot before(refused);
            EXPECT_FALSE(refused.readMap(std::string_view(changed)));
            // A missing or foreign section is met only after thousands of tile lines have been
            // read, and still none of them may have reached the world.
            EXPECT_TRUE(Snapshot(refused) == before);
        }
    }
}

// Fields an older item line lacks keep the values of the fresh item the reader starts from.
TEST(MapTextReview, ItemFieldsAnOldLineLacks) {
    // Pairs around the two changes: tunnelSteps comes with version 10, the three ejector fields
    // with 28. The newer line of each pair spells out the same values, so both must give the same
    // item.
    for (const int v : {9, 10, 27, 28}) {
        SCOPED_TRACE("version " + std::to_string(v));
        Item item(0, 0, E, LOG);
        const std::string line = specLine(itemRows(), v, itemRows().size(), -1);
        SaveState::TextReader in(line);
        ASSERT_TRUE(SaveState::readItem(in, item, v));
        EXPECT_EQ(item.tunnelSteps, 0);
        EXPECT_EQ(item.ejectorOwner, -1);
        EXPECT_EQ(item.ejectorPhase, 0);
        EXPECT_EQ(item.ejectorCheckedTile, -1);
    }
}

// Blank, tab, newline, carriage return, vertical tab and form feed all separate tokens, also inside runs of equal
// tile lines and untouched state lines, which the reader may take by comparing bytes.
TEST(MapTextReview, EveryWhiteSpaceCharacterSeparatesTokens) {
    const std::string base = mapText(boundsWorld());
    std::string spaced;
    for (const char c : base) {
        // Every blank becomes three separators and every newline three others, so all six
        // characters appear, always in a run. The labels of this world are empty, so no blank is
        // changed inside quotes.
        if (c == ' ') {
            spaced += "\t\v ";
        } else if (c == '\n') {
            spaced += "\r\n\f";
        } else {
            spaced += c;
        }
    }
    Game game;
    ASSERT_TRUE(game.readMap(std::string_view(spaced)));
    EXPECT_EQ(mapText(game), base);
    // Only the first line carries CRs: the runs after it are not byte-equal to it.
    std::string mixed = base;
    mixed.replace(mixed.find('\n'), 1, "\r\n");
    // The state line also gets a blank and a carriage return before its newline, while the tile
    // lines on both sides of it keep plain line ends.
    mixed.replace(mixed.find('\n', mixed.find("STATE")), 1, " \r\n");
    Game again;
    ASSERT_TRUE(again.readMap(std::string_view(mixed)));
    EXPECT_EQ(mapText(again), base);
    // Any other byte between tokens is refused.
    for (const char other : {'\x01', '\xa0', '\0'}) {
        std::string bad = base;
        // "STATE " has six characters, so the search starts at the first value and hits the blank
        // after it, between the delivered count and the cash.
        bad.replace(bad.find(' ', bad.find("STATE") + 6), 1, std::string(1, other));
        EXPECT_FALSE(Game().readMap(std::string_view(bad)));
    }
}

// Reading from a stream starts at its position and needs a stream that can be read: a failed stream gives no text.
TEST(MapTextReview, StreamReadStartsAtItsPositionAndNeedsAGoodStream) {
    const std::string text = mapText(boundsWorld());
    {
        // The word in front is taken off first, so the stream stands in the middle of its text. A
        // reader that went back to the start would meet "ignored" and refuse.
        std::istringstream in("ignored " + text);
        std::string skipped;
        in >> skipped;
        Game game;
        EXPECT_TRUE(game.readMap(in));
        EXPECT_EQ(mapText(game), text);
    }
    {
        std::istringstream in(text);
        // The buffer still holds a whole valid map. Only the state of the stream can be the reason
        // for the refusal.
        in.setstate(std::ios::failbit);
        Game game;
        const Snapshot before(game);
        EXPECT_FALSE(game.readMap(in));
        EXPECT_TRUE(Snapshot(game) == before);
    }
}

// The sections and an item line to the byte: field order, one blank between tokens, 9 significant digits, quoted
// labels with escapes, booleans as 0 or 1.
TEST(MapTextReview, SectionsAndItemLineToTheByte) {
    Game world;
    world.at(SRC_X, SRC_Y).producerSerial = 9;
    world.at(SRC_X, SRC_Y).producerLabel = "A-1";
    put(world, 10, 10, BELT, E);
    // The link numbers run from 1 to 20 without a repeat, apart from the two extra fields, so
    // exchanged coordinates or lists would show in the text.
    world.powerConnections = {{1, 2, 3, 4, 0, 0}};
    world.signalConnections = {{5, 6, 7, 8, 1, 3}, {9, 10, 11, 12, 0, 0}};
    world.signalMeasureConnections = {{13, 14, 15, 16, 0, 0}};
    world.dcConnections = {{17, 18, 19, 20, 0, 0}};
    Item& item = addItem(world, 10, 10, S, IRON_PLATE, 1, 7);
    item.id.label = "A-1";
    item.layer = 0;
    item.visualFacing = W;
    item.fromX = 9;
    item.fromY = 10;
    // Nine significant digits are enough to restore any float exactly. 0.1f is therefore written
    // as 0.100000001, 1.0f / 3.0f as 0.333333343, and 0.00001f below in exponent form as
    // 9.99999975e-06.
    item.visualDelay = 0.1f;
    item.visualX = 9.5f;
    item.visualY = 1.0f / 3.0f;
    item.hiddenUntilBelt = true;
    item.firstBeltX = 11;
    item.firstBeltY = 12;
    item.beltCredit = 4;
    item.armPhase = 2;
    item.armTurn = 0.00001f;
    item.armPause = -0.25f;
    item.releasedByArm = 4799;
    item.tunnelSteps = 0;
    // A list is written as its count and then its entries. Each id has a label of its own, and an
    // empty one still takes its place as a pair of quotes.
    item.ingredients = {id(1, 2, "A-1"), id(1, 3)};
    item.visualPath.push_back(Item::VisualWaypoint{10, 10, 1.7f, S, true});
    item.visualPath.push_back(Item::VisualWaypoint{10, 11, 1234567.0f, N, false});
    // Cell (10, 10) as one number is 10 * 80 + 10 = 810, the last token of the expected line.
    item.ejectorCheckedTile = 10 * GRID_W + 10;
    const std::string text = mapText(world);
    const std::string expected =
        "POWER_LINKS 1\n1 2 3 4\n"
        "SIGNAL_CONTROL_LINKS 2\n5 6 7 8 1 3\n9 10 11 12 0 0\n"
        "SIGNAL_MEASURE_LINKS 1\n13 14 15 16\n"
        "DC_LINKS 1\n17 18 19 20\n"
        "ITEMS 1\n"
        "10 10 0 3 4 8 9 10 0.100000001 9.5 0.333333343 1 11 12 4 0 2 9.99999975e-06 -0.25 4799 "
        "0 1 7 \"A-1\" 2 1 2 \"A-1\" 1 3 \"\" 2 10 10 1.70000005 3 1 10 11 1234567 1 0 -1 0 810\n";
    // Only the end of the text is compared, as thousands of tile lines stand before it. The size
    // must be tested first, because the subtraction below is unsigned and would wrap on a shorter
    // text.
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
    // A label with a double quote and a backslash is written escaped (the reader refuses such a label later).
    std::string escaped;
    {
        SaveState::TextWriter out(escaped);
        // The label is Q, a double quote, B and a backslash. The quote and the backslash each get
        // a backslash in front, and the whole is put in quotes, eight characters in all.
        out.put(std::string("Q\"B\\"));
    }
    EXPECT_EQ(escaped, "\"Q\\\"B\\\\\"");
}
