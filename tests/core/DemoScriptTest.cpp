/*
 * Checks that a demo script, read from a stream or loaded from a path, turns into a list of
 * commands, each with a type, a text, numbers and its source line. One bad line refuses the whole
 * script: the command list ends up empty and error names the line. The loader judges syntax,
 * number ranges and cargo names, but lets unknown tool, key and UI names through. Loading again
 * into the same object replaces both the commands and the error.
 */
#include "DemoScript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The script comes back even when reading failed, so callers can look at error and commands; ok
// carries the result of read.
DemoScript readScript(const std::string& text, bool& ok) {
    DemoScript script;
    std::istringstream in(text);
    ok = script.read(in);
    return script;
}

const DemoCommand& single(const DemoScript& script) {
    EXPECT_EQ(script.commands.size(), 1u);
    return script.commands.front();
}

TEST(DemoScriptTest, ValidScriptKeepsEveryCommandInOrder) {
    const std::string text = "# Vorfuehrung\n"
                             "\n"
                             "SCENE \"Die erste \\\"Fabrik\\\"\"\n"
                             "wait 1.5\n"
                             "   \t# eingerueckter Kommentar\n"
                             "Wait_Sink 12 7 coal 25\n"
                             "WAIT_SHOP 79 59\n"
                             "MOVE 640.5 -20 0\n"
                             "TILE 200 -5 0.25\n"
                             "FOCUS_TILE 79.5 0 1\n"
                             "TOOL belt 0.4\n"
                             "UI sidebar_close 0.3\n"
                             "CLICK\n"
                             "SHIFT_CLICK\n"
                             "RIGHT_CLICK\n"
                             "DRAG_TILE 1 2 3 4 0.5\n"
                             "CTRL_DRAG_TILE 4 3 2 1 2\n"
                             "KEY ctrl+z\n"
                             "TEXT \"Meine Karte\"\n"
                             "SCENE Ende\n"
                             "FINISH\n";
    bool ok = false;
    DemoScript script = readScript(text, ok);
    ASSERT_TRUE(ok) << script.error;
    EXPECT_TRUE(script.error.empty());

    struct Expected {
        DemoCommandType type;
        const char* text;
        std::vector<double> values;
        int line;
    };
    // Keywords match in any case. Cargo, tool, UI and key names are stored in upper case, while
    // scene titles and TEXT keep theirs. WAIT_SINK stores x, y, cargo index and count, so coal 25
    // at (12, 7) becomes 12, 7, 2, 25.
    const Expected expected[] = {
        {DemoCommandType::Scene, "Die erste \"Fabrik\"", {}, 3},
        {DemoCommandType::Wait, "", {1.5}, 4},
        {DemoCommandType::WaitSink, "COAL", {12, 7, 2, 25}, 6},
        {DemoCommandType::WaitShop, "", {79, 59}, 7},
        {DemoCommandType::Move, "", {640.5, -20, 0}, 8},
        {DemoCommandType::Tile, "", {200, -5, 0.25}, 9},
        {DemoCommandType::FocusTile, "", {79.5, 0, 1}, 10},
        {DemoCommandType::Tool, "BELT", {0.4}, 11},
        {DemoCommandType::Ui, "SIDEBAR_CLOSE", {0.3}, 12},
        {DemoCommandType::Click, "", {}, 13},
        {DemoCommandType::ShiftClick, "", {}, 14},
        {DemoCommandType::RightClick, "", {}, 15},
        {DemoCommandType::DragTile, "", {1, 2, 3, 4, 0.5}, 16},
        {DemoCommandType::CtrlDragTile, "", {4, 3, 2, 1, 2}, 17},
        {DemoCommandType::Key, "CTRL+Z", {}, 18},
        {DemoCommandType::Text, "Meine Karte", {}, 19},
        {DemoCommandType::Scene, "Ende", {}, 20},
        {DemoCommandType::Finish, "", {}, 21},
    };
    // Stops here on a wrong count, since the loop indexes commands by the length of expected.
    ASSERT_EQ(script.commands.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const DemoCommand& c = script.commands[i];
        EXPECT_EQ(c.type, expected[i].type);
        EXPECT_EQ(c.text, expected[i].text);
        EXPECT_EQ(c.values, expected[i].values);
        EXPECT_EQ(c.line, expected[i].line);
    }
}

