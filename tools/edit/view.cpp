// The editor's level view: the game's own passes drawn tile by tile and scaled into the view, then the
// grid, the outlines, the creatures, the start, the links from blocks to what they name, and marks.
#include "view.h"

#include <algorithm>
#include <cstring>

#include "render/draw.h"
#include "render/layers.h"
#include "render/render.h"
#include "world/world.h"

namespace edit {

namespace {

// The plane is 4 by 2 screens of 640x480. Every tile, scroll limit and grid end below is cut to
// it.
constexpr int32_t PLANE_WIDTH = 2560, PLANE_HEIGHT = 960;
constexpr uint32_t START_COLOUR = 0xFFFFFFFFu, SELECTED_COLOUR = 0xFFFFFF00u, MARK_COLOUR = 0xFFFF2020u;
constexpr uint32_t CREATURE_COLOUR = 0xFFFF80FFu, GRID_COLOUR = 0xFF505050u, BAND_COLOUR = 0xFF80C0FFu;

// One 640x480 frame of the game's passes at camera (x, y), scaled into the view where it lies.
void drawTile(Image* page, const View& view, int32_t x, int32_t y) {
    // The passes draw for the camera in SCROLL into the one shared work page, so each tile must be
    // copied out before the next is drawn. SCROLL keeps the last tile's camera afterwards.
    SCROLL = COORD{x, y};
    DRAWBACKGROUND();
    blockPass();
    creaturePass(false);
    creaturePass(true);
    const Image* work = workPage();
    const int32_t z = view.zoom;
    // The part of the view this tile fills, in view pixels. At zoom 2 the second tile across
    // starts 640 level pixels in, so left is 320 and right is min(480, 640) = 480; what the tile
    // has beyond that is dropped.
    const int32_t left = std::max(0, (x - view.x) / z), top = std::max(0, (y - view.y) / z);
    const int32_t right = std::min(VIEW_WIDTH, (x + SCREEN_WIDTH - view.x) / z);
    const int32_t bottom = std::min(VIEW_HEIGHT, (y + SCREEN_HEIGHT - view.y) / z);
    for (int32_t vy = top; vy < bottom; ++vy) {
        // The two images have different strides: SCREEN_WIDTH for the work page, page->width for
        // the target. One view row down is z work rows down.
        const uint32_t* from = &work->pixels[size_t(view.y + vy * z - y) * SCREEN_WIDTH];
        uint32_t* to = &page->pixels[size_t(vy) * page->width];
        const int32_t sx0 = view.x + left * z - x;
        if (z == 1) {
            std::memcpy(to + left, from + sx0, size_t(right - left) * 4);
        } else {
            // Takes every z-th pixel without averaging, so details thinner than z can vanish when
            // zoomed out.
            for (int32_t vx = left, sx = sx0; vx < right; ++vx, sx += z) to[vx] = from[sx];
        }
    }
}

// Outlines a level rectangle moved by (dx, dy), with inclusive corners. Sums are 64-bit because
// records can hold extreme coordinates. An empty box counts as 1 wide, and a box smaller than a
// view pixel still gets one: x 100, w 1 at zoom 4 gives x1 = 25 and x2 = 24, which is raised to
// 25.
void box(Image* page, const View& view, const Rect& r, int32_t dx, int32_t dy, uint32_t colour) {
    const int32_t x1 = viewX(view, int64_t(r.x) + dx), y1 = viewY(view, int64_t(r.y) + dy);
    const int32_t x2 = viewX(view, int64_t(r.x) + dx + std::max(r.w, 1)) - 1;
    const int32_t y2 = viewY(view, int64_t(r.y) + dy + std::max(r.h, 1)) - 1;
    if (x2 < 0 || y2 < 0 || x1 >= VIEW_WIDTH || y1 >= VIEW_HEIGHT) return;
    drawBox(page, x1, y1, std::max(x1, x2), std::max(y1, y2), colour);
}

struct Point {
    int32_t x, y;
};
Point centre(const View& view, const Rect& r) {
    return {viewX(view, int64_t(r.x) + r.w / 2), viewY(view, int64_t(r.y) + r.h / 2)};
}

void drawGrid(Image* page, const View& view) {
    // Grid 32 still shows at zoom 4 (8 view pixels apart), 16 only up to zoom 2, and 8 only at
    // zoom 1.
    if (view.grid <= 0 || view.grid / view.zoom < 8) return;  // closer lines would hide the level
    const int32_t step = view.grid;
    const int32_t right = std::min(viewX(view, PLANE_WIDTH), VIEW_WIDTH) - 1;
    const int32_t bottom = std::min(viewY(view, PLANE_HEIGHT), VIEW_HEIGHT) - 1;
    // Starts at the grid line at or left of the view: with view.x 40 and step 32 that is 32, which
    // lands at -8 and is skipped, then 64 at 24. The plane's own far edge is included, so it gets
    // a line when the view reaches past it.
    for (int32_t x = snapDown(view.x, step); x < view.x + VIEW_WIDTH * view.zoom && x <= PLANE_WIDTH; x += step) {
        const int32_t vx = viewX(view, x);
        if (vx >= 0) drawLine(page, vx, 0, vx, bottom, GRID_COLOUR);
    }
    for (int32_t y = snapDown(view.y, step); y < view.y + VIEW_HEIGHT * view.zoom && y <= PLANE_HEIGHT; y += step) {
        const int32_t vy = viewY(view, y);
        if (vy >= 0) drawLine(page, 0, vy, right, vy, GRID_COLOUR);
    }
}

// Lines from every block and creature to the blocks and creatures its fields name.
void drawLinks(Image* page, const View& view, const Level& level, const Item& item, uint32_t colour) {
    const std::vector<Field> fields = fieldsOf(level, item);
    const Point from = centre(view, itemRect(level, item));
    for (size_t f = 0; f < fields.size(); ++f) {
        const Ref r = fields[f].ref;
        // Only references with a place in the level can be drawn; texts, sprites and sounds have
        // none.
        if (r != Ref::Block && r != Ref::SignedBlock && r != Ref::Creature) continue;
        const int32_t v = fieldValue(level, item, f);
        // References count from 1 and 0 names nothing. A SignedBlock may be negative and still
        // names a block: -5 is block 5, at index 4.
        const int32_t n = v < 0 && r == Ref::SignedBlock ? -v : v;
        const Item target{r == Ref::Creature ? ItemKind::Creature : ItemKind::Block, n - 1};
        if (n < 1 || !validItem(level, target)) continue;
        const Point to = centre(view, itemRect(level, target));
        drawLine(page, from.x, from.y, to.x, to.y, colour);
        // The dot marks the named end, so the link's direction can be read.
        fillBox(page, to.x - 1, to.y - 1, to.x + 1, to.y + 1, colour);
    }
}

}  // namespace

// Gives the first level pixel under a view pixel: with view.x 100 and zoom 4, view 10 is level
// 140, and levels 140 to 143 all map back to 10.
int32_t levelX(const View& view, int32_t vx) { return view.x + vx * view.zoom; }
int32_t levelY(const View& view, int32_t vy) { return view.y + vy * view.zoom; }
int32_t viewX(const View& view, int64_t lx) {
    // The limit lets any 64-bit position fit an int32_t while staying far outside the view.
    return static_cast<int32_t>(std::clamp<int64_t>((lx - view.x) / view.zoom, -100000, 100000));
}
int32_t viewY(const View& view, int64_t ly) {
    return static_cast<int32_t>(std::clamp<int64_t>((ly - view.y) / view.zoom, -100000, 100000));
}

uint32_t kindColour(int32_t kind) {
    // Indexed by kind, so the order matters and a new kind needs its own entry; one left out would
    // be 0, with no alpha.
    static const uint32_t COLOURS[BLOCK_KINDS] = {
        0xFF808080u, 0xFFC08040u, 0xFF40FF40u, 0xFFFF4040u, 0xFF40C0FFu, 0xFFC0C0C0u, 0xFFFFA000u, 0xFF8000FFu,
        0xFF00FF80u, 0xFFFFC040u, 0xFFA06030u, 0xFFFFFFFFu, 0xFFFF40FFu, 0xFFFF8080u, 0xFF606060u, 0xFFA0A000u,
        0xFF40A0FFu, 0xFF80FFFFu, 0xFFFFFF80u, 0xFF00C0C0u, 0xFFC080FFu, 0xFFFF8000u};
    return kind >= 0 && kind < BLOCK_KINDS ? COLOURS[kind] : COLOURS[0];
}

// The limits depend on the zoom, so clamp again after changing it: x may reach 2080, 1600 or 640
// at zoom 1, 2 or 4. At zoom 4 the view is 1536 level pixels high, more than the plane, and the
// inner max keeps the upper limit from falling below 0, which std::clamp does not allow.
void clampView(View& view) {
    view.x = std::clamp(view.x, 0, std::max(0, PLANE_WIDTH - VIEW_WIDTH * view.zoom));
    view.y = std::clamp(view.y, 0, std::max(0, PLANE_HEIGHT - VIEW_HEIGHT * view.zoom));
}

void drawLevelView(Image* page, const View& view, const Level& level, const Overlay& overlay) {
    // Tiles cover only the plane, so at zoom 4 the rows below 240 stay black.
    fillBox(page, 0, 0, VIEW_WIDTH - 1, VIEW_HEIGHT - 1, 0xFF000000u);
    const int32_t right = std::min(view.x + VIEW_WIDTH * view.zoom, PLANE_WIDTH);
    const int32_t bottom = std::min(view.y + VIEW_HEIGHT * view.zoom, PLANE_HEIGHT);
    // Tiles start at the view's corner, not at multiples of the screen size, so zoom 1 needs a
    // single tile and zoom 4 at most 3 by 2.
    for (int32_t y = view.y; y < bottom; y += SCREEN_HEIGHT)
        for (int32_t x = view.x; x < right; x += SCREEN_WIDTH) drawTile(page, view, x, y);

    // From here later drawing covers earlier: grid, blocks, creatures, start, marks, selection,
    // then the dragged rectangles.
    drawGrid(page, view);
    const bool labels = view.zoom == 1;
    for (size_t n = 0; n < level.blocks.size(); ++n) {
        const Item item{ItemKind::Block, int32_t(n)};
        const uint32_t colour = kindColour(level.blocks[n].EFFECT);
        box(page, view, itemRect(level, item), 0, 0, colour);
        drawLinks(page, view, level, item, colour);
    }
    for (size_t n = 0; n < level.creatures.size(); ++n) {
        const Item item{ItemKind::Creature, int32_t(n)};
        const ENTITY& e = level.creatures[n];
        box(page, view, itemRect(level, item), 0, 0, CREATURE_COLOUR);
        drawLinks(page, view, level, item, CREATURE_COLOUR);
        // The home point: a cross at the creature's centre where the level places it.
        const Point home = centre(view, {e.ORIGIN.X, e.ORIGIN.Y, e.WIDTH, e.HEIGHT});
        drawLine(page, home.x - 3, home.y, home.x + 3, home.y, CREATURE_COLOUR);
        drawLine(page, home.x, home.y - 3, home.x, home.y + 3, CREATURE_COLOUR);
        // Text does not shrink with the zoom, so names appear only at 1x.
        if (labels) drawText(page, viewX(view, e.XPOS), viewY(view, e.YPOS) - 9, creatureKindName(e.KINETIC), CREATURE_COLOUR);
    }
    const Item start{ItemKind::Start, 0};
    box(page, view, itemRect(level, start), 0, 0, START_COLOUR);
    drawText(page, viewX(view, level.start.X) + 4, viewY(view, level.start.Y) + 4, "S", START_COLOUR);

    for (const Mark& mark : overlay.marks) {
        const Rect r = itemRect(level, mark.item);
        // Scaling the margin by the zoom keeps the mark 2 view pixels outside the item's own
        // outline, so a selection box drawn later does not hide it.
        box(page, view, {r.x - 2 * view.zoom, r.y - 2 * view.zoom, r.w + 4 * view.zoom, r.h + 4 * view.zoom}, 0, 0, MARK_COLOUR);
    }
    for (const Item& item : overlay.selection) {
        // A selection may name items the level no longer has; they are skipped before their box is
        // looked up.
        if (!validItem(level, item)) continue;
        const Rect r = itemRect(level, item);
        // Only this box moves during a drag; the level is unchanged, so the ordinary outline stays
        // at the old place.
        box(page, view, r, overlay.dx, overlay.dy, SELECTED_COLOUR);
        if (overlay.selection.size() == 1 && item.kind != ItemKind::Start) {
            // The resize handles at the top-left and bottom-right corners.
            const int64_t corners[2][2] = {{r.x, r.y}, {int64_t(r.x) + r.w, int64_t(r.y) + r.h}};
            for (const auto& corner : corners) {
                const int32_t x = viewX(view, corner[0] + overlay.dx), y = viewY(view, corner[1] + overlay.dy);
                // Handles are sized in view pixels, 5x5 at every zoom.
                fillBox(page, x - 2, y - 2, x + 2, y + 2, SELECTED_COLOUR);
            }
        }
    }
    if (overlay.resized.w != 0) box(page, view, overlay.resized, 0, 0, BAND_COLOUR);
    // Testing both sides keeps a purely vertical drag visible, since box widens 0 to 1.
    if (overlay.band.w != 0 || overlay.band.h != 0) box(page, view, overlay.band, 0, 0, BAND_COLOUR);
}

}  // namespace edit
