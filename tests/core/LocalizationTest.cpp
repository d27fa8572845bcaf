#include "Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { saved = I18n::language(); }
    void TearDown() override { I18n::setLanguage(saved); }
    I18n::Language saved = I18n::English;
};

bool isMixedCase(std::string_view key) {
    return key.starts_with("Quorvanta") || key.starts_with("(Leertaste");
}

TEST_F(LocalizationTest, PhraseTableShape) {
    const auto table = I18n::entries();
    ASSERT_EQ(table.size(), 392u);
    std::map<std::string_view, std::string_view> byKey;
    std::map<std::string_view, int> occurrences;
    int identical = 0;
    std::size_t longest = 0, shortest = 1000;
    std::set<char> firstCharacters;
    for (const I18n::Entry& entry : table) {
        ASSERT_FALSE(entry.german.empty());
        ASSERT_FALSE(entry.english.empty()) << entry.german;
        auto [it, inserted] = byKey.emplace(entry.german, entry.english);
        if (!inserted) {
            EXPECT_EQ(it->second, entry.english) << "duplicate with other English: " << entry.german;
        }
        ++occurrences[entry.german];
        if (entry.german == entry.english) ++identical;
        longest = std::max(longest, entry.german.size());
        shortest = std::min(shortest, entry.german.size());
        firstCharacters.insert(entry.german.front());
        if (!isMixedCase(entry.german)) {
            for (char c : std::string(entry.german) + std::string(entry.english)) {
                EXPECT_TRUE(c >= ' ' && c <= '~' && !(c >= 'a' && c <= 'z')) << entry.german << " / " << entry.english;
            }
        }
    }
    EXPECT_EQ(byKey.size(), 389u);
    std::set<std::string_view> duplicates;
    for (const auto& [key, count] : occurrences) {
        if (count > 1) {
            EXPECT_EQ(count, 2) << key;
            duplicates.insert(key);
        }
    }
    EXPECT_EQ(duplicates, (std::set<std::string_view>{"ZAEHLER", "AUSWERFER", "VERBRAUCHER"}));
    EXPECT_EQ(byKey["ZAEHLER"], "COUNTER");
    EXPECT_EQ(byKey["AUSWERFER"], "EJECTOR");
    EXPECT_EQ(byKey["VERBRAUCHER"], "CONSUMERS");
    EXPECT_EQ(identical, 21);
    EXPECT_EQ(longest, 153u);
    EXPECT_EQ(shortest, 1u);
    std::set<char> expectedFirst{'(', '0', '1', '5'};
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (c != 'J' && c != 'X' && c != 'Y') expectedFirst.insert(c);
    }
    EXPECT_EQ(firstCharacters, expectedFirst);
}

// Every English text except the window title must be drawable by the 5 x 7 font.
TEST_F(LocalizationTest, EnglishUsesOnlyFontCharacters) {
    const std::string drawable = " !()*+,-./0123456789:;=?ABCDEFGHIJKLMNOPQRSTUVWXYZ\\_";
    for (const I18n::Entry& entry : I18n::entries()) {
        if (isMixedCase(entry.german)) continue;
        EXPECT_EQ(entry.english.find_first_not_of(drawable), std::string_view::npos) << entry.english;
    }
}

// Each key on its own is the longest phrase at its start, so it must come out as its own English.
TEST_F(LocalizationTest, EveryKeyAloneGivesItsEnglish) {
    I18n::setLanguage(I18n::English);
    for (const I18n::Entry& entry : I18n::entries()) EXPECT_EQ(I18n::text(entry.german), entry.english);
}