TEST(DemoScriptTest, EachRefusedLineNamesItsLine) {
    // Each line is refused on its own. The upper grid limits are exclusive, so x = 80 and y = 60
    // fail, and 2147483648 is one above the largest int.
    const char* const refused[] = {
        "JUMP 1",                        // unknown keyword
        "WAIT",                          // missing number
        "WAIT 1.5s",                     // unit after the number
        "WAIT -1",                       // negative
        "WAIT 1 # eine Notiz",           // no comment after a command
        "SCENE",                         // no title
        "SCENE Zwei Worte",              // unquoted title of two words
        "SCENE \"offen",                 // unterminated quote
        "WAIT_SINK 80 0 COAL 1",         // x off the grid
        "WAIT_SINK 0 60 COAL 1",         // y off the grid
        "WAIT_SINK -1 0 COAL 1",         // negative x
        "WAIT_SINK 1.5 0 COAL 1",        // x not an integer
        "WAIT_SINK 0 0 GOLD 1",          // unknown cargo
        "WAIT_SINK 0 0 COAL -1",         // negative count
        "WAIT_SINK 0 0 COAL 2147483648", // count above int
        "WAIT_SINK 0 0 COAL",            // missing count
        "WAIT_SHOP 0",                   // missing y
        "WAIT_SHOP 0 0 0",               // remainder
        "MOVE 1 2",                      // missing seconds
        "MOVE 1 2 -0.1",                 // negative duration
        "TILE 1 2 x",                    // not a number
        "FOCUS_TILE 80 0 1",             // x at the grid width
        "FOCUS_TILE 0 -0.5 1",           // negative y
        "FOCUS_TILE 0 60 1",             // y at the grid height
        "TOOL BELT",                     // missing seconds
        "TOOL BELT -1",                  // negative seconds
        "UI",                            // missing target
        "CLICK now",                     // remainder
        "FINISH 1",                      // remainder
        "DRAG_TILE 1 2 3 4 0",           // duration must be above 0
        "CTRL_DRAG_TILE 1 2 3 4",        // missing duration
        "KEY",                           // missing name
        "KEY CTRL Z",                    // remainder
        "TEXT",                          // missing text
        "TEXT zwei worte",               // remainder
    };
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        bool ok = true;
        DemoScript script = readScript(std::string("SCENE Start\n# note\n\n") + line + "\nFINISH\n", ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(script.error, "Ungueltiger Demo-Befehl in Zeile 4");
        EXPECT_TRUE(script.commands.empty());
    }
}

TEST(DemoScriptTest, LoaderAcceptsWhatOnlyThePlayerCanJudge) {
    // The edges that still pass: the last cell (79, 59), the largest int as a count, 59.99 just
    // under the grid height, and a title that is empty but quoted. TILE has no grid limit and
    // takes exponents, so 1e3 is 1000.
    const char* const accepted[] = {
        "TOOL NO_SUCH_TOOL 0", "KEY NO_SUCH_KEY",      "UI NOWHERE 0", "MOVE 0 0 0",
        "TEXT \"\"",           "SCENE \"\"",           "WAIT 0",       "WAIT_SINK 79 59 plastic_gear 2147483647",
        "TILE -3.5 1e3 0",     "FOCUS_TILE 0 59.99 0",
    };
    for (const char* line : accepted) {
        SCOPED_TRACE(line);
        bool ok = false;
        // No newline follows, so the last line of a script also counts without one.
        DemoScript script = readScript(line, ok);
        EXPECT_TRUE(ok) << script.error;
        EXPECT_EQ(script.commands.size(), 1u);
    }
    bool ok = false;
    EXPECT_EQ(single(readScript("TEXT MixedCase", ok)).text, "MixedCase");
    // The name is turned to upper case before the lookup; the index 12 is kept as a double like
    // the other values.
    EXPECT_EQ(single(readScript("WAIT_SINK 0 0 Plastic_Gear 3", ok)).values[2], 12.0);
}

