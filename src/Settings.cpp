/*
 * Turns the settings text into a GameSettings value and back. Loading starts from the defaults and
 * overwrites a field only when the text passes the check for its key, so the readers need no error
 * result. Saving writes every field at once, which is why a change to one field has to load first.
 * Migration joins both halves: it loads, which falls back to the older files, saves the result,
 * and only then deletes those files.
 */
#include "Settings.h"

#include "platform/Platform.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <istream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

bool isBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}
bool isBlankTabOrCr(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A decimal int with an optional sign that must use up the whole text.
bool parseWholeInt(std::string_view text, int& value) {
    // std::from_chars takes a minus sign but no plus sign, so the plus is cut off here. The digit
    // check then refuses "+-5", which would otherwise be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    }
    if (text.empty()) return false;
    int parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars stops at the first character it cannot use, so "5min" parses as 5 with end at the
    // 'm' and is refused. A number too large for int is reported through ec. The caller's value
    // changes only on success.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

// The older files hold one number; it counts only when it stands alone as a whole word
// ("5", not "5min" or "1.5").
bool readOldNumber(const std::filesystem::path& path, int& value) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string token;
    // Extraction skips leading white space and stops at the next, so "5\n" gives "5" and a second
    // word is not looked at.
    if (!(in >> token)) return false;
    return parseWholeInt(token, value);
}

void loadOldFiles(const std::filesystem::path& directory, GameSettings& settings) {
    int minutes = 0;
    // Each older file is judged on its own, so one bad file does not spoil the other. A stored 0
    // needs no case because it is already the default.
    if (readOldNumber(directory / OLD_AUTOSAVE_FILE_NAME, minutes) && (minutes == 1 || minutes == 5 || minutes == 10))
        settings.autosaveMinutes = minutes;
    int sound = 0;
    if (readOldNumber(directory / OLD_SOUND_FILE_NAME, sound) && (sound == 0 || sound == 1))
        settings.soundEnabled = sound == 1;
}

bool parseFlag(std::string_view value, bool& flag) {
    if (value != "0" && value != "1") return false;
    flag = value == "1";
    return true;
}

// Expects key and value already trimmed. An unknown key or a refused value changes nothing, so
// when a key is repeated the last valid value wins.
void applySetting(std::string_view key, std::string_view value, GameSettings& settings) {
    if (key == "autosave_minutes") {
        // The text itself is compared, so "05" and "+5" are refused here although parseWholeInt
        // would take them.
        if (value == "0" || value == "1" || value == "5" || value == "10")
            parseWholeInt(value, settings.autosaveMinutes);
    } else if (key == "window_width") {
        int width = 0;
        // Both limits are inclusive: 980 is taken, while 979 leaves the width as it was.
        if (parseWholeInt(value, width) && width >= 980 && width <= 8192) settings.windowWidth = width;
    } else if (key == "window_height") {
        int height = 0;
        if (parseWholeInt(value, height) && height >= 480 && height <= 8192) settings.windowHeight = height;
    } else if (key == "fullscreen") {
        parseFlag(value, settings.fullscreen);
    } else if (key == "sound_enabled") {
        parseFlag(value, settings.soundEnabled);
    } else if (key == "language") {
        // No check is made here, unlike for the other keys; what an unknown code turns into is
        // decided by I18n::fromCode.
        settings.language = I18n::fromCode(value);
    }
}

} // namespace

std::filesystem::path settingsPath(const std::filesystem::path& directory) {
    return directory / SETTINGS_FILE_NAME;
}

GameSettings loadGameSettings(const std::filesystem::path& directory) {
    std::ifstream in(settingsPath(directory), std::ios::binary);
    // Only a failed open leads to the older files. A settings file that opens but is empty gives
    // the defaults.
    if (!in) {
        GameSettings settings;
        loadOldFiles(directory, settings);
        return settings;
    }
    return readGameSettings(in);
}

