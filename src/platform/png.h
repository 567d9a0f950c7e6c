// PNG files through libpng: the one writer for test frames, icons and the asset compiler's previews.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height pixels (0xAARRGGBB words, rows from the top) as an 8-bit PNG: RGBA when
// withAlpha, else RGB with the alpha byte left out. False, with a reason in error, on failure.
bool writePngFile(const std::string& path, int32_t width, int32_t height, const uint32_t* pixels, bool withAlpha,
                  std::string& error);
