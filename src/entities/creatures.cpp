// The creature frame: shots that hit, timers, gravity, each kind's step, blocks met, movement.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "entities/creatures.h"
#include "entities/entities.h"
#include "game/effects.h"
#include "game/game.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/simd.h"

void playCreatureSound(const ENTITY& e, int32_t k) {
    int32_t s = e.SOUNDPLAY[k];
    if (s < 1 || s > 16) return;
    ENTPLAY = ENTSOUND[s];
    PLAYSOUND(CINT(centreX(e)), CINT(centreY(e)));
}

namespace {

// The pool slots that may hurt a creature, in slot order: player shots, swarm particles and
// flames with LIFE above 2. Gathered once a pass, and again whenever the pass may have added
// some (a flame jet, a level script); slots that stop hurting are skipped as met. Their places,
// which no one moves in the pass, lie within the bounds.
int32_t shotSlots[MAXPARTICLE + 1];
int32_t shotCount = 0;
bool shotsStale = true;
float shotLeast[2], shotMost[2];  // x then y (NaN in neither)

bool hurtsCreatures(const PIGMENTPARTICLE& P) {
    return P.LIFE > 2 && (P.COLOUR == 1 || P.COLOUR == 3 || P.COLOUR == -32);
}

void gatherShots() {
    shotCount = 0;
    shotLeast[0] = shotLeast[1] = INFINITY;
    shotMost[0] = shotMost[1] = -INFINITY;
    for (int32_t s = 0; s <= MAXPARTICLE; ++s) {
        const PIGMENTPARTICLE& P = PARTICLE[s];
        if (!hurtsCreatures(P)) continue;
        shotSlots[shotCount++] = s;
        const float place[2] = {P.XPOS, P.YPOS};
        for (int axis = 0; axis < 2; ++axis) {  // a NaN widens nothing
            shotLeast[axis] = std::min(shotLeast[axis], place[axis]);
            shotMost[axis] = std::max(shotMost[axis], place[axis]);
        }
    }
    shotsStale = false;
}

// The blocks creatures meet (solid blocks, platforms, creature barriers) in block order, with
// their boxes grown by a pixel on every side as singles side by side, so that each creature's
// pass can set the far ones aside many at a time before the exact tests. Gathered once a frame
// and again after a level script, which may move blocks.
struct Walls {
    int32_t count = 0;
    bool stale = true;
    int32_t block[MAXBLOCKS];
    float left[MAXBLOCKS], top[MAXBLOCKS], right[MAXBLOCKS], bottom[MAXBLOCKS];
    uint8_t near[MAXBLOCKS];  // the creature's box, now or next, may meet the grown box
} walls;

}  // namespace

void runLevelScript(int64_t k) {
    if (!textExists(k)) return;
    PARSESCRIPT(LEVELDATA[k]);
    shotsStale = true;
    walls.stale = true;
}

void flamesAdded() { shotsStale = true; }

