// The compiled pictures: sizes, depths and sheet layouts the game reads, fixed-role cells, alpha, determinism.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "render/draw.h"
#include "scratch_dir.h"

namespace {

// The compiler test below takes the parent folder of GAME to find the tools, so this path must not
// end in a slash: parent_path() would then drop only the slash.
const std::string GAME = KOBLA_GAME_DIR;
const std::string SOURCE = KOBLA_SOURCE_DIR;

// A BMP read independently of the compiler: header fields and pixels as 0xAARRGGBB (alpha 255 for 24-bit).
struct Bmp {
    // The defaults can't pass for a good picture: 0 is the value the tests want for an
    // uncompressed file, so compression starts at -1.
    int width = 0, height = 0, bpp = 0, compression = -1;
    // Rows run from the top down whatever the order in the file. Stays empty when the file can't
    // be read as a 24- or 32-bit picture, so a test that indexes pixels should check it first.
    std::vector<uint32_t> px;
    // No bounds check: x and y must lie inside the picture and px must be filled.
    uint32_t at(int x, int y) const { return px[size_t(y) * width + x]; }
};

// Reads a little-endian number of up to four bytes by starting at its last byte: 36 04 00 00 gives
// 0x0436. The caller makes sure that at + bytes lies inside b.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

// Never reports an error itself. A file that is too short or has no BM mark gives the defaults; a
// wrong depth or missing pixel data gives the header fields with px empty, so a test can still
// name the field that is off.
Bmp readBmp(const std::string& path) {
    Bmp bmp;
    const std::string file = readFile(path);
    const std::vector<uint8_t> b(file.begin(), file.end());
    // 54 bytes are the 14-byte file header and the 40-byte info header, which hold every fixed
    // offset read below.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return bmp;
    uint32_t offset = le(b, 10, 4);
    bmp.width = int32_t(le(b, 18, 4));
    // The height is signed: a negative one means the rows are stored from the top down, so the
    // sign is kept in h for the row order and dropped from bmp.height.
    int32_t h = int32_t(le(b, 22, 4));
    bmp.height = h < 0 ? -h : h;
    bmp.bpp = int(le(b, 28, 2));
    bmp.compression = int(le(b, 30, 4));
    if (bmp.bpp != 24 && bmp.bpp != 32) return bmp;
    // Each stored row is padded to a multiple of four bytes: 10 pixels at 24 bits take 30 bytes
    // and are stored in 32.
    size_t stride = (size_t(bmp.width) * bmp.bpp / 8 + 3) & ~size_t(3);
    if (b.size() < offset + stride * bmp.height) return bmp;
    bmp.px.resize(size_t(bmp.width) * bmp.height);
    for (int y = 0; y < bmp.height; ++y) {
        // With a positive height the bottom row comes first in the file: row 0 of a 480-row
        // picture is stored row 479.
        size_t row = offset + stride * size_t(h < 0 ? y : bmp.height - 1 - y);
        for (int x = 0; x < bmp.width; ++x) {
            size_t p = row + size_t(x) * (bmp.bpp / 8);
            uint32_t a = bmp.bpp == 32 ? b[p + 3] : 255;
            // The file holds each pixel as blue, green, red and, at 32 bits, alpha.
            bmp.px[size_t(y) * bmp.width + x] = a << 24 | uint32_t(b[p + 2]) << 16 | uint32_t(b[p + 1]) << 8 | b[p];
        }
    }
    return bmp;
}

// Ignores the alpha byte, so it takes both whole pixels from at() and the bare RGB values from
// cell().
bool clear(uint32_t c) { return (c & 0xFFFFFF) == 0xFF00FF; }

// Cell n of a sheet with 16 cells to a row at the given pitch.
std::vector<uint32_t> cell(const Bmp& sheet, int n, int size, int pitch) {
    std::vector<uint32_t> out;
    // Cell 51 at pitch 33 is column 3 of row 3, so it starts at (99, 99).
    int x0 = (n % 16) * pitch, y0 = (n / 16) * pitch;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) out.push_back(sheet.at(x0 + x, y0 + y) & 0xFFFFFF);
    return out;
}

