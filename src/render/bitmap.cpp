// The BMP reader behind loadBitmap: uncompressed 1, 4, 8, 24 and 32-bit pictures, clipped into an image.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "render/draw.h"
#include "world/regularfile.h"

namespace {

uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// The facts of a BMP file that decoding needs, all checked against the file's size.
struct BmpLayout {
    int64_t width = 0, rows = 0;
    bool bottomUp = false;  // the last row first, as a positive height in the header says
    uint32_t bitsPerPixel = 0;
    std::vector<uint32_t> palette;  // ARGB, opaque
    size_t pixelOffset = 0, stride = 0;
};

// Fills layout from the headers of data, or returns the reason the file is refused.
const char* readLayout(const std::string& data, BmpLayout& layout) {
    const size_t size = data.size();
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return "not a BMP picture";
    const uint8_t* d = reinterpret_cast<const uint8_t*>(data.data());
    const size_t offset = le32(d + 10), headerSize = le32(d + 14);
    int64_t height = 0;
    uint32_t compression = 0, coloursUsed = 0;
    size_t paletteStart = 14 + headerSize, entrySize = 4;
    if (headerSize == 12) {  // the old core header: 16-bit sides, 3-byte palette entries
        layout.width = le16(d + 18);
        height = int16_t(le16(d + 20));
        layout.bitsPerPixel = le16(d + 24);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 1024) {
        if (size < 14 + headerSize) return "truncated header";
        layout.width = int32_t(le32(d + 18));
        height = int32_t(le32(d + 22));
        layout.bitsPerPixel = le16(d + 28);
        compression = le32(d + 30);
        coloursUsed = le32(d + 46);
    } else {
        return "unknown header";
    }
    const uint32_t bpp = layout.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return "unsupported bits per pixel";
    if (compression == 3 && bpp == 32) {  // bit fields: only the usual byte order is read
        if (size < 66) return "truncated header";
        if (le32(d + 54) != 0xFF0000 || le32(d + 58) != 0xFF00 || le32(d + 62) != 0xFF)
            return "unsupported colour masks";
        if (headerSize == 40) paletteStart += 12;
    } else if (compression != 0) {
        return "compressed pictures are not supported";
    }
    if (layout.width <= 0 || height == 0) return "empty picture";
    const int64_t rows = height < 0 ? -height : height;

    if (bpp <= 8) {
        const size_t most = size_t(1) << bpp;
        const size_t count = coloursUsed == 0 || coloursUsed > most ? most : coloursUsed;
        if (paletteStart > size || count * entrySize > size - paletteStart) return "truncated palette";
        layout.palette.assign(most, 0xFF000000);  // indices past the palette are black
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = d + paletteStart + i * entrySize;
            layout.palette[i] = 0xFF000000 | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }
    }
    const uint64_t stride = (uint64_t(layout.width) * bpp + 31) / 32 * 4;
    if (offset > size || stride > size || uint64_t(rows) > size || stride * uint64_t(rows) > size - offset)
        return "truncated pixel data";
    layout.rows = rows;
    layout.bottomUp = height > 0;
    layout.pixelOffset = offset;
    layout.stride = size_t(stride);
    return nullptr;
}

uint32_t pixelAt(const uint8_t* row, int64_t x, const BmpLayout& layout) {
    switch (layout.bitsPerPixel) {
    case 1: return layout.palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
    case 4: return layout.palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
    case 8: return layout.palette[row[x]];
    case 24: {
        const uint8_t* p = row + x * 3;
        return 0xFF000000 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    default: return le32(row + x * 4);  // B, G, R and the fourth byte as alpha
    }
}

}  // namespace

// A missing file leaves the image as it is without a word; a broken one too, with a message.
void loadBitmap(const std::string& fileName, Image* image) {
    if (!image) return;
    std::string data;
    if (readRegularFile(fileName, FileKind::Picture, data) != 0) return;
    BmpLayout layout;
    if (const char* problem = readLayout(data, layout)) {
        std::fprintf(stderr, "%s: %s\n", fileName.c_str(), problem);
        return;
    }
    const int64_t w = std::min<int64_t>(layout.width, image->width), h = std::min<int64_t>(layout.rows, image->height);
    for (int64_t y = 0; y < h; ++y) {
        const int64_t fileRow = layout.bottomUp ? layout.rows - 1 - y : y;
        const uint8_t* row = reinterpret_cast<const uint8_t*>(data.data()) + layout.pixelOffset + size_t(fileRow) * layout.stride;
        uint32_t* out = image->pixels.data() + y * image->width;
        for (int64_t x = 0; x < w; ++x) out[x] = pixelAt(row, x, layout);
    }
}