namespace {

enum class Shed { Kill, EveryHit, Crush };

// What a creature leaves behind, by its PARAMETER(8): blood, debris, sparks or its death script.
void shedRemains(int32_t E, Shed when) {
    ENTITY& C = ENT[E];
    int32_t code = C.PARAMETER[8];
    bool small = when == Shed::EveryHit;
    switch (code) {
    case 1: BLOODSPURT(CINT(centreX(C)), CINT(centreY(C)), small ? 3 : 5); break;
    case 2: SHRAPNEL(E, small ? 5 : 10); break;
    case 3: SHRAPNEL(E, small ? 20 : 30); break;
    default:
        if (code < 0 && when == Shed::Kill) runLevelScript(-static_cast<int64_t>(code));
    }
}

// The first player shot, swarm particle or flame inside the creature's circle hurts it. The hurt
// state that follows keeps every later particle of the pool from hitting it in this frame.
void shotHits(int32_t E) {
    ENTITY& C = ENT[E];
    if (C.HEALTH <= 0 || (C.SELFTIMER != 0 && C.ACTION == Action::Hurt)) return;
    long double radius = C.WIDTH / 2.0L;
    if (radius <= 0) return;
    long double cx = centreX(C), cy = centreY(C);
    // The square around the circle, exact in double, turns most particles away cheaply.
    double left = static_cast<double>(cx - radius), right = static_cast<double>(cx + radius);
    double top = static_cast<double>(cy - radius), bottom = static_cast<double>(cy + radius);
    if (shotsStale) gatherShots();
    // no place inside the square when the square lies off the places' bounds
    if (!(shotMost[0] > left && shotLeast[0] < right && shotMost[1] > top && shotLeast[1] < bottom)) return;
    for (int32_t n = 0; n < shotCount; ++n) {
        PIGMENTPARTICLE& P = PARTICLE[shotSlots[n]];
        if (!hurtsCreatures(P)) continue;
        if (!(P.XPOS > left && P.XPOS < right && P.YPOS > top && P.YPOS < bottom)) continue;
        long double dx = P.XPOS - cx, dy = P.YPOS - cy;
        if (!(dx * dx + dy * dy < radius * radius)) continue;

        C.HEALTH -= P.COLOUR == 3 ? 5 : 1;
        P.LIFE = 0;
        C.ACTION = Action::Hurt;
        C.SELFTIMER = 16;
        C.XVEL = (cx - centreX(PLAYER)) / 32;  // pushed away from the player, not along the shot
        C.YVEL = -2;
        if (C.HEALTH > 0) {
            playCreatureSound(C, 2);
        } else {
            shedRemains(E, Shed::Kill);
            C.HEALTH = 0;
            playCreatureSound(C, 3);
            C.XPOS = C.YPOS = -640;
        }
        shedRemains(E, Shed::EveryHit);
        if (C.PARAMETER[7] < 0) runLevelScript(-static_cast<int64_t>(C.PARAMETER[7]));
        return;
    }
}

void gravity(ENTITY& C) {
    switch (C.KINETIC) {
    case Kind::Bouncer:
        if (C.SELFTIMER == 0) C.YVEL = C.YVEL + 0.25L;  // a hit bouncer floats while hurt
        break;
    case Kind::Hopper:
    case Kind::Pouncer: C.YVEL = C.YVEL + 0.25L; break;
    case Kind::Patroller: C.YVEL = C.YVEL + 1.0L; break;
    }
}

bool nextXOverlaps(const ENTITY& C, const OBJECT& B) {
    long double x = C.XPOS + static_cast<long double>(C.XVEL);
    return x + C.WIDTH > B.XPOS && x < B.XPOS + static_cast<long double>(B.WIDTH);
}

bool nextYOverlaps(const ENTITY& C, const OBJECT& B) {
    long double y = C.YPOS + static_cast<long double>(C.YVEL);
    return y + C.HEIGHT > B.YPOS && y < B.YPOS + static_cast<long double>(B.HEIGHT);
}

bool presentYOverlaps(const ENTITY& C, const OBJECT& B) {
    return C.YPOS + static_cast<long double>(C.HEIGHT) > B.YPOS &&
           C.YPOS < B.YPOS + static_cast<long double>(B.HEIGHT);
}

void sideContact(ENTITY& C, const OBJECT& B) {
    if (C.KINETIC == Kind::Drifter) {  // turns back and steps away at once
        C.PARAMETER[2] = CINT(C.PARAMETER[2] + 180.0L);
        if (C.PARAMETER[2] > 359) C.PARAMETER[2] -= 360;
        C.XVEL = -C.XVEL;
        C.YVEL = -C.YVEL;
        C.XPOS = CINT(C.XPOS + static_cast<long double>(C.XVEL));
        C.YPOS = CINT(C.YPOS + static_cast<long double>(C.YVEL));
    }
    long double x = C.XPOS + static_cast<long double>(C.XVEL);
    bool intoLeftSide = x + C.WIDTH > B.XPOS && C.XVEL > 0;
    bool intoRightSide = x < B.XPOS + static_cast<long double>(B.WIDTH) && C.XVEL < 0;
    if (!intoLeftSide && !intoRightSide) return;
    C.XVEL = C.KINETIC == Kind::Bouncer ? -C.XVEL : 0;
    if (C.KINETIC == Kind::Pouncer && C.YVEL >= 0) C.ACTION = Action::Idle;
    if (C.KINETIC == Kind::Patroller && C.ACTION == Action::Move) C.ACTION = Action::Idle;
}

void verticalContact(ENTITY& C, const OBJECT& B) {
    if (C.YVEL < 0) {  // under a ceiling
        C.YVEL = 0;
        if (C.KINETIC == Kind::Hunter && C.PARAMETER[2] == 1) C.ORIGIN = {C.XPOS, C.YPOS};
        return;
    }
    C.ONLAND = 1;
    if (C.HEIGHT == 64 && C.YVEL > 4) SHAKESCREEN = 32;  // a big creature landing hard
    if (C.KINETIC == Kind::Hopper || (C.KINETIC == Kind::Pouncer && C.SELFTIMER == 0)) {
        if (C.KINETIC == Kind::Hopper || C.ACTION == Action::Attack) {
            C.XVEL = 0;
            C.ACTION = Action::Idle;
        }
        C.YVEL = B.YPOS - static_cast<long double>(C.YPOS) - C.HEIGHT;  // the exact gap to the top
    }
    if (C.KINETIC == Kind::Bouncer) {
        C.YVEL = -static_cast<long double>(C.PARAMETER[1]);
        playCreatureSound(C, 1);
    }
    if (C.YVEL > 0) {
        C.YVEL = 0;
        C.YPOS = CINT(B.YPOS - static_cast<long double>(C.HEIGHT));
    }
    if (C.KINETIC == Kind::Hunter && C.PARAMETER[2] == 2) C.ORIGIN = {C.XPOS, C.YPOS};
}

// A creature that would end inside a solid block is crushed and parked, whatever its health.
void crush(int32_t E) {
    ENTITY& C = ENT[E];
    shedRemains(E, Shed::Crush);
    C.HEALTH = C.HEALTH > 8 ? C.HEALTH - 8 : 0;
    playCreatureSound(C, 3);
    C.XPOS = C.YPOS = -640;
}

// Below this, whole numbers are singles exactly and sums of singles err by an eighth of a pixel
// at most, well inside the pixel of room; beyond it the look is left to the exact tests.
constexpr double SINGLES_EXACT_ENOUGH = 1 << 20;

float outward(double v, bool up) {
    if (!(std::fabs(v) < SINGLES_EXACT_ENOUGH)) return up ? INFINITY : -INFINITY;
    return static_cast<float>(v);
}

void gatherWalls() {
    walls.count = 0;
    for (int32_t b = 1; b <= std::min(NUMBLOCKS, MAXBLOCKS); ++b) {
        const OBJECT& B = BLOCKS[b];
        if (!(B.SOLIDITY > 0 || B.EFFECT == 7)) continue;
        const int32_t k = walls.count++;
        walls.block[k] = b;
        walls.left[k] = outward(B.XPOS - 1.0, false);
        walls.top[k] = outward(B.YPOS - 1.0, false);
        walls.right[k] = outward(double(B.XPOS) + B.WIDTH + 1, true);
        walls.bottom[k] = outward(double(B.YPOS) + B.HEIGHT + 1, true);
    }
    walls.stale = false;
}

// Marks, from k on, the walls the creature may meet: its next box across, and its present or
// next box up and down, within the grown box. A creature far out, or not a number, may meet them all.
WITH_AVX2_BUILD void markNearWalls(int32_t k, const ENTITY& C) {
    const double nx = C.XPOS + double(C.XVEL), ny = C.YPOS + double(C.YVEL);
    bool modest = true;
    for (double v : {nx, ny, double(C.YPOS), double(C.WIDTH), double(C.HEIGHT)})
        modest = modest && std::fabs(v) < SINGLES_EXACT_ENOUGH;
    if (!modest) {
        std::fill(walls.near + k, walls.near + walls.count, 1);
        return;
    }
    const auto x = float(nx), y = float(ny), nowY = float(C.YPOS), w = float(C.WIDTH), h = float(C.HEIGHT);
    for (const int32_t end = walls.count; k < end; ++k) {
        const bool across = (x + w > walls.left[k]) & (x < walls.right[k]);
        const bool next = (y + h > walls.top[k]) & (y < walls.bottom[k]);
        const bool now = (nowY + h > walls.top[k]) & (nowY < walls.bottom[k]);
        walls.near[k] = across & (next | now);
    }
}

void blockPass(int32_t E) {
    ENTITY& C = ENT[E];
    if (C.KINETIC == Kind::Pendulum) return;
    bool stalker = C.KINETIC == Kind::Stalker;
    if (walls.stale) gatherWalls();
    markNearWalls(0, C);
    for (int32_t k = 0; k < walls.count; ++k) {
        if (k % 8 == 0 && (k = nextMarked(walls.near, k, walls.count)) == walls.count) break;  // most are far
        if (!walls.near[k]) continue;
        const OBJECT& B = BLOCKS[walls.block[k]];
        bool barrier = B.EFFECT == 7;
        if (stalker && !(B.SOLIDITY == 1 || barrier)) continue;  // stalkers pass platforms
        const float xvel = C.XVEL, yvel = C.YVEL;
        const int32_t x = C.XPOS, y = C.YPOS;
        if (nextXOverlaps(C, B) && presentYOverlaps(C, B)) sideContact(C, B);
        if (nextXOverlaps(C, B) && nextYOverlaps(C, B)) verticalContact(C, B);
        if (B.SOLIDITY == 1 && !stalker && nextXOverlaps(C, B) && nextYOverlaps(C, B)) crush(E);
        // a creature that met the block has moved or turned: mark the walls after it anew
        if (std::memcmp(&xvel, &C.XVEL, sizeof xvel) != 0 || std::memcmp(&yvel, &C.YVEL, sizeof yvel) != 0 ||
            x != C.XPOS || y != C.YPOS)
            markNearWalls(k + 1, C);
    }
}

}  // namespace

void CHECKENTCOLLISIONS() {
    int32_t count = std::min(NUMENTITY, MAXENTITY);
    shotsStale = true;
    walls.stale = true;
    for (int32_t e = 1; e <= count; ++e) {
        ENTITY& C = ENT[e];
        shotHits(e);
        if (C.SELFTIMER != 0) {
            C.SELFTIMER = CINT(C.SELFTIMER - 1.0L);  // saturates: a wild timer never wraps
            if (C.SELFTIMER == 0) {
                C.ACTION = Action::Idle;
                C.XVEL = 0;
            }
        }
        gravity(C);
        kindStep(e);
        C.ONLAND = 0;
        blockPass(e);
        if (C.HEALTH != 0) {
            C.XPOS = CINT(C.XPOS + static_cast<long double>(C.XVEL));
            C.YPOS = CINT(C.YPOS + static_cast<long double>(C.YVEL));
        } else {
            C.XVEL = C.YVEL = 0;
        }
        if (C.YPOS < 0) C.YPOS = 0;
    }
}
