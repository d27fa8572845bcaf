/*
 * Implements the platform services with POSIX calls, plus mallopt where glibc is present. Failures
 * come back as false, null or an empty path rather than as error codes. File replacement relies on
 * syncPath for both the file and its directory.
 */
#include "platform/Platform.h"

#include <cerrno>
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t PATH_BUFFER_SIZE = 32768;

bool syncPath(const std::filesystem::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    // Some file systems refuse fsync on directories; the rename itself has still happened.
    if (!ok && (flags & O_DIRECTORY) && (errno == EINVAL || errno == EBADF)) ok = true;
    ::close(fd);
    return ok;
}

} // namespace

std::filesystem::path executableDir() {
    static char buffer[PATH_BUFFER_SIZE];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminating zero and cuts off silently, so a completely filled buffer
    // counts as a failure and the string is built from the length.
    if (length <= 0 || static_cast<size_t>(length) >= PATH_BUFFER_SIZE) return {};
    return std::filesystem::path(std::string(buffer, static_cast<size_t>(length))).parent_path();
}

bool replaceFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (source.empty() || target.empty()) return false;
    // The order matters: flushed after the rename, the new name could point to unwritten data
    // following a crash. rename works only within one file system.
    if (!syncPath(source, O_RDONLY)) return false;
    if (::rename(source.c_str(), target.c_str()) != 0) return false;
    std::filesystem::path dir = target.parent_path();
    // A bare file name has no parent path; its directory is the current one.
    if (dir.empty()) dir = ".";
    return syncPath(dir, O_RDONLY | O_DIRECTORY);
}

FILE* openFile(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

FILE* openFileUtf8(const std::string& path, const char* mode) {
    return openFile(pathFromUtf8(path), mode);
}

bool readRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& text) {
    text.clear();
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    // Closes the descriptor on every way out, including an exception.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // fstat asks about the opened file itself, so the answer still fits if the path is replaced
    // meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return false;
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return false;
    try {
        text.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) break;
            if (got == 0) return true;
            // The file may grow while it is read.
            if (text.size() + static_cast<std::size_t>(got) > maxBytes) break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
    } catch (const std::bad_alloc&) {
    }
    text = std::string();
    return false;
}

bool withoutWritePermission(const std::filesystem::path& path) {
    struct stat info {};
    // Mode 0444 gives true and 0644 false; a failed stat gives false as well.
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

FILE* reopenFile(const std::filesystem::path& path, const char* mode, FILE* stream) {
    return std::freopen(path.c_str(), mode, stream);
}

std::filesystem::path pathFromUtf8(const std::string& text) {
    // The char8_t string tells std::filesystem that the bytes are UTF-8.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string pathToUtf8(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool configureProgramHeap() {
#if defined(__GLIBC__)
    constexpr int MMAP_THRESHOLD_BYTES = 32 << 20; // the largest glibc accepts
    constexpr int TRIM_THRESHOLD_BYTES = 64 << 20;
    return mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD_BYTES) == 1 && mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD_BYTES) == 1;
#else
    return false;
#endif
}
