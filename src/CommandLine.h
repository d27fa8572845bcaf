#pragma once
// The program's command line: the options record, its parser, the early search for
// "--log", and the pieces of the log line that do not need SDL's output hook.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

struct StartupOptions {
    std::filesystem::path demoScript;
    std::filesystem::path log;
    bool testmode = false;
    std::filesystem::path map;
    bool demoUseRegularMouse = false;
    double demoSpeed = 1.0;
    int windowWidth = 0; // 0: not given
    int windowHeight = 0;
    bool fullscreenWindow = false;
    bool exportControlSprites = false;
};

constexpr const char* USAGE_LINE =
    "Aufruf: quorvanta.bin [--log DATEI] [--testmode] [--window-size BREITExHOEHE|fullscreen] [--demo DREHBUCH "
    "[--demo_mouse] [--demo-speed FAKTOR] | --load KARTENDATEI | --export-control-pngs]";

// Parses arguments 1 to argc - 1 (UTF-8). On success the result replaces `options`; on any
// error returns false and leaves `options` untouched. The caller logs USAGE_LINE.
bool parseStartupOptions(int argc, char** argv, StartupOptions& options);

enum class LogArgument { Absent, Missing, Given };

// The early scan for "--log" that runs before anything is logged: the first "--log" and its
// value (`value`, raw UTF-8); values of "--demo", "--load", "--demo-speed" and
// "--window-size" are skipped so a value spelled "--log" is not taken for the option.
LogArgument findLogArgument(int argc, char** argv, std::string& value);

// Priority names of the log line, indexed by SDL's priority; out of range gives "UNKNOWN".
const char* logPriorityName(int priority);

// Writes one log line "YYYY-MM-DD HH:MM:SS.mmm PRIORITY: message\n" (local time) to `out` and
// flushes it.
void writeLogLine(std::FILE* out, std::chrono::system_clock::time_point when, int priority, const char* message);
