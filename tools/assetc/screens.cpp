// The screen pictures: title background, glowing logo, frame, help background and text, settings background.
#include "compiler.h"

namespace assetc {
void writeScreens(Context&) {}
}  // namespace assetc
