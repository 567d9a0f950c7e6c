// Start-up and shutdown run headless: settings, tables, sprite sheets cut by their cells, fixed pictures.
#include <gtest/gtest.h>
#include <SDL_mixer.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "platform/headless.h"
#include "render/draw.h"
#include "scratch_dir.h"
#include "shell/levelchain.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

// Writes a 24-bit BMP under the folder whose pixel (x, y) has the colour colourAt(x, y) (its low 24 bits).
template <typename F>
void writePicture(const ScratchDir& dir, const std::string& name, int width, int height, F colourAt) {
    // Rows are pushed from the top down, so a pixel lands at y * width + x, the place pixel()
    // reads.
    Image picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.pixels.push_back(colourAt(x, y));
    // Names such as pic/sprites.bmp carry a folder that a new scratch folder need not have yet.
    std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
    // A failed ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_TRUE(writeImageFile(picture, dir.file(name))) << name;
}

// Neither a null image nor the range of x and y is checked here, so callers pass an image they
// expect to exist.
uint32_t pixel(const Image* image, int x, int y) { return image->pixels[static_cast<size_t>(y) * image->width + x]; }

void expectSize(const Image* image, int width, int height, const char* name) {
    // Returns before the null pointer would be read below.
    ASSERT_NE(image, nullptr) << name;
    EXPECT_EQ(image->width, width) << name;
    EXPECT_EQ(image->height, height) << name;
}

class StartUp : public testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when audio is initialised, so it has to be set before startGame.
        // The last argument replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Entered before startGame, so that relative names such as kobla.cfg are looked up in the
        // scratch folder.
        dir.enter();
        resetWorld();
    }
    // Some tests have already called freeGameResources themselves, so a second call in a row must
    // do no harm.
    void TearDown() override { freeGameResources(); }
    ScratchDir dir;
};

}  // namespace

