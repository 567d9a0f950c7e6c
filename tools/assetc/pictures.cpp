// The in-game pictures: status panel, sign bubble, selection bar, in-game menu and the save/load dialog.
#include <algorithm>
#include <cmath>

#include "compiler.h"
#include "ui.h"

namespace assetc {

namespace {

// The status panel: dark plate, bar frames with their ability icons, the glass vial and room for keys and health.
Canvas statusPanel(const Context& ctx) {
    const ArtLibrary& a = ctx.art;
    Painter P{a};
    Canvas c(240, 132);
    panel(c, a, 16, 4, 214, 82);
    struct Bar { int y; uint32_t colour, dim; };
    Bar bars[3] = {{17, rgb(0x00FFFF), rgb(0x004848)}, {33, rgb(0xF500F5), rgb(0x480048)}, {49, rgb(0xFFFF00), rgb(0x484800)}};
    for (auto& b : bars) sunkenBox(c, a, 31, b.y - 1, 140, 10, b.dim);
    // Icons: a paint drop (shooting), a wing (flying), a flame (burning).
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            double dx = x - 4, dy = y - 5.5;
            if (dx * dx + dy * dy < 10 || (y < 5 && std::abs(dx) < (y + 0.5) * 0.6)) c.set(19 + x, 16 + y, bars[0].colour);
        }
    for (int i = 0; i < 4; ++i) c.line(19, 34 + i * 2, 27 - i, 33 + i, bars[1].colour);
    for (int y = 0; y < 9; ++y) {
        int half = y < 4 ? y / 2 : 4 - (y - 4) / 3;
        c.line(23 - half, 48 + y, 23 + half, 48 + y, bars[2].colour);
    }
    // The vial: glass around the box the game fills, a neck and a cork.
    c.rect(182, 15, 43, 44, P('k'));
    c.rect(183, 16, 41, 42, P('j'));
    c.fillRect(184, 17, 39, 40, P('f'));
    c.fillRect(196, 7, 15, 8, P('j'));
    c.rect(195, 6, 17, 10, P('k'));
    c.fillRect(198, 7, 11, 3, P('t'));
    c.fillRect(198, 10, 11, 5, P('f'));
    c.set(185, 18, P('W'));
    c.set(185, 19, P('W'));
    // Key slots and health points start empty; the game draws over them every frame.
    c.draw(ctx.cells.spr(79), 184, 56);
    c.draw(ctx.cells.spr(79), 194, 56);
    for (int i = 1; i <= 5; ++i) c.draw(ctx.cells.spr(50), 24 * i - 4, 54);
    return c;
}

Canvas signBubble(const ArtLibrary& a) {
    Painter P{a};
    Canvas c(160, 100);
    roundRect(c, 0, 0, 160, 86, 8, P('k'));
    roundRect(c, 1, 1, 158, 84, 7, P('w'));
    for (int x = 8; x < 152; ++x) c.set(x, 83, P('G'));
    for (int y = 0; y < 14; ++y) {
        int half = 9 - y * 9 / 14;
        for (int x = -half - 1; x <= half + 1; ++x) c.set(80 + x - y / 3, 85 + y, (std::abs(x) > half) ? P('k') : P('w'));
    }
    return c;
}

Canvas selectBar() {
    Canvas c(128, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 128; ++x) {
            double fx = std::min(1.0, std::min(x, 127 - x) / 24.0), fy = 1 - std::abs(y - 7.5) / 8.0;
            double v = fx * std::pow(fy, 0.7);
            if (y == 0 || y == 15) v *= 0.5;
            c.set(x, y, argb(255, int(40 * v), int(110 * v), int(150 * v)));
        }
    return c;
}

Canvas gameMenu(const Context& ctx) {
    const ArtLibrary& a = ctx.art;
    Painter P{a};
    const Font& f = ctx.font;
    Canvas c(320, 240);
    panel(c, a, 0, 0, 320, 240);
    drawShadowed(c, f, 18, 14, "Paused", P('q'), P('k'), 2);
    // Kobla, three times the size.
    drawScaled(c, ctx.cells.spr(7), 30, 40, 3);
    drawString(c, f, 40, 140, "Goal colour", P('G'));
    c.rect(38, 154, 57, 57, P('k'));
    c.rect(37, 153, 59, 59, P('D'));
    c.fillRect(40, 156, 53, 53, P('K'));
    // The six items beside their highlight bars (bar top-left in this picture: x 145, y 15, 31, 63, 79, 175, 199).
    const char* items[6] = {"Save game", "Load game", "Restart level", "Settings", "Quit to title", "Back to game"};
    int ys[6] = {15, 31, 63, 79, 175, 199};
    for (int i = 0; i < 6; ++i) drawShadowed(c, f, 154, ys[i] + 2, items[i], P('G'), P('k'));
    c.line(150, 55, 268, 55, P('d'));
    c.line(150, 167, 268, 167, P('d'));
    const char* hints[4] = {"Up and Down choose,", "Enter or Space picks,", "Esc goes back", "to the game."};
    for (int i = 0; i < 4; ++i) drawString(c, f, 150, 104 + i * 13, hints[i], P('D'));
    return c;
}

Canvas saveLoadDialog(const Context& ctx) {
    const ArtLibrary& a = ctx.art;
    Painter P{a};
    Canvas c(320, 128);
    panel(c, a, 0, 0, 320, 128);
    for (int k = 0; k < 3; ++k) {
        int y = 40 + k * 26;
        c.rect(64, y - 2, 132, 20, P('d'));
        c.fillRect(65, y - 1, 130, 18, P('K'));
        drawShadowed(c, ctx.font, 50, y + 2, std::to_string(k + 1), P('q'), P('k'));
    }
    // A crystal emblem at the left of the title line.
    for (int y = 0; y < 16; ++y)
        for (int x = -6; x <= 6; ++x)
            if (std::abs(x) * 2 + std::abs(y - 8) < 12) c.set(24 + x, 6 + y, x < 0 ? P('q') : P('C'));
    drawShadowed(c, ctx.font, 206, 106, "Never mind", P('G'), P('k'));
    return c;
}

}  // namespace

void writePictures(Context& ctx) {
    writePicture(ctx, "status", statusPanel(ctx), false);
    writePicture(ctx, "signbubble", signBubble(ctx.art), false);
    writePicture(ctx, "selectbar", selectBar(), false);
    writePicture(ctx, "gamemenu", gameMenu(ctx), false);
    writePicture(ctx, "saveloaddialogue", saveLoadDialog(ctx), false);
}

}  // namespace assetc
