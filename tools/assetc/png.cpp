// PNG writer for the preview contact sheets (RGBA, zlib-compressed).
#include <zlib.h>

#include <vector>

#include "files.h"

namespace assetc {

static void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    auto be32 = [&out](uint32_t v) { for (int s = 24; s >= 0; s -= 8) out.push_back(v >> s & 255); };
    be32(uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

void writePng(const std::string& path, const Canvas& c) {
    std::vector<uint8_t> raw;
    raw.reserve(size_t(c.h) * (c.w * 4 + 1));
    for (int y = 0; y < c.h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < c.w; ++x) {
            uint32_t p = c.get(x, y);
            raw.push_back(chR(p));
            raw.push_back(chG(p));
            raw.push_back(chB(p));
            raw.push_back(chA(p));
        }
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(size);
    if (compress2(z.data(), &size, raw.data(), uLong(raw.size()), 6) != Z_OK) fail("cannot compress " + path);
    z.resize(size);
    std::vector<uint8_t> head;
    for (uint32_t v : {uint32_t(c.w), uint32_t(c.h)})
        for (int s = 24; s >= 0; s -= 8) head.push_back(v >> s & 255);
    head.insert(head.end(), {8, 6, 0, 0, 0});
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(out, "IHDR", head);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    writeBytes(path, out);
}

}  // namespace assetc