TEST_F(StartUp, HeadlessStartAndShutdownWriteNothing) {
    startGame(true);
    EXPECT_EQ(SETTING.FULLSCREEN + SETTING.BGDETAIL + SETTING.SPEEDFIX + SETTING.SVOLUME + SETTING.MVOLUME, 0);
    EXPECT_EQ(SETTING.SAVEGAME[1].LEVELFILE, "");
    // SPEEDFIX is 0 here and gives a delay of 10; the two tests below have it at 1 and expect 1.
    EXPECT_EQ(GAMEDELAY, 10);
    EXPECT_EQ(PLAYER.WIDTH, 16);
    EXPECT_EQ(PLAYER.HEIGHT, 16);

    // The tables use the shortened factor 3.14159 / 180.
    EXPECT_EQ(SINE[0], 0.0f);
    EXPECT_EQ(COSINE[0], 1.0f);
    // 90 steps of the shortened factor miss pi/2 by about 1.3e-6, which lowers the sine by only
    // about 9e-13. That is far below the float spacing near 1, so the exact comparison holds.
    EXPECT_EQ(SINE[90], 1.0f);
    // The angle is 3.14159, and its sine is the distance to pi, about 2.6536e-6. A table built
    // with full pi would come out far closer to zero.
    EXPECT_NEAR(SINE[180], 2.6536e-6f, 1e-9f);
    // The expected value is computed in long double and rounded to float once; rounding earlier
    // could change the last bit.
    EXPECT_EQ(SINE[180], static_cast<float>(std::sin(180 * 0.01745327777777778L)));
    EXPECT_EQ(COSINE[359], static_cast<float>(std::cos(359 * 0.01745327777777778L)));
    EXPECT_EQ(SINE[30], static_cast<float>(std::sin(30 * 0.01745327777777778L)));

    // The numbers sampled here and below include both ends of each range: small cells come first,
    // large ones follow in the same array.
    for (int n : {0, 255, 511}) expectSize(SPRITES[n], 32, 32, "SPRITES");
    for (int n : {512, 600, 639}) expectSize(SPRITES[n], 64, 64, "SPRITES");
    for (int n : {0, 255}) expectSize(ENEMYSPRITES[n], 32, 32, "ENEMYSPRITES");
    for (int n : {256, 383}) expectSize(ENEMYSPRITES[n], 64, 64, "ENEMYSPRITES");
    // One past the last sprite; the entry exists but must stay null.
    EXPECT_EQ(SPRITES[640], nullptr);
    EXPECT_EQ(ENEMYSPRITES[384], nullptr);
    EXPECT_EQ(BLOCKBUFFER, nullptr);
    // Without picture files every image keeps its fill colour.
    EXPECT_EQ(pixel(SPRITES[5], 3, 3), 0xFFFF00FFu);
    expectSize(SAVELOADDLG, 320, 128, "SAVELOADDLG");
    expectSize(HIGHLIGHTIMG, 128, 16, "HIGHLIGHTIMG");
    expectSize(OVERLAY, 640, 480, "OVERLAY");
    expectSize(BACKGROUNDSRC, 1280, 480, "BACKGROUNDSRC");
    expectSize(BACKGROUNDDOS, 2560, 480, "BACKGROUNDDOS");
    expectSize(BUBBLE, 160, 100, "BUBBLE");
    expectSize(BUBBLETEMP, 160, 100, "BUBBLETEMP");
    expectSize(STATUS, 240, 132, "STATUS");
    expectSize(GAMEMENUIMG, 320, 240, "GAMEMENUIMG");
    expectSize(FADEBLOCK, 640, 480, "FADEBLOCK");
    EXPECT_EQ(pixel(OVERLAY, 0, 0), 0xFF404040u);
    EXPECT_EQ(pixel(OVERLAY, 639, 479), 0xFF404040u);
    EXPECT_EQ(pixel(FADEBLOCK, 320, 240), 0x00000000u);
    EXPECT_EQ(pixel(BACKGROUNDSRC, 0, 0), 0xFFFF00FFu);
    EXPECT_EQ(pixel(STATUS, 239, 131), 0xFFFF00FFu);

    freeGameResources();
    EXPECT_EQ(SPRITES[0], nullptr);
    EXPECT_EQ(ENEMYSPRITES[383], nullptr);
    EXPECT_EQ(OVERLAY, nullptr);
    EXPECT_EQ(FADEBLOCK, nullptr);
    EXPECT_EQ(BOUNCE, nullptr);
    // Checked after shutdown, so a file left by either startGame or freeGameResources would be
    // noticed.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(StartUp, SettingsFileSetsDelayAndVolumes) {
    // One value per line: FULLSCREEN, BGDETAIL, SPEEDFIX, SVOLUME, MVOLUME, then the name and
    // level file of SAVEGAME[1].
    dir.write("kobla.cfg", "0\n2\n1\n64\n32\nName\nlev/two.lvl\n");
    startGame(true);
    EXPECT_EQ(SETTING.BGDETAIL, 2);
    EXPECT_EQ(SETTING.SAVEGAME[1].LEVELNAME, "Name");
    EXPECT_EQ(GAMEDELAY, 1);
    // Mix_QuerySpec returns 0 when no audio device is open, and then there are no volumes to
    // compare.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr)) {
        // A volume of -1 asks for the current value without changing it. Channels 0 and 7 are the
        // ends of the mixer's default eight.
        EXPECT_EQ(Mix_Volume(0, -1), 64);
        EXPECT_EQ(Mix_Volume(7, -1), 64);
        EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    }
    freeGameResources();
    // Shutdown must leave the settings file byte for byte as it was.
    EXPECT_EQ(readFile(dir.file("kobla.cfg")), "0\n2\n1\n64\n32\nName\nlev/two.lvl\n");
}

TEST_F(StartUp, ToolsKeepTheirOwnSettings) {
    // The file disagrees with the values set below, so reading it by mistake would show up, for
    // instance as FULLSCREEN 1.
    dir.write("kobla.cfg", "1\n0\n0\n128\n128\n");
    SETTING.BGDETAIL = 2;
    SETTING.SPEEDFIX = 1;
    SETTING.SVOLUME = 0;
    startGame(false);
    EXPECT_EQ(SETTING.FULLSCREEN, 0);
    EXPECT_EQ(SETTING.BGDETAIL, 2);
    EXPECT_EQ(SETTING.SVOLUME, 0);
    EXPECT_EQ(GAMEDELAY, 1);
}

