// What the fuzz targets share: a file in memory that the game's readers open by path, a scratch folder, checks.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// A file that lives in memory: each input is written to it, and the readers open it by its path.
class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("kobla-fuzz", 0)), path_("/proc/self/fd/" + std::to_string(fd_)) {
        if (fd_ < 0) std::abort();
    }
    const std::string& path() const { return path_; }
    void write(const uint8_t* data, size_t size) {
        if (ftruncate(fd_, 0) != 0 || pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    }
    void write(const std::string& text) { write(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

private:
    int fd_;
    std::string path_;
};

// Makes a fresh empty folder under /dev/shm (or the temporary folder) the working directory, so
// that whatever a target writes or looks up by a relative name stays there.
// The folder is removed when the fuzzer ends normally.
inline std::string enterScratchFolder() {
    struct Folder {
        std::string path;
        ~Folder() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    };
    static Folder folder;
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "kobla-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder.path = pattern;
    std::filesystem::current_path(pattern);
    return pattern;
}

// Standard error as it was when the program started: the runs close their own (-close_fd_mask),
// so that the game's messages about broken files do not flood the log.
inline const int REPORT_FD = dup(2);

// A broken promise of the code under test: reported like a crash, so that the input is kept.
#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            dprintf(REPORT_FD, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                              \
        }                                                                              \
    } while (0)
