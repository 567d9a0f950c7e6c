// PNG files through libpng's simplified writing interface.
#include "platform/png.h"

#include <png.h>

#include <vector>

// Repacks 0xAARRGGBB words into a byte buffer without row padding and has libpng write it as a PNG
// file.
bool writePngFile(const std::string& path, int32_t width, int32_t height, const uint32_t* pixels, bool withAlpha,
                  std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "no pixels to write";
        return false;
    }
    const size_t channels = withAlpha ? 4 : 3, count = size_t(width) * size_t(height);
    std::vector<uint8_t> bytes;
    bytes.reserve(count * channels);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        // Shifts give R, G, B order whatever the machine's byte order: 0xFF102030 becomes 10, 20,
        // 30 in hex.
        bytes.insert(bytes.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        if (withAlpha) bytes.push_back(uint8_t(p >> 24));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows follow each other without gaps, as packed
    // above.
    if (png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr)) return true;
    error = image.message;
    png_image_free(&image);
    return false;
}
