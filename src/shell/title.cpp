// The title menu (glowing logo, bobbing cursor, music), the help screen, and what the shell's screens share.
#include <cmath>
#include <string>

#include "render/draw.h"
#include "render/quit.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

// Runs the title menu and the help screen as frame loops, and holds the picture loading, cursor
// movement, fade and failure message that the shell's screens share. Each frame draws to the work
// page, reads the keys, steps the fade and shows the page. Both screens start covered, with FADEIN
// at 255 and FADEDIR at -8; leaving sets FADEDIR to 8, and the loop ends once FADEIN is back at
// 255. These two are globals, so a screen has to set them before its loop.
struct TitleItem {
    const char* text;
    int32_t textY;
    int32_t cursorY;
};

// Items 1..4: Play, Help, Settings, Quit; the texts start at x 280.
constexpr TitleItem TITLE_ITEMS[5] = {
    {"", 0, 0}, {"Play", 320, 308}, {"Help", 340, 328}, {"Settings", 360, 348}, {"Quit", 400, 388},
};
constexpr int32_t HELP_SCROLL_END = 1520;  // the help picture is 1920 rows, 400 shown at a time

}  // namespace

// The caller owns the image and has to destroy it, as both screens do after their loops.
Image* loadPicture(const char* file, int32_t width, int32_t height) {
    Image* image = createImage(width, height);
    loadBitmap(file, image);
    return image;
}

// True on every frame while a key is down, not once per press.
bool chooseKeyHeld() { return keyDown(Key::Enter) || keyDown(Key::Space); }

// Items run from 1 to last and wrap at both ends. The caller lowers countdown once a frame, so a
// held key moves every eighth frame. With both keys down, Down wins, because it has already set
// countdown when Up is tested.
void moveCursor(int32_t& item, int32_t last, int32_t& countdown) {
    if (keyDown(Key::Down) && countdown == 0) {
        item = item == last ? 1 : item + 1;
        countdown = 8;
    }
    if (keyDown(Key::Up) && countdown == 0) {
        item = item == 1 ? last : item - 1;
        countdown = 8;
    }
}

// From 255 in steps of -8, 31 steps reach 7 and the 32nd gives -1, which is set to 0 and stops the
// fade. Upwards from 0, the 32nd step gives 256 and is set to 255, the exact value the screen
// loops wait for.
void screenFadeStep() {
    if (FADEIN > 0 && FADEDIR < 0) FADEIN += FADEDIR;
    if (FADEIN < 255 && FADEDIR > 0) FADEIN += FADEDIR;
    if (FADEIN > 255) {
        FADEIN = 255;
        FADEDIR = 0;
    }
    if (FADEIN < 0) {
        FADEIN = 0;
        FADEDIR = 0;
    }
}

void tellSaveFailure() {
    std::string text = "Could not save: " + settingsSaveFailure();
    // 78 characters of 8 pixels are 624, which puts x at 8 and lets the box below span 0 to 639.
    if (text.size() > 78) text.resize(78);  // the width of the screen in characters, less a margin
    const int32_t width = static_cast<int32_t>(text.size()) * 8;
    const int32_t x = 320 - width / 2;
    Image* page = workPage();
    fillBox(page, x - 8, 228, x + width + 7, 251, 0xFF000000u);
    drawText(page, x, 236, text, 0xFFFFFFFFu);
    showPage();
    // Holds the message for about two seconds, less when the window is closed.
    for (int32_t pass = 0; pass < 100 && !quitRequested(); ++pass) sleep(20);
}

// FADEIN is the alpha of the block: 255 covers the page, 0 needs no drawing. With BGDETAIL at 0
// nothing is drawn, but FADEIN still counts, so screens end in the same way.
void drawScreenFade() {
    if (FADEIN != 0 && SETTING.BGDETAIL > 0) blit(workPage(), 0, 0, FADEBLOCK, BlitMode::AlphaBlend, FADEIN);
}

