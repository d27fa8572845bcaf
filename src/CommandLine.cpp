/*
 * Turns the program's arguments into a StartupOptions record and formats log lines.
 * findLogArgument is a separate, more lenient scan that looks only for the log option, while
 * parseStartupOptions checks each argument and then their combination.
 */
#include "CommandLine.h"

#include "platform/Platform.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string_view>
#include <utility>

namespace {

// Reading a char skips whitespace, so the read fails only when nothing else is left. It consumes
// input, so call it last.
bool onlyBlanksLeft(std::istringstream& in) {
    char c = 0;
    return !(in >> c);
}

// Accepts "2.5 " but not "2x", and leaves speed alone on failure.
bool parseDemoSpeed(const std::string& text, double& speed) {
    std::istringstream in(text);
    double value = 0.0;
    if (!(in >> value) || !onlyBlanksLeft(in)) return false;
    if (!std::isfinite(value) || value <= 0.0) return false;
    speed = value;
    return true;
}

bool parseWindowSize(const std::string& text, StartupOptions& options) {
    if (text == "fullscreen") {
        options.fullscreenWindow = true;
        return true;
    }
    std::istringstream in(text);
    int width = 0;
    char separator = 0;
    int height = 0;
    // For "1280x720" the first number stops at the x, which lands in separator.
    if (!(in >> width >> separator >> height) || separator != 'x' || !onlyBlanksLeft(in)) return false;
    if (width < 980 || width > 8192 || height < 480 || height > 8192) return false;
    options.windowWidth = width;
    options.windowHeight = height;
    return true;
}

} // namespace

bool parseStartupOptions(int argc, char** argv, StartupOptions& options) {
    StartupOptions parsed;
    // Speed and size need flags of their own to spot repeats: a given speed may equal the default
    // 1.0, and "fullscreen" leaves the size at 0.
    bool demoSpeedGiven = false;
    bool windowSizeGiven = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "--demo" && parsed.demoScript.empty() && hasValue) {
            parsed.demoScript = pathFromUtf8(argv[++i]);
        } else if (arg == "--log" && parsed.log.empty() && hasValue) {
            parsed.log = pathFromUtf8(argv[++i]);
        } else if (arg == "--testmode" && !parsed.testmode) {
            parsed.testmode = true;
        } else if (arg == "--demo_mouse" && !parsed.demoUseRegularMouse) {
            parsed.demoUseRegularMouse = true;
        } else if (arg == "--demo-speed" && !demoSpeedGiven && hasValue) {
            demoSpeedGiven = true;
            if (!parseDemoSpeed(argv[++i], parsed.demoSpeed)) return false;
        } else if (arg == "--load" && parsed.map.empty() && hasValue) {
            parsed.map = pathFromUtf8(argv[++i]);
        } else if (arg == "--window-size" && !windowSizeGiven && hasValue) {
            windowSizeGiven = true;
            if (!parseWindowSize(argv[++i], parsed)) return false;
        } else if (arg == "--export-control-pngs" && !parsed.exportControlSprites) {
            parsed.exportControlSprites = true;
        } else {
            // Unknown options end here, and so do repeated ones and those lacking their value,
            // because their branch conditions fail.
            return false;
        }
    }

    // Demo, map and sprite export exclude one another.
    const int commands =
        (parsed.demoScript.empty() ? 0 : 1) + (parsed.map.empty() ? 0 : 1) + (parsed.exportControlSprites ? 1 : 0);
    if (commands > 1) return false;
    // Without a command, at least a window size, a log or test mode must be given; no arguments at
    // all is fine.
    if (argc > 1 && commands == 0 && !windowSizeGiven && parsed.log.empty() && !parsed.testmode) return false;
    if ((parsed.demoUseRegularMouse || demoSpeedGiven) && parsed.demoScript.empty() && !parsed.testmode) return false;
    if (windowSizeGiven && parsed.exportControlSprites) return false;
    if (parsed.testmode && (!parsed.map.empty() || parsed.exportControlSprites)) return false;

    options = std::move(parsed);
    return true;
}

LogArgument findLogArgument(int argc, char** argv, std::string& value) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--log") {
            // value is written only when Given is returned.
            if (i + 1 >= argc) return LogArgument::Missing;
            value = argv[i + 1];
            return LogArgument::Given;
        }
        if (arg == "--demo" || arg == "--load" || arg == "--demo-speed" || arg == "--window-size") ++i;
    }
    return LogArgument::Absent;
}

const char* logPriorityName(int priority) {
    static const char* const NAMES[] = {"UNKNOWN", "VERBOSE", "DEBUG", "INFO", "WARN", "ERROR", "CRITICAL"};
    if (priority < 0 || priority > 6) return NAMES[0];
    return NAMES[priority];
}

void writeLogLine(std::FILE* out, std::chrono::system_clock::time_point when, int priority, const char* message) {
    using namespace std::chrono;
    // Only the part below one second: 12345 ms gives 345.
    const long long millis = duration_cast<milliseconds>(when.time_since_epoch()).count() % 1000;
    const std::time_t seconds = system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    // The two platform functions take their arguments in opposite order; both fill the caller's
    // own struct.
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char stamp[32];
    // After a failed strftime the buffer's contents are unspecified, so it is made an empty string
    // before printing.
    if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local) == 0) stamp[0] = '\0';
    // Passing null to %s is undefined, hence the empty string.
    std::fprintf(out, "%s.%03lld %s: %s\n", stamp, millis, logPriorityName(priority), message ? message : "");
    // Hands the line to the system at once, so it is not lost in the buffer if the program crashes
    // later.
    std::fflush(out);
}
