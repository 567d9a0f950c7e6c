// What each kind of creature senses, decides and attacks, once a frame, dead or alive.
#include <algorithm>
#include "entities/creatures.h"
#include "entities/entities.h"
#include "game/effects.h"

namespace {

long double towardPlayerX(const ENTITY& C) { return signOf(centreX(PLAYER) - centreX(C)); }

// Flies at the player from afar, weaves about near it, and fires every second frame with a spinning aim.
void stalker(int32_t E) {
    ENTITY& C = ENT[E];
    if (distanceToPlayer(C) > 128) {
        C.XVEL = C.XVEL + towardPlayerX(C);
        C.YVEL = C.YVEL + static_cast<long double>(signOf(centreY(PLAYER) - centreY(C)));
    } else {
        C.XVEL = C.XVEL + std::sin(INTERVALE / 32.0L) * 3;
        C.YVEL = C.YVEL + std::cos(INTERVALE / 24.0L) * 2;
    }
    C.XVEL = C.XVEL / 1.5L;
    C.YVEL = C.YVEL / 1.5L;
    int32_t& aim = C.PARAMETER[5];
    int32_t& spin = C.PARAMETER[6];
    aim = CINT(static_cast<long double>(aim) + spin);
    spin = std::clamp(CINT(static_cast<long double>(spin) + INT(RND() * 3.0L) - 1), -2, 2);
    if (aim > 359) aim -= 360;
    else if (aim < 0) aim += 360;
    if (INTERVALE % 2 == 0 && C.PARAMETER[4] != 0) SHOOTAT(E);
}

// Flies straight along a wandering heading and drops shots on a player passing below.
void drifter(int32_t E) {
    ENTITY& C = ENT[E];
    int32_t& heading = C.PARAMETER[2];
    int32_t speed = C.PARAMETER[3];
    C.XVEL = SINE[angleIndex(heading)] * static_cast<long double>(speed);
    C.YVEL = COSINE[angleIndex(heading)] * static_cast<long double>(speed);
    if (INTERVAL % 15 == 0) heading = CINT(heading + INT(RND() * 3.0L) * 30.0L - 30);
    long double px = centreX(PLAYER);
    int32_t band = C.PARAMETER[5];
    if (C.PARAMETER[4] != 0 && px > C.XPOS - static_cast<long double>(band) &&
        px < C.XPOS + static_cast<long double>(C.WIDTH) + band && PLAYER.YPOS > C.YPOS && chance(C.PARAMETER[6]))
        SHOOTAT(E);
    if (heading > 359) heading -= 360;
    else if (heading < 0) heading += 360;
}

// Walks, stops and turns at random; now and then fires at a player in range, or charges.
void patroller(int32_t E) {
    ENTITY& C = ENT[E];
    if (C.SELFTIMER != 0 || !chance(C.PARAMETER[1])) return;
    C.XVEL = (INT(RND() * 3.0L) - 1) * static_cast<long double>(C.PARAMETER[2]);
    if (chance(4)) C.XVEL = 0;
    if (INT(RND() * 4.0L) != 0) {
        C.ACTION = C.XVEL != 0 ? Action::Move : Action::Idle;
    } else if (C.PARAMETER[4] != 0) {
        if (distanceToPlayer(C) < C.PARAMETER[3]) {
            C.XVEL = 0;
            C.ACTION = Action::Attack;
            C.SELFTIMER = 16;
            C.ATTACKMODE = 0;
            C.DIRECTION = centreX(C) < centreX(PLAYER) ? 1 : 0;
            SHOOTAT(E);
        }
    } else {
        C.XVEL = towardPlayerX(C) * C.PARAMETER[6];
        C.ACTION = Action::Attack;
        C.SELFTIMER = C.PARAMETER[5];
        C.ATTACKMODE = 1;
    }
}

// Swings on its radius below the centre of its block; a block that does not exist holds nothing.
void pendulum(ENTITY& C) {
    int32_t b = C.PARAMETER[1];
    if (!blockExists(b)) return;
    const OBJECT& B = BLOCKS[b];
    C.XPOS = CINT(B.XPOS + B.WIDTH / 2.0L - C.WIDTH / 2.0L);
    C.YPOS = CINT(B.YPOS + B.HEIGHT / 2.0L - C.HEIGHT / 2.0L);
    int32_t phase = angleIndex(static_cast<int64_t>(C.PARAMETER[3]) * INTERVALE + int64_t{B.ANIMOFFSET} * 45);
    int32_t angle = angleIndex(CINT(SINE[phase] * static_cast<long double>(C.PARAMETER[2])));
    long double radius = C.PARAMETER[5];
    C.YPOS = CINT(C.YPOS + COSINE[angle] * radius);
    C.XPOS = CINT(C.XPOS + SINE[angle] * radius);
}

void pouncerInTheAir(ENTITY& C) {
    if ((C.ACTION == Action::Idle || C.ACTION == Action::Move) && C.ONLAND == 0) {
        C.ACTION = Action::Attack;
        C.ATTACKMODE = 1;
    }
}

void leap(ENTITY& C, long double xvel) {
    C.XVEL = xvel;
    C.YVEL = -static_cast<long double>(C.PARAMETER[3]);
    playCreatureSound(C, 1);
    C.ACTION = Action::Attack;
    C.ATTACKMODE = 1;
}

// Hoppers and pouncers standing on a block: leap at a player in sight, hop or wander at random.
// Each test is read in full, so both of its chances are drawn whichever kind asks.
void onTheGround(ENTITY& C) {
    if (!(C.ACTION == Action::Idle || C.ACTION == Action::Move) || C.ONLAND != 1) return;
    bool hopper = C.KINETIC == Kind::Hopper;
    int32_t odds = C.PARAMETER[2];
    int32_t speed = C.PARAMETER[5];
    if (distanceToPlayer(C) < C.PARAMETER[1]) {
        bool first = chance(odds);
        if (hopper || first) {
            bool second = chance(odds);
            if ((hopper && second) || !hopper) leap(C, towardPlayerX(C) * RND() * speed);
        } else if (C.ACTION != Action::Move) {
            C.XVEL = towardPlayerX(C) * speed;
            C.ACTION = Action::Move;
        }
    }
    if (odds <= 0) return;
    if (hopper) {
        if (chance(odds)) {
            int32_t way = INT(RND() * 3.0L) - 1;
            float share = RND();
            leap(C, static_cast<long double>(speed) * way * share);
        }
    } else if (C.ACTION != Action::Move) {
        C.XVEL = static_cast<long double>(speed) * (INT(RND() * 3.0L) - 1);
        C.ACTION = C.XVEL == 0 ? Action::Idle : Action::Move;
    }
}

// Homes on a player in sight with a jitter and now and then stops to fire; otherwise goes home.
void hunter(int32_t E) {
    ENTITY& C = ENT[E];
    if (C.SELFTIMER != 0) return;
    if (distanceToPlayer(C) < C.PARAMETER[1]) {
        if (C.ACTION != Action::Move) playCreatureSound(C, 1);  // the alert as the hunt begins
        C.ACTION = Action::Move;
        long double jitter = C.PARAMETER[3];
        C.XVEL = INT(RND() * jitter) + ((centreX(PLAYER) - centreX(C)) / 32 + C.XVEL) - jitter / 2;
        C.YVEL = INT(RND() * jitter) + ((centreY(PLAYER) - centreY(C)) / 32 + C.YVEL) - jitter / 2;
        C.DIRECTION = C.XVEL > 0 ? 1 : 0;
        C.XVEL = C.XVEL / 2.0L;
        C.YVEL = C.YVEL / 2.0L;
        bool fire = chance(C.PARAMETER[5]);  // drawn whether or not the hunter fires at all
        if (C.PARAMETER[5] != 0 && fire) {
            C.XVEL = C.YVEL = 0;
            C.ACTION = Action::Attack;
            C.ATTACKMODE = 0;
            C.SELFTIMER = 16;
            C.DIRECTION = centreX(C) < centreX(PLAYER) ? 1 : 0;
            SHOOTAT(E);
        }
    } else if (C.XPOS != C.ORIGIN.X || C.YPOS != C.ORIGIN.Y) {
        switch (C.PARAMETER[2]) {
        case 0:  // straight back, a pixel a frame on each axis
            C.YVEL = -signOf(static_cast<long double>(C.YPOS) - C.ORIGIN.Y);
            C.XVEL = -signOf(static_cast<long double>(C.XPOS) - C.ORIGIN.X);
            C.ACTION = Action::Move;
            break;
        case 1:  // up to a ceiling, which becomes home
            C.YVEL = -2;
            C.XVEL = 0;
            C.ACTION = Action::Move;
            break;
        case 2:  // down to a floor, which becomes home
            C.YVEL = 2;
            C.XVEL = 0;
            C.ACTION = Action::Move;
            break;
        }
    } else {
        C.XVEL = C.YVEL = 0;
        C.ACTION = Action::Idle;
    }
}

}  // namespace

void kindStep(int32_t E) {
    ENTITY& C = ENT[E];
    switch (C.KINETIC) {
    case Kind::Stalker: stalker(E); break;
    case Kind::Drifter: drifter(E); break;
    case Kind::Patroller: patroller(E); break;
    case Kind::Pendulum: pendulum(C); break;
    }
    if (C.XVEL < 0) C.DIRECTION = 0;
    if (C.XVEL > 0) C.DIRECTION = 1;
    switch (C.KINETIC) {
    case Kind::Pouncer:
        pouncerInTheAir(C);
        onTheGround(C);
        break;
    case Kind::Hopper: onTheGround(C); break;
    case Kind::Hunter: hunter(E); break;
    }
}
