// Black-box tests of the built program: exit codes and log lines of refused and accepted command
// lines, the required pictures, settings written or not, and real window runs under Xvfb that end
// through SIGTERM or through their script.

#include "ProgramSupport.h"
#include "Settings.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Starts the built program as a child process and judges it from outside by exit code, captured
// output, log file and the files it leaves on disk. Tables feed the refused and accepted command
// lines through one test body each, and single tests cover start-up failures and window runs. In
// these cases 2 stands for a refused command line, log, script or map, 1 for a run that fails
// later, and 0 for a normal end. Interactive runs are synchronised through the log: a test waits
// for a known line before it sends SIGTERM or opens the recording gate.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using namespace program_support;

// Searched for as one piece in the output, so a new or reordered option in the program's usage
// text has to be repeated here, down to the blanks. The two literals join without a separator,
// which is why the first ends in a space.
const std::string USAGE =
    "Aufruf: quorvanta.bin [--log DATEI] [--testmode] [--window-size BREITExHOEHE|fullscreen] [--demo DREHBUCH "
    "[--demo_mouse] [--demo-speed FAKTOR] | --load KARTENDATEI | --export-control-pngs]";

// Used with regex_match, so the whole line must fit; the leading ".*" takes up whatever the logger
// puts before " INFO: ". The day is "[ 0-9]\d" because one-digit days are padded with a blank, as
// in "Mar  5". Version and build id are fixed text and must change together with the build.
const std::regex VERSION_LINE(
    R"(.* INFO: Quorvanta version 0\.0\.0-184-g52aa2ec, build 52aa2ec \([A-Z][a-z]{2} [ 0-9]\d \d{4} \d{2}:\d{2}:\d{2}\))");

// ---------------------------------------------------------------------------------------------
// Command lines refused before any window opens

struct RefusedCase {
    // Becomes the end of the generated test name, so it must be unique within its table and made
    // of letters and digits.
    const char* name;
    // Appended after "--log" and its file, so a case that brings its own "--log" gives the option
    // twice.
    std::vector<std::string> args;
};

class RefusedCommandLine : public ::testing::TestWithParam<RefusedCase> {};

// A refused command line touches no file: neither a new log file nor an existing file named after "--log" (a map,
// say) is created or truncated; the version and usage lines go to standard error.
TEST_P(RefusedCommandLine, WritesTheVersionAndTheUsageLineToStandardErrorTouchesNoFileAndExitsTwo) {
    TempDir dir;
    const fs::path fresh = dir.path / "quorvanta.log";
    const fs::path existing = dir.path / "karte-1.map";
    // Recognisable content, so that even a log file opened and closed again without a line written
    // would show as a difference in the last check.
    const std::string mapBytes = "VIDOZIDEREV_MAP 43 80 60 2\n";
    writeFile(existing, mapBytes);
    // The first pass names a file that does not exist yet, the second one that does; the file
    // checks follow the loop and cover both runs.
    for (const fs::path& log : {fresh, existing}) {
        // The log option stands first and is valid by itself, so the test fails if the program
        // opens the log before it has read the rest of the line.
        std::vector<std::string> args{"--log", log.string()};
        args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
        const ProgramRun run = runProgram(PROGRAM, args, {}, dir.path);
        // A line that is wrongly accepted could open a window and keep running, so a timeout ends
        // the test before the exit code is looked at.
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find("Quorvanta version 0.0.0-184-g52aa2ec, build 52aa2ec ("), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(USAGE), std::string::npos) << run.output;
    }
    EXPECT_FALSE(fs::exists(fresh));
    // "other.log" is the second log name of the logTwice case; being relative, it would appear in
    // the directory the program is started in.
    EXPECT_FALSE(fs::exists(dir.path / "other.log"));
    EXPECT_EQ(readFile(existing), mapBytes);
}

