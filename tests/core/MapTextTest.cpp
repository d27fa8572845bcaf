// Map text: token grammar and record codecs, the writer's exact output, round trips, the all-or-nothing reader
// and the verified atomic save.

#include "MapMigration.h"
#include "MapTextSupport.h"
#include "SaveState.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

using namespace maptext;
using SaveState::TextReader;
using SaveState::TextWriter;

namespace {

// The inner block ends the writer's life before text is returned, so whatever its destructor still
// has to add is in the string.
std::string written(const auto& value) {
    std::string text;
    {
        TextWriter out(text);
        out.put(value);
    }
    return text;
}

// Opens the file in binary mode so that line ends arrive unchanged and the result can be compared
// byte for byte with mapText. A file that cannot be opened gives an empty string, not an error.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts newline characters, so a last line without one is not counted.
std::size_t countLines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A count of zero or less gives an empty string.
std::string repeat(const std::string& part, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += part;
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Token grammar

TEST(MapTextTokens, FloatsMatchPrintfWithNineSignificantDigits) {
    // The fixed seed gives the same sequence in each run, so a failing value can be reproduced.
    std::mt19937 random(12345);
    // The values sit where the format changes shape: 1e-4 is still printed in fixed form and 1e-5
    // with an exponent; 123456789 needs nine digits and 1234567890 needs ten, so it switches to an
    // exponent. Minus zero must keep its sign, and the last two are the smallest and largest
    // positive floats.
    const float specials[] = {0.1f,
                              1.0f / 3.0f,
                              1e-5f,
                              1e-4f,
                              123456789.0f,
                              1234567890.0f,
                              -0.0f,
                              3.14159274f,
                              0.5882353f,
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max()};
    for (float value : specials) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.9g", static_cast<double>(value));
        EXPECT_EQ(written(value), expected) << expected;
    }
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns spread the values over the whole exponent range, which random
        // numbers from a fixed interval would not do. The patterns that are infinity or NaN are
        // skipped below.
        uint32_t bits = random();
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.9g", static_cast<double>(value));
        ASSERT_EQ(written(value), expected);
        // Nine digits bring every float back exactly.
        const std::string text = written(value);
        TextReader in(text);
        // Starts at a value that is rarely the right one, so a read that reports success without
        // storing anything is noticed.
        float back = 1.0f;
        ASSERT_TRUE(in.read(back));
        // Compares the bits because == would treat 0 and -0 as equal and let a lost sign pass.
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << expected;
    }
    for (int i = 0; i < 20000; ++i) {
        // The fraction lies in [0, 1) and the exponent runs from -30 to 49. The remainder is cast
        // to int before 30 is subtracted, since the generator's unsigned type would wrap. The two
        // random() calls may run in either order; the check holds for both, as expected is made
        // from the same value.
        const double value =
            std::ldexp(static_cast<double>(random()) / 4294967296.0, static_cast<int>(random() % 80) - 30);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.9g", value);
        ASSERT_EQ(written(value), expected);
    }
    // A clock beyond 10^9 seconds loses its fraction.
    EXPECT_EQ(written(1234567890.75), "1.23456789e+09");
}

