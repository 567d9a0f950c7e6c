// What the parts of the asset compiler share: paths, the art sources, the font and the sprite cells being built.
#pragma once

#include <string>
#include <vector>

#include "art.h"
#include "canvas.h"
#include "font.h"

namespace assetc {

// The four sprite sheets of the game.
enum class Sheet { Sprites, SpritesBig, Enemy, EnemyBig };

// One used cell, for the catalogue that level authors read.
struct CellNote {
    Sheet sheet;
    int cell;            // cell number on its sheet
    std::string group;   // heading it is listed under
    std::string what;    // what it shows and what it is meant for
};

// The cells of the four sheets: 512 + 128 player/block sprites, 256 + 128 creature sprites.
struct SpriteSet {
    std::vector<Canvas> sprites = std::vector<Canvas>(640, Canvas(32, 32));   // SPRITES(0..639)
    std::vector<Canvas> enemy = std::vector<Canvas>(384, Canvas(32, 32));     // ENEMYSPRITES(0..383)
    std::vector<bool> used = std::vector<bool>(640, false), enemyUsed = std::vector<bool>(384, false);
    std::vector<CellNote> notes;
    std::string group = "";  // current catalogue heading
    std::vector<std::string> summary;  // lines of the catalogue's creature table
    // Puts art with its top-left at (x, y) into SPRITES(n) (0..639; 512 and above are 64x64) or ENEMYSPRITES(n)
    // (256 and above 64x64), noted for the catalogue under the current heading.
    void putAt(bool enemySheet, int n, const Canvas& art, int x, int y, const std::string& what);
    const Canvas& spr(int n) const { return sprites[n]; }
};

struct Context {
    std::string assets, game, preview;
    ArtLibrary art;
    Font font;
    SpriteSet cells;
    std::vector<std::pair<std::string, Canvas>> pictures;  // every fixed picture written, by name
};

// Each asset kind, one file each.
void buildPlayerAndItems(Context& ctx);   // sprites.cpp: the player, pickups, fixed-role cells, block kinds
void buildTiles(Context& ctx);            // tiles.cpp: the four themes' tiles and decorations
void buildCreatures(Context& ctx);        // creatures.cpp: the eight creature kinds, missiles, debris
void buildEffects(Context& ctx);          // effects.cpp: spark, blood, glow, flames, banner
void writeSheets(Context& ctx);           // sheets.cpp: the four sheet BMPs, previews and the catalogue
void writePictures(Context& ctx);         // pictures.cpp: status panel, bubble, bar, in-game menu, dialog
void writeScreens(Context& ctx);          // screens.cpp: title, logo, frame, help, settings
void writeBackgrounds(Context& ctx);      // backgrounds.cpp: the level backgrounds, far and near
std::string catalogueText(const Context& ctx);  // sheets.cpp: assets/SPRITES.md as it should read
void writeMockups(const Context& ctx);    // mockups.cpp: previews of whole screens put together

// Writes a picture into the game's pic/ folder and a PNG preview beside the others.
void writePicture(Context& ctx, const std::string& name, const Canvas& c, bool withAlpha);

}  // namespace assetc
