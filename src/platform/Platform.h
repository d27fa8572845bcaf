#pragma once
// Operating-system services the game needs beyond the standard library: the program's own
// location, durable atomic file replacement, opening files by UTF-8 path and the heap settings.

#include <cstdint>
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

// Reads the whole file at `path` into `text` when it is a regular file of at most `maxBytes` bytes. The file is
// opened without blocking and checked before anything is read, so a FIFO, a device or a directory is refused at
// once. False for every refusal and every failure, an allocation failure included; `text` is then empty.
bool readRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& text);

// Whether the file at `path` exists and carries no write permission bit at all (the superuser's access()
// would say yes to writing it).
bool withoutWritePermission(const std::filesystem::path& path);

// freopen by path: reopens `stream` (stdout, stderr) onto the file in the given mode.
FILE* reopenFile(const std::filesystem::path& path, const char* mode, FILE* stream);

// The path for UTF-8 text, and the UTF-8 text of a path.
std::filesystem::path pathFromUtf8(const std::string& text);
std::string pathToUtf8(const std::filesystem::path& path);

// Heap settings of the whole process, made once at the start of main (the program and the benchmarks alike). A
// world holds about 8 MB in a few large blocks (the two tile layers, the items) and the editing commands copy it
// for every trial edit; by default those blocks are mapped fresh from the system for every copy and returned on
// free, so each copy page-faults on all of its memory and costs several times the copying itself. Here blocks of
// up to 32 MiB come from the heap and up to 64 MiB of freed heap stay with the process for the next copy. False
// when the allocator refuses a setting (or is not glibc's); the defaults then stay.
bool configureProgramHeap();
