/*
 * Checks the German-to-English phrase table of I18n and the functions that put its phrases into
 * running text. The table tests read the rows directly through entries(), while the replacement
 * tests set a language first and then compare what text(), textLength() and appendText() make of
 * the same input. The language is one setting shared by the whole process, so tests that change it
 * use a fixture that puts the old value back. The last group, on language codes and the chooser
 * rows, does not touch that setting and runs without the fixture.
 */
#include "Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// GoogleTest builds a new object for each test, so the saved value belongs to one test alone.
// TearDown also runs after a failed ASSERT has left the test body, so the setting is restored then
// too. The fixture chooses no language itself: a test that calls text() has to set one first.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { saved = I18n::language(); }
    void TearDown() override { I18n::setLanguage(saved); }
    // The initial value is never restored, because SetUp overwrites it before the test body runs.
    I18n::Language saved = I18n::English;
};

// Picks out the two parts of the window title by how they begin, since they are the keys allowed
// to hold lower-case letters. A further mixed-case key has to be added here, or PhraseTableShape
// fails on its first lower-case letter.
bool isMixedCase(std::string_view key) {
    return key.starts_with("Quorvanta") || key.starts_with("(Leertaste");
}

// Pins the size and make-up of the table, so adding or removing a row means changing the numbers
// here as well. They depend on each other: 401 rows with three keys that occur twice leave 401 - 3
// = 398 different keys.
TEST_F(LocalizationTest, PhraseTableShape) {
    const auto table = I18n::entries();
    ASSERT_EQ(table.size(), 401u);
    // This map keeps one English text per key and so loses the repeats, which is why the
    // occurrences are counted in a second map.
    std::map<std::string_view, std::string_view> byKey;
    std::map<std::string_view, int> occurrences;
    int identical = 0;
    // The shortest length starts far above any expected key length (the longest is 153), so the
    // first key already lowers it.
    std::size_t longest = 0, shortest = 1000;
    std::set<char> firstCharacters;
    for (const I18n::Entry& entry : table) {
        // An empty key must end the test here, because front() below is undefined on an empty
        // text.
        ASSERT_FALSE(entry.german.empty());
        ASSERT_FALSE(entry.english.empty()) << entry.german;
        // emplace leaves an existing entry alone, so for a repeated key the iterator points to the
        // English of its first row. A key may therefore appear twice, but only with the same
        // translation; otherwise the result would depend on which row is found.
        auto [it, inserted] = byKey.emplace(entry.german, entry.english);
        if (!inserted) {
            EXPECT_EQ(it->second, entry.english) << "duplicate with other English: " << entry.german;
        }
        ++occurrences[entry.german];
        // Counts rows, not different keys. The total of 21 checked below equals the length of
        // SAME_IN_BOTH, so a new row with equal texts has to be entered there too.
        if (entry.german == entry.english) ++identical;
        longest = std::max(longest, entry.german.size());
        shortest = std::min(shortest, entry.german.size());
        firstCharacters.insert(entry.german.front());
        if (!isMixedCase(entry.german)) {
            // Joining both texts lets one loop check them. Allowed are the ASCII characters from
            // blank to tilde without a to z. A byte above 127 fails whether char is signed or not:
            // it is either negative, and so below the blank, or above the tilde.
            for (char c : std::string(entry.german) + std::string(entry.english)) {
                EXPECT_TRUE(c >= ' ' && c <= '~' && !(c >= 'a' && c <= 'z')) << entry.german << " / " << entry.english;
            }
        }
    }
    EXPECT_EQ(byKey.size(), 398u);
    std::set<std::string_view> duplicates;
    for (const auto& [key, count] : occurrences) {
        if (count > 1) {
            // A third row for one of these keys would pass the set comparison below, so the count
            // is checked on its own.
            EXPECT_EQ(count, 2) << key;
            duplicates.insert(key);
        }
    }
    EXPECT_EQ(duplicates, (std::set<std::string_view>{"ZAEHLER", "AUSWERFER", "VERBRAUCHER"}));
    // The operator [] adds an empty entry for a key it does not find, so the check of byKey.size()
    // has to stay above these lines.
    EXPECT_EQ(byKey["ZAEHLER"], "COUNTER");
    EXPECT_EQ(byKey["AUSWERFER"], "EJECTOR");
    EXPECT_EQ(byKey["VERBRAUCHER"], "CONSUMERS");
    EXPECT_EQ(identical, 21);
    EXPECT_EQ(longest, 153u);
    EXPECT_EQ(shortest, 1u);
    // The four characters and 23 letters make 27 possible starts. The bracket comes from the
    // window title, 5 from keys such as 5V-NETZTEIL and 0 from 0 STOP  3 NORMAL. A first key with
    // J, X or Y needs a change here.
    std::set<char> expectedFirst{'(', '0', '1', '5'};
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (c != 'J' && c != 'X' && c != 'Y') expectedFirst.insert(c);
    }
    EXPECT_EQ(firstCharacters, expectedFirst);
}

