/*
 * Tests how game settings are loaded from, saved to and migrated into a text file, using real
 * files on disk. The fixture gives a test its own empty directory; the test plants files with
 * write, calls a function under test with that directory, then compares the returned struct
 * through expectSettings or the raw bytes through read. Most expected structs are a default
 * GameSettings with a few changes, so the first test, which pins the defaults as literals,
 * supports the others. The failure tests block the temporary file with a directory of the same
 * name.
 */
#include "Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps test binaries running at the same time, and the tests
        // within one run, out of each other's files.
        dir = fs::temp_directory_path() / ("qv-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left files under the same name. Removing a
        // missing path is not an error, so this also works on a first run.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The error_code overload reports a failed removal through ec instead of throwing, so a
        // cleanup problem does not fail a test that has passed.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Replaces whatever the file held. Binary mode keeps \n and \r\n exactly as given, and the
    // stream closes on return, so the text is on disk before the next load.
    void write(const char* name, const std::string& text) const {
        std::ofstream out(dir / name, std::ios::binary);
        out << text;
    }
    // A missing file and an empty one both give an empty string; use exists where the difference
    // matters.
    std::string read(const char* name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const char* name) const { return fs::exists(dir / name); }
    fs::path dir;
};

// EXPECT instead of ASSERT reports every differing field in one run. A field added to GameSettings
// has to be added here too, or the tests built on this comparison will not notice it.
void expectSettings(const GameSettings& actual, const GameSettings& expected) {
    EXPECT_EQ(actual.autosaveMinutes, expected.autosaveMinutes);
    EXPECT_EQ(actual.windowWidth, expected.windowWidth);
    EXPECT_EQ(actual.windowHeight, expected.windowHeight);
    EXPECT_EQ(actual.fullscreen, expected.fullscreen);
    EXPECT_EQ(actual.soundEnabled, expected.soundEnabled);
    EXPECT_EQ(actual.language, expected.language);
}

// Takes a plain function pointer, to which a lambda without captures converts. Fields the change
// leaves alone keep their defaults, so a case also checks that nothing else moved.
GameSettings with(void (*change)(GameSettings&)) {
    GameSettings s;
    change(s);
    return s;
}

// Compared byte for byte, so key order, the 0/1 spelling of flags and the final line end are all
// part of the expected format.
const char* const DEFAULT_FILE = "[settings]\n"
                                 "autosave_minutes=0\n"
                                 "sound_enabled=1\n"
                                 "language=en\n"
                                 "window_width=1024\n"
                                 "window_height=768\n"
                                 "fullscreen=0\n";

TEST_F(SettingsTest, NoFilesGiveTheDefaults) {
    GameSettings s = loadGameSettings(dir);
    EXPECT_EQ(s.autosaveMinutes, 0);
    EXPECT_EQ(s.windowWidth, 1024);
    EXPECT_EQ(s.windowHeight, 768);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_TRUE(s.soundEnabled);
    EXPECT_EQ(s.language, I18n::English);
    EXPECT_TRUE(loadSoundEnabled(dir));
    EXPECT_EQ(settingsPath(dir), dir / "quorvanta.ini");
}