TEST(MapTextTokens, UnsignedTokens) {
    struct Case {
        const char* text;
        bool ok;
        uint64_t value;
    };
    // Two limits apply: the number must fit 64 bits, so 2^64-1 passes and 2^64 fails, and the
    // token may have at most 20 characters, leading zeros included. A 21-character 1 is therefore
    // refused although its value is small.
    const Case cases[] = {
        {"007", true, 7},
        {"0", true, 0},
        {"18446744073709551615", true, std::numeric_limits<uint64_t>::max()},
        {"18446744073709551616", false, 0},
        {"000000000000000000001", false, 0}, // 21 characters
        {"00000000000000000001", true, 1},   // 20 characters
        {"+5", false, 0},
        {"-5", false, 0},
        {"5.0", false, 0},
        {"0x1F", false, 0},
        {"1F", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        TextReader in(c.text);
        // The value is compared only after a successful read; what a refused token leaves in it is
        // not laid down here.
        uint64_t value = 99;
        EXPECT_EQ(SaveState::readUnsigned(in, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // The limit 10 is inclusive. The refused 11 is still consumed, which is why the second call
    // finds the 10.
    TextReader in("11 10");
    uint64_t count = 5;
    EXPECT_FALSE(SaveState::readCount(in, count, 10));
    EXPECT_EQ(count, 5u); // written only on success
    EXPECT_TRUE(SaveState::readCount(in, count, 10));
    EXPECT_EQ(count, 10u);
}

TEST(MapTextTokens, FormattedNumbers) {
    {
        // A number ends at the first character that cannot continue it; that character starts the next token.
        TextReader in("12abc +7 -0 -2147483648 2147483648");
        int value = 0;
        EXPECT_TRUE(in.read(value));
        EXPECT_EQ(value, 12);
        std::string_view token;
        EXPECT_TRUE(in.word(token));
        EXPECT_EQ(token, "abc");
        EXPECT_TRUE(in.read(value));
        EXPECT_EQ(value, 7);
        EXPECT_TRUE(in.read(value));
        EXPECT_EQ(value, 0);
        EXPECT_TRUE(in.read(value));
        EXPECT_EQ(value, std::numeric_limits<int>::min());
        EXPECT_FALSE(in.read(value));
    }
    {
        // Unsigned fields refuse a sign of either kind; booleans are 0 or 1.
        uint32_t mask = 0;
        // A fresh reader per token keeps one refusal from affecting the next check. 4294967295 is
        // 2^32-1, the largest value that fits the mask.
        EXPECT_FALSE(TextReader("-1").read(mask));
        EXPECT_FALSE(TextReader("+1").read(mask));
        EXPECT_FALSE(TextReader("4294967296").read(mask));
        EXPECT_TRUE(TextReader("4294967295").read(mask));
        uint64_t number = 0;
        EXPECT_FALSE(TextReader("-3").read(number));
        bool flag = false;
        EXPECT_FALSE(TextReader("2").read(flag));
        EXPECT_FALSE(TextReader("-1").read(flag));
        EXPECT_TRUE(TextReader("1").read(flag));
        EXPECT_TRUE(flag);
    }
    {
        float value = 0;
        for (const char* bad : {"inf", "nan", "-inf", "0x1p3", "+-1", ".", "e5", ""}) {
            TextReader in(bad);
            // Fails only when a read reports success and leaves a finite number other than zero. A
            // reader that takes the leading 0 of "0x1p3" and stops at the x would therefore pass.
            // Since && stops at a failed read, a value left from an earlier token does not count.
            EXPECT_FALSE(in.read(value) && std::isfinite(value) && value != 0.0f) << bad;
        }
        // A missing integer part (.5), a missing fraction (3.) and an exponent letter of either
        // case are all valid.
        for (const char* good : {"1e5", "-2.5", "+.5", "3.", "1E-3"}) EXPECT_TRUE(TextReader(good).read(value)) << good;
        EXPECT_FALSE(TextReader("1e40").read(value)); // does not fit a float
    }
    {
        // Carriage returns, tabs, vertical tabs and form feeds separate tokens like blanks and newlines.
        TextReader in("1\r\n2\t3\v4\f5 \r");
        int value = 0;
        for (int expected = 1; expected <= 5; ++expected) {
            ASSERT_TRUE(in.read(value));
            EXPECT_EQ(value, expected);
        }
        // The blank and carriage return after the 5 must be skipped too, or the reader would not
        // report the end.
        EXPECT_TRUE(in.atEnd());
    }
}

TEST(MapTextTokens, LabelsAndIdentities) {
    // The writer puts the label in quotes and a backslash before each inner quote and backslash:
    // A"B\C becomes "A\"B\\C".
    EXPECT_EQ(written(std::string("A\"B\\C")), "\"A\\\"B\\\\C\"");
    std::string label;
    // The three labels share one reader: an escaped one, a bare word that needs no quotes, and one
    // whose quote is not closed. The text is kept in a named string for as long as the reader
    // works on it.
    const std::string labels = written(std::string("A\"B\\C")) + " PLAIN \"open";
    TextReader quoted(labels);
    EXPECT_TRUE(quoted.read(label));
    EXPECT_EQ(label, "A\"B\\C");
    EXPECT_TRUE(quoted.read(label));
    EXPECT_EQ(label, "PLAIN");
    EXPECT_FALSE(quoted.read(label)); // no closing quote

    struct Case {
        const char* text;
        bool hasLabel;
        bool ok;
    };
    // An identity is a producer number and a serial, either both zero or both set; "5 0" and "0 5"
    // are half an identity and are refused. Labels may not hold lower case, underscores or
    // slashes. Without hasLabel the text has just the two numbers.
    const Case cases[] = {
        {"0 0", false, true},         {"0 0 \"\"", true, true},     {"5 9 \"LINE 1\"", true, true},
        {"5 0", false, false},        {"0 5", false, false},        {"5 9 \"line\"", true, false},
        {"5 9 \"A_B\"", true, false}, {"5 9 \"A/B\"", true, false}, {"5 9 ABC", true, true},
    };
    for (const Case& c : cases) {
        TextReader in(c.text);
        CargoId value;
        // A leftover label shows whether the reader clears it when the format has none. This is
        // checked for the refused pairs "5 0" and "0 5" as well.
        value.label = "STALE";
        EXPECT_EQ(SaveState::readId(in, value, c.hasLabel), c.ok) << c.text;
        if (!c.hasLabel) {
            EXPECT_EQ(value.label, "");
        }
    }
    // The longest label allowed has 50 characters; the two texts lie on either side of that limit.
    const std::string longLabel = "1 1 \"" + std::string(51, 'A') + "\"";
    const std::string fiftyLabel = "1 1 \"" + std::string(50, 'A') + "\"";
    CargoId value;
    TextReader tooLong(longLabel);
    EXPECT_FALSE(SaveState::readId(tooLong, value, true));
    TextReader fifty(fiftyLabel);
    EXPECT_TRUE(SaveState::readId(fifty, value, true));

    // Ingredients must name a product; a count over the limit fails before anything is sized.
    CargoTrace t;
    // A trace is the cargo's own identity, a count and then that many identities. Here a product
    // without identity has the ingredients 1/1 and 1/2, which is allowed; the same empty identity
    // as an ingredient is refused below.
    TextReader two("0 0 \"\" 2 1 1 \"\" 1 2 \"\"");
    EXPECT_TRUE(SaveState::readTrace(two, t, true));
    EXPECT_EQ(t.ingredients.size(), 2u);
    TextReader emptyIngredient("0 0 \"\" 1 0 0 \"\"");
    EXPECT_FALSE(SaveState::readTrace(emptyIngredient, t, true));
    TextReader tooMany("0 0 \"\" 1000001");
    EXPECT_FALSE(SaveState::readTrace(tooMany, t, true));
}

// ---------------------------------------------------------------------------------------------------------------
// Field tables

TEST(MapTextTables, StateLineOfOldVersionsKeepsLaterFields) {
    // Version 15: ten counts each; the counts of cargo 10 to 12 keep their values.
    Tile tile;
    tile.sourceCounts[PLASTIC_GEAR] = 4;
    // Seven fields, ten source counts of 1, ten sink counts of 2, 17 zeros, an empty label, eight
    // zeros, and the storage and shop masks with three zeros between them. The masks are 1023, ten
    // set bits for the ten cargo types of that version.
    const std::string line = "0 0 1 1 0 0 0 " + repeat("1 ", 10) + repeat("2 ", 10) + repeat("0 ", 17) + "\"\" " +
                             repeat("0 ", 8) + "1023 0 0 0 1023";
    TextReader in(line);
    ASSERT_TRUE(SaveState::readTile(in, tile, 15));
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(tile.sourceCounts[IRON_PLATE], 1);
    EXPECT_EQ(tile.sourceCounts[PLASTIC_GEAR], 4);
    EXPECT_EQ(tile.sinkCounts[STEEL_PLATE], 2);
    EXPECT_EQ(tile.sinkCounts[PLASTIC_GRANULATE], 0);
    // A full mask of the old version becomes the full mask of today, so a tile that took all cargo
    // also takes the types added since. Left at 1023 it would refuse them.
    EXPECT_EQ(tile.storageAcceptMask, ALL_CARGO_MASK);
    EXPECT_EQ(tile.shopAcceptMask, ALL_CARGO_MASK);
}

TEST(MapTextTables, WriterEmitsEveryCurrentFieldOnce) {
    // Header: 50 fields, state line: 51 fields (counts, lists and traces count as one each).
    auto written = [](SaveState::FieldTable<Tile> table) {
        int n = 0;
        for (const auto& field : table) n += field.write && field.last >= MapMigration::CURRENT_VERSION ? 1 : 0;
        return n;
    };
    // A field added to or dropped from a table changes these totals, and with them the literal
    // lines in StartMapToTheByte.
    EXPECT_EQ(written(SaveState::tileHeaderFields()), 50);
    EXPECT_EQ(written(SaveState::tileStateFields()), 51);
    int itemFields = 0;
    for (const auto& field : SaveState::itemFields()) itemFields += field.write ? 1 : 0;
    EXPECT_EQ(itemFields, 26); // id and ingredients are one trace record
}

// ---------------------------------------------------------------------------------------------------------------
// Writer

TEST(MapTextWriter, StartMapToTheByte) {
    // The three header lines have 50 tokens each. They differ in the first two and in the
    // fifteenth, which is 1 for the source alone, in step with the next producer number 2 in the
    // map's first line.
    const std::string defaultHeader =
        "0 0 3 0 8191 30 0 0 1 3 28 1 0 -1 0 0 \"\" 0 -1 -1 2 3 0 1 0 0 0 0 -1 1 0 0 0 0 0 3 0 0 0 3 0 0 0 0 0 -1 0 0 "
        "0 0\n";
    const std::string sourceHeader =
        "3 2 3 0 8191 30 0 0 1 3 28 1 0 -1 1 0 \"\" 0 -1 -1 2 3 0 1 0 0 0 0 -1 1 0 0 0 0 0 3 0 0 0 3 0 0 0 0 0 -1 0 0 "
        "0 0\n";
    const std::string sinkHeader =
        "4 0 3 0 8191 30 0 0 1 3 28 1 0 -1 0 0 \"\" 0 -1 -1 2 3 0 1 0 0 0 0 -1 1 0 0 0 0 0 3 0 0 0 3 0 0 0 0 0 -1 0 0 "
        "0 0\n";
    // Router group, 13 + 13 counts, no delivered ids, kiln, smelter (with its empty first-ingot trace), filler,
    // generator, molder, water timer, storage, shop mask, ejector switch.
    const std::string defaultState = "0 0 1 1 0 0 0 " + repeat("0 ", 13) + repeat("0 ", 13) + "0 " + repeat("0 ", 6) +
                                     repeat("0 ", 8) + "0 0 \"\" 0 0 " + repeat("0 ", 6) + repeat("0 ", 4) +
                                     repeat("0 ", 8) + "0 " + "8191 0 0 0 " + "8191 1\n";
    std::string expected = "VIDOZIDEREV_MAP 43 80 60 2\n";
    for (int i = 0; i < GRID_CELLS; ++i) {
        // Cells are written row by row, so cell (x, y) is line y * GRID_W + x of its block,
        // counted from zero.
        expected += i == SRC_Y * GRID_W + SRC_X   ? sourceHeader
                    : i == SNK_Y * GRID_W + SNK_X ? sinkHeader
                                                  : defaultHeader;
    }
    // The start values are a cash balance of 1000000, sources switched on and a clock of 28800
    // seconds, which is eight hours.
    expected += "STATE 0 1000000 1 28800 1000000 0 0 0 0 0\n";
    for (int i = 0; i < GRID_CELLS; ++i) expected += defaultState;
    expected += "POWER_LINKS 0\nSIGNAL_CONTROL_LINKS 0\nSIGNAL_MEASURE_LINKS 0\nDC_LINKS 0\nITEMS 0\n";

    const Game game;
    std::ostringstream out;
    // A precision other than nine shows that writeMap sets its own and does not depend on the
    // caller's stream. The new setting stays on the stream afterwards.
    out.precision(3);
    ASSERT_TRUE(game.writeMap(out));
    EXPECT_EQ(out.precision(), 9);
    const std::string text = out.str();
    // One first line, 4800 headers, the STATE line, 4800 state lines and five closing lines with
    // the counts: 1 + 4800 + 1 + 4800 + 5 = 9607.
    EXPECT_EQ(countLines(text), 9607u);
    ASSERT_EQ(text.size(), expected.size());
    // EXPECT_TRUE on the comparison keeps a mismatch from printing both texts in full.
    EXPECT_TRUE(text == expected);
}

TEST(MapTextWriter, WritesAreIdenticalAndLeaveTheGameAlone) {
    const Game world = richWorld();
    // The writer gives numbers to producers that have none, but just in the text. Comparing
    // snapshots shows that the world itself did not receive them.
    const Snapshot before(world);
    const std::string first = mapText(world);
    EXPECT_EQ(first, mapText(world));
    EXPECT_TRUE(Snapshot(world) == before);
    // The stream form writes the same bytes.
    std::ostringstream out;
    ASSERT_TRUE(world.writeMap(out));
    EXPECT_EQ(out.str(), first);
}

TEST(MapTextWriter, ProducerNumbersInTheText) {
    struct Case {
        uint64_t next;
        uint64_t numbered; // producer number of the oven at (10, 10); 0 for none
        bool second;       // a kiln without number at (12, 10)
        const char* header;
        uint64_t secondNumber;
    };
    // The writer starts from the larger of nextProducerNumber and the highest number in use plus
    // one. With next 3 and an oven numbered 7 that is 8, and the header says 8. A second oven
    // without a number takes the 8 and the header moves to 9. With next 40 the second oven gets 40
    // and the header says 41.
    const Case cases[] = {
        {3, 7, false, "VIDOZIDEREV_MAP 43 80 60 8\n", 0},
        {3, 7, true, "VIDOZIDEREV_MAP 43 80 60 9\n", 8},
        {40, 7, true, "VIDOZIDEREV_MAP 43 80 60 41\n", 40},
    };
    for (const Case& c : cases) {
        Game g;
        g.at(SRC_X, SRC_Y) = Tile(); // no producers but those below
        g.nextProducerNumber = c.next;
        put(g, 10, 10, OVEN, E).producerNumber = c.numbered;
        if (c.second) put(g, 12, 10, OVEN, E);
        const std::string text = mapText(g);
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.header);
        EXPECT_EQ(g.at(12, 10).producerNumber, 0u); // the world keeps its numbers
        Game back;
        ASSERT_TRUE(back.readMap(std::string_view(text)));
        if (c.second) {
            EXPECT_EQ(back.at(12, 10).producerNumber, c.secondNumber);
        }
    }
    Game plain;
    plain.at(SRC_X, SRC_Y) = Tile();
    plain.nextProducerNumber = 77;
    // With no producer on the map the stored next number is written as it is. The 27 characters
    // are the length of the expected text.
    EXPECT_EQ(mapText(plain).substr(0, 27), "VIDOZIDEREV_MAP 43 80 60 77");
}

// ---------------------------------------------------------------------------------------------------------------
// Reader

TEST(MapTextReader, RoundTripIsByteIdentical) {
    const Game world = richWorld();
    const std::string first = mapText(world);
    Game back;
    ASSERT_TRUE(back.readMap(std::string_view(first)));
    const std::string second = mapText(back);
    Game again;
    ASSERT_TRUE(again.readMap(std::string_view(second)));
    // Compares the second and third text. The first comes from a world that still has a producer
    // without a number, while the later two come from games that read all their numbers from a
    // map.
    EXPECT_EQ(mapText(again), second);
    // Everything but the number the writer gave the molder was in the world already.
    EXPECT_EQ(back.items.size(), world.items.size());
    EXPECT_EQ(back.at(SNK_X, SNK_Y).deliveredIds, world.at(SNK_X, SNK_Y).deliveredIds);
    EXPECT_EQ(back.at(10, 5).ovenReadyIds.front(), trace(2, 1));
    EXPECT_EQ(back.items[0].id.label, "LINE-A 1.5");
    EXPECT_EQ(back.items[0].visualPath.front(), (Item::VisualWaypoint{5, 9, 1.7f, E, false}));
    // 123456.789 has exactly nine significant digits, so the text holds it in full and the double
    // compares equal. A longer value would come back rounded.
    EXPECT_EQ(back.gameClockSeconds, 123456.789);
    EXPECT_EQ(back.cash, 987'654'321'012LL);
    EXPECT_EQ(back.previousMonthResult, -123);
    EXPECT_EQ(back.moveStep, 42u);
    EXPECT_FLOAT_EQ(back.at(12, 12).armAngle, -1.5707964f);
    EXPECT_EQ(back.signalConnections, world.signalConnections);
    EXPECT_EQ(back.dcConnections, world.dcConnections);
    // The molder at (30, 50) had no number in the world; the writer gave it one in the text and
    // the reader took it over.
    EXPECT_NE(back.at(30, 50).producerNumber, 0u);
    // The deck layer is rebuilt from the bridge.
    EXPECT_EQ(back.upperTiles[static_cast<std::size_t>(30 * GRID_W + 31)].type, BELT);
    EXPECT_EQ(back.upperTiles[static_cast<std::size_t>(30 * GRID_W + 31)].dir, E);
    // A successful read also marks the title as changed and empties the shop sales, which
    // RefusalsLeaveTheGameExactlyAsBefore relies on.
    EXPECT_TRUE(back.titleDirty);
    EXPECT_TRUE(back.shopSales.empty());
}

TEST(MapTextReader, CarriageReturnsAndTrailingSpaceAreWhiteSpace) {
    const std::string text = mapText(richWorld());
    std::string crlf;
    for (char c : text) {
        // Puts a carriage return before each newline, which turns the text into one with Windows
        // line ends.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    Game a;
    Game b;
    ASSERT_TRUE(a.readMap(std::string_view(text)));
    // The joined string is a temporary, and the view on it stays valid until the end of this
    // statement, after readMap has returned.
    ASSERT_TRUE(b.readMap(std::string_view(crlf + " \n\t\r\n")));
    EXPECT_EQ(mapText(a), mapText(b));
    // The stream form reads from the current position to the end.
    std::istringstream in(text);
    Game c;
    ASSERT_TRUE(c.readMap(in));
    EXPECT_EQ(mapText(c), mapText(a));
}

TEST(MapTextReader, RefusalsLeaveTheGameExactlyAsBefore) {
    const std::string good = mapText(richWorld());
    // Replaces the first match in the good text. If richWorld changes and a phrase disappears, the
    // check names that phrase; otherwise the case would run with unchanged text and show up merely
    // as an unexpected success.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
    };
    // Apart from the empty and the cut texts, each case changes one spot of a valid map, so the
    // refusal can be traced to that spot. Version 44 is one above the version written today. The
    // counts 9601 and 14401 are one more than two and three times the 4800 cells.
    const std::vector<Case> cases = {
        {"empty text", ""},
        {"wrong magic", replaced("VIDOZIDEREV_MAP", "VIDOZIDEREV_MAX")},
        {"version 0", replaced("VIDOZIDEREV_MAP 43", "VIDOZIDEREV_MAP 0")},
        {"version 44", replaced("VIDOZIDEREV_MAP 43", "VIDOZIDEREV_MAP 44")},
        {"size 80 x 30", replaced("43 80 60", "43 80 30")},
        {"next producer 0", replaced("VIDOZIDEREV_MAP 43 80 60 7", "VIDOZIDEREV_MAP 43 80 60 0")},
        {"next producer 2^64-1",
         replaced("VIDOZIDEREV_MAP 43 80 60 7", "VIDOZIDEREV_MAP 43 80 60 18446744073709551615")},
        {"truncated", good.substr(0, good.size() / 2)},
        {"missing last item field", good.substr(0, good.rfind(' '))},
        {"a letter after the last item", good + "x\n"},
        {"a number after the last item", good + "0\n"},
        {"state tag", replaced("STATE", "STATUS")},
        {"items over the limit", replaced("ITEMS 4", "ITEMS 9601")},
        {"item count too high", replaced("ITEMS 4", "ITEMS 5")},
        {"wire tag", replaced("DC_LINKS", "DC_LINK")},
        {"power cables over the limit", replaced("POWER_LINKS 2", "POWER_LINKS 14401")},
        {"cash negative", replaced("STATE 17 987654321012", "STATE 17 -1")},
        {"delivered negative", replaced("STATE 17", "STATE -17")},
        {"moveStep with sign", replaced(" 42\n", " +42\n")},
        {"label lower case", replaced("\"KILN 2\"", "\"Kiln 2\"")},
        {"unterminated label", replaced("\"KILN 2\"", "\"KILN 2")},
    };
    for (const Case& c : cases) {
        Game game = richWorld();
        // Sets the fields that a successful read would change, so a reader that touches them
        // before it has accepted the whole text leaves a difference.
        game.shopSales.push_back({1, 2, 3});
        game.titleDirty = false;
        game.titlePending = false;
        game.lastTitle = "TITLE";
        const Snapshot before(game);
        EXPECT_FALSE(game.readMap(std::string_view(c.text))) << c.what;
        EXPECT_TRUE(Snapshot(game) == before) << c.what;
    }
}

TEST(MapTextReader, HeaderSizesAndVersions) {
    // A version 1 map of 40 x 30 fills the top-left corner and ends after its header lines.
    std::string v1 = "VIDOZIDEREV_MAP 1 40 30\n";
    // Version 1 has eleven fields per cell. Index 41 in rows of 40 is 1 * 40 + 1, which is cell
    // (1, 1). The first line gives no next producer number, so the reader numbers the source
    // itself and continues at 2.
    for (int i = 0; i < 40 * 30; ++i) v1 += i == 41 ? "3 2 3 0 1023 30 0 1 1 3 28\n" : "0 0 3 0 1023 30 0 0 1 3 28\n";
    // Starting from a filled world shows that the read clears what the old text does not mention,
    // such as items, links and the sink checked below.
    Game game = richWorld();
    ASSERT_TRUE(game.readMap(std::string_view(v1)));
    EXPECT_EQ(game.at(1, 1).type, SOURCE);
    EXPECT_EQ(game.at(1, 1).producerNumber, 1u);
    EXPECT_EQ(game.nextProducerNumber, 2u);
    EXPECT_EQ(game.at(SNK_X, SNK_Y).type, EMPTY);
    EXPECT_TRUE(game.items.empty());
    EXPECT_TRUE(game.powerConnections.empty() && game.signalConnections.empty() && game.dcConnections.empty());
    EXPECT_EQ(game.cash, 1'000'000);
    EXPECT_EQ(game.gameClockSeconds, 28800.0);
    EXPECT_TRUE(game.sourcesEnabled);
    // One line short, or a 40 x 30 map of 80 x 60 lines, is refused.
    EXPECT_FALSE(Game().readMap(std::string_view(v1.substr(0, v1.size() - 27))));
    EXPECT_FALSE(Game().readMap(std::string_view(v1 + "0 0 3 0 1023 30 0 0 1 3 28\n")));
}

// ---------------------------------------------------------------------------------------------------------------
// Saving

class MapTextSave : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("quorvanta-mapsave-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an aborted run may have left. The test name in the path keeps the tests of
        // this fixture apart.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(MapTextSave, SavesAndLoadsBack) {
    const Game world = richWorld();
    const std::filesystem::path target = dir_ / "karte-1.map";
    ASSERT_TRUE(world.saveMap(target));
    EXPECT_EQ(fileText(target), mapText(world));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "karte-1.map.tmp")); // moved onto the target
    Game back;
    ASSERT_TRUE(back.loadMap(target));
    Game direct;
    ASSERT_TRUE(direct.readMap(std::string_view(mapText(world))));
    // The reference is a direct read of the same text, not the world, so the two games can differ
    // just by the way through the file.
    EXPECT_EQ(mapText(back), mapText(direct));
    EXPECT_FALSE(back.loadMap(dir_ / "missing.map"));
}

TEST_F(MapTextSave, MissingDirectoryFailsAndCreatesNothing) {
    const std::filesystem::path target = dir_ / "no-such-dir" / "a.map";
    EXPECT_FALSE(Game().saveMap(target));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "no-such-dir"));
}

