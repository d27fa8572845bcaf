/*
 * Checks how a command line becomes startup options, how the log argument is found ahead of that
 * parse, and how log lines are written. The parsing tests are tables: each row is turned into an
 * argc/argv pair, run through the parser, and compared either with defaults plus a few changes or,
 * for refused rows, with values set beforehand. The prescan table uses the same argv helper but
 * calls its function directly. The logging tests stand apart and read a temporary file back.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// argv-style view of a list of arguments; argument 0 is the program.
struct Arguments {
    // The pointers refer to characters owned by storage, so storage must not change once they are
    // collected, and a copy of this object would still point into the original's strings.
    explicit Arguments(std::vector<std::string> args) : storage(std::move(args)) {
        // The program name goes in before any pointer is taken, because the insertion moves the
        // strings and may reallocate the vector.
        storage.insert(storage.begin(), "quorvanta.bin");
        for (std::string& s : storage) pointers.push_back(s.data());
        // A real argv ends with a null pointer. It is not counted by argc, which comes from
        // storage: one argument gives argc 2 and three pointers.
        pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(storage.size()); }
    char** argv() { return pointers.data(); }
    std::vector<std::string> storage;
    std::vector<char*> pointers;
};

// The argument view lives until the return, so the pointers stay valid for the whole parse.
bool parse(std::vector<std::string> args, StartupOptions& options) {
    Arguments a(std::move(args));
    return parseStartupOptions(a.argc(), a.argv(), options);
}

// Builds an expected result from the defaults, so a table row names only the fields its arguments
// change. The lambdas passed in must capture nothing, otherwise they would not convert to a plain
// function pointer.
StartupOptions expect(void (*change)(StartupOptions&)) {
    StartupOptions o;
    change(o);
    return o;
}

// Compares field by field without stopping, so one run reports each mismatch. A field added to
// StartupOptions goes unchecked in the accepted cases until it is added here.
void expectOptions(const StartupOptions& actual, const StartupOptions& expected) {
    EXPECT_EQ(actual.demoScript, expected.demoScript);
    EXPECT_EQ(actual.log, expected.log);
    EXPECT_EQ(actual.testmode, expected.testmode);
    EXPECT_EQ(actual.map, expected.map);
    EXPECT_EQ(actual.demoUseRegularMouse, expected.demoUseRegularMouse);
    EXPECT_DOUBLE_EQ(actual.demoSpeed, expected.demoSpeed);
    EXPECT_EQ(actual.windowWidth, expected.windowWidth);
    EXPECT_EQ(actual.windowHeight, expected.windowHeight);
    EXPECT_EQ(actual.fullscreenWindow, expected.fullscreenWindow);
    EXPECT_EQ(actual.exportControlSprites, expected.exportControlSprites);
}

// The brackets keep empty arguments and blanks visible in a failure message: "--demo" followed by
// an empty string prints as "[--demo] [] ".
std::string describe(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += "[" + a + "] ";
    return text;
}

TEST(CommandLineTest, AcceptedCommandLines) {
    struct Case {
        std::vector<std::string> args;
        StartupOptions expected;
    };
    const Case cases[] = {
        {{}, StartupOptions{}},
        {{"--log", "q.log"}, expect([](StartupOptions& o) { o.log = "q.log"; })},
        {{"--testmode"}, expect([](StartupOptions& o) { o.testmode = true; })},
        {{"--testmode", "--demo_mouse", "--demo-speed", "0.5"}, expect([](StartupOptions& o) {
             o.testmode = true;
             o.demoUseRegularMouse = true;
             o.demoSpeed = 0.5;
         })},
        {{"--demo", "a.demo", "--demo-speed", "3", "--demo_mouse"}, expect([](StartupOptions& o) {
             o.demoScript = "a.demo";
             o.demoSpeed = 3.0;
             o.demoUseRegularMouse = true;
         })},
        {{"--demo-speed", " 2.5 ", "--demo", "a.demo"}, expect([](StartupOptions& o) {
             // Blanks around the number are tolerated, while "2 3" is among the refused values.
             // The speed also precedes the --demo it depends on, so that dependency cannot be
             // judged until the whole line has been read.
             o.demoSpeed = 2.5;
             o.demoScript = "a.demo";
         })},
        {{"--testmode", "--demo", "x.demo"}, expect([](StartupOptions& o) {
             o.testmode = true;
             o.demoScript = "x.demo";
         })},
        {{"--window-size", "980x480"}, expect([](StartupOptions& o) {
             // The smallest accepted window; 979 wide or 480 less one high is refused in the next
             // test.
             o.windowWidth = 980;
             o.windowHeight = 480;
         })},
        {{"--window-size", "8192x8192", "--load", "m.map"}, expect([](StartupOptions& o) {
             // The largest accepted size on both axes; 8193 on either one is refused.
             o.windowWidth = 8192;
             o.windowHeight = 8192;
             o.map = "m.map";
         })},
        {{"--window-size", "fullscreen"}, expect([](StartupOptions& o) { o.fullscreenWindow = true; })},
        {{"--log", "q.log", "--export-control-pngs"}, expect([](StartupOptions& o) {
             o.log = "q.log";
             o.exportControlSprites = true;
         })},
        {{"--export-control-pngs"}, expect([](StartupOptions& o) { o.exportControlSprites = true; })},
        {{"--load", "m.map", "--log", "q.log"}, expect([](StartupOptions& o) {
             o.map = "m.map";
             o.log = "q.log";
         })},
        // A value is always the next argument, even when it looks like an option.
        {{"--demo", "--log"}, expect([](StartupOptions& o) { o.demoScript = "--log"; })},
        // An empty path counts as absent, so the option may come again.
        {{"--demo", "", "--demo", "b.demo"}, expect([](StartupOptions& o) { o.demoScript = "b.demo"; })},
        {{"--log", "", "--log", "q.log"}, expect([](StartupOptions& o) { o.log = "q.log"; })},
        {{"--testmode", "--window-size", "1280x720"}, expect([](StartupOptions& o) {
             o.testmode = true;
             o.windowWidth = 1280;
             o.windowHeight = 720;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.args));
        StartupOptions options;
        // A refused row ends the whole test here, since comparing its options would only add
        // follow-on failures.
        ASSERT_TRUE(parse(c.args, options));
        expectOptions(options, c.expected);
    }
}

TEST(CommandLineTest, RefusedCommandLinesLeaveTheOptionsUntouched) {
    // The speed rows carry --testmode because --demo-speed alone is already refused; with it, the
    // bad value is what the row tests. An empty --demo or --log is refused when no later one
    // supplies a path, although the accepted table lets a second one follow.
    const std::vector<std::vector<std::string>> cases = {
        // unknown arguments and missing values
        {"--unknown"},
        {"map.map"},
        {"--Testmode"},
        {"--demo"},
        {"--log"},
        {"--load"},
        {"--window-size"},
        {"--demo", "a.demo", "--demo-speed"},
        // repetitions
        {"--demo", "a.demo", "--demo", "b.demo"},
        {"--testmode", "--testmode"},
        {"--log", "a.log", "--log", "b.log"},
        {"--testmode", "--demo_mouse", "--demo_mouse"},
        {"--testmode", "--demo-speed", "2", "--demo-speed", "2"},
        {"--window-size", "fullscreen", "--window-size", "fullscreen"},
        {"--export-control-pngs", "--export-control-pngs"},
        {"--load", "a.map", "--load", "b.map"},
        // demo speed values
        {"--testmode", "--demo-speed", "0"},
        {"--testmode", "--demo-speed", "-1"},
        {"--testmode", "--demo-speed", "nan"},
        {"--testmode", "--demo-speed", "inf"},
        {"--testmode", "--demo-speed", "1e999"},
        {"--testmode", "--demo-speed", "2x"},
        {"--testmode", "--demo-speed", "2 3"},
        {"--testmode", "--demo-speed", ""},
        // window sizes
        {"--window-size", "979x480"},
        {"--window-size", "980x479"},
        {"--window-size", "8193x600"},
        {"--window-size", "1280x8193"},
        {"--window-size", "1280X720"},
        {"--window-size", "1280x720px"},
        {"--window-size", "1280", "720"},
        {"--window-size", "Fullscreen"},
        {"--window-size", "x720"},
        // combinations
        {"--demo", "a.demo", "--load", "m.map"},
        {"--demo", "a.demo", "--export-control-pngs"},
        {"--load", "m.map", "--export-control-pngs"},
        {"--testmode", "--load", "m.map"},
        {"--testmode", "--export-control-pngs"},
        {"--window-size", "1280x720", "--export-control-pngs"},
        {"--window-size", "fullscreen", "--export-control-pngs"},
        {"--demo_mouse"},
        {"--demo-speed", "2"},
        {"--demo_mouse", "--load", "m.map"},
        {"--demo", ""},
        {"--log", ""},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(describe(args));
        StartupOptions options;
        // These differ from the defaults so that a partial write or a reset shows up. For example,
        // storing the first --load of a repeated pair before refusing would leave "a.map" here.
        options.map = "kept.map";
        options.demoSpeed = 7.0;
        options.windowWidth = 1111;
        EXPECT_FALSE(parse(args, options));
        EXPECT_EQ(options.map, fs::path("kept.map"));
        EXPECT_DOUBLE_EQ(options.demoSpeed, 7.0);
        EXPECT_EQ(options.windowWidth, 1111);
        // Catches rows that begin with a valid "--demo a.demo" and fail only at a later argument.
        EXPECT_TRUE(options.demoScript.empty());
    }
}

TEST(CommandLineTest, PathsAreTakenAsUtf8) {
    StartupOptions options;
    // The literal is split because a hex escape takes as many hex digits as follow, and the "c" of
    // "ch" would be read as part of it.
    const std::string name = "dreh\xC3\xBC"
                             "ch.demo"; // u-umlaut
    ASSERT_TRUE(parse({"--demo", name}, options));
    // The UTF-8 text has its own character type, so it is copied byte by byte into a plain string
    // for the comparison.
    const std::u8string text = options.demoScript.u8string();
    EXPECT_EQ(std::string(text.begin(), text.end()), name);
}

TEST(CommandLineTest, UsageLineIsExact) {
    EXPECT_STREQ(USAGE_LINE, "Aufruf: quorvanta.bin [--log DATEI] [--testmode] [--window-size BREITExHOEHE|fullscreen] "
                             "[--demo DREHBUCH [--demo_mouse] [--demo-speed FAKTOR] | --load KARTENDATEI | "
                             "--export-control-pngs]");
}

// The prescan shares the parser's rule that an option with a value consumes the next argument, but
// it is more lenient: it takes the first --log without refusing a repetition, and an empty value
// still counts as given. In "--load --log --log c.log" the first --log is the value of --load, so
// the second is the option and yields "c.log".
TEST(CommandLineTest, LogPrescanFindsTheFirstLogAndSkipsOptionValues) {
    struct Case {
        std::vector<std::string> args;
        LogArgument result;
        const char* value;
    };
    const Case cases[] = {
        {{}, LogArgument::Absent, ""},
        {{"--testmode"}, LogArgument::Absent, ""},
        {{"--log", "a.log"}, LogArgument::Given, "a.log"},
        {{"--log", "a.log", "--log", "b.log"}, LogArgument::Given, "a.log"},
        {{"--testmode", "--log"}, LogArgument::Missing, ""},
        {{"--demo", "--log"}, LogArgument::Absent, ""},
        {{"--load", "--log", "--log", "c.log"}, LogArgument::Given, "c.log"},
        {{"--demo-speed", "--log", "--window-size", "--log"}, LogArgument::Absent, ""},
        {{"--demo_mouse", "--log", "d.log"}, LogArgument::Given, "d.log"},
        {{"--log", ""}, LogArgument::Given, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.args));
        Arguments a(c.args);
        std::string value;
        EXPECT_EQ(findLogArgument(a.argc(), a.argv(), value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

TEST(CommandLineTest, PriorityNames) {
    // Covers each named priority from 1 to 6, plus both neighbours, 0 and 7, and values far
    // outside.
    const std::pair<int, const char*> cases[] = {{-1, "UNKNOWN"}, {0, "UNKNOWN"},   {1, "VERBOSE"}, {2, "DEBUG"},
                                                 {3, "INFO"},     {4, "WARN"},      {5, "ERROR"},   {6, "CRITICAL"},
                                                 {7, "UNKNOWN"},  {1000, "UNKNOWN"}};
    for (const auto& [priority, name] : cases) EXPECT_STREQ(logPriorityName(priority), name) << priority;
}

TEST(CommandLineTest, LogLineFormat) {
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // Seven milliseconds past a full second, so the fraction must be padded to ".007". Adding 120
    // stays within the same second and gives ".127".
    const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000007LL));
    writeLogLine(out, when, 3, "Karte konnte nicht geladen werden: a.map");
    writeLogLine(out, when + std::chrono::milliseconds(120), 7, "x");
    // Switching from writing to reading on one stream needs a reposition, which also flushes the
    // lines just written.
    std::rewind(out);
    char buffer[256] = {};
    const size_t length = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    const std::string text(buffer, length);
    // Date and time are matched only by shape because they depend on the time zone. The match must
    // cover the whole text, so stray output or a missing newline fails.
    const std::regex pattern("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.007 INFO: Karte konnte nicht geladen werden: "
                             "a\\.map\n"
                             "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.127 UNKNOWN: x\n");
    EXPECT_TRUE(std::regex_match(text, pattern)) << text;

    // The stamp is local time.
    std::time_t seconds = 1700000000;
    std::tm local{};
    // Uses the time zone of the machine running the test, so the expected stamp holds wherever it
    // runs.
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // The first 19 characters are the date and time up to the seconds, just before the dot of the
    // milliseconds.
    EXPECT_EQ(text.substr(0, 19), stamp);
}

} // namespace
