// Blocks that act by themselves every frame: lifts, fountains and spawners, and the creature copier.
#include <algorithm>
#include <cmath>
#include "entities/creatures.h"
#include "entities/entities.h"
#include "game/effects.h"
#include "game/game.h"
#include "render/render.h"

namespace {

// Moves a step a frame and turns round at whatever stops it.
void lift(int32_t b) {
    OBJECT& B = BLOCKS[b];
    if (CHECKBLOCKCOLLIDE(b, 0, B.PARAMETER[1]) == 0) B.YPOS = CINT(B.YPOS + static_cast<long double>(B.PARAMETER[1]));
    else B.PARAMETER[1] = CINT(-static_cast<long double>(B.PARAMETER[1]));
}

// A burst from the block's centre on every frame of the ticks its period picks; lower detail
// settings make fewer particles. It takes the slots of LIFE <= 0 from slot 0 up; every slot below
// `from` is known to be taken already, so the scan starts there. Gives the slot below which every
// slot is taken after the burst.
int32_t fountain(const OBJECT& B, int32_t from) {
    int32_t period = std::max(B.PARAMETER[1], 1);  // a period of 0 or below bursts every tick, as period 1
    if ((B.ANIMOFFSET + static_cast<int64_t>(INTERVAL)) % period != 0) return from;
    int32_t count = B.PARAMETER[3];
    int32_t kind = B.PARAMETER[2];
    int32_t made = SETTING.BGDETAIL == 0 ? CINT(count / 3.0L) : SETTING.BGDETAIL == 1 ? CINT(count / 2.0L) : 0;
    if (made >= count && from > 0) return from;  // enough already at slot 0, which is taken
    int32_t free = -1;  // the first slot from `from` left with LIFE <= 0
    for (int32_t j = from; j <= MAXPARTICLE; ++j) {
        PIGMENTPARTICLE& P = PARTICLE[j];
        if (P.LIFE <= 0) {
            P.COLOUR = kind;
            P.XPOS = B.XPOS + B.WIDTH / 2.0L;
            P.YPOS = B.YPOS + B.HEIGHT / 2.0L;
            P.XVEL = (INT(RND() * static_cast<long double>(B.WIDTH)) - B.WIDTH / 2.0L) / 4;
            P.YVEL = (INT(RND() * static_cast<long double>(B.HEIGHT)) - B.HEIGHT / 2.0L) / 4;
            if (kind == -5) P.YVEL = -std::fabs(P.YVEL);  // sparks all start upward
            if (kind == -32) P.WEIGHT = -1;
            P.LIFE = INT(RND() * 8.0L);
            ++made;
        }
        if (free < 0 && P.LIFE <= 0) free = j;
        if (made >= count) return free < 0 ? j + 1 : free;
    }
    return free < 0 ? MAXPARTICLE + 1 : free;
}

// Puts the copy beside the spawner: above, below, left or right, the first side that is free.
// With every side taken it sits on the spawner's own corner.
void placeCopy(int32_t b, ENTITY& N) {
    const OBJECT& B = BLOCKS[b];
    long double x = B.XPOS, y = B.YPOS, w = B.WIDTH, h = B.HEIGHT;
    N.XPOS = B.XPOS;
    N.YPOS = B.YPOS;
    COORD spark;
    if (CHECKBLOCKCOLLIDE(b, 0, -32) == 0) {
        N.YPOS = CINT(y - N.HEIGHT);
        spark = {CINT(x + w / 2), CINT(y - 16)};
    } else if (CHECKBLOCKCOLLIDE(b, 0, 32) == 0) {
        N.YPOS = CINT(y + h);
        spark = {CINT(x + w / 2), CINT(y + h + 16)};
    } else if (CHECKBLOCKCOLLIDE(b, -32, 0) == 0) {
        N.XPOS = CINT(x - N.WIDTH);
        spark = {CINT(x - 16), CINT(y + h / 2)};
    } else if (CHECKBLOCKCOLLIDE(b, 32, 0) == 0) {
        N.XPOS = CINT(x + w);
        spark = {CINT(x + w + 16), CINT(y + h / 2)};
    } else {
        return;  // boxed in: no sparks
    }
    if (B.PARAMETER[3] == 1) BLOODSPURT(spark.X, spark.Y, -5);
}

// While the screen shakes from its first frame on, a switched-on spawner may add a copy of its template.
void spawner(int32_t b) {
    const OBJECT& B = BLOCKS[b];
    if (B.PARAMETER[2] != 1 || SHAKESCREEN < 31 || INT(RND() * 4.0L) != 0) return;
    int32_t t = B.PARAMETER[1];
    if (!creatureExists(t) || NUMENTITY >= MAXENTITY) return;
    int32_t n = ++NUMENTITY;
    ENTDUPLICATE(t, n);
    placeCopy(b, ENT[n]);
}

}  // namespace

// Nothing here frees a slot of the pool: the slots the fountains find taken stay taken.
void CHECKSPAWNS() {
    int32_t count = std::min(NUMBLOCKS, MAXBLOCKS);
    int32_t taken = 0;  // every slot below it is taken
    for (int32_t b = 1; b <= count; ++b) {
        switch (BLOCKS[b].EFFECT) {
        case 19: lift(b); break;
        case 16: taken = fountain(BLOCKS[b], taken); break;
        case 13: spawner(b); break;
        }
    }
}

void ENTDUPLICATE(int32_t J, int32_t K) {
    if (J < 1 || J > MAXENTITY || K < 1 || K > MAXENTITY) return;
    const ENTITY& T = ENT[J];
    ENTITY& N = ENT[K];
    N.WIDTH = T.WIDTH;
    N.HEIGHT = T.HEIGHT;
    N.KINETIC = T.KINETIC;
    N.HEALTH = T.HEALTH;
    N.ORIGIN = T.ORIGIN;
    std::copy(std::begin(T.PARAMETER), std::end(T.PARAMETER), std::begin(N.PARAMETER));
    std::copy(std::begin(T.SOUNDPLAY), std::end(T.SOUNDPLAY), std::begin(N.SOUNDPLAY));
    // Whole animations are copied: no frame count read from the level is used as an index.
    N.WALKE = T.WALKE, N.WALKW = T.WALKW, N.IDLEE = T.IDLEE, N.IDLEW = T.IDLEW;
    N.HURTE = T.HURTE, N.HURTW = T.HURTW, N.ATTACKE = T.ATTACKE, N.ATTACKW = T.ATTACKW;
    N.XVEL = N.YVEL = 0;
    N.ACTION = 0;
    N.ONLAND = 0;
}
