// Creature fire and shrapnel: particles put into the free slots of the pool, lowest slot first.
#include "entities/creatures.h"
#include "entities/entities.h"

namespace {

bool isCreature(int32_t n) { return n >= 1 && n <= MAXENTITY; }

// Fills one particle of the shot type from its start point (already in XPOS, YPOS); types 6 and
// 32 count their volley down. An unknown type writes nothing more.
void loadShot(PIGMENTPARTICLE& P, const ENTITY& C, int32_t type, int32_t& volley) {
    long double toward = signOf(centreX(PLAYER) - P.XPOS);
    switch (type) {
    case 1:  // level, at the player
        P.COLOUR = 1012;
        P.XVEL = toward * 4;
        P.YVEL = 0;
        P.WEIGHT = 0;
        P.LIFE = 4;
        break;
    case 2: {  // straight at the player's centre
        long double angle = std::atan2(centreX(PLAYER) - P.XPOS, centreY(PLAYER) - P.YPOS);
        P.COLOUR = 1060;
        P.XVEL = std::sin(angle) * 10;
        P.YVEL = std::cos(angle) * 10;
        P.WEIGHT = 0;
        P.LIFE = 1;
        break;
    }
    case 3:  // the bomb, dropped
        P.COLOUR = 1047;
        P.XVEL = 0;
        P.YVEL = 0;
        P.WEIGHT = 1;
        P.LIFE = 1;
        break;
    case 4:  // thrown up and at the player
        P.COLOUR = 1040;
        P.XVEL = toward * 3;
        P.YVEL = -3;
        P.WEIGHT = 2;
        P.LIFE = 4;
        break;
    case 6: {  // a flame of the jet from the edge the creature faces
        P.XPOS = C.XPOS + static_cast<long double>(C.WIDTH) * C.DIRECTION;
        P.COLOUR = -32;
        P.XVEL = C.DIRECTION * 16.0L - 8 + RND() * 4.0L - 2;
        P.YVEL = RND() * 4.0L - 1;
        P.WEIGHT = -1;
        P.LIFE = INT(RND() * 8.0L);
        --volley;
        break;
    }
    case 32: {  // a bubble of the cross, turned by the aim
        P.YPOS = centreY(C);
        int32_t d = angleIndex(int64_t{volley} * 90 + C.PARAMETER[5]);
        P.COLOUR = -42;
        P.XVEL = SINE[d] * 4.0L;
        P.YVEL = COSINE[d] * 4.0L;
        P.WEIGHT = 0;
        P.LIFE = 64;
        --volley;
        break;
    }
    }
}

void throwPiece(PIGMENTPARTICLE& P) {
    P.XVEL = RND() * 6.0L - 3;
    P.YVEL = RND() * 4.0L - 3;
    P.WEIGHT = 1;
}

}  // namespace

void SHOOTAT(int32_t WHOM) {
    if (!isCreature(WHOM)) return;
    const ENTITY& C = ENT[WHOM];
    playCreatureSound(C, 4);
    int32_t type = C.PARAMETER[4];
    int32_t volley = type == 6 ? 32 : type == 32 ? 4 : 0;
    if (type == 6) flamesAdded();  // they may hurt the creatures after this one
    for (auto& P : PARTICLE) {
        if (P.LIFE > 0) continue;
        P.XPOS = centreX(C);
        P.YPOS = centreY(C) - 1;
        loadShot(P, C, type, volley);
        if (volley > 0) continue;
        if (P.XVEL != 0 || P.YVEL != 0 || P.WEIGHT != 0) return;
        P.LIFE = 0;  // a shot that would not move is let go, and the next free slot tried
    }
}

void SHRAPNEL(int32_t WHOM, int32_t HOWMUCH) {
    if (!isCreature(WHOM)) return;
    const ENTITY& C = ENT[WHOM];
    int32_t kind = C.PARAMETER[8];
    int32_t taken = 0;
    for (auto& P : PARTICLE) {
        if (P.LIFE > 0) continue;
        P.XPOS = centreX(C);
        P.YPOS = centreY(C);
        switch (kind) {
        case 1:  // blood
            P.COLOUR = -(INT(RND() * 4.0L) + 1);
            throwPiece(P);
            P.LIFE = INT(RND() * 8.0L);
            break;
        case 2:  // debris
            P.COLOUR = 2040;
            throwPiece(P);
            P.LIFE = 4;
            break;
        case 3:  // sparks
            P.COLOUR = -5;
            throwPiece(P);
            P.LIFE = INT(RND() * 8.0L);
            break;
        }
        if (++taken == HOWMUCH) return;  // a count of 0 or less takes every free slot
    }
}
