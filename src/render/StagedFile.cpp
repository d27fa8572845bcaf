/*
 * Collects bytes in a temporary file and turns it into the target in one last step. Callers go
 * from open through write or stream to commit, or give up with discard, which the destructor also
 * runs. The failed flag links the steps: the first error sets it together with SDL's error text,
 * and only the next open clears it, so commit cannot succeed after an earlier failure.
 */
#include "render/StagedFile.h"

#include "platform/Platform.h"

#include <SDL_error.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

StagedFile::StagedFile(std::filesystem::path target) : targetPath(std::move(target)) {
    temporaryPath = targetPath;
    // Appending keeps directory and extension: a.png becomes a.png.tmp, so the final move stays
    // within one directory.
    temporaryPath += ".tmp";
}

StagedFile::~StagedFile() {
    discard();
}

void StagedFile::fail(const char* what, int error) {
    if (!failed) SDL_SetError("%s: %s", what, std::strerror(error));
    failed = true;
}

bool StagedFile::open() {
    discard();
    failed = false;
    file = openFile(temporaryPath, "wb");
    if (file == nullptr) {
        fail("Datei kann nicht angelegt werden", errno);
        return false;
    }
    return true;
}

bool StagedFile::write(std::string_view bytes) {
    if (file == nullptr || failed) return false;
    if (bytes.empty()) return true;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) fail("Schreiben fehlgeschlagen", errno);
    return !failed;
}

SDL_RWops* StagedFile::stream() {
    if (file == nullptr) return nullptr;
    if (rw == nullptr) rw = SDL_RWFromFP(file, SDL_FALSE);
    return rw;
}

bool StagedFile::commit() {
    if (file == nullptr) {
        if (!failed) SDL_SetError("Datei ist nicht offen");
        return false;
    }
    if (rw != nullptr) {
        SDL_RWclose(rw); // leaves the FILE open (no autoclose)
        rw = nullptr;
    }
    // A failed write sets the stream's error flag even when the writer ignored the result, and data still
    // in the buffer only meets a full disk at the flush or the close.
    if (std::fflush(file) != 0) fail("Schreiben fehlgeschlagen", errno);
    // errno can be 0 here when the error came from an earlier write; EIO keeps the text from
    // reporting success.
    if (std::ferror(file) != 0) fail("Schreiben fehlgeschlagen", errno != 0 ? errno : EIO);
    const int closed = std::fclose(file);
    // fclose ends the stream even when it fails, so the pointer is cleared before the result is
    // looked at.
    file = nullptr;
    if (closed != 0) fail("Schliessen fehlgeschlagen", errno);
    if (!failed) {
        errno = 0;
        if (!replaceFileAtomically(temporaryPath, targetPath)) fail("Ersetzen fehlgeschlagen", errno);
    }
    // The file pointer is null by now, so discard would return before removing anything; the
    // temporary file is deleted here instead.
    if (failed) {
        std::error_code ec;
        std::filesystem::remove(temporaryPath, ec);
        return false;
    }
    return true;
}

void StagedFile::discard() {
    if (rw != nullptr) SDL_RWclose(rw);
    rw = nullptr;
    if (file == nullptr) return;
    std::fclose(file);
    file = nullptr;
    std::error_code ec;
    std::filesystem::remove(temporaryPath, ec);
}

bool savePngFile(SDL_Surface* surface, const std::filesystem::path& target) {
    if (surface == nullptr) {
        SDL_SetError("kein Bild");
        return false;
    }
    StagedFile file(target);
    if (!file.open()) return false;
    SDL_RWops* stream = file.stream();
    if (stream == nullptr) {
        // Copied, because closing the file in discard may replace SDL's text.
        const std::string reason = SDL_GetError();
        file.discard();
        SDL_SetError("%s", reason.c_str());
        return false;
    }
    if (IMG_SavePNG_RW(surface, stream, 0) != 0) {
        const std::string reason = SDL_GetError();
        file.discard();
        SDL_SetError("%s", reason.c_str());
        return false;
    }
    return file.commit();
}
