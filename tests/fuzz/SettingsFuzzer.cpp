// Feeds arbitrary bytes to the settings reader. Whatever the file holds, every setting read lies in its range, and
// the settings written as a file and read back are the same settings.

#include "Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "settings fuzzer: %s\n", what);
    std::abort();
}

GameSettings readText(const std::string& text) {
    std::istringstream in(text);
    return readGameSettings(in);
}

bool same(const GameSettings& a, const GameSettings& b) {
    return a.autosaveMinutes == b.autosaveMinutes && a.windowWidth == b.windowWidth &&
           a.windowHeight == b.windowHeight && a.fullscreen == b.fullscreen && a.soundEnabled == b.soundEnabled &&
           a.language == b.language;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const GameSettings settings = readText(std::string(reinterpret_cast<const char*>(data), size));
    const int minutes = settings.autosaveMinutes;
    if (minutes != 0 && minutes != 1 && minutes != 5 && minutes != 10) fail("autosave minutes out of range");
    if (settings.windowWidth < 980 || settings.windowWidth > 8192) fail("window width out of range");
    if (settings.windowHeight < 480 || settings.windowHeight > 8192) fail("window height out of range");
    if (settings.language != I18n::German && settings.language != I18n::English) fail("unknown language");
    const std::string saved = gameSettingsText(settings);
    if (!same(readText(saved), settings)) fail("saved settings read back differently");
    if (gameSettingsText(readText(saved)) != saved) fail("the second save differs from the first");
    return 0;
}
