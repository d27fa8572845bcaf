/*
 * Finds the log argument, redirects stdout and stderr to its file and routes SDL messages to that
 * stderr through logToStderr. Errors before the redirection go to SDL's output function of that
 * moment.
 */
#include "main/Log.h"

#include "CommandLine.h"
#include "platform/Platform.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>

bool openLogFile(const std::filesystem::path& path) {
    // Mode "w" empties an old log once; both streams then append, so neither overwrites the
    // other's lines.
    FILE* file = openFile(path, "w");
    if (!file) return false;
    std::fclose(file);
    if (!reopenFile(path, "a", stdout)) return false;
    if (!reopenFile(path, "a", stderr)) return false;
    // setvbuf has to precede other operations on a freshly opened stream.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    SDL_LogSetOutputFunction(logToStderr, nullptr);
    return true;
}

void logToStderr(void* /*userdata*/, int /*category*/, SDL_LogPriority priority, const char* message) {
    writeLogLine(stderr, std::chrono::system_clock::now(), static_cast<int>(priority), message);
}

bool openLogFromArguments(int argc, char** argv) {
    std::string value;
    switch (findLogArgument(argc, argv, value)) {
    case LogArgument::Absent:
        return true;
    case LogArgument::Missing:
        SDL_Log("Log-Datei konnte nicht angelegt werden");
        return false;
    case LogArgument::Given:
        break;
    }
    std::error_code ec;
    // Made absolute so that a later change of working directory cannot affect which file is
    // reopened.
    const std::filesystem::path path = std::filesystem::absolute(pathFromUtf8(value), ec);
    if (ec) {
        SDL_Log("Log-Pfad ungueltig: %s", ec.message().c_str());
        return false;
    }
    if (!openLogFile(path)) {
        SDL_Log("Log-Datei konnte nicht angelegt werden");
        return false;
    }
    return true;
}

void logVersionLine() {
    SDL_Log("Quorvanta version %s, build %s (%s %s)", QV_VERSION_TEXT, QV_BUILD_ID, __DATE__, __TIME__);
}