// Every English text except the window title must be drawable by the 5 x 7 font.
TEST_F(LocalizationTest, EnglishUsesOnlyFontCharacters) {
    // Narrower than the range in PhraseTableShape: a percent sign or an apostrophe passes there
    // but fails here. A character may be added only when the font can draw it.
    const std::string drawable = " !()*+,-./0123456789:;=?ABCDEFGHIJKLMNOPQRSTUVWXYZ\\_";
    for (const I18n::Entry& entry : I18n::entries()) {
        if (isMixedCase(entry.german)) continue;
        EXPECT_EQ(entry.english.find_first_not_of(drawable), std::string_view::npos) << entry.english;
    }
}

// Each key on its own is the longest phrase at its start, so it must come out as its own English.
TEST_F(LocalizationTest, EveryKeyAloneGivesItsEnglish) {
    // Needed because German returns the keys themselves. For a key with two rows both are compared
    // with the same result, which works because their English is equal.
    I18n::setLanguage(I18n::English);
    for (const I18n::Entry& entry : I18n::entries()) EXPECT_EQ(I18n::text(entry.german), entry.english);
}

// Looks only at the result of text(), so a case holds whether the phrase has a row of its own or
// is put together from shorter ones.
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

// Every English text the game fixes for its parts, messages and key help, each row exactly as shown.
const std::pair<std::string_view, std::string_view> FIXED_ENGLISH[] = {
    {"Quorvanta  -  Geliefert:", "Quorvanta  -  Delivered:"},
    {"(Leertaste: Pause, Strg+Z: Undo, F5: Speichern, F9: Laden, Werkzeug links waehlen, Links: anwenden, Shift+Links: "
     "Werkzeug, Mitte: verschieben, Rad: Zoom)",
     "(Space: pause, Ctrl+Z: undo, F5: save, F9: load, select tool on left, Left: apply, Shift+Left: tool, Middle: "
     "pan, Wheel: zoom)"},
    {"TASTER", "BUTTON"},
    {"SCHRITTSCHALTER", "STEPPER"},
    {"RS-SPEICHER", "RS LATCH"},
    {"SCHALTER", "SWITCH"},
    {"TAKTGEBER", "CLOCK"},
    {"QUELLE", "SOURCE"},
    {"ZIEL", "SINK"},
    {"BAND", "BELT"},
    {"GREIFARM", "ARM"},
    {"LANGARM", "LONG ARM"},
    {"VERTEILER", "SPLITTER"},
    {"MISCHER", "MERGER"},
    {"VERKOHLUNGSOFEN", "CHARCOAL KILN"},
    {"SCHMELZE", "SMELTER"},
    {"ABFUELLANLAGE", "BOTTLING PLANT"},
    {"BRUECKE", "BRIDGE"},
    {"LAGER", "STORAGE"},
    {"BANDTEMPO", "BELT SPEED"},
    {"KAUFHAUS", "SHOP"},
    {"STROMMAST", "POWER POLE"},
    {"STROMLEITUNG", "POWER CABLE"},
    {"SPRITZGUSS", "MOLDER"},
    {"WASSERQUELLE", "WATER SOURCE"},
    {"WASSERLEITUNG", "WATER PIPE"},
    {"RICHTUNG", "DIRECTION"},
    {"MESSLEITUNG", "MEASURE WIRE"},
    {"SCHALTLEITUNG", "SWITCH WIRE"},
    {"OFEN", "KILN"},
    {"FUELLER", "FILLER"},
    {"BAUEN", "BUILD"},
    {"WASSER", "WATER"},
    {"STROM", "POWER"},
    {"BEARBEITEN", "EDIT"},
    {"LOESCHEN", "DELETE"},
    {"5V-NETZTEIL", "5V POWER SUPPLY"},
    {"5V-LEITUNG", "5V CABLE"},
    {"MISCHER GEMEINSAM", "MERGER GROUP"},
    {"VERTEILER GEMEINSAM", "SPLITTER GROUP"},
    {"KOHLEGENERATOR", "COAL GENERATOR"},
    {"SPRITZGUSSMASCHINE", "INJECTION MOLDER"},
    {"STAMM", "LOG"},
    {"BRETTER", "PLANKS"},
    {"KOHLE", "COAL"},
    {"EISENERZ", "IRON ORE"},
    {"EISEN", "IRON"},
    {"STAHL", "STEEL"},
    {"FL. LEER", "EMPTY BTL."},
    {"FL. BLAU", "FULL BTL."},
    {"EISENPL.", "IRON PL."},
    {"STAHLPL.", "STEEL PL."},
    {"GRANULAT", "PELLETS"},
    {"ZAHNRAD", "GEAR"},
    {"BAUMSTAMM", "LOG"},
    {"EISENBARREN", "IRON INGOT"},
    {"STAHLBARREN", "STEEL INGOT"},
    {"LEERE FLASCHE", "EMPTY BOTTLE"},
    {"VOLLE FLASCHE", "FULL BOTTLE"},
    {"EISENPLATTE", "IRON PLATE"},
    {"STAHLPLATTE", "STEEL PLATE"},
    {"PLASTIKGRANULAT", "PLASTIC PELLETS"},
    {"KUNSTSTOFF-ZAHNRAD", "PLASTIC GEAR"},
    {"FOERDERGUT", "CARGO"},
    {"ERZ", "ORE"},
    {"LEERFLASCHE", "EMPTY BOTTLE"},
    {"HOLZ", "WOOD"},
    {"ERZ/EISEN", "ORE/IRON"},
    {"FLASCHEN", "BOTTLES"},
    {"ZAHNRAEDER", "GEARS"},
    {"ZIEL ANKLICKEN FUER DIREKTE EINGABE.", "CLICK TARGET TO ENTER A VALUE."},
    {"GUT AUSWAEHLEN", "SELECT CARGO"},
    {"OHNE SCHALTLEITUNG: AUTOMATISCH. AUS STOPPT KEINE GETRAGENE FRACHT.",
     "NO SIGNAL CABLE: AUTOMATIC. OFF DOES NOT STOP CARRIED CARGO."},
    {"AUSGANG DANN ZIEL WAEHLEN. LOGIK: OBEN A, UNTEN B. GLEICHES PAAR ENTFERNT.",
     "SELECT OUTPUT THEN TARGET. LOGIC: TOP A, BOTTOM B. SAME PAIR REMOVES LINK."},
    {"SCHALTLEITUNG: ZUERST AUSGANG, DANN EINGANG. OBEN A, UNTEN B. FREIE EINGAENGE SIND AUS. KEINE RUECKKOPPLUNGEN.",
     "CONTROL WIRE: OUTPUT FIRST, THEN INPUT. TOP A, BOTTOM B. FREE INPUTS ARE OFF. NO FEEDBACK LOOPS."},
    {"ZIEL BELEGT", "DESTINATION OCCUPIED"},
    {"ZIEL AUS", "SINK OFF"},
    {"KAUFHAUS LEHNT AB", "SHOP REJECTS CARGO"},
    {"ZIEL NIMMT AN", "SINK ACCEPTING"},
    {"ZIEL AUSGESCHALTET", "SINK OFF"},
    {"VON", "OF"},
    {"ZIEL - GELIEFERT", "SINK - DELIVERED"},
    {"EUR PRO GUT", "EUR PER ITEM"},
    {"VORFAHRT VON", "PRIORITY FROM"},
    {"GREIFT VON", "GRABS FROM"},
    {"ENGPAESSE ZAEHLEN CONTROLS MIT VOLLEM VORRAT, FEHLENDEM BRENNSTOFF, GESPERRTEM AUSGANG ODER AUSGESCHALTETER "
     "ANNAHME.",
     "BOTTLENECKS COUNT MACHINES WITH FULL STORAGE, NO FUEL, BLOCKED OUTPUT OR DISABLED INPUT."},
    {"NUR GLEICHE CONTROL-TYPEN", "SELECT MACHINES OF THE SAME TYPE"},
    {"LEITUNG ANKLICKEN ZUM LOESCHEN; KACHEL LOESCHT CONTROL",
     "CLICK A WIRE TO DELETE IT; CLICK A TILE TO DELETE THE MACHINE"},
    {"SENSOR UND MESS-CONTROL WAEHLEN; GLEICHES PAAR ENTFERNT DIE LEITUNG",
     "SELECT SENSOR AND MEASURED MACHINE; SAME PAIR REMOVES THE WIRE"},
    {"SENSOR UND SCHALT-CONTROL WAEHLEN; GLEICHES PAAR ENTFERNT DIE LEITUNG",
     "SELECT SENSOR AND SWITCHED MACHINE; SAME PAIR REMOVES THE WIRE"},
    {"SENSOR UND MESS-CONTROL AUSWAEHLEN", "SELECT SENSOR AND MEASURED MACHINE"},
    {"SENSOR UND SCHALT-CONTROL AUSWAEHLEN", "SELECT SENSOR AND SWITCHED MACHINE"},
    {"ZWEITEILIGE CONTROLS UND BRUECKEN VOLLSTAENDIG AUSWAEHLEN", "SELECT ALL TILES OF TWO-TILE MACHINES AND BRIDGES"},
    {"CONTROL AUSWAEHLEN", "SELECT A MACHINE"},
    {"CONTROLS AUSGEWAEHLT", "MACHINES SELECTED"},
    {"STRG UND LINKSKLICK SCHALTET EIN CONTROL UM. STRG UND ZIEHEN FUEGT ALLE CONTROLS IM RAHMEN HINZU.",
     "CTRL AND LEFT CLICK TOGGLE A MACHINE. CTRL AND DRAG ADD ALL MACHINES IN THE RECTANGLE."},
    {"GUT", "CARGO"},
    {"GUTBESTAND DER MESSLEITUNGEN", "STOCK ON MEASURE WIRES"},
    {"VERTEILUNG NACH GUTTYP", "SORT BY CARGO TYPE"},
    {"SIGNAL: EINZELAUFTRAG", "SIGNAL: SINGLE PICKUP"},
    {"SIGNALWAHL: AUS A - EIN B", "SIGNAL ROUTING: OFF A - ON B"},
    {"VERTEILUNG PER SIGNAL", "SIGNAL ROUTING"},
    {"A: HAUPTSPUR", "A: MAIN OUTPUT"},
    {"B: NEBENSPUR", "B: BRANCH OUTPUT"},
    {"REST", "LEFT"},
    {"OFFENE", "PENDING"},
    {"AUFTRAEGE", "ORDERS"},
    {"O", "E"},
    {"BEREIT", "READY"},
    {"ERZEUGT", "PRODUCED"},
    {"AN", "ON"},
    {"AUS", "OFF"},
    {"VOLL", "FULL"},
    {"QUELLWARE", "PRODUCED"},
    {"STROM P", "POWER P"},
    {"NEBEN", "SIDE"},
    {"HAUPT", "MAIN"},
    {"FERTIG", "READY"},
    {"LAST", "LOAD"},
    {"EIN", "ON"},
    {"MESS", "MEASURE"},
    {"SCHALT", "SWITCH"},
    {"BAND UNTEN - TEMPO", "LOWER BELT - SPEED"},
    {"VORMONAT", "LAST MONTH"},
    {"BILANZ...", "BALANCE..."},
    {"PAUSE -", "PAUSED -"},
    {"STRG-Z UNDO   F5 SPEICHERN   F9 LADEN", "CTRL-Z UNDO   F5 SAVE   F9 LOAD"},
    {"D DIAGNOSE   M MINIKARTE   S STATISTIK", "D DIAGNOSTICS   M MINIMAP   S STATS"},
    {"I MASCHINENUEBERSICHT", "I MACHINE OVERVIEW"},
    {"STRG-C KOPIEREN   STRG-V EINFUEGEN", "CTRL-C COPY   CTRL-V PASTE"},
    {"PUNKT: EINZELSCHRITT BEI PAUSE", "PERIOD: SINGLE STEP WHILE PAUSED"},
    {"WARNUNG F VOLL   K KOHLE   A AUSGANG   X AUS", "WARNING F FULL  K COAL  A OUTPUT  X OFF"},
    {"DIAGNOSE AKTIV: ! ZEIGT BLOCKIERTE GUETER", "DIAGNOSTICS: ! MARKS BLOCKED CARGO"},
    {"MAUSRAD HIER BLAETTERT - P ODER X SCHLIESST", "SCROLL HERE - P OR X CLOSES"},
    {"KLICK SPRINGT ZUR MASCHINE - MAUSRAD BLAETTERT", "CLICK TO LOCATE - SCROLL TO BROWSE"},
    {"ZAEHLER", "COUNTER"},
    {"AUSWERFER", "EJECTOR"},
    {"VERBRAUCHER", "CONSUMERS"},
    {"WARTET AUF SIGNAL", "WAITING FOR SIGNAL"},
    {"5V-NETZTEIL ODER SIGNALBAUSTEIN WAEHLEN", "SELECT A 5V POWER SUPPLY OR LOGIC PART"},
    {"AUSWAHL", "SELECT"},
};

