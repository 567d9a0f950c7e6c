// Reads a PNG file back through libpng, for tests of what the PNG writer wrote.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct PngRead {
    bool ok = false;
    bool hasAlpha = false;          // the file has an alpha channel
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0xAARRGGBB, alpha 255 where the file has none
};

inline PngRead readPng(const std::string& path) {
    PngRead result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
    result.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return result;
    result.width = int32_t(image.width);
    result.height = int32_t(image.height);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        result.pixels.push_back(uint32_t(bytes[i + 3]) << 24 | uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
    result.ok = true;
    return result;
}
