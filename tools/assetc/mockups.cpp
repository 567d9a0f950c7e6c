// Preview mock-ups: the pictures put together the way the game's screens draw them, to judge them as a whole.
#include <algorithm>

#include "compiler.h"
#include "files.h"

namespace assetc {

namespace {

// Composes preview screens from finished pictures and cells, and writes them as PNG files to the
// preview folder. writeMockups drives it: it fetches pictures by name from the Context, lays them
// over each other with blitTo, and gets its level scenes from gameScreen and overlayHud. The
// Context is read only, so a picture that needs changes is copied first. Within a canvas the
// drawing order is the stacking order, with later blits covering earlier ones. The positions
// repeat those used when the pictures were drawn, so a layout change there must be matched here.
enum class Mode { Copy, Transparent, AlphaPerPixel, Additive };

// Draws src with its top-left at (x, y), dropping pixels that fall outside dst. The alpha argument
// counts in Additive mode only; AlphaPerPixel takes each source pixel's own alpha.
void blitTo(Canvas& dst, const Canvas& src, int x, int y, Mode mode, int alpha = 255) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) {
            int tx = x + i, ty = y + j;
            if (!dst.inside(tx, ty)) continue;
            uint32_t s = src.get(i, j), d = dst.get(tx, ty);
            // Copy and AlphaPerPixel skip this test: the first takes clear pixels as they are, the
            // second lets their alpha decide.
            if (mode != Mode::Copy && mode != Mode::AlphaPerPixel && isClear(s)) continue;
            if (mode == Mode::Copy || mode == Mode::Transparent) { dst.set(tx, ty, s | 0xFF000000u); continue; }
            auto ch = [&](int sc, int dc) {
                // Source 200 over 100 with alpha 128 gives 100 + 100 * 128 / 256 = 150. Dividing
                // by 256 means alpha 255 stops just short of the source: 199 here.
                if (mode == Mode::AlphaPerPixel) return dc + (sc - dc) * chA(s) / 256;
                // Source 100 at alpha 160 adds 62, and the sum is capped at 255. Black adds
                // nothing, which is why glowing pictures sit on black. Only the low eight bits of
                // alpha count, so 256 would act as 0.
                return std::min(255, dc + sc * (alpha & 255) / 256);
            };
            dst.set(tx, ty, argb(255, ch(chR(s), chR(d)), ch(chG(s), chG(d)), ch(chB(s), chB(d))));
        }
}

// A strip of tiles: the cells given, one per 32 pixels.
void tileRow(Canvas& c, const SpriteSet& s, int x, int y, std::vector<int> cells) {
    for (size_t i = 0; i < cells.size(); ++i) blitTo(c, s.spr(cells[i]), x + int(i) * 32, y, Mode::Transparent);
}

// base is the first cell of a theme's tiles, and the offsets added to it pick the same kind of
// tile in each theme. Cell numbers without base are the same for all themes.
Canvas gameScreen(const Context& ctx, int base, const Canvas& far, const Canvas& near) {
    const SpriteSet& s = ctx.cells;
    Canvas c(640, 480, rgb(0));
    blitTo(c, far, 0, 0, Mode::Copy);
    blitTo(c, near.crop(100, 0, 640, 480), 0, 0, Mode::AlphaPerPixel);
    // Ground with edges, a raised block, a platform, decorations and pickups.
    std::vector<int> top = {base + 0}, mid = {base + 4}, bot = {base + 8};
    // One left edge, 18 inner cells and one right edge make 20 cells of 32 pixels, the full 640.
    // In the middle row i = 2, 7, 12 and 17 take the variant cell.
    for (int i = 0; i < 18; ++i) { top.push_back(base + 1); mid.push_back(base + (i % 5 == 2 ? 16 : 5)); bot.push_back(base + 9); }
    top.push_back(base + 2); mid.push_back(base + 6); bot.push_back(base + 10);
    tileRow(c, s, 0, 384, top);
    tileRow(c, s, 0, 416, mid);
    tileRow(c, s, 0, 448, bot);
    tileRow(c, s, 416, 320, {base + 12, base + 13, base + 14});
    tileRow(c, s, 160, 256, {base + 18, base + 19, base + 19, base + 20});
    // These three cells stack from y 288 to 384, where the ground row begins.
    tileRow(c, s, 544, 288, {base + 3});
    tileRow(c, s, 544, 320, {base + 7});
    tileRow(c, s, 544, 352, {base + 7});
    tileRow(c, s, 32, 352, {base + 24, base + 25, base + 26});
    tileRow(c, s, 352, 352, {base + 27});
    tileRow(c, s, 96, 320, {base + 31});
    tileRow(c, s, 128, 352, {base + 29});
    tileRow(c, s, 192, 224, {16, 19, 22});
    tileRow(c, s, 288, 352, {58});
    tileRow(c, s, 448, 288, {25});
    tileRow(c, s, 608, 352, {90});
    blitTo(c, s.spr(7), 232 - 8, 368 - 16, Mode::Transparent);
    blitTo(c, s.enemy[64], 360, 180, Mode::Transparent);
    blitTo(c, s.enemy[118], 480, 298, Mode::Transparent);
    blitTo(c, s.enemy[2], 500, 150, Mode::Transparent);
    return c;
}

