// Map text of older versions: hand-written fixtures of versions 1 to 43, one per format change, each loaded and
// checked for what its conversion must do; and the conversion rules one by one on small texts.

#include "MapMigration.h"
#include "MapTextSupport.h"
#include "SaveState.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace maptext;

namespace {

// Reads in binary so that line ends reach the map reader just as they stand in the file. A file
// that cannot be opened gives an empty string and no error, which is why the fixture test asserts
// that the text is not empty before reading it.
std::string fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(QV_FIXTURE_DIR) / "maps" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the first occurrence only.
std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // A `from` that is not found fails the test, and the text goes back unchanged. Without this
    // check an edit that no longer matches its fixture would quietly turn a case into a read of
    // the untouched text.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The line of tile (x, y) in a text of 80 x 60 header lines.
std::size_t headerLineStart(const std::string& text, int x, int y) {
    // The first step passes the map's own first line, then one line is passed for each tile before
    // (x, y) in row order: tile (5, 2) needs 2 * 80 + 5 = 165 more. The count uses GRID_W, so in a
    // text of 40 columns it would land on another tile.
    std::size_t at = text.find('\n') + 1;
    for (int i = 0; i < y * GRID_W + x; ++i) at = text.find('\n', at) + 1;
    return at;
}

// `line` comes without a newline: only the characters up to the old line end are replaced and the
// newline stays. A newline inside it would add a line and shift every later tile.
std::string withHeaderLine(std::string text, int x, int y, const std::string& line) {
    const std::size_t start = headerLineStart(text, x, y);
    text.replace(start, text.find('\n', start) - start, line);
    return text;
}

// Leaves out the newline, so the result can go straight into withHeaderLine, as in the cases that
// swap the lines of versions 40 and 41.
std::string headerLine(const std::string& text, int x, int y) {
    const std::size_t start = headerLineStart(text, x, y);
    return text.substr(start, text.find('\n', start) - start);
}

} // namespace

