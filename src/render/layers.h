// The layers a game frame is built from (block pass, creature passes, late glow pass), sprite look-ups, colours.
#pragma once

#include <cstdint>

struct Image;
struct OBJECT;

// Sprites by number as level data names them: null (nothing drawn) outside SPRITES(0..640)
// and ENEMYSPRITES(0..384).
Image* spriteAt(int64_t number);
Image* enemySpriteAt(int64_t number);

// An opaque colour from three channels, shifted and ORed as the game's colour function does, not
// masked: a channel outside 0..255 spills into its neighbours' bits.
inline uint32_t rgbColour(int32_t r, int32_t g, int32_t b) {
    return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// Cells of 8 by 8 pixels of the view, a bit each: bit c % 64 of rows[r][c / 64] for the cell whose
// top-left pixel is (8c, 8r).
constexpr int32_t VIEW_CELL = 8, VIEW_CELL_COLUMNS = 80, VIEW_CELL_ROWS = 60;
struct ViewCells {
    uint64_t rows[VIEW_CELL_ROWS][2] = {};
};

void blockPass();                 // every block, in index order, onto the work page
// The cells the block pass will paint over whole with tiles that have no pixel of the transparent
// colour, as the blocks stand now: lifts are left out, since they move before the block pass.
// Whatever lies beneath those cells on the page is never seen.
void opaqueBlockCells(ViewCells& cells);
void lateEffectPass();            // the glow effects that lie over creatures, player and particles
// Whether a block's glow, phantom platform or pulse is on screen; the top test is made in level coordinates.
bool glowOnScreen(const OBJECT& b);
void creaturePass(bool stalkers); // the creatures of one pass: stalkers (kind 8) or all the others
// The foreground's own layers, in the order DRAWFOREGROUND draws them among the passes above.
void playerLayers();              // the death sequence's step and veil, the player, the darkness of %DARK
void dyingPlayerLayer();          // the dying player's ghost and its blood
void panelAndOverlays();          // the status panel, the goal flash, the level banner and the fade

// Fill colours of the keyword backgrounds, which load no picture to take the colour from.
constexpr int32_t RAINCOLOUR = static_cast<int32_t>(0xFF2B3440u);  // dark blue-grey
constexpr int32_t DARKCOLOUR = static_cast<int32_t>(0xFF000000u);  // black
constexpr int32_t TILECOLOUR = static_cast<int32_t>(0xFF404040u);  // neutral grey under the tiles
