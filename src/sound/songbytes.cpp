// The bytes of a song as the mixer gets them: read as music files are, an Ogg stream cut after its last whole page.
#include "sound/songbytes.h"

#include <cstddef>
#include <cstdio>
#include "world/regularfile.h"

namespace {

// The length of the run of whole Ogg pages that begins the data: each page is "OggS", a header of
// 27 bytes in all whose last byte counts the lacing values after it, which add up to the body's size.
size_t wholeOggPages(const std::string& data) {
    constexpr size_t HEADER = 27;
    size_t end = 0;
    while (data.size() - end >= HEADER && data.compare(end, 4, "OggS") == 0) {
        const size_t segments = static_cast<unsigned char>(data[end + HEADER - 1]);
        if (data.size() - end < HEADER + segments) break;
        size_t page = HEADER + segments;
        for (size_t k = 0; k < segments; ++k) page += static_cast<unsigned char>(data[end + HEADER + k]);
        if (data.size() - end < page) break;
        end += page;
    }
    return end;
}

}  // namespace

std::string readSong(const std::string& path) {
    std::string bytes;
    if (path.empty() || path.back() == '/') return bytes;  // a level without music names none
    if (readRegularFile(path, FileKind::Music, bytes) != 0) return bytes;
    if (bytes.compare(0, 4, "OggS") == 0) {
        const size_t whole = wholeOggPages(bytes);
        if (whole < bytes.size())
            std::fprintf(stderr, "kobla: %s: %zu bytes after the last whole Ogg page left out\n", path.c_str(), bytes.size() - whole);
        bytes.resize(whole);
    }
    return bytes;
}
