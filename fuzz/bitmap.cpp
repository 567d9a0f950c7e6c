// Fuzzes loadBitmap: any file leaves the image its size, fills a rectangle from the top-left
// corner at most, and leaves every other pixel as it was.
#include <cstdint>
#include <string>
#include "fuzz_input.h"
#include "render/draw.h"

namespace {

MemoryFile* input;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input = new MemoryFile;
    return 0;
}

// The same file into a single pixel, a sprite cell and a wide strip, each loaded over two
// different fills: a pixel that reads the same both times was filled from the picture, one that
// kept each fill was not touched.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input->write(data, size);
    static const int32_t SIZES[][2] = {{1, 1}, {33, 33}, {128, 16}};
    constexpr uint32_t FILL[2] = {0x12345678, 0x87654321};
    for (const auto& s : SIZES) {
        const int32_t w = s[0], h = s[1];
        Image* images[2];
        for (int k = 0; k < 2; ++k) {
            images[k] = createImage(w, h, FILL[k]);
            loadBitmap(input->path(), images[k]);
            FUZZ_CHECK(images[k]->width == w && images[k]->height == h);
            FUZZ_CHECK(images[k]->pixels.size() == static_cast<size_t>(w) * h);
        }
        auto at = [&](int k, int32_t x, int32_t y) { return images[k]->pixels[static_cast<size_t>(y) * w + x]; };
        auto filled = [&](int32_t x, int32_t y) {
            if (at(0, x, y) == at(1, x, y)) return true;
            FUZZ_CHECK(at(0, x, y) == FILL[0] && at(1, x, y) == FILL[1]);
            return false;
        };
        int32_t filledWidth = 0, filledHeight = 0;
        while (filledWidth < w && filled(filledWidth, 0)) ++filledWidth;
        while (filledHeight < h && filled(0, filledHeight)) ++filledHeight;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) FUZZ_CHECK(filled(x, y) == (x < filledWidth && y < filledHeight));
        for (Image*& image : images) destroyImage(image);
    }
    return 0;
}
