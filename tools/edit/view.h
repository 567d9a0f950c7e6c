// The editor's level view: the level drawn with the game's own passes at 1x, 1/2 or 1/4, and the
// editor's overlays (grid, block outlines by kind, creatures and their homes, the start, links, marks).
#pragma once

#include <string>
#include <vector>

#include "model.h"

struct Image;

namespace edit {

constexpr int32_t VIEW_WIDTH = 480, VIEW_HEIGHT = 384;  // on the page, from its top-left corner

struct View {
    int32_t x = 0, y = 0;  // the level point at the view's top-left corner
    int32_t zoom = 1;      // level pixels per view pixel: 1, 2 or 4
    int32_t grid = 32;     // 0 (off), 8, 16 or 32
};

// A place the linter found a problem at.
struct Mark {
    Item item;
    std::string text;
};

// What the overlays show beyond the level.
struct Overlay {
    Selection selection;
    std::vector<Mark> marks;
    Rect band;             // a rectangle being dragged out (w 0: none)
    Rect resized;          // the selected item's box while a handle is dragged (w 0: none)
    int32_t dx = 0, dy = 0;  // the selection drawn moved by this while it is dragged
};

// Draws the world (loaded from the level by loadIntoWorld) into target, an image of at least the
// view's size other than the work page, with the game's background, block and creature passes (which
// use the work page for each 640x480 tile), then the overlays. The world's blocks must stand where the
// level has them.
void drawLevelView(Image* target, const View& view, const Level& level, const Overlay& overlay);
// The view's point on the level, and back.
int32_t levelX(const View& view, int32_t viewX);
int32_t levelY(const View& view, int32_t viewY);
int32_t viewX(const View& view, int64_t levelX);
int32_t viewY(const View& view, int64_t levelY);
// The colour of a block kind's outline (and of its links).
uint32_t kindColour(int32_t kind);
// Keeps the view on the level plane.
void clampView(View& view);

}  // namespace edit