TEST(MapTextFixtures, EveryOldVersionLoadsWithItsConversion) {
    struct Case {
        const char* file;
        // The check sees the world as it was read and cannot change it, so the text written
        // afterwards comes from the reader's result alone.
        std::function<void(const Game&)> check;
    };
    const Case cases[] = {
        {"v01.map",
         [](const Game& g) {
             // Sources numbered in tile order, the kiln after them; all-cargo mask 1023 means all 13 kinds.
             EXPECT_EQ(g.at(5, 2).producerNumber, 1u);
             EXPECT_EQ(g.at(1, 7).producerNumber, 2u);
             // In tile order (2, 4) comes before (1, 7), yet it gets the higher number: the
             // sources take 1 and 2 first, the kiln takes 3, and 4 is left as the next one.
             EXPECT_EQ(g.at(2, 4).producerNumber, 3u);
             EXPECT_EQ(g.nextProducerNumber, 4u);
             EXPECT_EQ(g.at(8, 8).armCargoMask, ALL_CARGO_MASK);
             // 1022 lacks bit 0, so it is a choice of kinds and not the old full mask. It must
             // keep its bits and not be widened.
             EXPECT_EQ(g.at(9, 8).armCargoMask, 1022u);
             // fillerAccept joins the tile line with version 2, so here the tile keeps the value
             // it starts with.
             EXPECT_TRUE(g.at(2, 4).fillerAccept);
             EXPECT_EQ(g.at(40, 0).type, EMPTY); // outside the 40 x 30 corner
             EXPECT_EQ(g.cash, 1'000'000);
             EXPECT_TRUE(g.items.empty());
         }},
        {"v04.map",
         [](const Game& g) {
             EXPECT_EQ(g.at(3, 9).producerNumber, 3u);
             EXPECT_EQ(g.at(3, 9).producerSerial, 12u);
             // The first line of this text gives 5 as the next number, and numbers in the text
             // must lie below it. So the producer at (10, 10) got its 5 while loading, and the
             // counter moved on to 6.
             EXPECT_EQ(g.at(10, 10).producerNumber, 5u);
             EXPECT_EQ(g.nextProducerNumber, 6u);
             EXPECT_EQ(g.at(21, 20).bridgePart, 1);
             // The belt above the lower tile is kept in upperTiles, which is in row order: (21,
             // 20) is entry 20 * 80 + 21 = 1621.
             EXPECT_EQ(g.upperTiles[static_cast<std::size_t>(20 * GRID_W + 21)].type, BELT);
             EXPECT_EQ(g.upperTiles[static_cast<std::size_t>(20 * GRID_W + 21)].dir, E);
         }},
        {"v05.map",
         [](const Game& g) {
             EXPECT_EQ(g.at(10, 12).producerNumber, 2u);
             EXPECT_EQ(g.nextProducerNumber, 3u);
             EXPECT_EQ(g.delivered, 2);
             // Version 5 already has a state line with the delivered count and the move step, but
             // cash joins it in version 12, the clock in 14 and the opening balance in 15. Those
             // three take their start values; 28800 seconds are eight hours.
             EXPECT_EQ(g.cash, 1'000'000);
             EXPECT_EQ(g.monthOpeningCash, 1'000'000);
             EXPECT_EQ(g.gameClockSeconds, 28800.0);
             EXPECT_EQ(g.moveStep, 99u);
             EXPECT_EQ(g.at(3, 9).sourceCounts[LOG], 4);
             EXPECT_EQ(g.at(6, 9).deliveredIds.size(), 2u);
             EXPECT_EQ(g.at(6, 9).deliveredIds[1], id(1, 2));
             ASSERT_EQ(g.items.size(), 1u);
             EXPECT_EQ(g.items[0].id, id(1, 3));
             // Item lines carry tunnelSteps from version 10 and ejectorOwner from 28, so both
             // values here are those of a fresh item.
             EXPECT_EQ(g.items[0].tunnelSteps, 0);
             EXPECT_EQ(g.items[0].ejectorOwner, -1);
         }},
        {"v15.map",
         [](const Game& g) {
             EXPECT_EQ(g.at(8, 8).armCargoMask, ALL_CARGO_MASK);
             EXPECT_EQ(g.at(9, 8).armCargoMask, 1022u);
             EXPECT_EQ(g.at(12, 12).distributorBranchMask, ALL_CARGO_MASK);
             EXPECT_EQ(g.at(20, 20).storageAcceptMask, ALL_CARGO_MASK);
             EXPECT_EQ(g.at(22, 20).shopAcceptMask, ALL_CARGO_MASK);
             EXPECT_EQ(g.at(24, 20).shopAcceptMask, 5u);
             EXPECT_EQ(g.at(0, 0).shopAcceptMask, ALL_CARGO_MASK);
             EXPECT_EQ(g.at(3, 9).producerLabel, "LINE 1");
             EXPECT_EQ(g.at(20, 20).storageIds.front().id, id(1, 1, "LINE 1"));
             // Version 15 is the first whose state line has every field of the current one, so
             // from here on these values are read and not filled in. The clock's .5 is exact in a
             // double and can be compared for equality.
             EXPECT_EQ(g.cash, 54321);
             EXPECT_FALSE(g.sourcesEnabled);
             EXPECT_EQ(g.gameClockSeconds, 3000000.5);
             EXPECT_EQ(g.monthOpeningCash, 50000);
             EXPECT_TRUE(g.hasPreviousMonthResult);
             EXPECT_EQ(g.previousMonthResult, -700);
             ASSERT_EQ(g.items.size(), 1u);
             EXPECT_EQ(g.items[0].tunnelSteps, 3);
         }},
        {"v16.map",
         [](const Game& g) {
             EXPECT_EQ(g.at(8, 8).armCargoMask, 1023u); // the first ten kinds only
             // Version 16 lines have neither switch: generatorEnabled comes with 18 and
             // injectionEnabled with 19. Machines from before their switch existed load as
             // switched on.
             EXPECT_TRUE(g.at(40, 40).generatorEnabled);
             EXPECT_TRUE(g.at(44, 40).injectionEnabled);
             EXPECT_FLOAT_EQ(g.at(40, 40).generatorBurn, 6.6666665f);
             // The text holds 20 in the old unit. This line asks for the exact float product with
             // 0.33333334f, while the line above would also let a result pass that differs in the
             // last bits.
             EXPECT_EQ(g.at(40, 40).generatorBurn, 20.0f * 0.33333334f);
         }},
        {"v20.map",
         [](const Game& g) {
             // Beside its molder: a detour north of the two machines.
             EXPECT_EQ(g.at(10, 9).type, WATER_PIPE);
             EXPECT_EQ(g.at(11, 9).type, WATER_PIPE);
             // The link from (30, 30) to (33, 30) has a free straight way, so its pipes fill just
             // the cells between the two ends, x = 31 and 32.
             EXPECT_EQ(g.at(31, 30).type, WATER_PIPE);
             EXPECT_EQ(g.at(32, 30).type, WATER_PIPE);
             EXPECT_EQ(g.at(10, 10).type, WATER_SOURCE);
             EXPECT_EQ(g.at(11, 10).type, INJECTION_MOLDER);
             EXPECT_FLOAT_EQ(g.at(10, 10).waterTimer, 1.5f);
             EXPECT_EQ(g.powerConnections.size(), 1u);
         }},
        {"v21.map",
         [](const Game& g) {
             // The text lists two power links. The one that ends at a molder is dropped by the
             // rule for versions up to 21, so one is left.
             ASSERT_EQ(g.powerConnections.size(), 1u);
             EXPECT_EQ(g.powerConnections[0], (PowerConnection{24, 20, 20, 20, 0, 0}));
             EXPECT_EQ(g.at(23, 21).type, WATER_PIPE);
         }},
        {"v23.map",
         [](const Game& g) {
             ASSERT_EQ(g.signalConnections.size(), 1u);
             // Version 23 has a single section for signal wires and does not tell control from
             // measuring, so its wires go into both lists.
             EXPECT_EQ(g.signalConnections, g.signalMeasureConnections);
             const Tile& sensor = g.at(5, 5);
             EXPECT_EQ(sensor.sensorCargo, IRON_ORE);
             EXPECT_EQ(sensor.sensorThreshold, 12);
             EXPECT_EQ(sensor.sensorCompare, 1);
             EXPECT_EQ(sensor.sensorBelowCommand, 2);
             EXPECT_EQ(sensor.sensorAboveCommand, 1);
             EXPECT_EQ(sensor.sensorPriority, 4);
         }},
        {"v26.map",
         [](const Game& g) {
             ASSERT_EQ(g.items.size(), 3u);
             EXPECT_EQ(g.items[0].visualX, 10.0f);
             EXPECT_TRUE(g.items[0].visualPath.empty());
             EXPECT_EQ(g.items[1].visualX, 11.5f);
             EXPECT_EQ(g.items[1].visualPath.size(), 1u);
             EXPECT_EQ(g.items[2].visualPath.size(), 1u);
             EXPECT_FALSE(g.at(20, 10).ejectorEnabled);
             EXPECT_TRUE(g.at(10, 10).ejectorEnabled);
         }},
        {"v31.map",
         [](const Game& g) {
             // Pending pulses of an arm without a signal wire are cleared by the signal pass after reading.
             EXPECT_EQ(g.at(5, 9).armSignalPulses, 0);
             EXPECT_EQ(g.at(5, 9).armReturnMode, 2);
             EXPECT_TRUE(g.at(5, 9).armReturningHome);
             EXPECT_EQ(g.at(4, 9).type, BELT);
         }},
        {"v39.map",
         [](const Game& g) {
             // 30 is the most the old unit allows. 30 * 0.33333334f rounds to exactly 10 as a
             // float, so a full burn lands on the new limit and not above it, where it would be
             // refused.
             EXPECT_EQ(g.at(40, 40).generatorBurn, 10.0f);
             EXPECT_EQ(g.dcConnections.size(), 2u);
             EXPECT_EQ(g.at(50, 40).sensorThreshold, 4); // the counter target replaces the first threshold
             ASSERT_EQ(g.signalConnections.size(), 1u);
             EXPECT_EQ(g.signalConnections[0].input, 1);
         }},
        {"v40.map", [](const Game& g) { EXPECT_EQ(g.at(40, 40).generatorBurn, 10.0f); }},
        {"v41.map",
         [](const Game& g) {
             EXPECT_TRUE(g.at(6, 6).logicSwitchOn);
             EXPECT_EQ(g.at(8, 6).stepperOutput, 2);
         }},
        {"v43.map",
         [](const Game& g) {
             EXPECT_TRUE(g.at(7, 7).rsState);
             EXPECT_TRUE(g.at(12, 12).distributorSignalControlled);
             EXPECT_TRUE(g.at(8, 8).armSignalContinuous);
             EXPECT_EQ(g.at(5, 9).deliveredIds.front(), id(1, 1, "A-1"));
             EXPECT_EQ(g.cash, 7);
             EXPECT_EQ(g.gameClockSeconds, 86400.25);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = fixture(c.file);
        ASSERT_FALSE(text.empty());
        Game game;
        ASSERT_TRUE(game.readMap(std::string_view(text)));
        // An ASSERT inside a check leaves only that lambda, so the writing and rereading below
        // still run for the same fixture.
        c.check(game);
        // Once read, a map writes the current version and reads back to the same text.
        const std::string current = mapText(game);
        // The 19 characters include the blank after 43, so a longer number that starts with 43
        // would not pass.
        EXPECT_EQ(current.substr(0, 19), "VIDOZIDEREV_MAP 43 ");
        Game again;
        ASSERT_TRUE(again.readMap(std::string_view(current)));
        // Two texts of the current version are compared, since an old text differs from the
        // current form anyway. A value that is written but not read back shows up as a difference.
        EXPECT_EQ(mapText(again), current);
    }
}

TEST(MapTextFixtures, LoadMapReadsAFile) {
    Game game;
    ASSERT_TRUE(game.loadMap(std::filesystem::path(QV_FIXTURE_DIR) / "maps" / "v43.map"));
    EXPECT_TRUE(game.at(7, 7).rsState);
}

// Each conversion rule, and the refusals at its edges, on a fixture changed in one place.
TEST(MapTextMigration, RulesAndTheirEdges) {
    const std::string v39 = fixture("v39.map");
    const std::string v40 = fixture("v40.map");
    const std::string v41 = fixture("v41.map");
    const std::string v20 = fixture("v20.map");
    const std::string v21 = fixture("v21.map");
    const std::string v05 = fixture("v05.map");
    const std::string v04 = fixture("v04.map");
    const std::string v31 = fixture("v31.map");
    const std::string v15 = fixture("v15.map");
    // Generator lines of the fixtures: (40, 40) is the 3241st tile state line.
    auto burn = [](std::string text, const std::string& from, const std::string& to) {
        // The first of the 40 * 80 + 40 + 1 = 3241 steps passes the rest of the state line, the
        // other 3240 pass the tiles before (40, 40). The search is then limited to that one line,
        // because a token such as " 30 " also occurs on other lines.
        const std::size_t state = text.find("STATE ");
        std::size_t at = state;
        for (int i = 0; i <= 40 * GRID_W + 40; ++i) at = text.find('\n', at) + 1;
        const std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        const std::size_t field = line.find(from);
        EXPECT_NE(field, std::string::npos);
        line.replace(field, from.size(), to);
        text.replace(at, end - at, line);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    };
    // Each text breaks one rule and must be refused. Burn 20 is fine up to version 39 but over the
    // limit of 10 from version 40. A legacy line in version 41 has three tokens too many, a
    // current line in version 40 three too few, so later fields shift. The link (30, 30) to (40,
    // 31) has squared length 10 * 10 + 1 * 1 = 101. With 2^64 - 1 as next producer no higher
    // number is left to move on to.
    const std::vector<Case> cases = {
        {"version 39 burn 30.5 over the old limit", burn(v39, " 30 ", " 30.5 "), false},
        {"version 40 burn 10.5 over the new limit", burn(v40, " 10 ", " 10.5 "), false},
        {"version 40 with burn 20 is refused", burn(v40, " 10 ", " 20 "), false},
        {"version 41 carrying legacy numbers is misread", withHeaderLine(v41, 0, 0, headerLine(v40, 0, 0)), false},
        {"version 40 without legacy numbers is misread", withHeaderLine(v40, 0, 0, headerLine(v41, 0, 0)), false},
        {"legacy hold point off a belt", replacedOnce(v31, " 0 -1 -1\n", " 1 5 9\n"), false},
        {"legacy arm cell without hold point", replacedOnce(v31, " 0 -1 -1\n", " 0 5 9\n"), false},
        {"legacy arm x without y", replacedOnce(v31, " 1 5 9\n", " 1 5 -1\n"), false},
        {"version 22 cable to a molder", replacedOnce(v21, "VIDOZIDEREV_MAP 21", "VIDOZIDEREV_MAP 22"), false},
        {"version 21 molder end with two cables", replacedOnce(v21, "POWER_LINKS 2\n", "POWER_LINKS 3\n24 20 22 20\n"),
         false},
        {"water link of squared length 101", replacedOnce(v20, "30 30 33 30", "30 30 40 31"), false},
        {"water link not from a water source", replacedOnce(v20, "30 30 33 30", "29 30 33 30"), false},
        {"two water links to one molder", replacedOnce(v20, "30 30 33 30", "30 30 11 10"), false},
        {"version 4 next producer 0", replacedOnce(v04, "VIDOZIDEREV_MAP 4 40 30 5", "VIDOZIDEREV_MAP 4 40 30 0"),
         false},
        {"version 4 next producer 2^64-1",
         replacedOnce(v04, "VIDOZIDEREV_MAP 4 40 30 5", "VIDOZIDEREV_MAP 4 40 30 18446744073709551615"), false},
        {"version 4 source number not below next",
         replacedOnce(v04, "VIDOZIDEREV_MAP 4 40 30 5", "VIDOZIDEREV_MAP 4 40 30 3"), false},
        {"version 5 kiln with a number",
         replacedOnce(v05, "11 2 3 0 1023 30 0 0 1 3 28 1 0 -1 0 0", "11 2 3 0 1023 30 0 0 1 3 28 1 0 -1 1 0"), false},
        {"version 6 kiln without a number", replacedOnce(v05, "VIDOZIDEREV_MAP 5", "VIDOZIDEREV_MAP 6"), false},
        {"version 15 non-shop with a narrow shop mask", replacedOnce(v15, " 0 0 0 1023\n", " 0 0 0 5\n"), false},
        {"version 16 reading a version 15 state line", replacedOnce(v15, "VIDOZIDEREV_MAP 15", "VIDOZIDEREV_MAP 16"),
         false},
    };
    for (const Case& c : cases) {
        Game game;
        EXPECT_EQ(game.readMap(std::string_view(c.text)), c.accepted) << c.what;
    }
}

TEST(MapTextMigration, WaterLinkWithoutRouteIsDroppedWithAWarning) {
    // The molder at (11, 10) walled in: the link cannot become pipes, the text still loads.
    std::string text = fixture("v20.map");
    // These walls close the free sides of the source at (10, 10) as well as those of the molder,
    // and two corners beside it. The only open contact is between the two machines themselves,
    // where no pipe fits.
    for (const auto& [x, y] : {std::pair{10, 9}, {11, 9}, {12, 10}, {10, 11}, {11, 11}, {9, 10}, {12, 9}, {12, 11}}) {
        text = withHeaderLine(text, x, y, "1 0 3 0 8191 30 0 0 1 3 28 1 0 -1 0 0 \"\" 0 -1 -1");
    }
    Game game;
    ASSERT_TRUE(game.readMap(std::string_view(text)));
    EXPECT_EQ(game.at(10, 9).type, WALL);
    for (const Tile& tile : game.tiles) {
        if (tile.type == WATER_PIPE) {
            // Tiles are told apart by address because the loop has no coordinates. The second link
            // of the fixture must still become its two pipes, and no part of the blocked one may
            // be left behind.
            EXPECT_TRUE(&tile == &game.at(31, 30) || &tile == &game.at(32, 30));
        }
    }
}

TEST(MapTextMigration, HighestTileTypeByVersion) {
    struct Case {
        int version;
        TileType highest;
    };
    // Each span of versions with the same highest type is listed with its first and its last
    // version, so a limit that is off by one at either end is caught.
    const Case cases[] = {{1, FILLER},
                          {2, FILLER},
                          {3, BRIDGE},
                          {6, BRIDGE},
                          {7, STORAGE},
                          {9, STORAGE},
                          {10, TUNNEL_OUT},
                          {11, TUNNEL_OUT},
                          {12, SHOP},
                          {15, SHOP},
                          {16, INJECTION_MOLDER},
                          {19, INJECTION_MOLDER},
                          {20, WATER_SOURCE},
                          {21, WATER_PIPE},
                          {22, WATER_PIPE},
                          {23, SENSOR},
                          {25, SENSOR},
                          {26, EJECTOR},
                          {32, EJECTOR},
                          {33, SIGNAL_LAMP},
                          {34, LOGIC_COUNTER},
                          {35, LOGIC_CLOCK},
                          {36, LOGIC_SWITCH},
                          {37, LOGIC_BUTTON},
                          {38, LOGIC_STEPPER},
                          {39, POWER_SUPPLY},
                          {41, POWER_SUPPLY},
                          {42, LOGIC_RS},
                          {43, LOGIC_RS}};
    for (const Case& c : cases) EXPECT_EQ(MapMigration::highestTileType(c.version), c.highest) << c.version;
    // A type above the version's highest refuses the text.
    const std::string v41 = fixture("v41.map");
    Game game;
    // 38 is the type that arrives with version 42, one above the 37 that version 41 allows. Only
    // the first token changes, so the rest of the line stays valid.
    EXPECT_FALSE(game.readMap(
        std::string_view(withHeaderLine(v41, 0, 0, replacedOnce(headerLine(v41, 0, 0), "0 0 3", "38 0 3")))));
    // These counts explain the full masks: ten kinds give 2^10 - 1 = 1023, thirteen give 2^13 - 1
    // = 8191.
    EXPECT_EQ(MapMigration::cargoCountForVersion(15), 10);
    EXPECT_EQ(MapMigration::cargoCountForVersion(16), 13);
}

TEST(MapTextMigration, PowerLinksAtMoldersDroppedOnlyUpToVersion21) {
    std::vector<Tile> tiles(GRID_CELLS);
    // The second link starts at this tile and the third ends there, so both ends of a link are
    // tested. The first and the last link touch no molder and must stay in their order.
    tiles[static_cast<std::size_t>(5 * GRID_W + 5)].type = INJECTION_MOLDER;
    const std::vector<PowerConnection> links = {
        {1, 1, 2, 2, 0, 0}, {5, 5, 3, 3, 0, 0}, {4, 4, 5, 5, 0, 0}, {6, 6, 7, 7, 0, 0}};
    std::vector<PowerConnection> old = links;
    MapMigration::upgradePowerLinks(old, tiles, GRID_W, 21);
    EXPECT_EQ(old, (std::vector<PowerConnection>{{1, 1, 2, 2, 0, 0}, {6, 6, 7, 7, 0, 0}}));
    std::vector<PowerConnection> current = links;
    // From version 22 the list must come through unchanged, even with links at a molder: the
    // reader refuses such a text later instead of repairing it here.
    MapMigration::upgradePowerLinks(current, tiles, GRID_W, 22);
    EXPECT_EQ(current, links);
}