TEST_F(SettingsTest, ReaderTakesValidValuesAndIgnoresTheRest) {
    struct Case {
        const char* name;
        std::string text;
        GameSettings expected;
    };
    // A bad number leaves an earlier valid one standing: 1280, 1600, abc gives 1600. An unknown
    // language does not: de followed by fr gives the default English.
    const Case cases[] = {
        {"blanks around the equals sign", "[settings]\nwindow_width = 1280\n",
         with([](GameSettings& s) { s.windowWidth = 1280; })},
        {"leading blanks, tabs and plus sign", "  [settings]\n\t window_width\t=\t+1280  \n",
         with([](GameSettings& s) { s.windowWidth = 1280; })},
        {"width with unit", "[settings]\nwindow_width=1280px\n", GameSettings{}},
        {"width below range", "[settings]\nwindow_width=979\n", GameSettings{}},
        {"width above range", "[settings]\nwindow_width=8193\n", GameSettings{}},
        {"width overflowing int", "[settings]\nwindow_width=99999999999999999999\n", GameSettings{}},
        {"range bounds taken", "[settings]\nwindow_width=8192\nwindow_height=480\n", with([](GameSettings& s) {
             // Both values sit inside the accepted range. The neighbouring rows show where it
             // ends: widths 979 and 8193 and height 8193 are refused.
             s.windowWidth = 8192;
             s.windowHeight = 480;
         })},
        {"height above range", "[settings]\nwindow_height=8193\n", GameSettings{}},
        {"fullscreen true is not a value", "[settings]\nfullscreen=true\n", GameSettings{}},
        {"fullscreen 1", "[settings]\nfullscreen=1\n", with([](GameSettings& s) { s.fullscreen = true; })},
        {"sound 0", "[settings]\nsound_enabled=0\n", with([](GameSettings& s) { s.soundEnabled = false; })},
        {"sound 2 ignored", "[settings]\nsound_enabled=2\n", GameSettings{}},
        {"language de", "[settings]\nlanguage=de\n", with([](GameSettings& s) { s.language = I18n::German; })},
        {"language fr", "[settings]\nlanguage=de\nlanguage=fr\n", GameSettings{}},
        {"language DE", "[settings]\nlanguage=DE\n", GameSettings{}},
        {"autosave 10", "[settings]\nautosave_minutes=10\n", with([](GameSettings& s) { s.autosaveMinutes = 10; })},
        {"autosave 3 and 05 ignored", "[settings]\nautosave_minutes=3\nautosave_minutes=05\n", GameSettings{}},
        {"last valid repeat wins", "[settings]\nwindow_width=1280\nwindow_width=1600\nwindow_width=abc\n",
         with([](GameSettings& s) { s.windowWidth = 1600; })},
        {"keys before any section", "window_width=1280\n[settings]\n", GameSettings{}},
        {"keys under another section", "[settings]\n[audio]\nsound_enabled=0\n", GameSettings{}},
        {"second settings section read", "[settings]\n[other]\nfullscreen=1\n[settings]\nwindow_height=600\n",
         with([](GameSettings& s) { s.windowHeight = 600; })},
        {"section with trailing blank does not open", "[settings] \nfullscreen=1\n", GameSettings{}},
        {"comment lines skipped", "[settings]\n# fullscreen=1\n  ; sound_enabled=0\nautosave_minutes=5\n",
         with([](GameSettings& s) { s.autosaveMinutes = 5; })},
        {"no comment after a value", "[settings]\nfullscreen=1 # yes\n", GameSettings{}},
        {"keys are case-sensitive", "[settings]\nFullscreen=1\n", GameSettings{}},
        {"empty key or value skipped", "[settings]\n=1\nfullscreen=\nwindow_width\n", GameSettings{}},
        {"invalid value does not stop the reading",
         "[settings]\nwindow_width=oops\nsound_enabled=maybe\nwindow_height=720\n",
         with([](GameSettings& s) { s.windowHeight = 720; })},
        {"carriage-return line ends", "[settings]\r\nwindow_width=1280\r\nlanguage=de\r\nfullscreen=1\r\n",
         with([](GameSettings& s) {
             // All three values must arrive, so the \r has to go before the section line is
             // matched. Treating it as an ordinary trailing blank would not do, since "[settings]
             // " does not open the section.
             s.windowWidth = 1280;
             s.language = I18n::German;
             s.fullscreen = true;
         })},
        {"no final line end", "[settings]\nsound_enabled=0", with([](GameSettings& s) { s.soundEnabled = false; })},
    };
    for (const Case& c : cases) {
        // Failures are reported from inside expectSettings, whose lines are the same for all rows;
        // the trace says which row was running.
        SCOPED_TRACE(c.name);
        write("quorvanta.ini", c.text);
        expectSettings(loadGameSettings(dir), c.expected);
    }
}

