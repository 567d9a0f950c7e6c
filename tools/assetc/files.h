// Writing the compiler's outputs: uncompressed BMP pictures as the game reads them, and PNG previews.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace assetc {

// 24-bit BMP (alpha dropped) or 32-bit BMP with the alpha byte kept; bottom-up rows as usual.
void writeBmp(const std::string& path, const Canvas& c, bool withAlpha);
// PNG (RGBA) for previews only.
void writePng(const std::string& path, const Canvas& c);
// Reads a whole text file; a missing file is a fatal error with a message.
std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
[[noreturn]] void fail(const std::string& message);

}  // namespace assetc
