// Shapes shared by the menu, dialog and screen pictures: rounded boxes and the game's panel style.
#pragma once

#include "art.h"
#include "canvas.h"

namespace assetc {

// A filled box with corners cut to radius r.
void roundRect(Canvas& c, int x, int y, int w, int h, int r, uint32_t colour);
// The game's panel: a dark plate with an outline, a teal rim and a soft inner shade; outside stays clear.
void panel(Canvas& c, const ArtLibrary& a, int x, int y, int w, int h);

}  // namespace assetc