TEST_F(MapTextSave, TargetThatCannotBeReplacedIsKept) {
    // A non-empty directory cannot be renamed over, even by the superuser.
    const std::filesystem::path target = dir_ / "b.map";
    std::filesystem::create_directories(target / "inside");
    const Game world = richWorld();
    // The save fails at its last step, the rename, when the temporary file is already complete.
    EXPECT_FALSE(world.saveMap(target));
    EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
    EXPECT_EQ(fileText(dir_ / "b.map.tmp"), mapText(world)); // the complete, verified text stays beside it
}

TEST_F(MapTextSave, TextTheReaderRefusesKeepsTheOldTarget) {
    const std::filesystem::path target = dir_ / "c.map";
    {
        // The block closes the stream, so the old content is in the file before saveMap runs.
        std::ofstream old(target, std::ios::binary);
        old << "OLD CONTENT";
    }
    Game broken = richWorld();
    // The writer puts this link into the text without objecting; the refusal comes when saveMap
    // reads the temporary file back. That happens before the rename, which is why the old target
    // survives and the refused text stays in the .tmp file.
    broken.signalMeasureConnections.push_back({SNK_X, SNK_Y, 66, 40, 0, 0}); // from a sink: refused by the reader
    EXPECT_FALSE(broken.saveMap(target));
    EXPECT_EQ(fileText(target), "OLD CONTENT");
    EXPECT_EQ(fileText(dir_ / "c.map.tmp"), mapText(broken));
    // The next save to the same target truncates and rewrites the temporary file.
    ASSERT_TRUE(Game().saveMap(target));
    EXPECT_EQ(fileText(target), mapText(Game()));
}