bool emptyCell(const std::vector<uint32_t>& c) {
    for (uint32_t p : c)
        if (!clear(p)) return false;
    return true;
}

// Keeps only which pixels are drawn, not their colours, so two sprites with different colours can
// be compared by shape.
std::vector<bool> footprint(const std::vector<uint32_t>& c) {
    std::vector<bool> f;
    for (uint32_t p : c) f.push_back(!clear(p));
    return f;
}

// A hand-drawn grid read straight from the art sources, as RGB values (clear as 0xFF00FF).
std::vector<std::vector<uint32_t>> sourceGrid(const std::string& file, const std::string& name) {
    std::map<char, uint32_t> palette;
    std::istringstream pal(readFile(SOURCE + "/assets/art/palette.txt"));
    std::string line;
    while (std::getline(pal, line)) {
        // An entry is one symbol, one separator and then the value from the third character on.
        // Shorter lines, comments and the heading are passed over.
        if (line.size() < 3 || line[0] == '#' || line == "palette") continue;
        std::string v = line.substr(2);
        palette[line[0]] = v == "clear" ? 0xFF00FF : uint32_t(std::stoul(v, nullptr, 16));
    }
    std::ifstream in(SOURCE + "/assets/art/grids/" + file);
    std::vector<std::vector<uint32_t>> rows;
    bool inside = false;
    while (std::getline(in, line)) {
        // The name must match the whole line. A name that isn't found leaves the result empty,
        // which the caller has to check.
        if (line == "grid " + name) { inside = true; continue; }
        if (!inside) continue;
        // A blank line ends the grid, so the grids after it in the same file aren't read.
        if (line.empty()) break;
        std::vector<uint32_t> row;
        // at() throws on a symbol that the palette lacks and so fails the test; operator[] would
        // quietly add it as black.
        for (char ch : line) row.push_back(palette.at(ch));
        rows.push_back(row);
    }
    return rows;
}

TEST(Assets, EveryPictureHasTheSizeAndDepthTheGameReads) {
    struct Case { const char* name; int w, h, bpp; };
    const Case cases[] = {
        {"sprites", 528, 1056, 24}, {"enemysprites", 528, 1056, 24}, {"spritesbig", 1040, 520, 24},
        {"enemyspritesbig", 1040, 520, 24}, {"saveloaddialogue", 320, 128, 24}, {"selectbar", 128, 16, 24},
        {"signbubble", 160, 100, 24}, {"status", 240, 132, 24}, {"gamemenu", 320, 240, 24},
        {"titleback", 640, 480, 24}, {"koblablue", 200, 300, 24}, {"borderimage", 640, 480, 24},
        {"koblahelpbg", 640, 480, 24}, {"koblahelpscroll", 512, 1920, 24}, {"koblasettings", 640, 480, 24},
        {"meadowfar", 640, 480, 24}, {"cavefar", 640, 480, 24}, {"factoryfar", 640, 480, 24},
        {"ruinsfar", 640, 480, 24}, {"meadownear", 1280, 480, 32}, {"cavenear", 1280, 480, 32},
        {"factorynear", 1280, 480, 32}, {"ruinsnear", 1280, 480, 32},
    };
    for (const auto& c : cases) {
        // A missing or broken file fails the checks below instead of ending the test, so one run
        // reports on all the pictures.
        Bmp b = readBmp(GAME + "/pic/" + c.name + ".bmp");
        EXPECT_EQ(b.width, c.w) << c.name;
        EXPECT_EQ(b.height, c.h) << c.name;
        EXPECT_EQ(b.bpp, c.bpp) << c.name;
        EXPECT_EQ(b.compression, 0) << c.name;
        // Catches a file cut short after a good header: the fields above would still match, but px
        // would be empty.
        EXPECT_EQ(b.px.size(), size_t(c.w) * c.h) << c.name;
    }
}

