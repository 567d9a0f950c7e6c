// The player's keys (walk, jump, fly, shoot, burn) and the per-frame timers that end every frame.
#include "game/game.h"
#include "game/player.h"
#include "render/draw.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {
constexpr int32_t WALKSPEED = 4;
constexpr float FLYSPEED = -4;
constexpr float JUMPSPEED = -7;
constexpr int32_t SHOTCOST = 32;
constexpr int32_t SHOTDELAY = 16;
constexpr int32_t RESERVEMAX = 140;
constexpr int32_t FLASKRATE = 5;
}  // namespace

void CHECKMOVEMENTS() {
    MOVEMENT = 0;
    if (ANIMDELAY != 0) return;  // a flask is working
    if (FADEDIR > 0) return;     // the screen is fading out

    if (keyDown(Key::Up) && MAGLEVEL > 0 && PLAYER.SELFTIMER == 0) {
        if (!channelPlaying(FLYINGCHANNEL)) playSoundOnChannel(FLYING, FLYINGCHANNEL);
        PLAYER.YVEL = FLYSPEED;
        MOVEMENT = 1;
        PLAYERACTION = 1;
        MAGLEVEL -= 1;
        PARTSPURT(2);
    }
    if (keyDown(Key::Left)) {
        PLAYER.XVEL = -WALKSPEED;
        MOVEMENT = 1;
        PLAYERDIR = 0;
    }
    if (keyDown(Key::Right)) {  // with both held, right wins
        PLAYER.XVEL = WALKSPEED;
        MOVEMENT = 1;
        PLAYERDIR = 1;
    }
    if (keyDown(Key::Space) && SPURTDELAY == 0 && CYNLEVEL > SHOTCOST) {
        playSound(SHOOTING);
        CYNLEVEL -= SHOTCOST;
        SPURTDELAY = SHOTDELAY;
        PARTSPURT(1);
    }
    if (keyDown(Key::LeftShift) && YELLEVEL > 0) {
        if (!channelPlaying(BURNCHANNEL)) playSoundOnChannel(BURNSOUND, BURNCHANNEL);
        YELLEVEL -= 1;
        PARTSPURT(3);
    }
    if (keyDown(Key::Ctrl) && ONGROUND == 1) {  // held, it jumps again on every landing
        PLAYER.YVEL = JUMPSPEED;
        playSound(BOUNCE);
    }
}

void ANIMATIONTICKER() {
    if (SPURTDELAY != 0) SPURTDELAY -= 1;
    if (CYNLEVEL < RESERVEMAX) CYNLEVEL += 1;
    if (REDANIM > 0) REDANIM -= 1;
    if (GRNANIM > 0) GRNANIM -= 1;
    if (BLUANIM > 0) BLUANIM -= 1;
    if (FILLANIM > 0) FILLANIM -= 1;

    // Flasks: above 0 yellow refills, -1000..0 magenta refills, below -1000 a plain pause.
    if (ANIMDELAY > 0 && YELLEVEL < RESERVEMAX) {
        ANIMDELAY -= 1;
        YELLEVEL += FLASKRATE;
    }
    if (ANIMDELAY > -1000 && ANIMDELAY < 0 && MAGLEVEL < RESERVEMAX) {
        ANIMDELAY += 1;
        MAGLEVEL += FLASKRATE;
    }
    if (ANIMDELAY > 0 && YELLEVEL >= RESERVEMAX) {
        ANIMDELAY = 0;
        YELLEVEL = RESERVEMAX;
    }
    if (ANIMDELAY > -1000 && ANIMDELAY < 0 && MAGLEVEL >= RESERVEMAX) {
        ANIMDELAY = 0;
        MAGLEVEL = RESERVEMAX;
    }
    if (ANIMDELAY < -1000) ANIMDELAY += 1;
    if (ANIMDELAY == -1000) ANIMDELAY = 0;
    if (YELLEVEL > RESERVEMAX) YELLEVEL = RESERVEMAX;
    if (MAGLEVEL > RESERVEMAX) MAGLEVEL = RESERVEMAX;

    if (PLAYER.SELFTIMER > 0) PLAYER.SELFTIMER -= 1;
    if (PLAYERHURTANIM > 0) PLAYERHURTANIM -= 1;

    // The shake pushes the camera sideways by the slow tick's parity and jolts it up and down at random.
    if (SHAKESCREEN > 0) {
        playSound(BOUNCEBLOCK);
        const long double push = ((INTERVAL % 2) * 2 - 1) * static_cast<long double>(SHAKESCREEN) / 2;
        SCROLL.X = CINT(SCROLL.X - push);
        const int32_t jolt = INT(static_cast<long double>(RND()) * SHAKESCREEN);
        SCROLL.Y = CINT(static_cast<long double>(SCROLL.Y) - jolt + SHAKESCREEN / 2.0L);
        SHAKESCREEN -= 1;
    }

    // The last 128 frames of invincibility give off a spark every fourth frame.
    if (INVINCIMODE != 0) {
        INVINCIMODE -= 1;
        if (INVINCIMODE == 0) PARTSPURT(4);
    }
    if (INVINCIMODE > 0 && INVINCIMODE < 128 && INVINCIMODE % 4 == 0)
        BLOODSPURT(playerCentreX(), playerCentreY(), -1);

    showPage();
}
