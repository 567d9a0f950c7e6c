// What the block effects share with the scripts, the creatures and the tests: the range checks,
// the contact tests and the bubble text layout.
#pragma once

#include <cstdint>
#include <string>

// Whether a number names a block, creature or level text that exists in the running level.
bool blockExists(int64_t n);
bool creatureExists(int64_t n);
bool textExists(int64_t n);

// The player's box, shifted by its horizontal velocity, overlaps block n strictly.
bool playerTouches(int32_t n);
// The player's top-left corner lies less than 16 pixels from block n's point (XPOS + 8, YPOS + 16).
bool playerReaches(int32_t n);

// Lays out a sign or note text from (x0, y0): PUT(character, x, y) for every character drawn.
// "/" breaks the line; a line breaks by itself after 17 characters, then after 16 on later lines,
// unless a "/" follows at once. 8 pixels a character, 12 a line.
template <class Put>
void layOutText(const std::string& text, int32_t x0, int32_t y0, Put put) {
    int32_t x = x0, y = y0, column = 1;
    for (size_t e = 0; e < text.size(); ++e) {
        if (text[e] == '/') {
            x = x0;
            y += 12;
            column = 1;
        } else {
            put(text[e], x, y);
            bool slashNext = e + 1 < text.size() && text[e + 1] == '/';
            if (column % 17 == 0 && !slashNext) {
                x = x0;
                y += 12;
                column = 1;
            } else {
                x += 8;
            }
        }
        ++column;
    }
}
