// Reads the pixel font and draws, measures and wraps text with it.
#include "font.h"

#include <sstream>

#include "files.h"

namespace assetc {

// Turns a text description of a pixel font into glyph bitmaps, then measures, wraps and draws text
// with them. loadFont fills the Font and the other functions just read it. Measuring and drawing
// both step by glyphAdvance, so computed widths agree with the pixels drawn, and wrapText and
// drawCentred rest on textWidth. A malformed glyph line, or a character with neither a glyph nor a
// '?' to replace it, ends the program through fail.
Font loadFont(const std::string& path) {
    Font f;
    std::istringstream in(readText(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        std::istringstream l(line);
        std::string key;
        l >> key;
        if (key == "height") { l >> f.height; continue; }
        if (key == "space") { l >> f.space; continue; }
        if (key.size() != 1) fail(path + ": bad glyph line: " + line);
        std::vector<std::string> rows;
        std::string row;
        while (l >> row) {
            if (!rows.empty() && row.size() != rows[0].size()) fail(path + ": ragged glyph " + key);
            rows.push_back(row);
        }
        // The check uses the height read so far, so a height line must come before the glyphs that
        // rely on it. One row stays free for the blank row drawString leaves on top: height 12
        // allows 11 rows.
        if (rows.empty() || int(rows.size()) > f.height - 1) fail(path + ": bad glyph " + key);
        f.glyphs[key[0]] = rows;
    }
    return f;
}

// The rows of a glyph; a character the font lacks is drawn as '?'.
static const std::vector<std::string>& glyphRows(const Font& f, char ch) {
    auto it = f.glyphs.find(ch);
    if (it == f.glyphs.end()) it = f.glyphs.find('?');
    if (it == f.glyphs.end()) fail(std::string("the font has neither '") + ch + "' nor '?'");
    return it->second;
}

static int glyphAdvance(const Font& f, char ch) {
    return ch == ' ' ? f.space + 1 : int(glyphRows(f, ch)[0].size()) + 1;
}

// Each advance includes a one-pixel gap, and the last gap is taken off: two glyphs 5 wide at scale
// 2 give (6 + 6 - 1) * 2 = 22.
int textWidth(const Font& f, const std::string& text, int scale) {
    int w = 0;
    for (char ch : text) w += glyphAdvance(f, ch);
    return w > 0 ? (w - 1) * scale : 0;
}

int drawString(Canvas& c, const Font& f, int x, int y, const std::string& text, uint32_t colour, int scale) {
    int pen = x;
    for (char ch : text) {
        if (ch != ' ') {
            const auto& rows = glyphRows(f, ch);
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t k = 0; k < rows[r].size(); ++k)
                    if (rows[r][k] == 'X')
                        c.fillRect(pen + int(k) * scale, y + int(r + 1) * scale, scale, scale, colour);
        }
        pen += glyphAdvance(f, ch) * scale;
    }
    // Unlike textWidth, this keeps the gap after the last character, so a following string can
    // start at x plus the result.
    return pen - x;
}

int drawShadowed(Canvas& c, const Font& f, int x, int y, const std::string& text, uint32_t colour,
                 uint32_t shadow, int scale) {
    // The shadow goes first so that the text covers it where they overlap.
    drawString(c, f, x + scale, y + scale, text, shadow, scale);
    return drawString(c, f, x, y, text, colour, scale);
}

void drawCentred(Canvas& c, const Font& f, int cx, int y, const std::string& text, uint32_t colour,
                 uint32_t shadow, int scale) {
    drawShadowed(c, f, cx - textWidth(f, text, scale) / 2, y, text, colour, shadow, scale);
}

std::vector<std::string> wrapText(const Font& f, const std::string& text, int width, int scale) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        std::string next = line.empty() ? word : line + " " + word;
        // An empty line takes any word, so a word wider than width gets a line of its own,
        // unbroken.
        if (!line.empty() && textWidth(f, next, scale) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = next;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace assetc