// Each case should fail for one reason. The bad speeds come with "--testmode", because a speed
// without a script is already refused by itself, as demoSpeedAlone shows. 979 and 479 lie one
// below the 980x480 that the accepted table plays. "2x" is a number with a letter left over,
// "separate" leaves 720 as a stray word, and bogusAfterLoad puts the error behind a complete
// option.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCommandLine,
    ::testing::Values(RefusedCase{"unknown", {"--bogus"}}, RefusedCase{"demoMouseAlone", {"--demo_mouse"}},
                      RefusedCase{"demoSpeedAlone", {"--demo-speed", "2"}},
                      RefusedCase{"speedZero", {"--testmode", "--demo-speed", "0"}},
                      RefusedCase{"speedNegative", {"--testmode", "--demo-speed", "-1"}},
                      RefusedCase{"speedNan", {"--testmode", "--demo-speed", "nan"}},
                      RefusedCase{"speedInf", {"--testmode", "--demo-speed", "inf"}},
                      RefusedCase{"speedLetter", {"--testmode", "--demo-speed", "2x"}},
                      RefusedCase{"narrow", {"--window-size", "979x480"}},
                      RefusedCase{"low", {"--window-size", "980x479"}},
                      RefusedCase{"upperX", {"--window-size", "1280X720"}},
                      RefusedCase{"separate", {"--window-size", "1280", "720"}},
                      RefusedCase{"tall", {"--window-size", "980x8193"}},
                      RefusedCase{"demoAndLoad", {"--demo", "a.demo", "--load", "b.map"}},
                      RefusedCase{"testmodeAndLoad", {"--testmode", "--load", "b.map"}},
                      RefusedCase{"testmodeAndExport", {"--testmode", "--export-control-pngs"}},
                      RefusedCase{"sizeAndExport", {"--window-size", "1280x720", "--export-control-pngs"}},
                      RefusedCase{"testmodeTwice", {"--testmode", "--testmode"}},
                      RefusedCase{"demoTwice", {"--demo", "a.demo", "--demo", "b.demo"}},
                      RefusedCase{"logTwice", {"--log", "other.log"}}, RefusedCase{"missingValue", {"--load"}},
                      RefusedCase{"bogusAfterLoad", {"--load", "karte-1.map", "--bogus"}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(ProgramLog, UsageLineGoesToStandardErrorWithoutLog) {
    const ProgramRun run = runProgram(PROGRAM, {"--bogus"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("Quorvanta version 0.0.0-184-g52aa2ec, build 52aa2ec ("), std::string::npos);
    EXPECT_NE(run.output.find(USAGE), std::string::npos) << run.output;
}

TEST(ProgramLog, LogFileThatCannotBeCreatedExitsTwoBeforeTheVersionLine) {
    // Two ways to have no log: "--log" as the last word without a value, and a path whose
    // directory does not exist. The missing value gives the log message here, unlike "--load"
    // without a value, which gives the usage line.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--log"}, std::vector<std::string>{"--log", "/nonexistent-dir/x/q.log"}}) {
        const ProgramRun run = runProgram(PROGRAM, args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find("Log-Datei konnte nicht angelegt werden"), std::string::npos) << run.output;
        // Fixes the order of the start: the log must be open before the version line is written,
        // so a failed log leaves no version line in the output.
        EXPECT_EQ(run.output.find("Quorvanta version"), std::string::npos) << run.output;
    }
}

TEST(ProgramLog, LogFileIsTruncatedAndDemoValueSpelledLogIsNoLogOption) {
    TempDir dir;
    const fs::path log = dir.path / "q.log";
    // 5000 letters and a newline make 5001 bytes, the size that must still be there after the
    // first run.
    writeFile(log, std::string(5000, 'x') + "\n");
    // "--demo --log" makes "--log" the script path: no log file is opened, the script is missing.
    ProgramRun run = runProgram(PROGRAM, {"--demo", "--log", log.string()}, {}, dir.path);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(readFile(log).size(), 5001u);
    // Here "--log" is a real option, so the same file is emptied and written anew; the missing map
    // then ends the run before a window is needed.
    run = runProgram(PROGRAM, {"--log", log.string(), "--load", (dir.path / "missing.map").string()});
    EXPECT_EQ(run.exitCode, 2);
    const std::vector<std::string> messages = logMessages(log);
    // Just two messages may remain, the second being the load error. The assertion has to be fatal
    // because the next line reads index 1.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Karte konnte nicht geladen werden: " + (dir.path / "missing.map").string());
}

// ---------------------------------------------------------------------------------------------
// Start-up failures before the window

TEST(ProgramStartup, RefusedDemoScriptExitsTwoWithItsMessage) {
    TempDir dir;
    const fs::path log = dir.path / "q.log";
    const fs::path script = dir.path / "bad.demo";
    writeFile(script, "# comment\nSCENE \"A\"\nWAIT -1\nFINISH\n");
    ProgramRun run = runProgram(PROGRAM, {"--log", log.string(), "--demo", script.string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(logMessages(log).back(), "Ungueltiger Demo-Befehl in Zeile 3");

    // A relative script path is taken against the start directory, not the program directory.
    writeFile(dir.path / "empty.demo", "# nothing\n");
    run = runProgram(PROGRAM, {"--log", log.string(), "--demo", "empty.demo"}, {}, dir.path);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(logMessages(log).back(), "Das Demo-Drehbuch ist leer");

    // The message shows the relative name already joined to the start directory.
    run = runProgram(PROGRAM, {"--log", log.string(), "--demo", "missing.demo"}, {}, dir.path);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(logMessages(log).back(),
              "Drehbuch konnte nicht geoeffnet werden: " + (dir.path / "missing.demo").string());
}

TEST(ProgramStartup, TestModeWithoutAnyScriptNamesTheFallbackPath) {
    TempDir dir;
    // Copied two levels deep and without a demo script beside it, so the search falls through to
    // the path two directories above the program.
    const fs::path program = copyProgram(dir.path / "a" / "b", false);
    const fs::path log = dir.path / "q.log";
    const ProgramRun run = runProgram(program, {"--log", log.string(), "--testmode"});
    EXPECT_EQ(run.exitCode, 2);
    // Compared as text: the program logs the path with its "../.." still in it, so a normalised
    // path would fail here although it means the same file.
    EXPECT_EQ(logMessages(log).back(),
              "Drehbuch konnte nicht geoeffnet werden: " + (dir.path / "a" / "b" / "../../demo/kompakt.demo").string());
}

// ---------------------------------------------------------------------------------------------
// Runs with a window (Xvfb)

struct AcceptedCase {
    const char* name;
    std::vector<std::string> args;
};

class AcceptedCommandLine : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedCommandLine, PlaysTheTestScriptAndPasses) {
    TempDir dir;
    // A private copy, so that the check for "quorvanta.ini" at the end sees only what this run
    // could have written.
    const fs::path program = copyProgram(dir.path / "game");
    const fs::path log = dir.path / "q.log";
    std::vector<std::string> args{"--log", log.string()};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    // The default script builds and runs a whole factory: at half speed that takes about half a minute.
    XServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    const ProgramRun run = runProgram(program, args, server.env(), {}, std::chrono::seconds(150));
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << readFile(log);
    const std::vector<std::string> messages = logMessages(log);
    EXPECT_TRUE(contains(messages, "Demo-Szene: KOMPAKTE FABRIK")) << readFile(log);
    // The verdict has to be the last message, so anything logged during shutdown after it would
    // fail the test.
    EXPECT_EQ(messages.back(), "Test mode: passed");
    // Demo and test runs write nothing beside the program.
    EXPECT_FALSE(fs::exists(dir.path / "game" / "quorvanta.ini"));
}

// No case names a script, so each one plays the default script of the test mode. "smallest" is the
// lower size limit itself, and "fullscreen" puts "--testmode" last to show that the order of the
// options does not matter.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedCommandLine,
    ::testing::Values(AcceptedCase{"testmode", {"--testmode"}},
                      AcceptedCase{"fast", {"--testmode", "--demo-speed", "3"}},
                      AcceptedCase{"halfSpeedMouse", {"--testmode", "--demo-speed", "0.5", "--demo_mouse"}},
                      AcceptedCase{"smallest", {"--testmode", "--window-size", "980x480"}},
                      AcceptedCase{"fullscreen", {"--window-size", "fullscreen", "--testmode"}}),
    [](const ::testing::TestParamInfo<AcceptedCase>& info) { return std::string(info.param.name); });

TEST(ProgramWindow, DemoScriptThatFinishesEndsWithZeroAndOneThatFailsWithOne) {
    REQUIRE_DISPLAY();
    TempDir dir;
    const fs::path program = copyProgram(dir.path / "game");
    const fs::path log = dir.path / "q.log";
    const fs::path script = dir.path / "s.demo";

    writeFile(script, "SCENE \"EINS\"\nWAIT 0.3\nMOVE 100 100 0.2\nKEY SPACE\nWAIT 0.1\nFINISH\n");
    // Without "--testmode" there is no verdict in the log, so the exit code is what tells that the
    // script was played through.
    ProgramRun run = runProgram(program, {"--log", log.string(), "--demo", script.string()});
    EXPECT_EQ(run.exitCode, 0) << readFile(log);
    EXPECT_FALSE(contains(logMessages(log), "Test mode: passed")); // only test mode logs its result

    writeFile(script, "WAIT 0.1\nWAIT_SINK 10 10 LOG 1\n");
    run = runProgram(program, {"--log", log.string(), "--testmode", "--demo", script.string()});
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> messages = logMessages(log);
    EXPECT_TRUE(contains(messages, "Demo-Fehler in Zeile 2: an der angegebenen Kachel steht kein Ziel"));
    EXPECT_EQ(messages.back(), "Test mode: failed - script not played to the end");

    // FINISH before the end: the quit ends the loop with commands left.
    writeFile(script, "FINISH\nWAIT 5\n");
    run = runProgram(program, {"--log", log.string(), "--testmode", "--demo", script.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(logMessages(log).back(), "Test mode: failed - script not played to the end");
}

TEST(ProgramWindow, SigtermEndsAPlainRunWithZeroAndSavesTheWindowSize) {
    REQUIRE_DISPLAY();
    TempDir dir;
    const fs::path program = copyProgram(dir.path / "game");
    const fs::path log = dir.path / "q.log";
    // Settings in the older form, one value per file. They differ from what the command line sets,
    // and must come back below as sound off and autosave every 5 minutes.
    writeFile(dir.path / "game" / "sound.cfg", "0\n");
    writeFile(dir.path / "game" / "autosave.cfg", "5\n");
    Process process(program, {"--log", log.string(), "--window-size", "1280x720"}, dir.path / "out.txt");
    // This log line serves as the sign that start-up is done; a signal sent earlier could end the
    // program before there is a window whose size can be saved.
    ASSERT_TRUE(waitForText(log, "Steuerung: ", std::chrono::seconds(30))) << readFile(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(800)); // frames, and the delayed settings check
    process.signal(SIGTERM);
    const ProgramRun run = process.wait();
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << readFile(log);
    const std::vector<std::string> messages = logMessages(log);
    // Checks the raw first line, prefix included, so the version line must come before everything
    // else in the log.
    EXPECT_TRUE(std::regex_match(lines(readFile(log))[0], VERSION_LINE));

    // The older files were migrated and removed; the window size was written.
    const fs::path game = dir.path / "game";
    EXPECT_FALSE(fs::exists(game / "sound.cfg"));
    EXPECT_FALSE(fs::exists(game / "autosave.cfg"));
    const GameSettings settings = loadGameSettings(game);
    EXPECT_EQ(settings.windowWidth, 1280);
    EXPECT_EQ(settings.windowHeight, 720);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_FALSE(settings.soundEnabled);
    EXPECT_EQ(settings.autosaveMinutes, 5);
}

TEST(ProgramWindow, LoadsAGivenMapAndRefusesAnInvalidOne) {
    REQUIRE_DISPLAY();
    TempDir dir;
    const fs::path program = copyProgram(dir.path / "game");
    const fs::path log = dir.path / "q.log";
    const fs::path map = dir.path / "fabrik.map";
    // The map is written by the game's own save code, so the test follows the file format when
    // that changes.
    Game world;
    world.cash = 12345;
    ASSERT_TRUE(world.saveMap(map));

    Process process(program, {"--log", log.string(), "--load", map.string()}, dir.path / "out.txt");
    ASSERT_TRUE(waitForText(log, "Steuerung: ", std::chrono::seconds(30))) << readFile(log);
    process.signal(SIGTERM);
    EXPECT_EQ(process.wait().exitCode, 0) << readFile(log);

    // The first word is that of a real map but the rest is not, so the file is found and opened
    // and must be refused for its content.
    writeFile(map, "VIDOZIDEREV_MAP\nkaputt\n");
    const ProgramRun run = runProgram(program, {"--log", log.string(), "--load", map.string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(logMessages(log).back(), "Karte konnte nicht geladen werden: " + map.string());
}

TEST(ProgramWindow, SigtermDuringADemoEndsWithOne) {
    REQUIRE_DISPLAY();
    TempDir dir;
    const fs::path program = copyProgram(dir.path / "game");
    const fs::path log = dir.path / "q.log";
    const fs::path script = dir.path / "long.demo";
    // The wait is far longer than the test needs, so the signal arrives while commands are still
    // left.
    writeFile(script, "SCENE \"LANG\"\nWAIT 60\nFINISH\n");
    Process process(program, {"--log", log.string(), "--testmode", "--demo", script.string()}, dir.path / "out.txt");
    // Waits for the scene line instead of the "Steuerung: " line, so that the script is surely
    // playing when the signal comes.
    ASSERT_TRUE(waitForText(log, "Demo-Szene: LANG", std::chrono::seconds(30))) << readFile(log);
    process.signal(SIGTERM);
    const ProgramRun run = process.wait();
    // The same signal ends a plain run with 0; here the unfinished script turns it into a failure.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(logMessages(log).back(), "Test mode: failed - script not played to the end");
    EXPECT_FALSE(fs::exists(dir.path / "game" / "quorvanta.ini"));
}

TEST(ProgramWindow, MissingRequiredPictureExitsOneNamingIt) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* file;
        // Only the start of the message: the text after the last colon is left open.
        const char* message;
    };
    for (const Case& c : {Case{"water.png", "Fördergut-Grafik assets/water.png konnte nicht geladen werden: "},
                          Case{"log.png", "Fördergut-Grafik assets/log.png konnte nicht geladen werden: "},
                          Case{"arm_hand_closed.png", "Greifarm-Grafik assets/arm_hand_closed.png konnte nicht "
                                                      "geladen werden: "}}) {
        SCOPED_TRACE(c.file);
        // Directory and copy are made anew for each picture, so exactly one is missing per run.
        TempDir dir;
        const fs::path program = copyProgram(dir.path / "game");
        fs::remove(dir.path / "game" / "assets" / c.file);
        const fs::path log = dir.path / "q.log";
        const ProgramRun run = runProgram(program, {"--log", log.string(), "--testmode"});
        EXPECT_EQ(run.exitCode, 1);
        const std::string last = logMessages(log).back();
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(last.rfind(c.message, 0), 0u) << last;
    }
}

TEST(ProgramWindow, WindowIdFileIsRefusedForDemoRunsOnly) {
    REQUIRE_DISPLAY();
    TempDir dir;
    const fs::path program = copyProgram(dir.path / "game");
    const fs::path log = dir.path / "q.log";
    ProgramRun run = runProgram(program, {"--log", log.string(), "--testmode"},
                                {{"QUORVANTA_DEMO_WINDOW_ID_FILE", (dir.path / "id").string()}});
    // The options are valid, so this is a failed run with 1 and not a refused command line with 2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(logMessages(log).back(), "Fenster-ID-Aufnahme benoetigt X11-Unterstuetzung.");
}

TEST(ProgramWindow, RecordingStartGateOpensWhenItsFileIsGone) {
    // The default script plays a whole factory: on a screen of its own, so no other window takes the focus.
    XServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    TempDir dir;
    const fs::path program = copyProgram(dir.path / "game");
    const fs::path log = dir.path / "q.log";
    const fs::path gate = dir.path / "gate";
    // The gate is closed as long as the file exists, so it must be there before the program
    // starts.
    writeFile(gate, "");
    Process process(
        program, {"--log", log.string(), "--testmode"}, dir.path / "out.txt",
        {{"QUORVANTA_DEMO_START_GATE", gate.string()}, {"QUORVANTA_DEMO_RECORDING", "1"}, {"DISPLAY", server.display}});
    ASSERT_TRUE(waitForText(log, "Steuerung: ", std::chrono::seconds(30)));
    // Start-up is complete but no scene has begun: the gate holds back the script, not the window.
    EXPECT_FALSE(contains(logMessages(log), "Demo-Szene: KOMPAKTE FABRIK"));
    fs::remove(gate);
    const ProgramRun run = process.wait(std::chrono::seconds(150));
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> messages = logMessages(log);
    EXPECT_TRUE(contains(messages, "Recorder bereit; Drehbuch beginnt."));
    const auto ready = std::find(messages.begin(), messages.end(), "Recorder bereit; Drehbuch beginnt.");
    const auto scene = std::find(messages.begin(), messages.end(), "Demo-Szene: KOMPAKTE FABRIK");
    // Compares positions in the log, so the ready message must come before the first scene.
    EXPECT_LT(ready - messages.begin(), scene - messages.begin());
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [](const std::string& m) { return m.rfind("Demo-Renderer: ", 0) == 0; }));
}

} // namespace