// Rows whose English is the German text itself.
const std::string_view SAME_IN_BOTH[] = {
    "TIMER", "DELETE",           "TUNNEL", "GENERATOR", "SENSOR", "SIGNAL", "SIMULATION", "ID TEXT", "OK",  "ON",
    "OFF",   "0 STOP  3 NORMAL", "AUTO",   "WEST",      "ALL",    "NONE",   "AUTOSAVE",   "TANK",    "OPT", "SAVE",
    "STAT",
};

// Returns all rows of a key in table order, since a key may occur twice, and an empty list for an
// unknown key. The pointers are used after the loop has ended, so entries() must refer to rows
// that outlive the call.
std::vector<const I18n::Entry*> rowsOf(std::string_view german) {
    std::vector<const I18n::Entry*> rows;
    for (const I18n::Entry& entry : I18n::entries()) {
        if (entry.german == german) rows.push_back(&entry);
    }
    return rows;
}

// Checks each phrase both in the table and through text(), because the second check alone can hide
// a lost row. Without its own row, ZIEL AUS would still come out as SINK OFF, joined from ZIEL and
// AUS.
TEST_F(LocalizationTest, FixedEnglishRows) {
    I18n::setLanguage(I18n::English);
    for (const auto& [german, english] : FIXED_ENGLISH) {
        const auto rows = rowsOf(german);
        // Without this check an unknown key would pass the next loop unnoticed, as there would be
        // no row to compare.
        ASSERT_FALSE(rows.empty()) << german;
        for (const I18n::Entry* row : rows) EXPECT_EQ(row->english, english) << german;
        EXPECT_EQ(I18n::text(german), english) << german;
    }
    for (std::string_view key : SAME_IN_BOTH) {
        const auto rows = rowsOf(key);
        // Stricter than above: these keys must have exactly one row. With 21 keys here and 21
        // equal rows counted in PhraseTableShape, the list is complete.
        ASSERT_EQ(rows.size(), 1u) << key;
        EXPECT_EQ(rows[0]->english, key);
    }
}

