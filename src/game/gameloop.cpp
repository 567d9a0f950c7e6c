// The game loop: one attempt at a loaded level, frame by frame, in the one fixed order of a frame.
#include "game/player.h"

#include <algorithm>
#include <cmath>

#include "entities/entities.h"
#include "game/game.h"
#include "render/draw.h"
#include "render/quit.h"
#include "render/render.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {
constexpr int32_t TICKWRAP = 32768000;  // both tick counters wrap here
}

// Each later rule overrides the earlier: airborne, the ground poses, the flask, being hurt.
void setPlayerPose() {
    PLAYERACTION = PLAYER.YVEL < 0 ? 1 : 2;
    if (ONGROUND == 1) PLAYERACTION = keyDown(Key::Space) && SPURTDELAY > 8 ? 3 : 0;
    if (ANIMDELAY != 0 && ONGROUND == 1) PLAYERACTION = 4;
    if (PLAYERHURTANIM > 0) PLAYERACTION = 5;
}

void movePlayer() {
    if (PLAYER.HEALTH != 0) {
        PLAYER.XPOS = CINT(static_cast<long double>(PLAYER.XPOS) + PLAYER.XVEL);
        PLAYER.YPOS = CINT(static_cast<long double>(PLAYER.YPOS) + PLAYER.YVEL);
        PLAYER.XVEL = static_cast<float>(CINT(PLAYER.XVEL) / 2);  // 4, 2, 1, 0 once the key is let go
    } else {
        // The body sways on the slow tick and drifts upwards faster and faster.
        PLAYER.XVEL = static_cast<float>(std::sin(INTERVAL / 2.0L) * PLAYER.YVEL);
        PLAYER.YPOS = CINT(static_cast<long double>(PLAYER.YPOS) + PLAYER.YVEL);
        PLAYER.XPOS = CINT(static_cast<long double>(PLAYER.XPOS) + PLAYER.XVEL);
        PLAYER.YVEL = static_cast<float>(static_cast<long double>(PLAYER.YVEL) - 0.1);
    }
}

int32_t playerCentreX() { return CINT(PLAYER.XPOS + PLAYER.WIDTH / 2.0L); }
int32_t playerCentreY() { return CINT(PLAYER.YPOS + PLAYER.HEIGHT / 2.0L); }

void hurtPlayer(int32_t damage) {
    PLAYER.HEALTH = std::max(CINT(static_cast<long double>(PLAYER.HEALTH) - damage), 0);
    BLOODSPURT(playerCentreX(), playerCentreY(), 5);
    playSound(PLAYERHURTSOUND);
    PLAYERHURTANIM = 20;
}

void followPlayerWithCamera() {
    // Sums in 64 bits: positions are kept inside the level, but a teleport target from level data need not be.
    const int64_t left = PLAYER.XPOS, top = PLAYER.YPOS;
    const int64_t right = left + PLAYER.WIDTH, bottom = top + PLAYER.HEIGHT;
    int64_t x = SCROLL.X, y = SCROLL.Y;
    if (right - x > 479) x = right - 479;
    if (bottom - y > 319) y = bottom - 319;
    if (left - x < 160) x = left - 160;
    if (top - y < 160) y = top - 160;
    SCROLL.X = static_cast<int32_t>(x < 0 ? 0 : x > 1920 ? 1920 : x);
    SCROLL.Y = static_cast<int32_t>(y < 0 ? 0 : y > 480 ? 480 : y);
}

int32_t GAMELOOP() {
    int32_t POPPLE = 0;  // the last in-game menu result
    int32_t PIPPLE = 1;  // highlighted item of the save and load dialogs
    int32_t TICKER = 8;  // key-repeat countdown of the dialogs
    int64_t focusSeen = focusLosses();  // the window's focus losses the loop has answered

    // Level start: fade in from black with full cyan, the level's music and its start script.
    TIMETICK = timerSeconds();
    INTERVAL = 0;
    INTERVALE = 0;
    FADEDIR = -8;
    FADEIN = 255;
    CYNLEVEL = 140;
    YELLEVEL = 0;
    MAGLEVEL = 0;
    GAMERESULT = 0;
    ANIMDELAY = 0;
    musicLoad("snd/mus/" + LEVELDATA[16]);
    musicPlay();
    PARSESCRIPT(LEVELDATA[14]);
    INITIATIVE = 0;

    for (;;) {
        // 1. Slow tick, at most one step per 0.05 s of real time; 2. frame tick.
        if (timerSeconds() - TIMETICK > 0.05) {
            INTERVAL = (INTERVAL + 1) % TICKWRAP;
            TIMETICK = timerSeconds();
        }
        INTERVALE = (INTERVALE + 1) % TICKWRAP;

        // 3. Death begins.
        if (PLAYER.HEALTH == 0 && DEATHKNELL == 0) {
            DEATHKNELL = 1;
            PLAYER.YVEL = 0;
            playSound(PDIESOUND);
            musicFadeOut(2000);
            fillBox(OVERLAY, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 0xFF808080u);
        }

        // 4. The living player: keys, blocks and creatures, gravity, pose.
        if (PLAYER.HEALTH != 0) {
            CHECKMOVEMENTS();
            CHECKCOLLISIONS();
            PLAYER.YVEL += 0.25f;
            setPlayerPose();
        }

        // 5. Motion; 6. camera, not while dying.
        movePlayer();
        if (DEATHKNELL == 0) followPlayerWithCamera();

        // 7. to 9. Background, lifts and spawners, then everything in front (creatures, particles, effects, panel, fade).
        DRAWBACKGROUND();
        CHECKSPAWNS();
        DRAWFOREGROUND();

        // 10. In-game menu, only while no fade runs: on Esc, or when the window lost the focus
        // during play (a loss during a fade waits for its end).
        if ((keyDown(Key::Esc) || focusLosses() != focusSeen) && FADEDIR == 0) {
            POPPLE = GAMEMENU();
            switch (POPPLE) {
            case 5:  // quit to the title
                FADEDIR = 8;
                GAMERESULT = -2;
                musicFadeOut(1000);
                break;
            case 4:  // settings, once the screen is black
                FADEDIR = 8;
                break;
            case 3:  // restart the level
                FADEDIR = 8;
                GAMERESULT = -1;
                break;
            case 2:
                LOADDIALOG(PIPPLE, TICKER);
                break;
            case 1:
                SAVEDIALOG(PIPPLE, TICKER);
                break;
            default:  // back to the game
                break;
            }
            focusSeen = focusLosses();  // a loss while the menu or a dialog was open changes nothing
        }

        // 11. The settings screen, after its fade-out.
        if (FADEIN == 255 && POPPLE == 4) {
            SETTINGSCREEN();
            focusSeen = focusLosses();
            FADEDIR = -8;
            POPPLE = 0;
            musicResume();
        }

        // 12. Exit once the screen is black; this frame is not shown. A request to end the program
        // (the window's close button, a signal) leaves at once for the title, which then quits.
        if (FADEIN == 255 && GAMERESULT != 0) break;
        if (quitRequested()) {
            GAMERESULT = -2;
            break;
        }

        // 13. Level banner counter.
        if (INITIATIVE > -1) {
            ++INITIATIVE;
            if (INITIATIVE == 1024) INITIATIVE = -1;
        }

        // 14. Pacing; 15. timers, shake, and the page shown.
        sleep(GAMEDELAY);
        ANIMATIONTICKER();
    }

    DEATHKNELL = 0;
    FADEDIR = -8;
    return GAMERESULT;
}
