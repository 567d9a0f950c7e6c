// BMP writer: the exact uncompressed 24-bit and 32-bit layouts the game's picture loader reads.
#include "files.h"

namespace assetc {

// Low byte first, as BMP requires; bits above the sixteenth are dropped.
static void put16(std::vector<uint8_t>& b, uint32_t v) { b.push_back(v & 255); b.push_back(v >> 8 & 255); }
static void put32(std::vector<uint8_t>& b, uint32_t v) { put16(b, v & 0xFFFF); put16(b, v >> 16); }

void writeBmp(const std::string& path, const Canvas& c, bool withAlpha) {
    const uint32_t bpp = withAlpha ? 32 : 24;
    // BMP rows are padded to a multiple of 4 bytes: five 24-bit pixels take 15 bytes and get a
    // stride of 16.
    const uint32_t stride = (c.w * bpp / 8 + 3) & ~3u;
    const uint32_t dataSize = stride * c.h;
    const uint32_t offset = 14 + 40;
    std::vector<uint8_t> b;
    b.reserve(offset + dataSize);
    b.push_back('B');
    b.push_back('M');
    put32(b, offset + dataSize);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);            // BITMAPINFOHEADER
    put32(b, uint32_t(c.w));
    put32(b, uint32_t(c.h));  // positive: rows stored bottom-up
    put16(b, 1);
    put16(b, bpp);
    put32(b, 0);             // BI_RGB, no compression
    put32(b, dataSize);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    // The bottom row goes first, to match the positive height in the header.
    for (int y = c.h - 1; y >= 0; --y) {
        // Padding is counted from the row's own start, because the 54 header bytes are not a
        // multiple of 4.
        size_t start = b.size();
        for (int x = 0; x < c.w; ++x) {
            uint32_t p = c.get(x, y);
            // BMP stores blue, green, red, then alpha.
            b.push_back(chB(p));
            b.push_back(chG(p));
            b.push_back(chR(p));
            if (withAlpha) b.push_back(chA(p));
        }
        while (b.size() - start < stride) b.push_back(0);
    }
    writeBytes(path, b);
}

}  // namespace assetc