// Numbers in a text (limits, powers, key names like F5) read the same in both languages.
TEST_F(LocalizationTest, EnglishKeepsTheNumbers) {
    // Collects each unbroken run of digits as text, in order: F5 SAVE   F9 LOAD gives 5 and 9.
    // Since the runs stay text, 05 and 5 would count as different.
    const auto numbers = [](std::string_view text) {
        std::vector<std::string> found;
        // The loop header does not advance i, because both paths in the body do: one steps over a
        // single character, the other over a whole run.
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] < '0' || text[i] > '9') {
                ++i;
                continue;
            }
            // For F5 SAVE the run starts at 1 and the loop stops at 2, so one character is taken
            // from position 1. The bounds check in that loop ends a run that reaches the end of
            // the text.
            const std::size_t start = i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
            found.emplace_back(text.substr(start, i - start));
        }
        return found;
    };
    // The lists must agree in order as well as in content, so a translation that swaps two numbers
    // fails.
    for (const I18n::Entry& entry : I18n::entries())
        EXPECT_EQ(numbers(entry.german), numbers(entry.english)) << entry.german;
}

// An input and its expected English. GermanPassesUnchanged uses the input as its own expected
// result.
struct Case {
    std::string german;
    std::string english;
};

// A phrase is replaced only where no letter, digit or underscore touches it on either side, and
// the longest matching key wins. In ZIEL  BELEGT the two blanks rule out the key with one blank,
// so ZIEL alone is replaced. In 15V-LEITUNG the 1 before the 5 keeps the key 5V-LEITUNG from
// starting. In DANN:ZIEL the key DANN: is followed directly by a letter and stays, while ZIEL
// stands behind a colon and becomes SINK.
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

