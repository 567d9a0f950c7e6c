// The eight creature kinds with their animations, the big creature, missiles and debris.
#include "compiler.h"

namespace assetc {
void buildCreatures(Context&) {}
}  // namespace assetc
