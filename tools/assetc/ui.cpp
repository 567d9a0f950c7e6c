// Rounded boxes and the panel style of the game's menus, dialogs and status panel.
#include "ui.h"

#include <algorithm>

namespace assetc {

void roundRect(Canvas& c, int x, int y, int w, int h, int r, uint32_t colour) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // dx and dy count steps into the corner zone, from 1 beside the straight part to r at
            // the edge, and are 0 elsewhere.
            int dx = i < r ? r - i : i >= w - r ? i - (w - r - 1) : 0;
            int dy = j < r ? r - j : j >= h - r ? j - (h - r - 1) : 0;
            // The extra r / 2 softens the cut: with r = 6 the limit is 39, so the top row (dy = 6)
            // starts at column 5, where dx = 1.
            if (dx * dx + dy * dy <= r * r + r / 2) c.set(x + i, y + j, colour);
        }
}

void panel(Canvas& c, const ArtLibrary& a, int x, int y, int w, int h) {
    // Each box covers all but a one-pixel ring of the one before, so the order matters.
    roundRect(c, x, y, w, h, 6, a.colour('k'));
    roundRect(c, x + 1, y + 1, w - 2, h - 2, 5, a.colour('C'));
    roundRect(c, x + 2, y + 2, w - 4, h - 4, 4, a.colour('c'));
    roundRect(c, x + 3, y + 3, w - 6, h - 6, 3, a.colour('k'));
    for (int j = y + 4; j < y + h - 4; ++j) {
        double t = double(j - y) / h;
        // The weight reaches 1.0 at 62.5% of the height, row 100 of 160, and stays there.
        uint32_t col = mix(a.colour('u'), a.colour('K'), std::min(1.0, t * 1.6));
        for (int i = x + 4; i < x + w - 4; ++i) c.set(i, j, col);
    }
    for (int i = x + 4; i < x + w - 4; ++i) c.set(i, y + 4, a.colour('U'));
}

void sunkenBox(Canvas& c, const ArtLibrary& a, int x, int y, int w, int h, uint32_t fill) {
    c.rect(x, y, w, h, a.colour('k'));
    // This ring lies one pixel outside the given box, so callers must leave room for it.
    c.rect(x - 1, y - 1, w + 2, h + 2, a.colour('D'));
    c.fillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

void drawScaled(Canvas& c, const Canvas& s, int x, int y, int n) {
    for (int j = 0; j < s.h; ++j)
        for (int i = 0; i < s.w; ++i)
            if (!isClear(s.get(i, j))) c.fillRect(x + i * n, y + j * n, n, n, s.get(i, j) | 0xFF000000u);
}

}  // namespace assetc