TEST_F(SettingsTest, ExistingSettingsFileHidesTheOlderFiles) {
    // An empty file is enough: its presence decides, not its content. The older values 5 and 0
    // both differ from the defaults, so reading either one would show.
    write("quorvanta.ini", "");
    write("autosave.cfg", "5");
    write("sound.cfg", "0");
    expectSettings(loadGameSettings(dir), GameSettings{});
}

TEST_F(SettingsTest, OlderFilesAreReadWhileThereIsNoSettingsFile) {
    struct Case {
        const char* autosave; // nullptr: file missing
        const char* sound;
        int minutes;
        bool soundEnabled;
    };
    // The whole text must be a valid value, apart from blanks around it and a plus sign: " 10 \n"
    // gives 10 and "+5" gives 5, while "5min" and the unlisted 2 give 0. For sound, "2", "x", "-1"
    // and "0.5" leave it on.
    const Case cases[] = {
        {"5", "0", 5, false}, {"1\n", "1\n", 1, true},    {" 10 \n", nullptr, 10, true}, {"0", "2", 0, true},
        {"2", "x", 0, true},  {"text", "-1", 0, true},    {"5min", "0.5", 0, true},      {nullptr, "0", 0, false},
        {"", "", 0, true},    {"+5", " 0\r\n", 5, false},
    };
    for (const Case& c : cases) {
        // Building a std::string from a null pointer is undefined, hence the placeholder for a
        // missing file.
        SCOPED_TRACE(std::string(c.autosave ? c.autosave : "(none)") + " / " + (c.sound ? c.sound : "(none)"));
        // Files of the previous row would otherwise be read by a row that wants them missing.
        // Removing a file that is not there just returns false.
        fs::remove(dir / "autosave.cfg");
        fs::remove(dir / "sound.cfg");
        if (c.autosave) write("autosave.cfg", c.autosave);
        if (c.sound) write("sound.cfg", c.sound);
        GameSettings s = loadGameSettings(dir);
        EXPECT_EQ(s.autosaveMinutes, c.minutes);
        EXPECT_EQ(s.soundEnabled, c.soundEnabled);
        EXPECT_EQ(s.windowWidth, 1024);
    }
}

TEST_F(SettingsTest, WriterWritesTheSevenLinesAndReadsBack) {
    ASSERT_TRUE(saveGameSettings(dir, GameSettings{}));
    EXPECT_EQ(read("quorvanta.ini"), DEFAULT_FILE);

    // Each of the six fields differs from its default, so one that is lost in writing or in
    // reading cannot go unnoticed.
    GameSettings s;
    s.autosaveMinutes = 10;
    s.windowWidth = 1920;
    s.windowHeight = 1080;
    s.fullscreen = true;
    s.soundEnabled = false;
    s.language = I18n::German;
    ASSERT_TRUE(saveGameSettings(dir, s));
    EXPECT_EQ(read("quorvanta.ini"), "[settings]\n"
                                     "autosave_minutes=10\n"
                                     "sound_enabled=0\n"
                                     "language=de\n"
                                     "window_width=1920\n"
                                     "window_height=1080\n"
                                     "fullscreen=1\n");
    expectSettings(loadGameSettings(dir), s);
    EXPECT_FALSE(exists("quorvanta.ini.tmp"));
}

TEST_F(SettingsTest, FailedWriteKeepsThePreviousFileWhole) {
    const std::string before = "[settings]\nwindow_width=1600\n";
    write("quorvanta.ini", before);
    // A directory in the way of the temporary file makes the write fail before the file is touched.
    fs::create_directory(dir / "quorvanta.ini.tmp");
    // The reader takes widths up to 8192, so 2000 is an ordinary value and the refusal comes from
    // the blocked write.
    GameSettings s;
    s.windowWidth = 2000;
    EXPECT_FALSE(saveGameSettings(dir, s));
    EXPECT_FALSE(saveSoundEnabled(dir, false));
    EXPECT_EQ(read("quorvanta.ini"), before);
    // Saving does not create a missing directory; it reports failure.
    EXPECT_FALSE(saveGameSettings(dir / "missing", s));
}

