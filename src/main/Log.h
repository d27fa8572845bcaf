#pragma once
// The log file: SDL's log output hook and the redirection of stdout and stderr onto "--log".

#include <SDL_log.h>

#include <filesystem>

// Creates or truncates the file, reopens stdout and stderr onto it unbuffered and installs
// logToStderr as SDL's log output function. False when any step fails.
bool openLogFile(const std::filesystem::path& path);

// SDL log output function: one time-stamped line per message on stderr, flushed.
void logToStderr(void* userdata, int category, SDL_LogPriority priority, const char* message);

// The first thing the program does: finds "--log" and opens its file. Returns false after
// logging "Log-Datei konnte nicht angelegt werden" or "Log-Pfad ungueltig: %s"; the caller then
// ends with exit code 2. Without "--log" nothing happens and the result is true.
bool openLogFromArguments(int argc, char** argv);

// "Quorvanta version %s, build %s (%s %s)" with this build's version, id, date and time.
void logVersionLine();

constexpr const char* QV_VERSION_TEXT = "0.0.0-184-g52aa2ec";
constexpr const char* QV_BUILD_ID = "52aa2ec";