void overlayHud(const Context& ctx, Canvas& c, const Canvas& statusPic) {
    // Works on a copy, as the bars are painted into the panel and the stored picture must stay
    // unchanged.
    Canvas st = statusPic;
    // Both corners are inclusive, hence the + 1: x 32 to 169 is 138 pixels wide.
    auto box = [&st](int x1, int y1, int x2, int y2, uint32_t col) { st.fillRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1, col); };
    // Each bar is a dark trough with a bright part over it. This one is full, the next shows 61 of
    // 138 pixels, and the third is left empty.
    box(32, 17, 169, 24, rgb(0x002020)); box(32, 17, 32 + 137, 24, rgb(0x00FFFF));
    box(32, 33, 169, 40, rgb(0x200020)); box(32, 33, 32 + 60, 40, rgb(0xF500F5));
    box(32, 49, 169, 56, rgb(0x202000));
    box(184, 17, 222, 56, 0);
    // Fills the lower 20 of the vial's 40 rows, so it shows half full.
    box(184, 56 - 19, 222, 56, rgb(0x2040C0));
    blitTo(st, ctx.cells.spr(73), 184, 56, Mode::Transparent);
    blitTo(st, ctx.cells.spr(79), 194, 56, Mode::Transparent);
    // Three of the five points are drawn with cell 51 and the other two with 50, the cell
    // statusPanel puts in all five places.
    for (int i = 1; i <= 5; ++i) blitTo(st, ctx.cells.spr(i <= 3 ? 51 : 50), 24 * i - 4, 54, Mode::Transparent);
    blitTo(c, st.crop(15, 0, 225, 89), 0, 0, Mode::Transparent);
    blitTo(c, ctx.cells.spr(638), 32, 384, Mode::Transparent);
    c.fillRect(41, 394, 46, 50, rgb(0x4020C0));
}

// Chosen cells four times enlarged, to judge the pixel work.
void writeZoom(const Context& ctx, const std::string& name, const std::vector<int>& cells, bool enemy) {
    // Each box is 32 * 4 pixels plus a 4-pixel margin on either side, 136 in all.
    const int cols = 8, z = 4, box = 32 * z + 8;
    // Rounds up so that a part-filled last row still gets room: 24 cells give 3 rows, 25 give 4.
    int rows = (int(cells.size()) + cols - 1) / cols;
    Canvas c(cols * box, rows * box, rgb(0x5A6A80));
    for (size_t i = 0; i < cells.size(); ++i) {
        const Canvas& s = enemy ? ctx.cells.enemy[cells[i]] : ctx.cells.sprites[cells[i]];
        for (int y = 0; y < 32 * z; ++y)
            for (int x = 0; x < 32 * z; ++x) {
                // Integer division spreads each source pixel over a 4 by 4 block. Just the
                // top-left 32 by 32 of a cell is read.
                uint32_t p = s.get(x / z, y / z);
                // Clear pixels get a lighter grey than the sheet, so the bounds of each cell stay
                // visible.
                c.set(int(i % cols) * box + 4 + x, int(i / cols) * box + 4 + y, isClear(p) ? rgb(0x6A7A90) : p);
            }
    }
    writePng(ctx.preview + "/zoom-" + name + ".png", c);
}

}  // namespace

