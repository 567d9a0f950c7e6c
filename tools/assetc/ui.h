// Shapes shared by the menu, dialog and screen pictures: rounded boxes and the game's panel style.
#pragma once

#include "art.h"
#include "canvas.h"

namespace assetc {

// A filled box with corners cut to radius r.
void roundRect(Canvas& c, int x, int y, int w, int h, int r, uint32_t colour);
// The game's panel: a dark plate with an outline, a teal rim and a soft inner shade; outside stays clear.
void panel(Canvas& c, const ArtLibrary& a, int x, int y, int w, int h);
// A box sunk into a panel: a black outline at (x, y, w, h) inside a grey one, the inside filled.
void sunkenBox(Canvas& c, const ArtLibrary& a, int x, int y, int w, int h, uint32_t fill);
// Scales every non-clear pixel of a sprite up by n onto c, opaque.
void drawScaled(Canvas& c, const Canvas& s, int x, int y, int n);

}  // namespace assetc
