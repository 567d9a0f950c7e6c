// The screen pictures: title background, glowing logo, frame, help background and text, settings background.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "compiler.h"
#include "files.h"
#include "ui.h"

namespace assetc {

namespace {

using Field = std::vector<double>;

// Box blur of a w x h field, repeated for a soft, round falloff: each pass runs along the rows, then the columns.
Field blur(Field f, int w, int h, int radius, int passes) {
    // A running box sum along `lines` lines of n samples, `step` apart, each line `lineStep` after the last.
    auto along = [radius](const Field& from, Field& to, int lines, int n, size_t lineStep, size_t step) {
        for (int l = 0; l < lines; ++l) {
            double acc = 0;
            for (int i = -radius; i < n + radius; ++i) {
                int add = i + radius, sub = i - radius - 1;
                if (add >= 0 && add < n) acc += from[l * lineStep + add * step];
                if (sub >= 0 && sub < n) acc -= from[l * lineStep + sub * step];
                if (i >= 0 && i < n) to[l * lineStep + i * step] = acc / (2 * radius + 1);
            }
        }
    };
    Field tmp(f.size());
    for (int p = 0; p < passes; ++p) {
        along(f, tmp, h, w, size_t(w), 1);
        along(tmp, f, w, h, 1, size_t(w));
    }
    return f;
}

// The logo for the Additive blit: the word and Kobla's outline in blue light on black.
Canvas logo(const Context& ctx) {
    const int w = 200, h = 300;
    Field core(size_t(w) * h, 0);
    Canvas mask(w, h);
    drawCentred(mask, ctx.font, 100, 196, "KOBLA", rgb(0xFFFFFF), rgb(0x606060), 6);
    const Canvas& kobla = ctx.cells.spr(7);
    drawScaled(mask, kobla.crop(4, 8, 24, 24), 28, 20, 6);
    // Kobla's silhouette glows, its own light and dark parts shading it.
    for (int i = 0; i < w * h; ++i)
        if (!isClear(mask.px[i])) core[i] = 0.35 + 0.65 * (chR(mask.px[i]) * 0.5 + chG(mask.px[i]) * 0.5) / 255.0;
    Field halo = blur(core, w, h, 6, 3);
    Canvas c(w, h, rgb(0));
    for (int i = 0; i < w * h; ++i) {
        double g = std::min(1.0, halo[i] * 2.2), k = core[i];
        int R = int(40 * g + 200 * k * k), G = int(120 * g + 230 * k), B = int(255 * std::min(1.0, g * 1.3 + k));
        c.px[i] = argb(255, R, G, B);
    }
    drawCentred(c, ctx.font, 100, 262, "a game of colours", rgb(0x60A0FF), rgb(0), 1);
    return c;
}

// A night meadow under the logo; the menu texts sit on a dark plate lower down.
Canvas titleBack(const Context& ctx) {
    const ArtLibrary& a = ctx.art;
    Canvas c(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            double t = y / 480.0;
            c.set(x, y, mix(rgb(0x0A0818), rgb(0x2A2050), t * 1.2));
        }
    Rng rng(7);
    for (int i = 0; i < 220; ++i) {
        int x = rng.range(0, 639), y = rng.range(0, 300);
        int b = rng.range(90, 255);
        c.set(x, y, argb(255, b, b, std::min(255, b + 30)));
        if (b > 230) { c.set(x + 1, y, argb(255, b / 2, b / 2, b / 2)); c.set(x, y + 1, argb(255, b / 2, b / 2, b / 2)); }
    }
    for (int layer = 0; layer < 3; ++layer) {
        uint32_t col = layer == 0 ? rgb(0x1C2A40) : layer == 1 ? rgb(0x15301F) : rgb(0x0C1C10);
        for (int x = 0; x < 640; ++x) {
            double hgt = 330 + layer * 45 + 40 * (fbm(x / 90.0, layer * 3.0, 20 + layer, 3) - 0.5) * (3 - layer) +
                         18 * std::sin(x / (70.0 + layer * 30));
            for (int y = int(hgt); y < 480; ++y) c.set(x, y, col);
        }
    }
    // Kobla and two creatures watch from the hills.
    drawScaled(c, ctx.cells.spr(7), 500, 336, 3);
    drawScaled(c, ctx.cells.enemy[96], 60, 402, 2);
    drawScaled(c, ctx.cells.enemy[65], 96, 250, 2);
    Canvas plate(176, 122);
    panel(plate, a, 0, 0, 176, 122);
    c.draw(plate, 232, 300);
    drawString(c, ctx.font, 26, 460, "Move with Up and Down, choose with Enter.", rgb(0x7070A0));
    return c;
}

// The frame drawn over the title, help and settings screens: a rim with a see-through middle.
Canvas border(const ArtLibrary& a) {
    Canvas c(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            int d = std::min(std::min(x, 639 - x), std::min(y, 479 - y));
            if (d > 6) continue;
            uint32_t col = d == 0 ? a.colour('k') : d == 1 ? a.colour('c') : d < 4 ? a.colour('C') : d == 4 ? a.colour('q') : d == 5 ? a.colour('c') : a.colour('k');
            c.set(x, y, col);
        }
    for (auto [cx, cy] : {std::pair{10, 10}, {629, 10}, {10, 469}, {629, 469}}) {
        c.disc(cx + 0.5, cy + 0.5, 9, a.colour('k'));
        c.disc(cx + 0.5, cy + 0.5, 8, a.colour('C'));
        c.disc(cx + 0.5, cy + 0.5, 5, a.colour('q'));
        c.disc(cx - 1.0, cy - 1.0, 2, a.colour('W'));
    }
    return c;
}

Canvas screenBack(const ArtLibrary& a, uint32_t seed) {
    Canvas c(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            double n = fbm(x / 80.0, y / 80.0, seed, 4);
            c.set(x, y, mix(a.colour('k'), mix(a.colour('u'), a.colour('p'), n), 0.35 + 0.5 * n));
        }
    return c;
}

Canvas helpBack(const Context& ctx) {
    const ArtLibrary& a = ctx.art;
    Canvas c = screenBack(a, 31);
    c.fillRect(58, 20, 524, 412, a.colour('k'));
    c.rect(58, 20, 524, 412, a.colour('c'));
    c.rect(60, 22, 520, 408, a.colour('d'));
    c.fillRect(62, 24, 516, 404, rgb(0x000000));
    c.fillRect(606, 28, 14, 368, a.colour('k'));
    c.rect(606, 28, 14, 368, a.colour('c'));
    drawString(c, ctx.font, 64, 440, "Up, Down, Page Up and Page Down scroll.  Esc, Enter or Space return.", a.colour('g'));
    return c;
}

// The help text, laid out from assets/art/help.txt, on black for the Additive blit.
Canvas helpText(const Context& ctx) {
    const ArtLibrary& a = ctx.art;
    const Font& f = ctx.font;
    Canvas c(512, 1920, rgb(0));
    std::istringstream in(readText(ctx.assets + "/art/help.txt"));
    std::string line, para;
    int y = 8;
    const int left = 8, width = 496, lineH = 13;
    auto flush = [&]() {
        if (para.empty()) return;
        for (auto& l : wrapText(f, para, width)) { drawString(c, f, left, y, l, a.colour('G')); y += lineH; }
        y += 6;
        para.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '#') continue;
        if (line.empty()) { flush(); continue; }
        if (line.rfind("= ", 0) == 0) {
            flush();
            y += 6;
            drawShadowed(c, f, left, y, line.substr(2), a.colour('q'), a.colour('c'), 2);
            y += 28;
            continue;
        }
        if (line[0] == '@') {
            flush();
            std::istringstream l(line);
            std::string kind, text, word;
            int n;
            l >> kind >> n;
            while (l >> word) text += (text.empty() ? "" : " ") + word;
            const Canvas& s = kind == "@enemy" ? ctx.cells.enemy.at(n) : ctx.cells.sprites.at(n);
            Canvas icon = s.w == 64 ? Canvas(32, 32) : s;
            if (s.w == 64)
                for (int j = 0; j < 32; ++j)
                    for (int i = 0; i < 32; ++i) icon.set(i, j, s.get(i * 2, j * 2));
            auto lines = wrapText(f, text, width - 44);
            int blockH = std::max(30, int(lines.size()) * lineH + 4);
            c.draw(icon, left, y + (blockH - 32) / 2);
            int ty = y + (blockH - int(lines.size()) * lineH) / 2 - 1;
            for (auto& l2 : lines) { drawString(c, f, left + 44, ty, l2, a.colour('G')); ty += lineH; }
            y += blockH + 1;
            continue;
        }
        para += (para.empty() ? "" : " ") + line;
    }
    flush();
    if (y > 1920) fail("help text is " + std::to_string(y) + " rows tall, more than the picture's 1920");
    // Clear pixels would add magenta in the Additive blit: the text sits on black.
    for (auto& p : c.px)
        if (isClear(p)) p = rgb(0);
    return c;
}

// The settings background: labels beside the indicator boxes (x 297) and the volume bars (x 298..398).
Canvas settingsBack(const Context& ctx) {
    const ArtLibrary& a = ctx.art;
    const Font& f = ctx.font;
    Canvas c = screenBack(a, 47);
    Canvas plate(520, 374);
    panel(plate, a, 0, 0, 520, 374);
    c.draw(plate, 60, 64);
    drawShadowed(c, f, 84, 76, "Settings", a.colour('q'), a.colour('k'), 2);
    uint32_t label = a.colour('G'), dim = a.colour('g'), shadowC = a.colour('k');
    // A label ending at x 283 and its sunken box from x 295, both with their top at y.
    auto labelled = [&](const char* text, int y, int boxW, int boxH) {
        drawShadowed(c, f, 283 - textWidth(f, text), y, text, label, shadowC);
        sunkenBox(c, a, 295, y, boxW, boxH, a.colour('K'));
    };
    struct Row { int y; const char* text; };
    Row rows[3] = {{127, "Full screen"}, {145, "Background detail"}, {163, "Speed fix"}};
    for (auto& r : rows) labelled(r.text, r.y - 2, 11, 11);
    drawString(c, f, 96, 186, "Detail: off, grey box low, white box high.", dim);
    drawString(c, f, 96, 200, "Speed fix: for machines that run the game too slowly.", dim);
    const char* vols[2] = {"Sound volume", "Music volume"};
    for (int i = 0; i < 2; ++i) labelled(vols[i], 252 + i * 17, 107, 12);
    drawString(c, f, 96, 300, "Left and Right change a volume; Enter or Space switch an option.", dim);
    drawShadowed(c, f, 494, 412, "Done", label, shadowC);
    return c;
}

}  // namespace

void writeScreens(Context& ctx) {
    writePicture(ctx, "titleback", titleBack(ctx), false);
    writePicture(ctx, "koblablue", logo(ctx), false);
    writePicture(ctx, "borderimage", border(ctx.art), false);
    writePicture(ctx, "koblahelpbg", helpBack(ctx), false);
    writePicture(ctx, "koblahelpscroll", helpText(ctx), false);
    writePicture(ctx, "koblasettings", settingsBack(ctx), false);
}

}  // namespace assetc
