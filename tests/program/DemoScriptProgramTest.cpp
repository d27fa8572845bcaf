// Whole games played by demo scripts in test mode, in a real window: the default script builds a working factory,
// shorter scripts play one behaviour each, and scripts that must fail fail with the right exit code and log line.
// Every run has an outer time limit, because a wait for a sink or a shop has none of its own.

#include "ProgramSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

using namespace program_support;

namespace {

const fs::path SCRIPTS = fs::path(QV_FIXTURE_DIR) / "demo";
constexpr std::chrono::seconds LIMIT{150};

// Every file below the program's directory, by relative path.
std::set<std::string> filesBelow(const fs::path& directory) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), directory).string());
    }
    return files;
}

// The messages in the order given appear in the log in that order.
::testing::AssertionResult inOrder(const std::vector<std::string>& messages, const std::vector<std::string>& wanted) {
    auto at = messages.begin();
    for (const std::string& message : wanted) {
        at = std::find(at, messages.end(), message);
        if (at == messages.end()) return ::testing::AssertionFailure() << "missing or out of order: " << message;
        ++at;
    }
    return ::testing::AssertionSuccess();
}

TEST(DemoScripts, DefaultScriptBuildsAFactoryThatSellsAndDelivers) {
    XServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    TempDir dir;
    const fs::path program = copyProgram(dir.path / "game");
    const std::set<std::string> before = filesBelow(dir.path / "game");
    const fs::path log = dir.path / "q.log";
    const ProgramRun run = runProgram(program, {"--log", log.string(), "--testmode"}, server.env(), {}, LIMIT);
    ASSERT_FALSE(run.timedOut) << readFile(log);
    EXPECT_EQ(run.exitCode, 0) << readFile(log);
    const std::vector<std::string> messages = logMessages(log);
    EXPECT_TRUE(
        inOrder(messages, {"Demo-Szene: KOMPAKTE FABRIK", "Demo-Szene: GREIFARM ZUM ZIEL",
                           "Demo-Szene: SENSOR UND SCHALTER AN 5 V", "Demo wartet auf Verkauf im Kaufhaus (12, 9)",
                           "Demo wartet auf Ziel (10, 12): COAL >= 2", "Demo-Szene: FERTIG"}))
        << readFile(log);
    EXPECT_EQ(messages.back(), "Test mode: passed");
    EXPECT_EQ(filesBelow(dir.path / "game"), before); // a demo run writes nothing
}

struct ScriptCase {
    const char* name;
    const char* file;
    std::vector<std::string> messages; // in this order
};

class PassingScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(PassingScript, PlaysToItsEndAndWritesNothing) {
    XServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    TempDir dir;
    const fs::path program = copyProgram(dir.path / "game");
    const std::set<std::string> before = filesBelow(dir.path / "game");
    const fs::path log = dir.path / "q.log";
    const ProgramRun run = runProgram(program,
                                      {"--log", log.string(), "--testmode", "--window-size", "1024x768", "--demo",
                                       (SCRIPTS / GetParam().file).string()},
                                      server.env(), {}, LIMIT);
    ASSERT_FALSE(run.timedOut) << readFile(log);
    EXPECT_EQ(run.exitCode, 0) << readFile(log);
    const std::vector<std::string> messages = logMessages(log);
    EXPECT_TRUE(inOrder(messages, GetParam().messages)) << readFile(log);
    EXPECT_EQ(messages.back(), "Test mode: passed");
    // No save slot, autosave, name or settings file: the map menu and the language chooser stay read-only.
    EXPECT_EQ(filesBelow(dir.path / "game"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PassingScript,
    ::testing::Values(
        ScriptCase{"undo",
                   "undo.demo",
                   {"Demo-Szene: BAND LOESCHEN", "Demo-Szene: STRG-Z", "Demo wartet auf Ziel (9, 9): LOG >= 2"}},
        ScriptCase{"saveReadOnly", "save_readonly.demo", {"Demo-Szene: SPEICHERPLAETZE", "Demo-Szene: NEUE KARTE"}},
        ScriptCase{"language", "language.demo", {"Demo-Szene: SPRACHE", "Demo-Szene: DEUTSCH"}},
        ScriptCase{"multiSelectionRotate",
                   "multiselect.demo",
                   {"Demo-Szene: AUSWAHL DREHEN", "Demo wartet auf Ziel (9, 9): LOG >= 2"}}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

TEST(DemoScripts, WaitForASinkThatIsNeverFedNeverPasses) {
    XServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    TempDir dir;
    const fs::path program = copyProgram(dir.path / "game");
    const fs::path log = dir.path / "q.log";
    const ProgramRun run =
        runProgram(program, {"--log", log.string(), "--testmode", "--demo", (SCRIPTS / "never_fed.demo").string()},
                   server.env(), {}, std::chrono::seconds(8));
    EXPECT_TRUE(run.timedOut);
    const std::string text = readFile(log);
    EXPECT_NE(text.find("Demo wartet auf Ziel (76, 9): LOG >= 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("Test mode: passed"), std::string::npos) << text;
}

TEST(DemoScripts, MisspelledUiTargetFailsWithExitOne) {
    XServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    TempDir dir;
    const fs::path program = copyProgram(dir.path / "game");
    const fs::path log = dir.path / "q.log";
    const ProgramRun run =
        runProgram(program, {"--log", log.string(), "--testmode", "--demo", (SCRIPTS / "ui_typo.demo").string()},
                   server.env(), {}, LIMIT);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> messages = logMessages(log);
    EXPECT_TRUE(inOrder(messages, {"Demo-Fehler in Zeile 3: unbekanntes UI-Ziel SOURCE_CARGO_GOLD",
                                   "Test mode: failed - script not played to the end"}))
        << readFile(log);
}

} // namespace