int32_t MENUSCREEN() {
    setPages(1, 0);
    // Music that still plays, as after the help screen, goes on instead of starting over.
    if (!musicPlayingOrFading()) {
        musicLoad("snd/mus/kobla01.ogg");
        musicFadeIn(2000);
    }
    Image* background = loadPicture("pic/titleback.bmp", 640, 480);
    Image* logo = loadPicture("pic/koblablue.bmp", 200, 300);
    Image* frame = loadPicture("pic/borderimage.bmp", 640, 480);
    FADEIN = 255;
    FADEDIR = -8;
    int32_t result = -1;
    int32_t item = 1;
    int32_t countdown = 0;
    I = 0;

    do {
        Image* page = workPage();
        const long double swing = std::sin(static_cast<long double>(I) / 16);
        blit(page, 0, 0, background, BlitMode::Copy);
        // The logo's strength swings between 64 and 192, one cycle taking about 100 frames (16 * 2
        // pi); the cursor below swings between x 222 and 238 in step with it.
        blit(page, 216, 16, logo, BlitMode::Additive, CINT(swing * 64 + 128));
        blit(page, static_cast<double>(swing * 8 + 230), TITLE_ITEMS[item].cursorY, SPRITES[95],
             BlitMode::Transparent);
        for (int32_t k = 1; k <= 4; k++)
            drawText(page, 280, TITLE_ITEMS[k].textY, TITLE_ITEMS[k].text, k == item ? 0xFFFFFFFFu : 0xFF808080u);
        screenFadeStep();
        if (countdown > 0) countdown--;
        // A choice only starts the fade-out; the loop runs on until the page is covered. It is
        // refused while countdown still runs after a cursor move.
        if (chooseKeyHeld() && countdown == 0) {
            result = item;
            FADEDIR = 8;
            // Help and Settings return to this menu, so their choice leaves the music alone.
            if (item == 1 || item == 4) musicFadeOut(3000);
        }
        moveCursor(item, 4, countdown);
        if (keyDown(Key::Esc) || quitRequested()) {  // closing the window quits as Esc does
            result = 4;
            FADEDIR = 8;
        }
        sleep(10);
        drawScreenFade();
        // Drawn after the fade, so the border stays visible while the picture inside it darkens.
        blit(page, 0, 0, frame, BlitMode::Transparent);
        showPage();
        I = (I + 1) % 32767;
    } while (result == -1 || FADEIN != 255);

    destroyImage(background);
    destroyImage(logo);
    destroyImage(frame);
    return result;
}

void HELPSCREEN() {
    setPages(1, 0);
    Image* background = loadPicture("pic/koblahelpbg.bmp", 640, 480);
    Image* text = loadPicture("pic/koblahelpscroll.bmp", 512, 1920);
    Image* frame = loadPicture("pic/borderimage.bmp", 640, 480);
    FADEIN = 255;
    FADEDIR = -8;
    int32_t scroll = 0;

    do {
        Image* page = workPage();
        blit(page, 0, 0, background, BlitMode::Copy);
        blit(page, 64, 26, text, 0, scroll, 639, scroll + 399, BlitMode::Additive, 255);
        if (keyDown(Key::Up) && scroll > 0) scroll -= 4;
        if (keyDown(Key::Down) && scroll < HELP_SCROLL_END) scroll += 4;
        if (keyDown(Key::PageUp) && scroll > 0) scroll -= 32;
        if (keyDown(Key::PageDown) && scroll < HELP_SCROLL_END) scroll += 32;
        if (keyDown(Key::Esc) || chooseKeyHeld() || quitRequested()) FADEDIR = 8;
        // Scroll 0 puts the marker at 36, 760 at 211 and 1520 at 386. The cast keeps the division
        // from being done in whole numbers.
        drawCircle(page, 613, static_cast<double>(scroll) / HELP_SCROLL_END * 350 + 36, 4, 0xFFFFFFFFu, true);
        // A page step can overshoot, from 4 to -28 or from 1516 to 1548; this brings scroll back
        // before the next frame picks its rows.
        if (scroll < 0) scroll = 0;
        if (scroll > HELP_SCROLL_END) scroll = HELP_SCROLL_END;
        screenFadeStep();
        sleep(10);
        drawScreenFade();
        blit(page, 0, 0, frame, BlitMode::Transparent);
        showPage();
    } while (FADEIN != 255);

    destroyImage(background);
    destroyImage(text);
    destroyImage(frame);
    forgetHeldKey(Key::Esc);  // the Esc that left is not the title's Quit
}
