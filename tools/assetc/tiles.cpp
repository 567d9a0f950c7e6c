// The level tile sets: four themes of ground, walls, platforms, bricks and decorations, drawn by code.
#include "compiler.h"

namespace assetc {
void buildTiles(Context&) {}
}  // namespace assetc
