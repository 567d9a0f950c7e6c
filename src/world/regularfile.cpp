// Reading a file named by a level, the settings or a save slot: a regular file only, whole, within a size limit.
#include "world/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

size_t fileSizeLimit(FileKind kind) {
    constexpr size_t MiB = size_t(1) << 20;
    switch (kind) {
    case FileKind::Level:                     // the fullest level is well under 1 MiB
    case FileKind::Demo: return 8 * MiB;
    case FileKind::Settings: return 1 * MiB;  // eleven lines of at most 4096 characters, quoted
    case FileKind::Picture: return 32 * MiB;  // the largest image, 2560 by 480 at 32 bits, is 4.7 MiB
    case FileKind::Sound: return 4 * MiB;     // 47 s of the mixer's 22050 Hz stereo
    case FileKind::Music: return 8 * MiB;     // the game's songs are about 0.5 MiB
    }
    return 0;
}

std::string fileFailure(int error, FileKind kind) {
    if (error == ENODEV) return "not a regular file";
    if (error == EFBIG) return "larger than the " + std::to_string(fileSizeLimit(kind) >> 20) + " MiB such a file may be";
    return std::strerror(error);
}

namespace {

int failed(const std::string& path, FileKind kind, int error, int fd, std::string& bytes) {
    if (fd >= 0) close(fd);
    bytes.clear();
    if (error != ENOENT) std::fprintf(stderr, "kobla: %s: %s\n", path.c_str(), fileFailure(error, kind).c_str());
    return error;
}

}  // namespace

int readRegularFile(const std::string& path, FileKind kind, std::string& bytes) {
    bytes.clear();
    // A device is not even opened (opening some has effects of its own); what the name leads to
    // may change before the open, so the opened file is looked at again. The open does not block,
    // so that a FIFO without a writer cannot hold it, and never takes a controlling terminal.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return failed(path, kind, errno, -1, bytes);
    if (!S_ISREG(st.st_mode)) return failed(path, kind, ENODEV, -1, bytes);
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failed(path, kind, errno, fd, bytes);
    if (fstat(fd, &st) != 0) return failed(path, kind, errno, fd, bytes);
    if (!S_ISREG(st.st_mode)) return failed(path, kind, ENODEV, fd, bytes);
    const size_t limit = fileSizeLimit(kind);
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit) return failed(path, kind, EFBIG, fd, bytes);
    // The size is only a first guess: the file may grow while it is read, so the limit holds for what is read.
    bytes.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > limit) return failed(path, kind, EFBIG, fd, bytes);
            bytes.resize(std::min(limit + 1, bytes.size() * 2));
        }
        ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(path, kind, errno, fd, bytes);
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got > limit) return failed(path, kind, EFBIG, -1, bytes);
    bytes.resize(got);
    return 0;
}
