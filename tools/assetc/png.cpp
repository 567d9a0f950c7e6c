// Preview pictures as PNG, with their alpha, through the game's PNG writer.
#include "platform/png.h"

#include "files.h"

namespace assetc {

void writePng(const std::string& path, const Canvas& c) {
    std::string error;
    if (!writePngFile(path, c.w, c.h, c.px.data(), true, error)) fail("cannot write " + path + ": " + error);
}

}  // namespace assetc