TEST(DemoScriptTest, CarriageReturnLineEndsLoadLikeLineFeeds) {
    bool ok = false;
    DemoScript script = readScript("SCENE \"A B\"\r\n\r\nWAIT 2\r\n  # x\r\nFINISH\r\n", ok);
    ASSERT_TRUE(ok) << script.error;
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_EQ(script.commands[0].text, "A B");
    EXPECT_EQ(script.commands[1].line, 3);
    EXPECT_EQ(script.commands[2].type, DemoCommandType::Finish);
}

TEST(DemoScriptTest, EmptyAndMissingScriptsAreRefused) {
    bool ok = true;
    DemoScript script = readScript("# nur Kommentare\n\n   \n", ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(script.error, "Das Demo-Drehbuch ist leer");
    script = readScript("", ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(script.error, "Das Demo-Drehbuch ist leer");

    const fs::path missing = fs::temp_directory_path() / ("qv-missing-" + std::to_string(::getpid()) + ".demo");
    EXPECT_FALSE(script.load(missing));
    EXPECT_EQ(script.error, "Drehbuch konnte nicht geoeffnet werden: " + missing.string());
    EXPECT_TRUE(script.commands.empty());
}

TEST(DemoScriptTest, ReloadingReplacesTheOldResult) {
    const fs::path path = fs::temp_directory_path() / ("qv-demo-" + std::to_string(::getpid()) + ".demo");
    DemoScript script;
    { std::ofstream(path, std::ios::binary) << "SCENE A\nFINISH\n"; }
    // The stream above is a temporary that is closed at the end of its own statement, so the file
    // is complete before it is read.
    ASSERT_TRUE(script.load(path));
    EXPECT_EQ(script.commands.size(), 2u);
    { std::ofstream(path, std::ios::binary) << "SCENE A\nWAIT x\n"; }
    // SCENE A was fine, yet neither it nor the two commands of the earlier load may remain.
    EXPECT_FALSE(script.load(path));
    EXPECT_EQ(script.error, "Ungueltiger Demo-Befehl in Zeile 2");
    EXPECT_TRUE(script.commands.empty());
    { std::ofstream(path, std::ios::binary) << "FINISH\n"; }
    ASSERT_TRUE(script.load(path));
    EXPECT_TRUE(script.error.empty());
    fs::remove(path);
}

TEST(DemoScriptTest, HelpersFollowTheirRules) {
    // Only a to z change; the bytes outside ASCII pass through as they are.
    EXPECT_EQ(upper("ctrl+z \xC3\xA4 abc_XYZ"), "CTRL+Z \xC3\xA4 ABC_XYZ");
    EXPECT_EQ(demoCargoIndex("LOG"), 0);
    EXPECT_EQ(demoCargoIndex("PLASTIC_GEAR"), 12);
    // The lookup is exact, so names have to be in upper case beforehand; unknown names give -1.
    EXPECT_EQ(demoCargoIndex("coal"), -1);
    EXPECT_EQ(demoCargoIndex(""), -1);
    std::istringstream blanks(" \t\r\n ");
    EXPECT_TRUE(noRemainder(blanks));
    std::istringstream word("  x ");
    EXPECT_FALSE(noRemainder(word));
}

TEST(DemoScriptTest, ShippedCompactScriptLoads) {
    DemoScript script;
    ASSERT_TRUE(script.load(fs::path(QV_FIXTURE_DIR) / ".." / ".." / "demo" / "kompakt.demo")) << script.error;
    // back() needs at least one command, which a successful load guarantees, as empty scripts are
    // refused.
    EXPECT_EQ(script.commands.back().type, DemoCommandType::Finish);
}

} // namespace
