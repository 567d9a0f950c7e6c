// Reader of the hand-drawn pixel art: the palette file and the grid files of assets/art/.
#include "art.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "files.h"

namespace assetc {

const Canvas& ArtLibrary::get(const std::string& name) const {
    auto it = grids.find(name);
    // The code relies on fail not returning, since the end iterator must not be read. The same
    // holds for the palette lookup below.
    if (it == grids.end()) fail("no grid named " + name);
    return it->second;
}

uint32_t ArtLibrary::colour(char key) const {
    auto it = palette.find(key);
    if (it == palette.end()) fail(std::string("no palette colour '") + key + "'");
    return it->second;
}

static void readPalette(ArtLibrary& lib, const std::string& path) {
    std::istringstream in(readText(path));
    std::string line;
    while (std::getline(in, line)) {
        // A line starting with '#' is skipped, so '#' cannot be a palette key.
        if (line.empty() || line[0] == '#' || line == "palette") continue;
        std::istringstream l(line);
        char key;
        std::string value;
        // Reading with >> skips blanks, so a space cannot be a key either. A key given twice keeps
        // its last colour.
        l >> key >> value;
        if (value == "clear") lib.palette[key] = CLEAR;
        else if (value.size() == 6) lib.palette[key] = rgb(uint32_t(std::stoul(value, nullptr, 16)));
        else fail(path + ": bad palette line: " + line);
    }
}

static void readGrids(ArtLibrary& lib, const std::string& path) {
    std::istringstream in(readText(path));
    std::string line, name;
    std::vector<std::string> rows;
    int lineNo = 0;
    // Closes the open grid; called at a blank line, at the next header and at the end of the file.
    auto finish = [&]() {
        if (name.empty()) return;
        size_t w = 0;
        // The longest row sets the width; shorter rows leave the rest of their line as the new
        // canvas had it.
        for (auto& r : rows) w = std::max(w, r.size());
        Canvas c(int(w), int(rows.size()));
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x) {
                auto it = lib.palette.find(rows[y][x]);
                if (it == lib.palette.end())
                    fail(path + ": grid " + name + ": unknown colour '" + rows[y][x] + "'");
                c.set(int(x), int(y), it->second);
            }
        // lib.grids is shared by all the files, so a name must be unique across the whole folder.
        if (lib.grids.count(name)) fail(path + ": grid " + name + " defined twice");
        lib.grids[name] = c;
        // An empty name means no grid is open, which makes further blank lines harmless.
        name.clear();
        rows.clear();
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Files with CRLF line ends would otherwise carry a stray '\r' into names and rows.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '#') continue;
        if (line.rfind("grid ", 0) == 0) {
            finish();
            name = line.substr(5);
            continue;
        }
        if (line.empty()) { finish(); continue; }
        if (name.empty()) fail(path + ":" + std::to_string(lineNo) + ": rows outside a grid");
        rows.push_back(line);
    }
    // The last grid need not be followed by a blank line.
    finish();
}

ArtLibrary loadArt(const std::string& artDir) {
    ArtLibrary lib;
    // Comes first because readGrids turns each character into its colour at once.
    readPalette(lib, artDir + "/palette.txt");
    std::vector<std::string> files;
    for (auto& e : std::filesystem::directory_iterator(artDir + "/grids"))
        if (e.path().extension() == ".txt") files.push_back(e.path().string());
    // Directory order is unspecified; sorting makes the read order, and so the file blamed for a
    // duplicate, the same everywhere.
    std::sort(files.begin(), files.end());
    for (auto& f : files) readGrids(lib, f);
    return lib;
}

}  // namespace assetc
