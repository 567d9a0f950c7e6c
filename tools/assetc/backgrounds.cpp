// The level backgrounds: a far picture and a near picture with alpha for each theme.
#include "compiler.h"

namespace assetc {
void writeBackgrounds(Context&) {}
}  // namespace assetc
