// Block effects: what touched blocks do to the player, plus duplicators and pressure plates every frame.
#include "game/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "game/game.h"
#include "game/player.h"
#include "render/draw.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

// Walks the block table in number order and lets the EFFECT of a block choose its handler, which
// acts directly on the shared PLAYER, BLOCKS, ENT and level globals. Handlers take their targets
// from the PARAMETER slots of the block, and the three range checks here stand between those
// numbers and the tables; 0 names nothing. Changes take hold at once, so a block later in the walk
// sees what an earlier one did in the same pass. Lasting state is kept in the blocks themselves:
// the sign of PARAMETER[1] for switches and dials, SPR[0] for pressure plates.
bool blockExists(int64_t n) { return n >= 1 && n <= NUMBLOCKS && n <= MAXBLOCKS; }
bool creatureExists(int64_t n) { return n >= 1 && n <= NUMENTITY && n <= MAXENTITY; }
bool textExists(int64_t n) { return n >= 1 && n <= 16; }

// The block's box is shifted by its own velocity on both axes. Edges that merely meet do not
// count: a player whose feet are at 100 on a resting block with YPOS 100 is not touching it.
bool playerTouches(int32_t n) {
    const OBJECT& b = BLOCKS[n];
    long double px = (long double)PLAYER.XPOS + PLAYER.XVEL;
    return px + PLAYER.WIDTH > b.XPOS + (long double)b.XVEL &&
           px < (long double)b.XPOS + b.WIDTH + b.XVEL &&
           (long double)PLAYER.YPOS + PLAYER.HEIGHT > b.YPOS + (long double)b.YVEL &&
           (long double)PLAYER.YPOS < (long double)b.YPOS + b.HEIGHT + b.YVEL;
}

// Stricter than overlap, for effects that need the player well inside the block. With equal
// corners the distance is sqrt(64 + 256), about 17.9, and fails; a player 8 right of and 4 below
// the block's corner is 12 away and passes.
bool playerReaches(int32_t n) {
    double dx = double(BLOCKS[n].XPOS) - PLAYER.XPOS + 8;
    double dy = double(BLOCKS[n].YPOS) - PLAYER.YPOS + 16;
    return std::sqrt(dx * dx + dy * dy) < 16;
}

namespace {

void drawLaidOut(Image* target, const std::string& text, int32_t x0, int32_t y0) {
    layOutText(text, x0, y0, [target](char c, int32_t x, int32_t y) {
        drawText(target, x, y, std::string(1, c), 0x00000000u);
    });
}

void showSign(const OBJECT& sign, int32_t self) {
    // A sign can hang its bubble over another block; 0 in PARAMETER[2] means over itself.
    int64_t anchor = sign.PARAMETER[2] == 0 ? self : sign.PARAMETER[2];
    if (!blockExists(anchor) || !textExists(sign.PARAMETER[1])) return;
    // From level to screen coordinates, in 64 bits so that far-off blocks cannot overflow. A block
    // at 700 with the camera at 300 puts the bubble at 336.
    int64_t x = int64_t(BLOCKS[anchor].XPOS) - SCROLL.X - 64;
    int64_t y = int64_t(BLOCKS[anchor].YPOS) - SCROLL.Y - 100;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x > 480) x = 480;
    if (y >= SCREEN_HEIGHT) return;  // wholly below the screen: nothing of it would show
    blit(workPage(), double(x), double(y), BUBBLE, BlitMode::Transparent);
    drawLaidOut(workPage(), LEVELDATA[sign.PARAMETER[1]], int32_t(x) + 16, int32_t(y) + 10);
}

void hurtByHazard(int32_t damage) {
    // The hurt countdown doubles as a grace period: staying on the hazard costs no further health
    // until the 20 frames set by hurtPlayer have run out.
    if (INVINCIMODE != 0 || PLAYERHURTANIM != 0) return;
    hurtPlayer(damage);
    PLAYER.YVEL = -4;
}

void fireTrigger(OBJECT& trigger) {
    // Both numbers are read before the script runs, since a script can change blocks, this one
    // included.
    int32_t creature = trigger.PARAMETER[1], script = trigger.PARAMETER[3];
    if (creatureExists(creature)) ENT[creature].HEALTH = trigger.PARAMETER[2];
    if (textExists(script)) PARSESCRIPT(LEVELDATA[script]);
    // Moved away and left without size, the trigger does not fire again on the next frame.
    trigger.XPOS = -640;
    trigger.YPOS = -640;
    trigger.WIDTH = 0;
    trigger.HEIGHT = 0;
}

