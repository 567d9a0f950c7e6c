// The settings screen: full screen, background detail, speed fix and the two volumes, saved on leaving.
#include <algorithm>
#include <cmath>

#include "render/draw.h"
#include "render/quit.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t GREY = 0xFF808080u;

// Cursors of items 1..6: full screen, detail, speed fix, sound volume, music volume, leave.
constexpr COORD CURSORS[7] = {
    {0, 0}, {320, 114}, {320, 133}, {320, 150}, {430, 241}, {430, 259}, {455, 404},
};

// A 7 by 7 option box from its top-left corner.
void optionBox(Image* page, int32_t x, int32_t y, uint32_t colour) { fillBox(page, x, y, x + 6, y + 6, colour); }

// A volume bar: 6-pixel lines every second column from x 298, longer with the volume.
void volumeBar(Image* page, int32_t volume, int32_t top) {
    const int32_t end = std::min(CINT(static_cast<long double>(volume) / 128 * 101 + 298), SCREEN_WIDTH);
    for (int32_t x = 298; x <= end; x += 2) drawLine(page, x, top, x, top + 5, WHITE);
}

void drawIndicators(Image* page) {
    if (SETTING.FULLSCREEN != 0) optionBox(page, 297, 127, WHITE);
    if (SETTING.BGDETAIL == 1) optionBox(page, 297, 145, GREY);
    if (SETTING.BGDETAIL == 2) optionBox(page, 297, 145, WHITE);
    if (SETTING.SPEEDFIX != 0) optionBox(page, 297, 163, WHITE);
    volumeBar(page, SETTING.SVOLUME, 255);
    volumeBar(page, SETTING.MVOLUME, 272);
}

void click() { playSoundOnChannel(CLICKSOUND, CLICKCHANNEL); }

// 1 - value for a flag read from the settings file, which may hold any int: saturating at the top.
int32_t flipped(int32_t value) { return CINT(1.0L - value); }

// Enter or Space on an item.
void toggle(int32_t item) {
    switch (item) {
    case 1:
        SETTING.FULLSCREEN = flipped(SETTING.FULLSCREEN);
        openWindow(SETTING.FULLSCREEN != 0);
        setPages(1, 0);
        break;
    case 2:
        SETTING.BGDETAIL = static_cast<int32_t>((int64_t(SETTING.BGDETAIL) + 1) % 3);
        break;
    case 3:
        SETTING.SPEEDFIX = flipped(SETTING.SPEEDFIX);
        GAMEDELAY = SETTING.SPEEDFIX != 0 ? 1 : 10;
        break;
    case 6:
        FADEDIR = 8;
        break;
    default:
        break;
    }
}

}  // namespace

void SETTINGSCREEN() {
    Image* background = loadPicture("pic/koblasettings.bmp", 640, 480);
    Image* frame = loadPicture("pic/borderimage.bmp", 640, 480);
    int32_t item = 1;
    int32_t countdown = 0;
    int32_t pass = 0;
    FADEIN = 255;
    FADEDIR = -8;

    do {
        Image* page = workPage();
        blit(page, 0, 0, background, BlitMode::Copy);
        drawIndicators(page);
        const double bob = static_cast<double>(std::sin(static_cast<long double>(pass) / 16) * 8);
        blit(page, CURSORS[item].X + bob, CURSORS[item].Y, SPRITES[item == 6 ? 95 : 96], BlitMode::Transparent);

        moveCursor(item, 6, countdown);
        if (chooseKeyHeld() && countdown == 0) {
            toggle(item);
            countdown = 8;
        }
        if (keyDown(Key::Left)) {
            if (item == 4 && SETTING.SVOLUME > 0) {
                SETTING.SVOLUME--;
                setSoundVolume(SETTING.SVOLUME);
                click();
            }
            if (item == 5 && SETTING.MVOLUME > 0) {
                SETTING.MVOLUME--;
                setMusicVolume(SETTING.MVOLUME);
                click();
            }
        }
        if (keyDown(Key::Right)) {
            setSoundVolume(SETTING.SVOLUME);
            if (item == 4 && SETTING.SVOLUME < 128) {
                SETTING.SVOLUME++;
                setSoundVolume(SETTING.SVOLUME);
                click();
            }
            if (item == 5 && SETTING.MVOLUME < 128) {
                SETTING.MVOLUME++;
                setMusicVolume(SETTING.MVOLUME);
                click();
            }
        }
        if (countdown > 0) countdown--;
        if (keyDown(Key::Esc) || quitRequested()) FADEDIR = 8;

        screenFadeStep();
        sleep(10);
        drawScreenFade();
        page = workPage();  // the window may have been reopened
        blit(page, 0, 0, frame, BlitMode::Transparent);
        showPage();
        pass = pass == 32767 ? -32768 : pass + 1;
    } while (FADEIN != 255);

    destroyImage(background);
    destroyImage(frame);
    forgetHeldKey(Key::Esc);  // the screen it returns to sees only a new press
    if (!SAVESETTINGS()) tellSaveFailure();
}