void writeMockups(const Context& ctx) {
    writeZoom(ctx, "player", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 48, 49, 116, 117, 118, 119, 50, 51}, false);
    writeZoom(ctx, "creatures", {64, 65, 68, 76, 80, 81, 92, 96, 97, 108, 112, 113, 124, 128, 129, 140, 144, 145, 156,
                                 160, 161, 172, 176, 188}, true);
    // Returns a reference into ctx.pictures, without copying. A name not stored there ends the
    // program, so the writers of these pictures must have run first.
    auto pic = [&ctx](const std::string& n) -> const Canvas& {
        for (auto& [name, c] : ctx.pictures)
            if (name == n) return c;
        fail("mock-up needs picture " + n);
    };
    const SpriteSet& s = ctx.cells;
    {
        Canvas c(640, 480);
        blitTo(c, pic("titleback"), 0, 0, Mode::Copy);
        blitTo(c, pic("koblablue"), 216, 16, Mode::Additive, 160);
        blitTo(c, s.spr(95), 230, 308, Mode::Transparent);
        const char* items[4] = {"Play", "Help", "Settings", "Quit"};
        int ys[4] = {320, 340, 360, 400};
        for (int i = 0; i < 4; ++i) drawString(c, ctx.font, 280, ys[i] - 2, items[i], i == 0 ? rgb(0xFFFFFF) : rgb(0x808080));
        // The frame goes on last so its rim covers the screen's edges; its middle is clear and
        // lets the rest show.
        blitTo(c, pic("borderimage"), 0, 0, Mode::Transparent);
        writePng(ctx.preview + "/mock-title.png", c);
    }
    {
        Canvas c(640, 480);
        blitTo(c, pic("koblasettings"), 0, 0, Mode::Copy);
        c.fillRect(297, 127, 7, 7, rgb(0xFFFFFF));
        c.fillRect(297, 145, 7, 7, rgb(0x808080));
        // Strokes one pixel wide on every second column: 26 of them up to x 348, half way along
        // the scale, and 51 up to x 398 for a full one.
        for (int x = 298; x <= 348; x += 2) c.fillRect(x, 255, 1, 6, rgb(0xFFFFFF));
        for (int x = 298; x <= 398; x += 2) c.fillRect(x, 272, 1, 6, rgb(0xFFFFFF));
        blitTo(c, s.spr(96), 320, 114, Mode::Transparent);
        blitTo(c, s.spr(96), 430, 241, Mode::Transparent);
        blitTo(c, s.spr(95), 455, 404, Mode::Transparent);
        blitTo(c, pic("borderimage"), 0, 0, Mode::Transparent);
        writePng(ctx.preview + "/mock-settings.png", c);
    }
    // The top, middle and end of the help text: its picture is 1920 rows tall and the window shows
    // 400, so 1520 is the last position.
    for (int scroll : {0, 760, 1520}) {
        Canvas c(640, 480);
        blitTo(c, pic("koblahelpbg"), 0, 0, Mode::Copy);
        blitTo(c, pic("koblahelpscroll").crop(0, scroll, 512, 400), 64, 26, Mode::Additive, 255);
        // The knob moves in proportion to the scroll, with its centre at y 36.5, 211.5 and 386.5.
        c.disc(613.5, scroll / 1520.0 * 350 + 36.5, 4.5, rgb(0xFFFFFF));
        blitTo(c, pic("borderimage"), 0, 0, Mode::Transparent);
        writePng(ctx.preview + "/mock-help-" + std::to_string(scroll) + ".png", c);
    }
    const char* themes[4] = {"meadow", "cave", "factory", "ruins"};
    int bases[4] = {128, 160, 192, 256};
    for (int t = 0; t < 4; ++t) {
        Canvas c = gameScreen(ctx, bases[t], pic(std::string(themes[t]) + "far"), pic(std::string(themes[t]) + "near"));
        overlayHud(ctx, c, pic("status"));
        if (t == 0) {
            // Places the 160 by 100 bubble right above the sign cell that gameScreen draws at
            // (288, 352). Its tail, near x 80 in the picture, comes out over the cell's middle at
            // x 304.
            blitTo(c, pic("signbubble"), 288 - 64, 352 - 100, Mode::Transparent);
            drawString(c, ctx.font, 240, 262, "Take the vials!", 0xFF000000);
        }
        writePng(ctx.preview + "/mock-game-" + themes[t] + ".png", c);
        if (t == 1) {
            // The menu and the dialog each start from their own copy of the finished scene, so
            // neither shows in the other.
            Canvas m = c;
            Canvas menu = pic("gamemenu");
            // Fills the goal colour box that gameMenu leaves dark, on a copy of the picture.
            menu.fillRect(40, 156, 53, 53, rgb(0x40C040));
            blitTo(m, menu, 160, 120, Mode::Transparent);
            // The menu lies at (160, 120), so this is (145, 15) inside it, the bar of the first
            // item.
            blitTo(m, pic("selectbar"), 305, 135, Mode::Additive, 255);
            writePng(ctx.preview + "/mock-menu.png", m);
            Canvas d = c;
            blitTo(d, pic("saveloaddialogue"), 160, 176, Mode::Transparent);
            drawString(d, ctx.font, 320, 187, "Save game:", rgb(0xFFFFFF));
            drawString(d, ctx.font, 230, 219, "Green Meadow", rgb(0x808080));
            blitTo(d, pic("selectbar"), 226, 216, Mode::Additive, 255);
            // Two bars are lit, one on the first save slot and this one on the \"Never mind\"
            // line, to show both positions at once.
            blitTo(d, pic("selectbar"), 320, 280, Mode::Additive, 255);
            writePng(ctx.preview + "/mock-dialog.png", d);
        }
    }
}

}  // namespace assetc
