// The program's start-up, the title menu loop with its level chain, and the orderly shutdown.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "game/game.h"
#include "platform/driver.h"
#include "render/draw.h"
#include "render/quit.h"
#include "shell/levelchain.h"
#include "shell/shell.h"
#include "sound/audiosystem.h"
#include "sound/sound.h"
#include "world/levels.h"
#include "world/world.h"

namespace {

// One sprite sheet: cells of size x size pixels, 16 to a row, one pixel of gutter between them.
void cutSheet(Image* sheet, int32_t size, Image** sprites, int32_t cells) {
    // With the gutter counted in, 16 cells of 32 pixels take 16 * 33 = 528, the width of the
    // buffer that the small sheets are loaded into.
    const int32_t pitch = size + 1;
    for (int32_t n = 0; n < cells; ++n) {
        // Cell 17 of a 32-pixel sheet is column 1, row 1: it starts at (33, 33) and ends at (64,
        // 64), both corners included.
        int32_t x = (n % 16) * pitch;
        int32_t y = (n / 16) * pitch;
        cutImage(sheet, x, y, x + size - 1, y + size - 1, sprites[n]);
    }
}

// The target images are created first because cutSheet only fills images that exist. In both
// arrays the low indices hold 32-pixel sprites and the rest 64-pixel ones, so an index also fixes
// the size.
void cutSpriteSheets() {
    for (int32_t n = 0; n <= 511; ++n) SPRITES[n] = createImage(32, 32);
    for (int32_t n = 0; n <= 255; ++n) ENEMYSPRITES[n] = createImage(32, 32);
    for (int32_t n = 512; n <= 639; ++n) SPRITES[n] = createImage(64, 64);
    for (int32_t n = 256; n <= 383; ++n) ENEMYSPRITES[n] = createImage(64, 64);

    // 1056 rows are 32 rows of cells, enough for 512 sprites; the enemy sheet's 256 cells use just
    // the upper 16 rows.
    BLOCKBUFFER = createImage(528, 1056);
    loadBitmap("pic/sprites.bmp", BLOCKBUFFER);
    cutSheet(BLOCKBUFFER, 32, &SPRITES[0], 512);
    loadBitmap("pic/enemysprites.bmp", BLOCKBUFFER);
    cutSheet(BLOCKBUFFER, 32, &ENEMYSPRITES[0], 256);
    destroyImage(BLOCKBUFFER);

    // The 64-pixel cells have a pitch of 65: 16 across make 1040 and 8 down make 520, which is 128
    // cells.
    BLOCKBUFFER = createImage(1040, 520);
    loadBitmap("pic/spritesbig.bmp", BLOCKBUFFER);
    cutSheet(BLOCKBUFFER, 64, &SPRITES[512], 128);
    loadBitmap("pic/enemyspritesbig.bmp", BLOCKBUFFER);
    cutSheet(BLOCKBUFFER, 64, &ENEMYSPRITES[256], 128);
    destroyImage(BLOCKBUFFER);
}

void loadFixedPictures() {
    SAVELOADDLG = createImage(320, 128);
    loadBitmap("pic/saveloaddialogue.bmp", SAVELOADDLG);
    HIGHLIGHTIMG = createImage(128, 16);
    loadBitmap("pic/selectbar.bmp", HIGHLIGHTIMG);
    OVERLAY = createImage(640, 480);
    fillBox(OVERLAY, 0, 0, 639, 479, 0xFF404040u);
    BACKGROUNDSRC = createImage(1280, 480);
    BACKGROUNDDOS = createImage(2560, 480);
    BUBBLE = createImage(160, 100);
    BUBBLETEMP = createImage(160, 100);
    loadBitmap("pic/signbubble.bmp", BUBBLE);
    STATUS = createImage(240, 132);
    loadBitmap("pic/status.bmp", STATUS);
    GAMEMENUIMG = createImage(320, 240);
    loadBitmap("pic/gamemenu.bmp", GAMEMENUIMG);
    FADEBLOCK = createImage(640, 480, 0x00000000u);
}

}  // namespace