TEST(Assets, SheetCellsSitAtTheirPitchWithTransparentGutters) {
    Bmp sheet = readBmp(GAME + "/pic/sprites.bmp");
    ASSERT_EQ(sheet.width, 528);
    // The full health point is the heart grid of the art sources, placed at (3, 8) inside cell 51.
    auto heart = sourceGrid("items.txt", "heart");
    ASSERT_FALSE(heart.empty());
    auto c = cell(sheet, 51, 32, 33);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Moves the cell's pixel into the grid's own coordinates. Pixel (3, 8) is grid (0, 0),
            // and whatever falls outside the grid must be clear.
            int gx = x - 3, gy = y - 8;
            uint32_t want = gy >= 0 && gy < int(heart.size()) && gx >= 0 && gx < int(heart[gy].size()) ? heart[gy][gx]
                                                                                                    : 0xFF00FF;
            ASSERT_EQ(c[size_t(y) * 32 + x], want) << "cell 51 at " << x << "," << y;
        }
    // Gutters between cells (x = 32 + 33k, y = 32 + 33k) hold only the transparent colour.
    for (int k = 0; k < 16; ++k)
        for (int y = 0; y < sheet.height; ++y) ASSERT_TRUE(clear(sheet.at(32 + 33 * k, y)));
    // The large sheets have 64-pixel cells at pitch 65, so the last gutter, 64 + 65 * 15 = 1039,
    // is the right edge of the sheet.
    Bmp big = readBmp(GAME + "/pic/spritesbig.bmp");
    ASSERT_EQ(big.width, 1040);
    for (int k = 0; k < 16; ++k)
        for (int y = 0; y < big.height; ++y) ASSERT_TRUE(clear(big.at(64 + 65 * k, y)));
}

TEST(Assets, FixedRoleCellsAreDrawn) {
    Bmp small = readBmp(GAME + "/pic/sprites.bmp"), big = readBmp(GAME + "/pic/spritesbig.bmp");
    Bmp enemy = readBmp(GAME + "/pic/enemysprites.bmp");
    // cell() reads pixels unchecked, so an unread sheet has to stop the test here.
    ASSERT_FALSE(small.px.empty());
    ASSERT_FALSE(big.px.empty());
    ASSERT_FALSE(enemy.px.empty());
    std::vector<int> sprites = {50, 51, 59, 60, 62, 63, 73, 76, 79, 91, 92, 93, 94, 95, 96, 107, 108, 109, 254};
    for (int n = 0; n <= 15; ++n) sprites.push_back(n);
    for (int n : {48, 49, 116, 117, 118, 119}) sprites.push_back(n);
    for (int n : sprites) EXPECT_FALSE(emptyCell(cell(small, n, 32, 33))) << "SPRITES " << n;
    // The numbers from 512 on belong to the large sheet, whose own cells count from 0: sprite 638
    // is cell 126, column 14 of row 7.
    for (int n : {512, 513, 514, 515, 638, 639}) EXPECT_FALSE(emptyCell(cell(big, n - 512, 64, 65))) << "SPRITES " << n;
    std::vector<int> enemies = {12, 13, 14, 15, 40, 41, 42, 43, 47, 60};
    for (int n = 244; n <= 251; ++n) enemies.push_back(n);
    for (int n : enemies) EXPECT_FALSE(emptyCell(cell(enemy, n, 32, 33))) << "ENEMYSPRITES " << n;
    // The eight creature kinds: 16 cells each from 64 on.
    for (int n = 64; n < 192; ++n) EXPECT_FALSE(emptyCell(cell(enemy, n, 32, 33))) << "ENEMYSPRITES " << n;
    Bmp enemyBig = readBmp(GAME + "/pic/enemyspritesbig.bmp");
    for (int n = 0; n < 16; ++n) EXPECT_FALSE(emptyCell(cell(enemyBig, n, 64, 65))) << "ENEMYSPRITES " << 256 + n;
}

