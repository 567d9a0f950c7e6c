// The in-game pictures: status panel, sign bubble, selection bar, in-game menu and the save/load dialog.
#include "compiler.h"

namespace assetc {
void writePictures(Context&) {}
}  // namespace assetc
