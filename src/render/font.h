// The built-in 8x8 font the drawing layer writes text with.
#pragma once

#include <cstdint>

// Eight rows of one glyph, bit 7 the leftmost pixel; null outside printable ASCII (32..126).
const uint8_t* fontGlyph(unsigned char c);
