// The in-game menu over the frozen frame, and the save and load dialogs with their three slots.
#include <string>

#include "render/draw.h"
#include "render/quit.h"
#include "render/render.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t GREY = 0xFF808080u;

// Highlight bars of menu items 1..6 (save, load, restart, settings, quit to the title, back).
constexpr COORD MENU_BARS[7] = {{0, 0}, {305, 135}, {305, 151}, {305, 183}, {305, 199}, {305, 295}, {305, 319}};
// Dialog items 1..3 are the slots, 4 leaves.
constexpr COORD SLOT_NAMES[4] = {{0, 0}, {230, 220}, {230, 246}, {230, 272}};
constexpr COORD DIALOG_BARS[5] = {{0, 0}, {226, 216}, {226, 242}, {226, 268}, {320, 280}};

void emptyKeyBuffer() {
    while (readKey() != 0) {
    }
}

void highlight(COORD at) { blit(workPage(), at.X, at.Y, HIGHLIGHTIMG, BlitMode::Additive, 255); }

// The goal colour, components unmasked, in a box with its corners cut.
void paintGoalSwatch() {
    const uint32_t colour = 0xFF000000u | (static_cast<uint32_t>(BASERED) << 16) |
                            (static_cast<uint32_t>(BASEGRN) << 8) | static_cast<uint32_t>(BASEBLU);
    fillBox(GAMEMENUIMG, 40, 156, 92, 208, colour);
    setPixel(GAMEMENUIMG, 40, 156, 0);
    setPixel(GAMEMENUIMG, 92, 156, 0);
    setPixel(GAMEMENUIMG, 40, 208, 0);
    setPixel(GAMEMENUIMG, 92, 208, 0);
}

// The dialog over one fresh frame until an item is chosen; PIPPLE is left on it. A slot that
// loading cannot use (an empty one) only clicks, and the dialog stays open.
void runDialog(const char* title, bool loading, int32_t& PIPPLE, int32_t& TICKER) {
    emptyKeyBuffer();
    PIPPLE = 1;
    TICKER = 8;
    DRAWBACKGROUND();
    DRAWFOREGROUND();
    for (;;) {
        Image* page = workPage();
        blit(page, 160, 176, SAVELOADDLG, BlitMode::Transparent);
        drawText(page, 320, 188, title, WHITE);
        for (int32_t k = 1; k <= 3; k++) {
            drawText(page, SLOT_NAMES[k].X, SLOT_NAMES[k].Y, SETTING.SAVEGAME[k].LEVELNAME, GREY);
            if (PIPPLE == k) highlight(DIALOG_BARS[k]);
        }
        if (PIPPLE == 4) highlight(DIALOG_BARS[4]);
        if (keyDown(Key::Up) && TICKER == 0) {
            PIPPLE--;
            TICKER = 8;
            playSound(CLICKSOUND);
            if (PIPPLE < 1) PIPPLE += 4;
        }
        if (keyDown(Key::Down) && TICKER == 0) {
            PIPPLE++;
            TICKER = 8;
            playSound(CLICKSOUND);
            if (PIPPLE > 4) PIPPLE -= 4;
        }
        if (quitRequested()) {  // the window is closing: leave as by the fourth item
            PIPPLE = 4;
            return;
        }
        if (chooseKeyHeld() && TICKER == 0) {
            playSound(CLICKSOUND);
            const bool nothingToLoad = loading && PIPPLE < 4 && SETTING.SAVEGAME[PIPPLE].LEVELFILE.empty();
            if (!nothingToLoad) return;
            TICKER = 8;  // the dialog stays open; a key still held clicks again after the repeat delay
        }
        if (TICKER > 0) TICKER--;
        showPage();
        sleep(20);
    }
}

}  // namespace

int32_t GAMEMENU() {
    musicPause();
    paintGoalSwatch();
    emptyKeyBuffer();
    int32_t SELLY = 1;
    int32_t TICKER = 16;  // the Esc that opened the menu cannot close it at once
    for (;;) {
        blit(workPage(), 160, 120, GAMEMENUIMG, BlitMode::Transparent);
        highlight(MENU_BARS[SELLY]);
        if (TICKER != 0) TICKER--;
        if (keyDown(Key::Up) && TICKER == 0) {
            SELLY--;
            TICKER = 8;
            playSound(CLICKSOUND);
        }
        if (keyDown(Key::Down) && TICKER == 0) {
            SELLY++;
            TICKER = 8;
            playSound(CLICKSOUND);
        }
        if (SELLY > 6) SELLY -= 6;
        if (SELLY < 1) SELLY += 6;
        if (chooseKeyHeld() && TICKER == 0) {
            if (SELLY < 6) return SELLY;
            break;
        }
        if (keyDown(Key::Esc) && TICKER == 0) break;
        if (quitRequested()) return 5;  // the window is closing: quit to the title, which ends the game
        sleep(GAMEDELAY);
        showPage();
    }
    sleep(8 * GAMEDELAY);
    forgetHeldKey(Key::Esc);  // an Esc that closed the menu and is still held does not open it again
    musicResume();
    return 0;
}

void SAVEDIALOG(int32_t& PIPPLE, int32_t& TICKER) {
    runDialog("Save game:", false, PIPPLE, TICKER);
    musicResume();
    if (PIPPLE < 4) {
        SETTING.SAVEGAME[PIPPLE].LEVELNAME = LEVELNAME;
        SETTING.SAVEGAME[PIPPLE].LEVELFILE = LEVFILENAME;
        if (!SAVESETTINGS()) tellSaveFailure();
    }
}

void LOADDIALOG(int32_t& PIPPLE, int32_t& TICKER) {
    runDialog("Load game:", true, PIPPLE, TICKER);
    if (PIPPLE < 4) {
        LEVELDATA[15] = SETTING.SAVEGAME[PIPPLE].LEVELFILE;
        FADEDIR = 8;
        GAMERESULT = 1;
    } else {
        musicResume();
    }
}