GameSettings readGameSettings(std::istream& in) {
    GameSettings settings;
    bool inSection = false;
    std::string line;
    while (std::getline(in, line)) {
        // The view points into line, so it and everything cut from it hold only until the next
        // getline.
        std::string_view view(line);
        // A line feed preceded by a carriage return is one line end, also for section lines.
        if (!view.empty() && view.back() == '\r') view.remove_suffix(1);

        size_t start = 0;
        while (start < view.size() && isBlankTabOrCr(view[start])) ++start;
        // A comment mark counts only at the start of a line. In "window_width=1200 ; wide" the
        // value is "1200 ; wide", which is no whole number and is refused.
        if (start == view.size() || view[start] == '#' || view[start] == ';') continue;

        if (view[start] == '[') {
            // Any other header ends the section, and lines are then skipped until this exact
            // header comes again.
            inSection = view.substr(start) == "[settings]";
            continue;
        }
        if (!inSection) continue;

        size_t equals = view.find('=', start);
        if (equals == std::string_view::npos) continue;

        // For "  fullscreen = 1", start is 2 and equals is 13; keyEnd moves back to 12, so the key
        // is the 10 characters from 2, and the value starts at 15.
        size_t keyEnd = equals;
        while (keyEnd > start && isBlankOrTab(view[keyEnd - 1])) --keyEnd;
        size_t valueStart = equals + 1;
        while (valueStart < view.size() && isBlankOrTab(view[valueStart])) ++valueStart;
        size_t valueEnd = view.size();
        while (valueEnd > valueStart && isBlankTabOrCr(view[valueEnd - 1])) --valueEnd;
        if (keyEnd == start || valueEnd == valueStart) continue;

        applySetting(view.substr(start, keyEnd - start), view.substr(valueStart, valueEnd - valueStart), settings);
    }
    return settings;
}

bool saveGameSettings(const std::filesystem::path& directory, const GameSettings& settings) {
    const std::filesystem::path target = settingsPath(directory);
    // The temporary file sits in the same directory, so replacing the target need not cross file
    // systems.
    std::filesystem::path temporary = target;
    temporary += ".tmp";

    FILE* file = openFile(temporary, "wb");
    if (!file) return false;
    const std::string text = gameSettingsText(settings);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fwrite may only have filled the buffer, so a full disk can first show up at the flush.
    bool ok = written && std::fflush(file) == 0 && !std::ferror(file);
    // fclose stands on the left so that it runs even after a failed write; the other order would
    // skip it and leak the handle. The file is closed before the replacement because Windows can
    // refuse to replace with a file that is still open.
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = replaceFileAtomically(temporary, target);

    std::error_code ignored;
    if (!ok) std::filesystem::remove(temporary, ignored);
    return ok;
}

// Values are written unchecked. A width of 900 would be stored but refused by readGameSettings,
// which would then keep 1024.
std::string gameSettingsText(const GameSettings& settings) {
    return "[settings]\nautosave_minutes=" + std::to_string(settings.autosaveMinutes) +
           "\nsound_enabled=" + (settings.soundEnabled ? "1" : "0") + "\nlanguage=" + I18n::code(settings.language) +
           "\nwindow_width=" + std::to_string(settings.windowWidth) +
           "\nwindow_height=" + std::to_string(settings.windowHeight) +
           "\nfullscreen=" + (settings.fullscreen ? "1" : "0") + "\n";
}

bool migrateGameSettings(const std::filesystem::path& directory) {
    std::error_code ec;
    if (std::filesystem::exists(settingsPath(directory), ec)) return true;
    // The older files are deleted only after a successful save, so a failed one leaves them for
    // the next attempt. Errors from the deletions do not change the result.
    if (!saveGameSettings(directory, loadGameSettings(directory))) return false;
    std::filesystem::remove(directory / OLD_AUTOSAVE_FILE_NAME, ec);
    std::filesystem::remove(directory / OLD_SOUND_FILE_NAME, ec);
    return true;
}

bool loadSoundEnabled(const std::filesystem::path& directory) {
    return loadGameSettings(directory).soundEnabled;
}

bool saveSoundEnabled(const std::filesystem::path& directory, bool enabled) {
    // Without a settings file this load takes the autosave minutes from the older file, so they
    // are carried into the file written below.
    GameSettings settings = loadGameSettings(directory);
    settings.soundEnabled = enabled;
    return saveGameSettings(directory, settings);
}