TEST(Assets, PanelSpritesThatReplaceEachOtherCoverTheSamePixels) {
    // The panel is never cleared: an empty heart or key slot must hide a full one completely.
    Bmp sheet = readBmp(GAME + "/pic/sprites.bmp");
    ASSERT_FALSE(sheet.px.empty());
    // Equal footprints work in both directions: whichever of the two is drawn last leaves no pixel
    // of the other showing.
    EXPECT_EQ(footprint(cell(sheet, 50, 32, 33)), footprint(cell(sheet, 51, 32, 33)));
    EXPECT_EQ(footprint(cell(sheet, 79, 32, 33)), footprint(cell(sheet, 73, 32, 33)));
    EXPECT_EQ(footprint(cell(sheet, 79, 32, 33)), footprint(cell(sheet, 76, 32, 33)));
    // The silver key slot is drawn at x 184 and the gold one at 194: a slot must fit in 10 columns.
    auto slot = cell(sheet, 79, 32, 33);
    for (int y = 0; y < 32; ++y)
        for (int x = 10; x < 32; ++x) EXPECT_TRUE(clear(slot[size_t(y) * 32 + x])) << x << "," << y;
}

TEST(Assets, NearBackgroundsHoldRealAlpha) {
    for (const char* name : {"meadownear", "cavenear", "factorynear", "ruinsnear"}) {
        Bmp b = readBmp(GAME + "/pic/" + name + ".bmp");
        ASSERT_EQ(b.bpp, 32) << name;
        // Partly see-through pixels count as see, so solid holds only those of full alpha.
        size_t see = 0, solid = 0;
        for (uint32_t p : b.px) {
            if ((p >> 24) != 255) ++see;
            else ++solid;
        }
        // Of 1280 x 480 = 614400 pixels, more than 61440 must let the far picture through and more
        // than 30720 must be solid. An alpha channel that is all 0 or all 255 fails one of the
        // two.
        EXPECT_GT(see, b.px.size() / 10) << name;
        EXPECT_GT(solid, b.px.size() / 20) << name;
        // Seamless loop: the right edge runs on into the left edge.
        size_t jumps = 0;
        // Compares only the alpha of the two edge columns, row by row. Up to 39 of the 480 rows
        // may differ, since an outline may shift a little at the seam.
        for (int y = 0; y < b.height; ++y) jumps += (b.at(0, y) >> 24) != (b.at(b.width - 1, y) >> 24);
        EXPECT_LT(jumps, 40u) << name;
    }
}

TEST(Assets, NoNearMagentaColoursInTransparentPictures) {
    // A pixel close to the transparent colour but not exactly it would show as a pink speck.
    for (const char* name : {"sprites", "enemysprites", "spritesbig", "enemyspritesbig", "status", "signbubble",
                             "gamemenu", "saveloaddialogue", "borderimage"}) {
        Bmp b = readBmp(GAME + "/pic/" + name + ".bmp");
        ASSERT_FALSE(b.px.empty()) << name;
        for (uint32_t p : b.px) {
            // The exact transparent colour has to be let through first, as it also lies in the
            // range tested below.
            if (clear(p)) continue;
            int r = p >> 16 & 255, g = p >> 8 & 255, bl = p & 255;
            // 0xFF01FE fails, while 0xF700FF passes because its red is 247 and not above it.
            ASSERT_FALSE(r > 247 && g < 8 && bl > 247) << name << " has " << std::hex << p;
        }
    }
}

TEST(Assets, FramePictureIsSeeThroughInTheMiddle) {
    Bmp b = readBmp(GAME + "/pic/borderimage.bmp");
    ASSERT_EQ(b.width, 640);
    for (int y = 40; y < 440; y += 7)
        for (int x = 40; x < 600; x += 7) ASSERT_TRUE(clear(b.at(x, y))) << x << "," << y;
    // Without these two points a picture that is clear all over would pass.
    EXPECT_FALSE(clear(b.at(0, 0)));
    EXPECT_FALSE(clear(b.at(320, 479)));
}