void startGame(bool readSettingsFile) {
    initDrawing();
    // The result is not needed here: without a device the sound calls check for themselves and the
    // game runs on silently. It has to come before loadSounds, which loads nothing while audio is
    // closed.
    openAudio();
    loadSounds();
    if (readSettingsFile) readSettings("kobla.cfg");
    if (SETTING.SPEEDFIX != 0) GAMEDELAY = 1;
    // The window needs FULLSCREEN and the two volumes below need SETTING, so the settings are read
    // before this point.
    openWindow(SETTING.FULLSCREEN != 0);
    setSoundVolume(SETTING.SVOLUME);
    setMusicVolume(SETTING.MVOLUME);
    setPages(1, 0);
    initAudioSubsystem();
    setWindowTitle("~ Kobla ~");
    // The factor is the game's own shortened pi / 180.
    for (int32_t d = 0; d <= 359; ++d) {
        // Tables for whole degrees 0 to 359; an angle must be brought into that range before it is
        // used as an index.
        SINE[d] = static_cast<float>(std::sin(d * 0.01745327777777778L));
        COSINE[d] = static_cast<float>(std::cos(d * 0.01745327777777778L));
    }
    cutSpriteSheets();
    loadFixedPictures();
    PLAYER.WIDTH = 16;
    PLAYER.HEIGHT = 16;
    seedRandom(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

namespace {
// Both hooks are empty until set, and playLevels tests them before each call, so levels also run
// without them.
std::function<void(const std::string&)> attemptStarting;
std::function<void(int32_t)> attemptEnded;
}  // namespace

void setLevelAttemptHooks(std::function<void(const std::string& path)> starting,
                          std::function<void(int32_t result)> ended) {
    attemptStarting = std::move(starting);
    attemptEnded = std::move(ended);
}

// Plays from the first level on. A result of 1 moves to the file named by the finished level, -2
// goes back to the menu, and any other result keeps the path, so the same level is loaded afresh.
void playLevels() {
    std::string path = "lev/one.lvl";
    for (;;) {
        if (attemptStarting) attemptStarting(path);
        if (LEVELLOAD(path) < 0) {
            std::fprintf(stderr, "kobla: cannot load level %s\n", path.c_str());
            std::exit(-1);
        }
        int32_t result = GAMELOOP();
        // Called before the quit test, so an attempt whose level loaded is reported as ended even
        // when the player closes the window.
        if (attemptEnded) attemptEnded(result);
        if (result == -2 || quitRequested()) return;
        if (result == 1) path = LEVELDATA[15];
    }
}

// Until Quit is chosen, or the player closes the window.
void menuLoop() {
    while (!quitRequested()) {
        int32_t choice = MENUSCREEN();
        // The second test catches a close request that came after the menu's last look, before
        // another screen or level starts.
        if (choice == 4 || quitRequested()) return;
        if (choice == 1) playLevels();
        else if (choice == 2) HELPSCREEN();
        else if (choice == 3) SETTINGSCREEN();
    }
}

// The order matters: music is halted before it is freed, music and effects are freed while the
// device is still open, and SDL as a whole ends last.
void freeGameResources() {
    for (Image** image : {&BACKGROUNDSRC, &BACKGROUNDDOS, &BACKGROUNDTMP, &BLOCKBUFFER, &BUBBLE, &BUBBLETEMP, &STATUS,
                          &GAMEMENUIMG, &HIGHLIGHTIMG, &OVERLAY, &SAVELOADDLG, &FADEBLOCK})
        destroyImage(*image);
    for (Image*& sprite : SPRITES) destroyImage(sprite);
    for (Image*& sprite : ENEMYSPRITES) destroyImage(sprite);
    musicHalt();
    musicFree();
    freeSounds();
    closeAudio();
    driverShutdown();
    quitSdl();
}

void SHUTDOWNSTUFF() {
    freeGameResources();
    std::exit(0);
}