// Holds the three functions to the same result, so a change to the matching rules in one of them
// has to reach the others.
TEST_F(LocalizationTest, WordBoundaryReplacement) {
    I18n::setLanguage(I18n::English);
    for (const Case& c : WORD_BOUNDARY_CASES) {
        EXPECT_EQ(I18n::text(c.german), c.english) << c.german;
        // The length is that of the translated text in bytes: STROMMAST has 9, but POWER POLE
        // gives 10. A two-byte UTF-8 letter counts as two.
        EXPECT_EQ(I18n::textLength(c.german), c.english.size()) << c.german;
        // The text already in the string must stay in front of the translation, which shows that
        // appendText adds to its target and does not replace it.
        std::string appended = "PREFIX ";
        I18n::appendText(c.german, appended);
        EXPECT_EQ(appended, "PREFIX " + c.english) << c.german;
    }
}

// The text begins with SCHALTLEITUNG, which alone gives SWITCH WIRE. The expected CONTROL WIRE can
// therefore only come from the row for the whole sentence, which must win over the shorter keys
// inside it.
TEST_F(LocalizationTest, LongHelpTextTranslatedAsAWhole) {
    I18n::setLanguage(I18n::English);
    const std::string english = I18n::text("SCHALTLEITUNG: ZUERST AUSGANG, DANN EINGANG. OBEN A, UNTEN B. FREIE "
                                           "EINGAENGE SIND AUS. KEINE RUECKKOPPLUNGEN.");
    EXPECT_EQ(english,
              "CONTROL WIRE: OUTPUT FIRST, THEN INPUT. TOP A, BOTTOM B. FREE INPUTS ARE OFF. NO FEEDBACK LOOPS.");
}