TEST_F(SettingsTest, SaveSoundEnabledRewritesOnlyTheKnownKeys) {
    // The file is rebuilt from the loaded settings, not edited in place. Width 1280 and language
    // de survive, while the note, the extra key and the [other] section are gone.
    write("quorvanta.ini", "# my notes\n[settings]\nwindow_width=1280\nextra=7\nlanguage=de\n[other]\nkey=1\n");
    ASSERT_TRUE(saveSoundEnabled(dir, false));
    EXPECT_EQ(read("quorvanta.ini"), "[settings]\n"
                                     "autosave_minutes=0\n"
                                     "sound_enabled=0\n"
                                     "language=de\n"
                                     "window_width=1280\n"
                                     "window_height=768\n"
                                     "fullscreen=0\n");
    EXPECT_FALSE(loadSoundEnabled(dir));
    // Switching back on starts from the rewritten file and shows that the flag goes both ways.
    ASSERT_TRUE(saveSoundEnabled(dir, true));
    EXPECT_TRUE(loadSoundEnabled(dir));
}

TEST_F(SettingsTest, MigrationCarriesTheOlderFilesOverAndRemovesThem) {
    write("autosave.cfg", "5\n");
    write("sound.cfg", "0\n");
    ASSERT_TRUE(migrateGameSettings(dir));
    EXPECT_FALSE(exists("autosave.cfg"));
    EXPECT_FALSE(exists("sound.cfg"));
    EXPECT_EQ(read("quorvanta.ini"), "[settings]\n"
                                     "autosave_minutes=5\n"
                                     "sound_enabled=0\n"
                                     "language=en\n"
                                     "window_width=1024\n"
                                     "window_height=768\n"
                                     "fullscreen=0\n");
    // The older files are gone by now, so 5 and false can come only from the new file.
    GameSettings s = loadGameSettings(dir);
    EXPECT_EQ(s.autosaveMinutes, 5);
    EXPECT_FALSE(s.soundEnabled);
}

TEST_F(SettingsTest, MigrationWithoutOlderFilesWritesTheDefaults) {
    ASSERT_TRUE(migrateGameSettings(dir));
    EXPECT_EQ(read("quorvanta.ini"), DEFAULT_FILE);
}

TEST_F(SettingsTest, MigrationLeavesAnExistingSettingsFileAndTheOlderFilesAlone) {
    const std::string ini = "# hand-made\n[settings]\nfullscreen=1\n";
    write("quorvanta.ini", ini);
    write("autosave.cfg", "5");
    write("sound.cfg", "0");
    // With a settings file present there is nothing to migrate, and that counts as success. The
    // hand-made note survives, which shows the file was not rewritten.
    EXPECT_TRUE(migrateGameSettings(dir));
    EXPECT_EQ(read("quorvanta.ini"), ini);
    EXPECT_TRUE(exists("autosave.cfg"));
    EXPECT_TRUE(exists("sound.cfg"));
}

TEST_F(SettingsTest, FailedMigrationKeepsTheOlderFiles) {
    write("autosave.cfg", "10");
    write("sound.cfg", "0");
    fs::create_directory(dir / "quorvanta.ini.tmp");
    EXPECT_FALSE(migrateGameSettings(dir));
    EXPECT_FALSE(exists("quorvanta.ini"));
    EXPECT_TRUE(exists("autosave.cfg"));
    EXPECT_TRUE(exists("sound.cfg"));
    // No settings file came into being, so loading still falls back to the older files and the
    // player's 10 minutes stay in effect.
    EXPECT_EQ(loadGameSettings(dir).autosaveMinutes, 10);
}

} // namespace
