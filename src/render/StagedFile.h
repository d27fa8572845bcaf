#pragma once
// Files the sprite export writes. Each is written under a temporary name beside its target (the target's
// name with ".tmp" appended) and moved onto the target only once it is complete, closed and on disk, so a
// full disk or a failed write never leaves a truncated file under the target's name and never counts as
// written. A failed or abandoned file removes its temporary file.

#include <SDL_rwops.h>
#include <SDL_surface.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string_view>

class StagedFile {
public:
    explicit StagedFile(std::filesystem::path target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates (or truncates) the temporary file; false with SDL's error text set.
    bool open();
    // Appends bytes; false, and every later commit false, once any write has failed.
    bool write(std::string_view bytes);
    // A stream over the temporary file for writers that take one (valid until commit or discard); null when
    // the file is not open. Failed writes through it are caught by commit.
    SDL_RWops* stream();
    // Flushes and closes the temporary file, checking every step, then moves it onto the target atomically.
    // False with SDL's error text set when anything failed; the temporary file is then gone and the target
    // is as it was.
    bool commit();
    // Closes and removes the temporary file; the target is untouched.
    void discard();

    const std::filesystem::path& target() const { return targetPath; }
    const std::filesystem::path& temporary() const { return temporaryPath; }

private:
    void fail(const char* what, int error);

    std::filesystem::path targetPath;
    std::filesystem::path temporaryPath;
    FILE* file = nullptr;
    SDL_RWops* rw = nullptr;
    bool failed = false;
};

// Saves the surface as a PNG file through a StagedFile: true only once the whole file is on disk under
// `target`. On failure SDL's error text says why and no file is left under `target` or the temporary name.
bool savePngFile(SDL_Surface* surface, const std::filesystem::path& target);
