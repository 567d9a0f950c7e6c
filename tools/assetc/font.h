// Kobla's own pixel font (assets/art/font.txt) and text drawing onto canvases.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "canvas.h"

namespace assetc {

struct Font {
    int height = 12;
    int space = 3;
    std::map<char, std::vector<std::string>> glyphs;  // rows from the cap line down, 'X' ink
};

Font loadFont(const std::string& path);
int textWidth(const Font& f, const std::string& text, int scale = 1);
// Draws text with its top-left at (x, y) (the cap line is one row below y); returns the width drawn.
int drawString(Canvas& c, const Font& f, int x, int y, const std::string& text, uint32_t colour, int scale = 1);
// The same with a drop shadow one scaled pixel down and right.
int drawShadowed(Canvas& c, const Font& f, int x, int y, const std::string& text, uint32_t colour,
                 uint32_t shadow, int scale = 1);
// Centred on x.
void drawCentred(Canvas& c, const Font& f, int cx, int y, const std::string& text, uint32_t colour,
                 uint32_t shadow, int scale = 1);
// Breaks text into lines no wider than width (at blanks).
std::vector<std::string> wrapText(const Font& f, const std::string& text, int width, int scale = 1);

}  // namespace assetc