// With German set, the same inputs must come back byte for byte, and textLength must follow the
// language too: STROMMAST now counts 9, not the 10 of its English.
TEST_F(LocalizationTest, GermanPassesUnchanged) {
    I18n::setLanguage(I18n::German);
    for (const Case& c : WORD_BOUNDARY_CASES) {
        EXPECT_EQ(I18n::text(c.german), c.german);
        EXPECT_EQ(I18n::textLength(c.german), c.german.size());
    }
    for (const I18n::Entry& entry : I18n::entries()) EXPECT_EQ(I18n::text(entry.german), entry.german);
}

// Asks for the same phrase before and after the switch, so a result remembered from the first
// language would show up. Both languages are set explicitly, which makes the test independent of
// the one active before it.
TEST_F(LocalizationTest, LanguageSetting) {
    I18n::setLanguage(I18n::German);
    EXPECT_EQ(I18n::language(), I18n::German);
    EXPECT_EQ(I18n::text("ZIEL"), "ZIEL");
    I18n::setLanguage(I18n::English);
    EXPECT_EQ(I18n::language(), I18n::English);
    EXPECT_EQ(I18n::text("ZIEL"), "SINK");
}

// Only the exact lower-case text de selects German. Other spellings, longer texts and unknown
// codes fall back to English without an error.
TEST(LanguageCodes, FromCode) {
    const std::pair<const char*, I18n::Language> cases[] = {
        {"de", I18n::German},   {"en", I18n::English}, {"", I18n::English},
        {"DE", I18n::English},  {"De", I18n::English}, {"fr", I18n::English},
        {"de ", I18n::English}, {"d", I18n::English},  {"deu", I18n::English},
    };
    // The quotes in the message make a trailing blank visible, as in the case of de followed by
    // one.
    for (const auto& [code, language] : cases) EXPECT_EQ(I18n::fromCode(code), language) << '"' << code << '"';
    // The whole text counts, not a prefix up to an embedded zero byte.
    EXPECT_EQ(I18n::fromCode(std::string_view("de\0", 3)), I18n::English);
    // The view covers just the first two characters, so the result must follow its length. Reading
    // on to the terminating zero would find dex and give English.
    EXPECT_EQ(I18n::fromCode(std::string_view("dex", 2)), I18n::German);
}

// EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
TEST(LanguageCodes, Code) {
    EXPECT_STREQ(I18n::code(I18n::German), "de");
    EXPECT_STREQ(I18n::code(I18n::English), "en");
    // 2 and -1 lie just outside the valid values 0 and 1 on either side, and must give the
    // fallback code instead of reading past a table.
    EXPECT_STREQ(I18n::code(static_cast<I18n::Language>(2)), "en");
    EXPECT_STREQ(I18n::code(static_cast<I18n::Language>(-1)), "en");
    // Each listed language must survive the way to its code and back. A new language whose code
    // still fell back to en would return as English and fail here.
    for (const I18n::LanguageInfo& info : I18n::languages)
        EXPECT_EQ(I18n::fromCode(I18n::code(info.language)), info.language);
}

// Fixes the order of the rows as well as their names: row 0 is German and row 1 English, the same
// numbers as the enum values checked at the end. Reordering either one alone breaks that match.
TEST(LanguageCodes, ChooserRows) {
    // Must stop the test on a wrong size, because the lines below index both rows.
    ASSERT_EQ(I18n::languages.size(), 2u);
    EXPECT_EQ(I18n::languages[0].language, I18n::German);
    EXPECT_STREQ(I18n::languages[0].nativeName, "DEUTSCH");
    EXPECT_EQ(I18n::languages[1].language, I18n::English);
    EXPECT_STREQ(I18n::languages[1].nativeName, "ENGLISH");
    EXPECT_EQ(I18n::Language::German, 0);
    EXPECT_EQ(I18n::Language::English, 1);
}

} // namespace