TEST_F(LocalizationTest, FixedVocabulary) {
    I18n::setLanguage(I18n::English);
    const std::pair<const char*, const char*> cases[] = {
        {"TASTER", "BUTTON"},
        {"RS-SPEICHER", "RS LATCH"},
        {"VERTEILER", "SPLITTER"},
        {"MISCHER", "MERGER"},
        {"VERKOHLUNGSOFEN", "CHARCOAL KILN"},
        {"5V-NETZTEIL", "5V POWER SUPPLY"},
        {"KUNSTSTOFF-ZAHNRAD", "PLASTIC GEAR"},
        {"FL. LEER", "EMPTY BTL."},
        {"EISENPL.", "IRON PL."},
        {"BILANZ...", "BALANCE..."},
        {"REST", "LEFT"},
        {"QUELLWARE", "PRODUCED"},
        {"WARNUNG F VOLL   K KOHLE   A AUSGANG   X AUS", "WARNING F FULL  K COAL  A OUTPUT  X OFF"},
        {"STRG-Z UNDO   F5 SPEICHERN   F9 LADEN", "CTRL-Z UNDO   F5 SAVE   F9 LOAD"},
        {"0 STOP  3 NORMAL", "0 STOP  3 NORMAL"},
        {"KARTE", "MAP"},
        {"LEER", "EMPTY"},
        {"SPEICHER EIN", "MEMORY ON"},
        {"BESTAND", "STOCK"},
    };
    for (const auto& [german, english] : cases) EXPECT_EQ(I18n::text(german), english) << german;
}

struct Case {
    std::string german;
    std::string english;
};

const Case WORD_BOUNDARY_CASES[] = {
    // Longest match at one start.
    {"ZIEL", "SINK"},
    {"ZIEL AUS", "SINK OFF"},
    {"ZIEL BELEGT", "DESTINATION OCCUPIED"},
    {"STROMMAST", "POWER POLE"},
    {"STROMMAST - KEIN STROM", "POWER POLE - NO POWER"},
    {"STROMMAST  - KEIN STROM", "POWER POLE  - NO POWER"},
    {"SCHALTLEITUNG", "SWITCH WIRE"},
    {"SCHALTLEITUNG ENTFERNT", "SWITCH WIRE REMOVED"},
    {"SPEICHER EIN", "MEMORY ON"},
    // Blanks inside a key must match exactly.
    {"ZIEL  BELEGT", "SINK  BELEGT"},
    // Phrase at start, middle and end.
    {"HOLZ 5", "WOOD 5"},
    {"5 HOLZ 5", "5 WOOD 5"},
    {"123 HOLZ", "123 WOOD"},
    {"BESTAND 12 VON 40", "STOCK 12 OF 40"},
    {"HOLZ QWERTZ KOHLE", "WOOD QWERTZ COAL"},
    // Inside a longer word: never replaced.
    {"ZIELFELD", "ZIELFELD"},
    {"XZIEL", "XZIEL"},
    {"ZIEL2", "ZIEL2"},
    {"2ZIEL", "2ZIEL"},
    {"ZIEL_A", "ZIEL_A"},
    {"ZIELe", "ZIELe"},
    {"BOOT", "BOOT"},
    {"O", "E"},
    {"O O", "E E"},
    {"O-O", "E-E"},
    {"12 KACHELN", "12 TILES"},
    {"12KACHELN", "12KACHELN"},
    {"5V-LEITUNG", "5V CABLE"},
    {"15V-LEITUNG", "15V-LEITUNG"},
    // Scanning resumes right behind a phrase.
    {"ZIEL-ZIEL", "SINK-SINK"},
    {"DANN: ZIEL", "THEN: SINK"},
    {"DANN:-", "THEN:-"},
    // A key ending in punctuation still needs a word end behind it.
    {"DANN:ZIEL", "DANN:SINK"},
    {"ZIEL:", "SINK:"},
    // UTF-8 bytes are not word characters.
    {"\xC3\x9C"
     "ZIEL",
     "\xC3\x9C"
     "SINK"},
    {"ZIEL\xC3\x9C", "SINK\xC3\x9C"},
    {"\xC3\x9C", "\xC3\x9C"},
    // Unknown, empty, punctuation and lower case stay as they are.
    {"", ""},
    {".", "."},
    {"!", "!"},
    {"QWERTZ 17", "QWERTZ 17"},
    {"ziel", "ziel"},
    {"Ziel", "Ziel"},
    {"geliefert:", "geliefert:"},
    // The window title, composed at run time.
    {"Quorvanta  -  Geliefert: 42   (Leertaste: Pause, Strg+Z: Undo, F5: Speichern, F9: Laden, Werkzeug links "
     "waehlen, Links: anwenden, Shift+Links: Werkzeug, Mitte: verschieben, Rad: Zoom)",
     "Quorvanta  -  Delivered: 42   (Space: pause, Ctrl+Z: undo, F5: save, F9: load, select tool on left, Left: "
     "apply, Shift+Left: tool, Middle: pan, Wheel: zoom)"},
};

