// Hand-drawn pixel art sources: a palette of one-character colour names and named text grids.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "canvas.h"

namespace assetc {

// Every grid of the art folder, by name, and the palette they are drawn with.
struct ArtLibrary {
    std::map<char, uint32_t> palette;
    std::map<std::string, Canvas> grids;
    const Canvas& get(const std::string& name) const;
    uint32_t colour(char key) const;
};

// The palette as the drawing code uses it: P('k') is a colour, P.ramp("pPmM") a dark-to-light ramp of them.
struct Painter {
    const ArtLibrary& art;
    uint32_t operator()(char key) const { return art.colour(key); }
    std::vector<uint32_t> ramp(const std::string& keys) const {
        std::vector<uint32_t> r;
        for (char k : keys) r.push_back(art.colour(k));
        return r;
    }
};

// Reads palette.txt and then every *.txt under grids/ (in name order) of the art folder.
//   palette            starts the palette: lines "<char> RRGGBB" or "<char> clear"
//   grid NAME          the following lines, up to a blank line, are rows of palette characters
// '#' at the start of a line is a comment.
ArtLibrary loadArt(const std::string& artDir);

}  // namespace assetc