TEST_F(StartUp, SpriteSheetsAreCutByTheirCells) {
    // Every sheet pixel names its own place, with the sheet number in the top bits.
    auto code = [](uint32_t sheet, int x, int y) { return sheet << 22 | static_cast<uint32_t>(x) << 11 | static_cast<uint32_t>(y); };
    // 528 is 16 cells of 33 pixels and 1056 is 32 of them, which makes 512 cells. Coordinates stay
    // below 2048 and fit their 11 bits, so the whole code survives a 24-bit picture.
    writePicture(dir, "pic/sprites.bmp", 528, 1056, [&](int x, int y) { return code(0, x, y); });
    writePicture(dir, "pic/enemysprites.bmp", 528, 528, [&](int x, int y) { return code(1, x, y); });
    // 1040 by 520 is 16 by 8 cells of 65 pixels, 128 in all.
    writePicture(dir, "pic/spritesbig.bmp", 1040, 520, [&](int x, int y) { return code(2, x, y); });
    writePicture(dir, "pic/enemyspritesbig.bmp", 1040, 520, [&](int x, int y) { return code(3, x, y); });
    startGame(true);
    struct { Image* const* sprites; int first, cells, size; uint32_t sheet; } sheets[] = {
        {SPRITES, 0, 512, 32, 0}, {ENEMYSPRITES, 0, 256, 32, 1}, {SPRITES, 512, 128, 64, 2}, {ENEMYSPRITES, 256, 128, 64, 3},
    };
    for (const auto& s : sheets) {
        // Cells are separated by one pixel that belongs to no sprite.
        const int pitch = s.size + 1;
        for (int n = 0; n < s.cells; ++n) {
            const Image* sprite = s.sprites[s.first + n];
            ASSERT_NE(sprite, nullptr);
            ASSERT_EQ(sprite->width, s.size);
            // Sixteen cells to a row: cell 17 of a 32-pixel sheet is column 1, row 1, and starts
            // at (33, 33).
            const int x0 = (n % 16) * pitch, y0 = (n / 16) * pitch;
            // The corners catch a shifted or wrongly sized cut; the fifth point lies off the
            // diagonals.
            for (auto [x, y] : {std::pair{0, 0}, {s.size - 1, 0}, {0, s.size - 1}, {s.size - 1, s.size - 1}, {s.size / 2, 7}})
                ASSERT_EQ(pixel(sprite, x, y) & 0xFFFFFF, code(s.sheet, x0 + x, y0 + y))
                    << "sheet " << s.sheet << " cell " << n << " at " << x << ", " << y;
        }
    }
    // The enemy sheet is read into the buffer the player's sheet was in: cells it does not reach
    // keep that sheet's pixels.
    writePicture(dir, "pic/enemysprites.bmp", 528, 264, [&](int x, int y) { return code(1, x, y); });
    // The sprites have to be freed and cut again for the shorter sheet to take effect.
    freeGameResources();
    startGame(true);
    EXPECT_EQ(pixel(ENEMYSPRITES[0], 0, 0) & 0xFFFFFF, code(1, 0, 0));
    // The new sheet is 264 pixels high, 8 rows of cells, so it ends with cell 127. Cell 255 starts
    // at (495, 495), beyond it, and shows sheet 0 there.
    EXPECT_EQ(pixel(ENEMYSPRITES[255], 0, 0) & 0xFFFFFF, code(0, 15 * 33, 15 * 33));
}

TEST(StartUpChain, FailedFirstLevelEndsWithStatusMinusOne) {
    ScratchDir dir;
    dir.enter();
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. A
    // status of -1 is seen as 255 because only its low 8 bits are kept.
    EXPECT_EXIT(playLevels(), testing::ExitedWithCode(255), "kobla: cannot load level lev/one.lvl");
    // 513 is the first count above the limit; the reason must be printed before the general
    // message.
    dir.write("lev/one.lvl", "LEVEL\nname\nfar\nnear\n 513\n");
    EXPECT_EXIT(playLevels(), testing::ExitedWithCode(255),
                "kobla: lev/one.lvl: block count 513 is outside 0..512\nkobla: cannot load level lev/one.lvl");
}