TEST(Assets, CompilerIsDeterministicAndTheCatalogueIsCurrent) {
    namespace fs = std::filesystem;
    ScratchDir tmp;
    // The tools folder is expected beside the game folder.
    std::string tool = (fs::path(GAME).parent_path() / "tools" / "kobla-assetc").string();
    std::string cmd = tool + " --assets " + SOURCE + "/assets --game " + tmp.file("game") + " --preview " +
                      tmp.file("preview");
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    size_t compared = 0;
    // Compares whole files byte for byte, headers included, so a difference that doesn't show in
    // the picture fails too.
    for (const auto& e : fs::directory_iterator(tmp.file("game/pic"))) {
        EXPECT_EQ(readFile(e.path().string()), readFile(GAME + "/pic/" + e.path().filename().string()))
            << e.path().filename();
        ++compared;
    }
    // An empty output folder would leave the loop with nothing to compare. 23 is the number of
    // pictures in the size table above.
    EXPECT_GE(compared, 23u);
    EXPECT_EQ(readFile(tmp.file("preview/SPRITES.md")), readFile(SOURCE + "/assets/SPRITES.md"))
        << "assets/SPRITES.md is out of date: run kobla-assetc --assets assets --catalogue assets/SPRITES.md";
}

// The game's own loader and cutter on the compiled sheets, as start-up cuts them.
TEST(Assets, GameCutsTheSameCellsFromTheSheets) {
    // The cells picked include the last one of three of the sheets (511 and 127), where a wrong
    // pitch or row count would run over the edge.
    struct Sheet { const char* file; int w, h, size, pitch; std::vector<int> cells; };
    const Sheet sheets[] = {
        {"sprites", 528, 1056, 32, 33, {0, 7, 51, 79, 95, 254, 511}},
        {"enemysprites", 528, 1056, 32, 33, {12, 64, 191, 251}},
        {"spritesbig", 1040, 520, 64, 65, {0, 3, 126, 127}},
        {"enemyspritesbig", 1040, 520, 64, 65, {0, 15}},
    };
    for (const auto& s : sheets) {
        Image* buffer = createImage(s.w, s.h);
        loadBitmap(GAME + "/pic/" + s.file + ".bmp", buffer);
        Bmp bmp = readBmp(GAME + "/pic/" + s.file + ".bmp");
        ASSERT_EQ(bmp.px.size(), size_t(s.w) * s.h) << s.file;
        for (int n : s.cells) {
            int x = (n % 16) * s.pitch, y = (n / 16) * s.pitch;
            Image* sprite = createImage(s.size, s.size);
            // The corners are inclusive, hence the - 1: cell 51 of a small sheet runs from (99,
            // 99) to (130, 130).
            cutImage(buffer, x, y, x + s.size - 1, y + s.size - 1, sprite);
            ASSERT_EQ(sprite->width, s.size);
            std::vector<uint32_t> want = cell(bmp, n, s.size, s.pitch);
            for (size_t i = 0; i < want.size(); ++i) {
                // Both sides are stored row by row, so one index serves for both. cell() has
                // dropped the alpha, which is therefore checked by itself below.
                ASSERT_EQ(sprite->pixels[i] & 0xFFFFFF, want[i]) << s.file << " cell " << n << " pixel " << i;
                ASSERT_EQ(sprite->pixels[i] >> 24, 255u) << s.file << ": 24-bit pixels load opaque";
            }
            destroyImage(sprite);
        }
        destroyImage(buffer);
    }
    // A near background keeps its alpha channel through the loader.
    Image* near = createImage(2560, 480);
    loadBitmap(GAME + "/pic/meadownear.bmp", near);
    Bmp bmp = readBmp(GAME + "/pic/meadownear.bmp");
    for (int y = 0; y < 480; y += 13)
        for (int x = 0; x < 1280; x += 11) ASSERT_EQ(near->pixels[size_t(y) * 2560 + x], bmp.at(x, y)) << x << "," << y;
    destroyImage(near);
}

}  // namespace