void pressSpring(OBJECT& spring) {
    // Upwards is negative. GAMELOOP adds 0.25 a frame, so the climb lasts about 52 frames if
    // nothing else changes the speed.
    PLAYER.YVEL = -13;
    playSoundOnChannel(SPRINGSOUND, SPRINGCHANNEL);
    spring.SPR[0] = 60;
    spring.PARAMETER[1] = 16;
}

// After a switch has acted: flip its state, show it and make the player wait 16 frames.
void flipSwitch(OBJECT& lever, bool wasOff) {
    // The size of the number stays the target and its sign is the state: 7 is off, -7 is on. Zero
    // does not get here, because both callers have checked that the target exists.
    lever.PARAMETER[1] = -lever.PARAMETER[1];
    lever.SPR[0] = wasOff ? 93 : 94;
    PLAYER.SELFTIMER = 16;
    playSound(wasOff ? SWITCHON : SWITCHOFF);
}

// The timer keeps a held Down key from flipping the switch back on the very next frame.
bool switchUsable() { return keyDown(Key::Down) && PLAYER.SELFTIMER <= 0; }

void workDial(OBJECT& dial) {
    int64_t target = std::llabs(int64_t(dial.PARAMETER[1]));
    if (!switchUsable() || !blockExists(target)) return;
    bool off = dial.PARAMETER[1] > 0;
    // The dial writes into the target's PARAMETER[3], whose meaning depends on the target: for a
    // duplicator it is the block copied while the player is not touching it.
    BLOCKS[target].PARAMETER[3] = off ? dial.PARAMETER[2] : dial.PARAMETER[3];
    flipSwitch(dial, off);
}

// PARAMETER[2] picks the action: 0 makes the target solid or passable, -1 moves it out of the
// level or back to the height in PARAMETER[3], and a positive number swaps places with that block.
// The swap needs no on and off form, as doing it twice restores both. Other values leave the lever
// as it was.
void workSwitch(OBJECT& lever) {
    int64_t target = std::llabs(int64_t(lever.PARAMETER[1]));
    if (!switchUsable() || !blockExists(target)) return;
    OBJECT& t = BLOCKS[target];
    bool off = lever.PARAMETER[1] > 0;
    int32_t action = lever.PARAMETER[2];
    if (action == 0) {
        t.SOLIDITY = off ? 1 : 0;
        t.ANIM = 1;
        t.SPR[0] = off ? 92 : 91;
    } else if (action == -1) {
        t.YPOS = off ? -1000 : lever.PARAMETER[3];
    } else if (action > 0) {
        // Leaves before flipSwitch, so a missing partner neither flips the lever nor starts the
        // wait.
        if (!blockExists(action)) return;
        OBJECT& other = BLOCKS[action];
        std::swap(t.XPOS, other.XPOS);
        std::swap(t.YPOS, other.YPOS);
    } else {
        return;
    }
    flipSwitch(lever, off);
}

void teleport(int32_t target) {
    if (!blockExists(target)) return;
    playSound(TELEPORTING);
    PARTSPURT(4);
    // A 16 by 32 player sent to a block at (400, 200) lands at (408, 232). That is exactly 16 from
    // the point playerReaches measures to, which is not less than 16, so a teleporter there does
    // not send the player straight back.
    PLAYER.XPOS = CINT((long double)BLOCKS[target].XPOS + PLAYER.WIDTH - 8);
    PLAYER.YPOS = CINT((long double)BLOCKS[target].YPOS + PLAYER.HEIGHT);
    PLAYER.XVEL = 0;
    PLAYER.YVEL = 0;
    PARTSPURT(4);
}

