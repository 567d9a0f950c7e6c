// The colour goal: when the player's colour matches the level's, the exits open with a flash and drain motes.
#include "game/game.h"
#include "render/draw.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

// Compares the three colour levels with the goal and, on a match, opens the exits, flashes the
// goal colour and turns the colour into particles. The levels then drop to 0, which keeps the next
// check from winning again on the same colour. COLLIDEEFFECTS reads the slot set here to let the
// player leave.
constexpr int32_t OPENEXIT[8] = {107, 108, 109, 109, 109, 108, 107, 107};

}  // namespace

void CHECKIFWON() {
    if (REDLEVEL != BASERED || GRNLEVEL != BASEGRN || BLULEVEL != BASEBLU) return;
    // Packs the goal as opaque colour: 64, 32, 0 becomes 0xFF402000.
    uint32_t goal = 0xFF000000u | uint32_t(BASERED) * 65536u | uint32_t(BASEGRN) * 256u | uint32_t(BASEBLU);
    fillBox(OVERLAY, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, goal);
    WINFLASH = 255;
    playSound(FOUNDALLSOUND);

    for (int32_t e = 1; e <= NUMBLOCKS; ++e) {
        OBJECT& b = BLOCKS[e];
        if (b.EFFECT != 11) continue;
        // With several exits, the highest-numbered one is the position that remains.
        EXITPOS.X = CINT(b.XPOS + b.WIDTH / 2.0L);
        EXITPOS.Y = CINT(b.YPOS + b.HEIGHT / 2.0L);
        b.ANIM = 8;
        for (int f = 0; f < 8; ++f) b.SPR[f] = OPENEXIT[f];
        b.PARAMETER[1] = 1;
    }

    PARTSPURT(4);

    // One mote per 16 units of colour: a sum of 96 gives 6, or fewer if free particles run out.
    int64_t q = int64_t(BASERED) + BASEGRN + BASEBLU;
    REDLEVEL = GRNLEVEL = BLULEVEL = 0;
    for (PIGMENTPARTICLE& p : PARTICLE) {
        if (p.LIFE <= 0) {
            p.XPOS = PLAYER.XPOS + PLAYER.WIDTH / 2.0L;
            p.YPOS = PLAYER.YPOS + PLAYER.HEIGHT / 2.0L;
            p.XVEL = (long double)RND() * 41.6 - 20.8;
            p.YVEL = (long double)RND() * 41.6 - 20.8;
            p.LIFE = 200;
            p.COLOUR = -INT(RND() * 3) - 101;
            p.WEIGHT = 0;
            q -= 16;
        }
        if (q <= 0) break;
    }
}