TEST_F(LocalizationTest, WordBoundaryReplacement) {
    I18n::setLanguage(I18n::English);
    for (const Case& c : WORD_BOUNDARY_CASES) {
        EXPECT_EQ(I18n::text(c.german), c.english) << c.german;
        EXPECT_EQ(I18n::textLength(c.german), c.english.size()) << c.german;
        std::string appended = "PREFIX ";
        I18n::appendText(c.german, appended);
        EXPECT_EQ(appended, "PREFIX " + c.english) << c.german;
    }
}

TEST_F(LocalizationTest, LongHelpTextTranslatedAsAWhole) {
    I18n::setLanguage(I18n::English);
    const std::string english = I18n::text("SCHALTLEITUNG: ZUERST AUSGANG, DANN EINGANG. OBEN A, UNTEN B. FREIE "
                                           "EINGAENGE SIND AUS. KEINE RUECKKOPPLUNGEN.");
    EXPECT_EQ(english,
              "CONTROL WIRE: OUTPUT FIRST, THEN INPUT. TOP A, BOTTOM B. FREE INPUTS ARE OFF. NO FEEDBACK LOOPS.");
}

TEST_F(LocalizationTest, GermanPassesUnchanged) {
    I18n::setLanguage(I18n::German);
    for (const Case& c : WORD_BOUNDARY_CASES) {
        EXPECT_EQ(I18n::text(c.german), c.german);
        EXPECT_EQ(I18n::textLength(c.german), c.german.size());
    }
    for (const I18n::Entry& entry : I18n::entries()) EXPECT_EQ(I18n::text(entry.german), entry.german);
}

TEST_F(LocalizationTest, LanguageSetting) {
    I18n::setLanguage(I18n::German);
    EXPECT_EQ(I18n::language(), I18n::German);
    EXPECT_EQ(I18n::text("ZIEL"), "ZIEL");
    I18n::setLanguage(I18n::English);
    EXPECT_EQ(I18n::language(), I18n::English);
    EXPECT_EQ(I18n::text("ZIEL"), "SINK");
}

TEST(LanguageCodes, FromCode) {
    const std::pair<const char*, I18n::Language> cases[] = {
        {"de", I18n::German},   {"en", I18n::English}, {"", I18n::English},
        {"DE", I18n::English},  {"De", I18n::English}, {"fr", I18n::English},
        {"de ", I18n::English}, {"d", I18n::English},  {"deu", I18n::English},
    };
    for (const auto& [code, language] : cases) EXPECT_EQ(I18n::fromCode(code), language) << '"' << code << '"';
}

TEST(LanguageCodes, Code) {
    EXPECT_STREQ(I18n::code(I18n::German), "de");
    EXPECT_STREQ(I18n::code(I18n::English), "en");
    EXPECT_STREQ(I18n::code(static_cast<I18n::Language>(2)), "en");
    EXPECT_STREQ(I18n::code(static_cast<I18n::Language>(-1)), "en");
    for (const I18n::LanguageInfo& info : I18n::languages)
        EXPECT_EQ(I18n::fromCode(I18n::code(info.language)), info.language);
}

TEST(LanguageCodes, ChooserRows) {
    ASSERT_EQ(I18n::languages.size(), 2u);
    EXPECT_EQ(I18n::languages[0].language, I18n::German);
    EXPECT_STREQ(I18n::languages[0].nativeName, "DEUTSCH");
    EXPECT_EQ(I18n::languages[1].language, I18n::English);
    EXPECT_STREQ(I18n::languages[1].nativeName, "ENGLISH");
    EXPECT_EQ(I18n::Language::German, 0);
    EXPECT_EQ(I18n::Language::English, 1);
}

} // namespace