void showNote(int32_t text) {
    playSound(BOUNCEBLOCK);
    if (!textExists(text)) return;
    // The note rides on the first free particle; with none free, only the sound is heard.
    for (PIGMENTPARTICLE& p : PARTICLE) {
        if (p.LIFE > 0) continue;
        p.COLOUR = -72;
        p.LIFE = 64;
        p.XPOS = PLAYER.XPOS + PLAYER.WIDTH / 2.0L;
        p.YPOS = PLAYER.YPOS;
        p.XVEL = 0;
        p.YVEL = 0;
        p.WEIGHT = -0.01f;
        // The fresh bubble is copied over the shared image first, so that the letters of the
        // previous note do not show through.
        blit(BUBBLETEMP, 0, 0, BUBBLE, BlitMode::Copy);
        drawLaidOut(BUBBLETEMP, LEVELDATA[text], 16, 10);
        return;
    }
}

void takeVial(int32_t& level, int32_t& anim) {
    level += 32;
    anim = 32;
    PLAYERFILL += 1;
    FILLANIM = 32;
    // Must follow the addition, because the goal needs an exact match: with a red goal of 64 the
    // second vial can win, while 96 no longer matches.
    CHECKIFWON();
    playSound(COLLECTVIAL);
}

void takeFlask(int32_t delay) {
    // One flask effect at a time. The pickup is used up all the same, as takePickup has already
    // moved it away.
    if (ANIMDELAY != 0) return;
    ANIMDELAY = delay;
    if (delay == -1028) {
        INVINCIMODE = 1024;
        PARTSPURT(4);
    }
    playSound(COLLECTFLASK);
}

void takePickup(OBJECT& pickup) {
    // Moved away before it acts, so that it is not collected again on the next frame.
    pickup.XPOS = -1024;
    pickup.YPOS = -1024;
    switch (pickup.PARAMETER[1]) {
    case 1: takeVial(REDLEVEL, REDANIM); break;
    case 2: takeVial(GRNLEVEL, GRNANIM); break;
    case 3: takeVial(BLULEVEL, BLUANIM); break;
    case 4: takeFlask(-28); break;
    case 5: takeFlask(28); break;
    case 25: takeFlask(-1028); break;
    case 6: SILVERKEY = 1; playSound(COLLECTKEY); break;
    case 7: GOLDKEY = 1; playSound(COLLECTKEY); break;
    case 24:
        // Health stops at 5, but the pickup is spent and heard even then.
        if (PLAYER.HEALTH < 5) PLAYER.HEALTH += 1;
        playSound(ETHERSOUND);
        break;
    case 32: showNote(pickup.PARAMETER[2]); break;
    default: break;
    }
}

// Moves a block out of the level or back to a recorded height; a missing block is left alone.
void placeTarget(int64_t target, int32_t ypos) {
    if (blockExists(target)) BLOCKS[target].YPOS = ypos;
}

}  // namespace

// Gives block J the size, look and behaviour of block K; J keeps its own position and velocity.
void BLOCKDUPLICATE(int32_t J, int32_t K) {
    if (!blockExists(J) || !blockExists(K)) return;
    OBJECT& to = BLOCKS[J];
    const OBJECT& from = BLOCKS[K];
    to.HEIGHT = from.HEIGHT;
    to.WIDTH = from.WIDTH;
    to.ANIM = from.ANIM;
    to.EFFECT = from.EFFECT;
    for (int n = 1; n <= 4; ++n) to.PARAMETER[n] = from.PARAMETER[n];
    to.MOVING = from.MOVING;
    to.SOLIDITY = from.SOLIDITY;
    // ANIM is the frame count, and the clamp holds the copy to eight sprite slots whatever number
    // the block carries.
    int32_t frames = std::clamp(from.ANIM, 0, 8);
    for (int n = 0; n < frames; ++n) to.SPR[n] = from.SPR[n];
}

