// kobla-assetc: compiles the human-readable sources under assets/ into the game folder's pictures.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler.h"
#include "files.h"

namespace assetc {

// Runs the compiler from the command line and holds the file helpers the other sources call. main
// fills one Context in order: options, art and font, then the built cells. After that it either
// writes the catalogue text and stops, or writes the pictures and mock-ups. Errors go through
// fail, which exits with status 1 and so never returns to its caller; a usage error returns 2.
void fail(const std::string& message) {
    std::fprintf(stderr, "kobla-assetc: %s\n", message.c_str());
    std::exit(1);
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) fail("cannot write " + path);
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) fail("cannot write " + path);
}

// Besides writing both files, this keeps a copy in ctx.pictures under its name, which is where
// writeMockups later finds it.
void writePicture(Context& ctx, const std::string& name, const Canvas& c, bool withAlpha) {
    writeBmp(ctx.game + "/pic/" + name + ".bmp", c, withAlpha);
    writePng(ctx.preview + "/" + name + ".png", c);
    ctx.pictures.push_back({name, c});
}

}  // namespace assetc

int main(int argc, char** argv) {
    using namespace assetc;
    Context ctx;
    std::string catalogue;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--assets") ctx.assets = value;
        else if (key == "--game") ctx.game = value;
        else if (key == "--preview") ctx.preview = value;
        else if (key == "--catalogue") catalogue = value;
        else fail("unknown option " + key);
    }
    // A catalogue run needs no game folder, so either of the two outputs is enough beside the
    // assets.
    if (ctx.assets.empty() || (ctx.game.empty() && catalogue.empty())) {
        std::fprintf(stderr,
                     "usage: kobla-assetc --assets DIR (--game DIR --preview DIR | --catalogue FILE)\n");
        return 2;
    }
    ctx.art = loadArt(ctx.assets + "/art");
    ctx.font = loadFont(ctx.assets + "/art/font.txt");
    buildPlayerAndItems(ctx);
    buildTiles(ctx);
    buildCreatures(ctx);
    buildEffects(ctx);
    // The catalogue needs just the built cells, so this path returns before any folder is created.
    if (!catalogue.empty()) {
        writeText(catalogue, catalogueText(ctx));
        return 0;
    }
    // Opening an output file does not create its folder, so the folders must exist before the
    // writers run.
    std::filesystem::create_directories(ctx.game + "/pic");
    std::filesystem::create_directories(ctx.game + "/lev");
    std::filesystem::create_directories(ctx.preview);
    writeSheets(ctx);
    writePictures(ctx);
    writeScreens(ctx);
    writeBackgrounds(ctx);
    // Must stay last: it looks up by name the pictures that the steps above have stored in ctx.
    writeMockups(ctx);
    return 0;
}
