#pragma once
// The user's settings file "quorvanta.ini" and its one-time migration from the older
// "autosave.cfg" and "sound.cfg". None of these functions logs; callers decide what to say,
// and callers in demo, test and export runs simply do not call the writers.

#include "Localization.h"

#include <filesystem>
#include <iosfwd>
#include <string>

struct GameSettings {
    int autosaveMinutes = 0;
    int windowWidth = 1024;
    int windowHeight = 768;
    bool fullscreen = false;
    bool soundEnabled = true;
    I18n::Language language = I18n::English;
};

constexpr const char* SETTINGS_FILE_NAME = "quorvanta.ini";
constexpr const char* OLD_AUTOSAVE_FILE_NAME = "autosave.cfg";
constexpr const char* OLD_SOUND_FILE_NAME = "sound.cfg";

// directory / "quorvanta.ini".
std::filesystem::path settingsPath(const std::filesystem::path& directory);

// Never fails: a missing file or an invalid value keeps the default of that field. While the
// settings file cannot be opened, the older files are read instead.
GameSettings loadGameSettings(const std::filesystem::path& directory);

// Writes the whole file (seven lines) to a temporary file beside it and then replaces the
// settings file atomically, so a failed write never leaves a half-written file behind.
// True when the new file is in place.
bool saveGameSettings(const std::filesystem::path& directory, const GameSettings& settings);

// When no settings file exists, writes one from the older files (or the defaults) and then
// removes the older files. True when the settings file exists afterwards.
bool migrateGameSettings(const std::filesystem::path& directory);

// The settings file's text: its reader (what loadGameSettings does with an open file) and the
// seven lines saveGameSettings writes.
GameSettings readGameSettings(std::istream& in);
std::string gameSettingsText(const GameSettings& settings);

bool loadSoundEnabled(const std::filesystem::path& directory);
// Read, change `soundEnabled`, write; the result of the write.
bool saveSoundEnabled(const std::filesystem::path& directory, bool enabled);