// Works out who presses the plate (0 nobody, 1 a block or the player, 2 a creature), then acts
// when that disagrees with the sprite: 63 is pressed, 62 released. The sprite is the plate's
// memory, so target and sound change once per press or release. A plate showing neither sprite
// settles into one on its first check.
void FLIPSWITCHCHECK(int32_t WHO) {
    OBJECT& plate = BLOCKS[WHO];
    const int64_t px = plate.XPOS, py = plate.YPOS, pw = plate.WIDTH, ph = plate.HEIGHT;
    int32_t flipper = 0;
    for (int32_t e = 1; e <= NUMBLOCKS && flipper == 0; ++e) {
        const OBJECT& b = BLOCKS[e];
        if (e == WHO || b.SOLIDITY == 0) continue;
        if (b.XPOS < px + pw - 8 && px + 8 < int64_t(b.XPOS) + b.WIDTH && b.YPOS < py + ph &&
            py < int64_t(b.YPOS) + b.HEIGHT)
            flipper = 1;
    }
    int32_t presser = 0;
    for (int32_t e = 1; e <= NUMENTITY; ++e) {
        const ENTITY& c = ENT[e];
        // Sides are inset by 8 pixels, and the creature's feet must be level with the plate's
        // bottom edge.
        if (int64_t(c.XPOS) + c.WIDTH - 8 > px && int64_t(c.XPOS) + 8 < px + pw &&
            int64_t(c.YPOS) + c.HEIGHT == py + ph) {
            flipper = 2;
            presser = e;
            break;
        }
    }
    int64_t bottom = int64_t(PLAYER.YPOS) + PLAYER.HEIGHT;
    // The player's feet may be anywhere in the lower half: for a plate at 100 with height 32, from
    // 116 to 132. The player takes precedence over a creature, which decides how the sound is
    // played.
    if (int64_t(PLAYER.XPOS) + PLAYER.WIDTH - 8 > px && int64_t(PLAYER.XPOS) + 8 < px + pw &&
        bottom >= py + ph / 2.0L && bottom <= py + ph)
        flipper = 1;

    int32_t p1 = plate.PARAMETER[1];
    int64_t target = std::llabs(int64_t(p1));
    if (flipper != 0 && plate.SPR[0] != 63) {
        // A positive number takes the target away while pressed, a negative one brings it in; the
        // release branch does the reverse. With 0 just the sprite and sound change.
        if (p1 > 0) placeTarget(target, -1000);
        else if (p1 < 0) placeTarget(target, plate.PARAMETER[3]);
        if (flipper == 1) {
            playSound(FLIPSWITCHON);
        } else {
            const ENTITY& c = ENT[presser];
            // PLAYSOUND receives only a position, so the sound is handed over in ENTPLAY
            // beforehand.
            ENTPLAY = FLIPSWITCHON;
            PLAYSOUND(CINT(c.XPOS + c.WIDTH / 2.0L), CINT(c.YPOS + c.HEIGHT / 2.0L));
        }
        plate.SPR[0] = 63;
    } else if (flipper == 0 && plate.SPR[0] != 62) {
        if (p1 < 0) placeTarget(target, -1000);
        else if (p1 > 0) placeTarget(target, plate.PARAMETER[3]);
        plate.SPR[0] = 62;
        ENTPLAY = FLIPSWITCHOFF;  // heard from the plate itself
        PLAYSOUND(CINT(plate.XPOS + plate.WIDTH / 2.0L), CINT(plate.YPOS + plate.HEIGHT / 2.0L));
    }
}

void COLLIDEEFFECTS() {
    for (int32_t n = 1; n <= NUMBLOCKS; ++n) {
        OBJECT& b = BLOCKS[n];
        // Runs whether or not the player touches the block, since touch merely selects which block
        // is copied.
        if (b.EFFECT == 20) BLOCKDUPLICATE(b.PARAMETER[1], playerTouches(n) ? b.PARAMETER[2] : b.PARAMETER[3]);
        if (b.EFFECT == 9) FLIPSWITCHCHECK(n);
        // Tested afresh for each block: after a teleport, the blocks still to come are compared
        // with the player's new position.
        if (!playerTouches(n)) continue;
        switch (b.EFFECT) {
        case 3: hurtByHazard(b.PARAMETER[1]); break;
        case 12: fireTrigger(b); break;
        case 1: showSign(b, n); break;
        case 8: pressSpring(b); break;
        case 21: workDial(b); break;
        case 6: workSwitch(b); break;
        case 4:
            if (playerReaches(n)) teleport(b.PARAMETER[1]);
            break;
        case 11:
            // CHECKIFWON sets this slot when the goal is met; until then the exit does nothing.
            // GAMELOOP leaves with the result once the fade has reached black.
            if (b.PARAMETER[1] != 0) {
                GAMERESULT = 1;
                FADEDIR = 8;
            }
            break;
        case 2:
            if (playerReaches(n)) takePickup(b);
            break;
        default: break;
        }
    }
}
