#pragma once
// Operating-system services the game needs beyond the standard library: the program's own
// location, durable atomic file replacement and opening files by UTF-8 path.

#include <cstdio>
#include <filesystem>
#include <string>

// Directory holding the running program file, or an empty path when it cannot be
// determined (the path cannot be read or is 32768 bytes or longer).
std::filesystem::path executableDir();

// Moves `source` onto `target`, replacing an existing target, and returns only after the
// move has reached the disk: the source is flushed, renamed over the target and the
// target's directory is flushed. On failure the target is left as it was.
bool replaceFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target);

// fopen on a path given as UTF-8 text (or as a path object).
FILE* openFileUtf8(const std::string& path, const char* mode);
FILE* openFile(const std::filesystem::path& path, const char* mode);

// freopen by path: reopens `stream` (stdout, stderr) onto the file in the given mode.
FILE* reopenFile(const std::filesystem::path& path, const char* mode, FILE* stream);

// The path for UTF-8 text, and the UTF-8 text of a path.
std::filesystem::path pathFromUtf8(const std::string& text);
std::string pathToUtf8(const std::filesystem::path& path);
