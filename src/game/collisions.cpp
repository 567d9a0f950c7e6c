// Block collisions: falling and pushed blocks, particles in blocks, the player against blocks, creatures and missiles.
#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "game/player.h"
#include "render/draw.h"
#include "sound/sound.h"
#include "world/simd.h"
#include "world/world.h"

namespace {

constexpr int32_t LEVELWIDTH = 2560;
constexpr int32_t LEVELHEIGHT = 960;

int32_t blockCount() { return std::clamp(NUMBLOCKS, 0, MAXBLOCKS); }
int32_t creatureCount() { return std::clamp(NUMENTITY, 0, MAXENTITY); }

bool meetsBlocks(const PIGMENTPARTICLE& p) {
    // CINT(LIFE) != 0, without the rounding; NaN never meets anything
    return std::fabs(p.LIFE) > 0.5f && p.COLOUR != -101 && p.COLOUR != -102 && p.COLOUR != -103;
}

// The particles that meet blocks, in slot order, with their places side by side, so that each
// block's scan can test them many at a time. Gathered once a frame and again whenever a burst
// puts particles into the pool; a particle a block has acted on is noted again. For a particle
// that no longer meets blocks the place is NaN, inside no box. The places lie within the bounds,
// which a block's box that does not overlap them shows at once to hold none.
struct Meeting {
    int32_t count = 0;
    bool stale = true;  // a burst has filled slots since the last gathering
    float least[2], most[2];  // the bounds of the places, x then y (NaN in neither)
    int32_t slot[MAXPARTICLE + 1];
    float x[MAXPARTICLE + 1];
    float y[MAXPARTICLE + 1];
    uint8_t in[MAXPARTICLE + 1];  // the scan's marks: the place lies inside the block's box
} meeting;

void noteMeeting(int32_t k) {
    const PIGMENTPARTICLE& p = PARTICLE[meeting.slot[k]];
    meeting.x[k] = meetsBlocks(p) ? p.XPOS : NAN;
    meeting.y[k] = p.YPOS;
    const float place[2] = {meeting.x[k], meeting.y[k]};
    for (int axis = 0; axis < 2; ++axis) {  // a NaN widens nothing
        meeting.least[axis] = std::min(meeting.least[axis], place[axis]);
        meeting.most[axis] = std::max(meeting.most[axis], place[axis]);
    }
}

void gatherMeeting() {
    int32_t n = 0;
    meeting.least[0] = meeting.least[1] = INFINITY;
    meeting.most[0] = meeting.most[1] = -INFINITY;
    for (int32_t e = 0; e <= MAXPARTICLE; ++e)
        if (meetsBlocks(PARTICLE[e])) {
            meeting.slot[n] = e;
            noteMeeting(n++);
        }
    meeting.count = n;
    meeting.stale = false;
}

void tookSlot() { meeting.stale = true; }

// The block's box as doubles: exact for every int sum, and exact against a single.
struct Box {
    double left, top, right, bottom;
};

Box boxOf(const OBJECT& b) {
    return {double(b.XPOS), double(b.YPOS), double(b.XPOS) + b.WIDTH, double(b.YPOS) + b.HEIGHT};
}

bool inside(const PIGMENTPARTICLE& p, const Box& b) {
    return p.XPOS > b.left && p.YPOS > b.top && p.XPOS < b.right && p.YPOS < b.bottom;
}

// A flame burns a crumbling block away: the block bursts into debris and is parked with size 0.
void burnBlock(OBJECT& b, const PIGMENTPARTICLE& flame) {
    ENTPLAY = ENTSOUND[8];
    PLAYSOUND(CINT(flame.XPOS), CINT(flame.YPOS));
    b.SOLIDITY = 0;
    int32_t taken = 0;
    for (int32_t k = 0; k <= MAXPARTICLE; ++k) {
        PIGMENTPARTICLE& d = PARTICLE[k];
        if (d.LIFE > 0) continue;
        d.COLOUR = b.PARAMETER[2];
        d.XPOS = static_cast<float>(b.XPOS + b.WIDTH / 2.0L);
        d.YPOS = static_cast<float>(b.YPOS + b.HEIGHT / 2.0L);
        d.XVEL = static_cast<float>((INT(static_cast<long double>(RND()) * b.WIDTH) - b.WIDTH / 2.0L) / 2);
        d.YVEL = static_cast<float>((INT(static_cast<long double>(RND()) * b.HEIGHT) - b.HEIGHT / 2.0L) / 2);
        d.LIFE = static_cast<float>(INT(static_cast<long double>(RND()) * 4) + 4);
        d.WEIGHT = 0;
        tookSlot();
        if (++taken == b.PARAMETER[1]) break;  // counted after taking: 0 or below takes every free slot
    }
    b.WIDTH = 0;
    b.HEIGHT = 0;
    b.XPOS = -640;
}

// A dropped bomb bursts into 16 glints at its place.
void burstBomb(const PIGMENTPARTICLE& bomb) {
    ENTPLAY = ENTSOUND[8];
    PLAYSOUND(CINT(bomb.XPOS), CINT(bomb.YPOS));
    int32_t taken = 0;
    for (int32_t k = 0; k <= MAXPARTICLE && taken < 16; ++k) {
        PIGMENTPARTICLE& g = PARTICLE[k];
        if (g.LIFE > 0) continue;
        g.LIFE = static_cast<float>(INT(static_cast<long double>(RND()) * 32) + 16);
        g.XPOS = bomb.XPOS;
        g.YPOS = static_cast<float>(static_cast<long double>(bomb.YPOS) - bomb.YVEL);
        g.XVEL = static_cast<float>(static_cast<long double>(RND()) * 8 - 4);
        g.YVEL = static_cast<float>(-(static_cast<long double>(RND()) * 2) - 1);
        g.COLOUR = -6;
        g.WEIGHT = 1;
        tookSlot();
        ++taken;
    }
}

// What block b does to particle p inside it.
void particleInBlock(PIGMENTPARTICLE& p, OBJECT& b, Box& box) {
    if (p.COLOUR == -32 && b.EFFECT == 15) {
        burnBlock(b, p);
        box = boxOf(b);
    }
    if (p.COLOUR >= 1 && p.COLOUR <= 999) {
        // the player's paint stops at solid blocks and passes platforms
        if (b.SOLIDITY == 1) {
            p.XPOS = static_cast<float>(static_cast<long double>(p.XPOS) - p.XVEL);
            p.YPOS = static_cast<float>(static_cast<long double>(p.YPOS) - p.YVEL);
            p.XVEL = 0;
            p.YVEL = 0;
            if (inside(p, box)) p.LIFE = 0;
        }
        return;
    }
    if (p.COLOUR == 1047) burstBomb(p);
    if (p.COLOUR == -6) {  // a glint bounces off
        p.YPOS = static_cast<float>(static_cast<long double>(p.YPOS) - p.YVEL);
        if (p.YVEL > 1) p.YPOS = static_cast<float>(b.YPOS);
        p.YVEL = static_cast<float>(-static_cast<long double>(p.YVEL) / 2);
        p.XVEL = static_cast<float>(static_cast<long double>(p.XVEL) / 1.5);
    }
    if (p.COLOUR != -5 && p.COLOUR != -6) p.LIFE = 0;  // sparks and glints live on
}

// A box's edges as singles that compare with a single place exactly as the box's own edges do:
// a place is right of the left edge when it is right of the greatest single not past that edge,
// and left of the right edge when it is left of the least single not short of it.
struct Edges {
    float left, top, right, bottom;
};

float singleAtMost(double v) {
    const auto f = static_cast<float>(v);
    return f > v ? std::nextafter(f, -INFINITY) : f;
}

float singleAtLeast(double v) {
    const auto f = static_cast<float>(v);
    return f < v ? std::nextafter(f, INFINITY) : f;
}

Edges edgesOf(const Box& b) {
    return {singleAtMost(b.left), singleAtMost(b.top), singleAtLeast(b.right), singleAtLeast(b.bottom)};
}

// Whether some place may lie inside the box: none does when the box lies off the places' bounds.
bool boundsMeet(const Edges& b) {
    return meeting.most[0] > b.left && meeting.least[0] < b.right && meeting.most[1] > b.top &&
           meeting.least[1] < b.bottom;
}

bool placeInside(int32_t k, const Edges& b) {
    const float x = meeting.x[k], y = meeting.y[k];
    return x > b.left && y > b.top && x < b.right && y < b.bottom;
}

// Marks, from k on, the places that lie inside the box: a plain loop over the places side by side
// that the compiler turns into vector code.
WITH_AVX2_BUILD void markInside(int32_t k, const Edges b) {
    const float* x = meeting.x;
    const float* y = meeting.y;
    uint8_t* in = meeting.in;
    for (const int32_t end = meeting.count; k < end; ++k)
        in[k] = (x[k] > b.left) & (y[k] > b.top) & (x[k] < b.right) & (y[k] < b.bottom);
}

// Block I acts on every particle inside it, in slot order.
void particlesAgainstBlock(int32_t i) {
    OBJECT& b = BLOCKS[i];
    Box box = boxOf(b);
    Edges edges = edgesOf(box);
    if (!boundsMeet(edges)) return;
    markInside(0, edges);
    for (int32_t k = 0; k < meeting.count; ++k) {
        if (k % 8 == 0 && (k = nextMarked(meeting.in, k, meeting.count)) == meeting.count) break;  // most are 0
        if (!meeting.in[k] || !placeInside(k, edges)) continue;
        const int32_t e = meeting.slot[k];
        particleInBlock(PARTICLE[e], b, box);
        edges = edgesOf(box);
        if (!meeting.stale) {
            noteMeeting(k);
            continue;
        }
        // A burst filled slots: gather again and go on with the next slot.
        gatherMeeting();
        k = int32_t(std::upper_bound(meeting.slot, meeting.slot + meeting.count, e) - meeting.slot);
        markInside(k, edges);
        --k;
    }
}

// The player's predicted horizontal move against block I: locks, pushed blocks, the stop one pixel short.
void playerSideTest(int32_t i) {
    OBJECT& b = BLOCKS[i];
    const long double px = static_cast<long double>(PLAYER.XPOS) + PLAYER.XVEL;
    if (!(b.SOLIDITY == 1 && px + PLAYER.WIDTH >= b.XPOS + static_cast<long double>(b.XVEL) &&
          px <= static_cast<long double>(b.XPOS) + b.WIDTH + b.XVEL &&
          static_cast<long double>(PLAYER.YPOS) + PLAYER.HEIGHT > b.YPOS + static_cast<long double>(b.YVEL) &&
          PLAYER.YPOS < static_cast<long double>(b.YPOS) + b.HEIGHT + b.YVEL))
        return;

    if (b.EFFECT == 5) {
        auto open = [&b](int32_t& key) {
            b.SOLIDITY = 0;
            b.ANIM = 1;
            b.SPR[0] = 91;
            playSound(UNLOCKING);
            key = 0;
        };
        if (b.PARAMETER[1] == 1 && SILVERKEY != 0) open(SILVERKEY);
        if (b.PARAMETER[1] == 2 && GOLDKEY != 0) open(GOLDKEY);
    } else if (b.EFFECT == 10 || b.MOVING == 1) {
        // MOD keeps the dividend's sign, so a period of -2 pushes on every second frame like 2;
        // a period of 0 would divide by zero and pushes on every frame.
        const int32_t period = b.PARAMETER[1] != 0 ? b.PARAMETER[1] : 1;
        if (INTERVALE % period == 0 && CHECKBLOCKCOLLIDE(i, CINT(PLAYER.XVEL), 0) == 0) {
            if (!channelPlaying(ROCKCHANNEL)) playSoundOnChannel(ROCKSOUND, ROCKCHANNEL);
            b.XPOS = CINT(static_cast<long double>(b.XPOS) + PLAYER.XVEL);
        }
    }

    if (b.EFFECT != 14) {
        if (PLAYER.XVEL > 0) {
            PLAYER.XPOS = CINT(static_cast<long double>(b.XPOS) - PLAYER.WIDTH - 1);
            PLAYER.XVEL = 0;
        } else if (PLAYER.XVEL < 0) {
            PLAYER.XPOS = CINT(static_cast<long double>(b.XPOS) + b.WIDTH + 1);
            PLAYER.XVEL = 0;
        }
    }
}

// The player's predicted vertical move against block I: landing on its top, or the head bump.
void playerVerticalTest(int32_t i) {
    OBJECT& b = BLOCKS[i];
    const long double py = static_cast<long double>(PLAYER.YPOS) + PLAYER.YVEL;
    if (!(b.EFFECT != 14 &&
          static_cast<long double>(PLAYER.XPOS) + PLAYER.WIDTH > b.XPOS + static_cast<long double>(b.XVEL) &&
          PLAYER.XPOS < static_cast<long double>(b.XPOS) + b.WIDTH + b.XVEL &&
          py + PLAYER.HEIGHT > b.YPOS + static_cast<long double>(b.YVEL) &&
          py < static_cast<long double>(b.YPOS) + b.HEIGHT + b.YVEL))
        return;

    if (PLAYER.YVEL >= 0) {
        if (PLAYER.YPOS < b.YPOS) {
            PLAYER.YPOS = CINT(static_cast<long double>(b.YPOS) - PLAYER.HEIGHT);
            PLAYER.YVEL = 0;
            ONGROUND = 1;
            if (b.EFFECT == 15 && b.BTIMER == 0) {  // a crumbling block starts to give way
                b.PARAMETER[4] = 1;
                b.BTIMER = 16;
            }
        }
    } else if (b.SOLIDITY != 2) {
        PLAYER.YVEL = 0;
    }
}

// Block I's frame: a lift's carry, falling and speeding up, its timer and motion, then the particles
// and the player against it.
void blockStep(int32_t i) {
    OBJECT& b = BLOCKS[i];

    // A lift going down carries a player whose feet are within one step above it.
    if (b.EFFECT == 19 && b.PARAMETER[1] > 0 && PLAYER.YVEL > 0 &&
        int64_t(PLAYER.XPOS) + PLAYER.WIDTH > b.XPOS && PLAYER.XPOS < int64_t(b.XPOS) + b.WIDTH) {
        const int64_t feet = int64_t(PLAYER.YPOS) + PLAYER.HEIGHT;
        if (feet >= int64_t(b.YPOS) - b.PARAMETER[1] && feet < b.YPOS) {
            PLAYER.YVEL = static_cast<float>(int64_t(b.YPOS) - PLAYER.YPOS);
            ONGROUND = 1;
        }
    }

    // Falling blocks come to rest on the first block in their path.
    if (b.PARAMETER[4] > 0 && CHECKBLOCKCOLLIDE(i, 0, 1) == 0) {
        const int32_t j = CHECKBLOCKCOLLIDE(i, 0, b.PARAMETER[4]);
        if (j != 0) {
            playSound(BOUNCEBLOCK);
            b.YPOS = CINT(static_cast<long double>(BLOCKS[j].YPOS) - b.HEIGHT);
        } else {
            b.YPOS = CINT(static_cast<long double>(b.YPOS) + b.PARAMETER[4]);
        }
    }

    // A loose block gathers speed whenever its timer is out, resting or not.
    if (b.BTIMER == 0 && b.PARAMETER[4] != 0 && b.MOVING == 1 && b.PARAMETER[4] < 16) b.PARAMETER[4] += 1;
    if (b.BTIMER > 0) b.BTIMER -= 1;

    b.XPOS = CINT(static_cast<long double>(b.XPOS) + b.XVEL);
    b.YPOS = CINT(static_cast<long double>(b.YPOS) + b.YVEL);

    if (b.SOLIDITY > 0) {
        particlesAgainstBlock(i);
        playerSideTest(i);
        playerVerticalTest(i);
    }
}

// Once hurt (or while invincible) nothing further can hurt in this frame.
bool playerHurtable() { return PLAYERHURTANIM <= 0 && INVINCIMODE == 0; }

void creatureContact() {
    if (!playerHurtable()) return;
    for (int32_t k = 1; k <= creatureCount(); ++k) {
        const ENTITY& c = ENT[k];
        if (!(c.HEALTH != 0 && int64_t(PLAYER.XPOS) + PLAYER.WIDTH > c.XPOS &&
              PLAYER.XPOS < int64_t(c.XPOS) + c.WIDTH && int64_t(PLAYER.YPOS) + PLAYER.HEIGHT > c.YPOS &&
              PLAYER.YPOS < int64_t(c.YPOS) + c.HEIGHT))
            continue;
        hurtPlayer(1);
        PLAYER.YVEL = -4;
        // thrown across the creature, away from the side it came from
        const long double d = (PLAYER.XPOS + PLAYER.WIDTH / 2.0L) - (c.XPOS + c.WIDTH / 2.0L);
        PLAYER.XVEL = static_cast<float>(-16 * ((d > 0) - (d < 0)));
        return;
    }
}

bool harmful(int32_t colour) {
    return (colour >= 1000 && colour <= 1999) || colour == -6 || colour == -32 || colour == -42;
}

void harmfulParticles() {
    if (!playerHurtable()) return;
    const double left = PLAYER.XPOS, right = double(PLAYER.XPOS) + PLAYER.WIDTH;
    const double top = double(PLAYER.YPOS) - 4, bottom = double(PLAYER.YPOS) + PLAYER.HEIGHT;
    for (int32_t e = 0; e <= MAXPARTICLE; ++e) {
        PIGMENTPARTICLE& p = PARTICLE[e];
        if (!(p.LIFE > 0 && harmful(p.COLOUR) && p.XPOS > left && p.XPOS < right && p.YPOS > top &&
              p.YPOS < bottom))
            continue;
        hurtPlayer(1);
        p.LIFE = 0;
        PLAYER.YVEL = -2;
        PLAYER.XVEL = 0;
        return;
    }
}

void keepPlayerInLevel() {
    if (PLAYER.XPOS < 0) {
        PLAYER.XPOS = 0;
        PLAYER.XVEL = 0;
    }
    if (PLAYER.YPOS < 0) {
        PLAYER.YPOS = 0;
        PLAYER.YVEL = 0;
    }
    if (PLAYER.XPOS > LEVELWIDTH - PLAYER.WIDTH) {
        PLAYER.XPOS = LEVELWIDTH - PLAYER.WIDTH;
        PLAYER.XVEL = 0;
    }
    if (PLAYER.YPOS > LEVELHEIGHT - PLAYER.HEIGHT) {
        PLAYER.YPOS = LEVELHEIGHT - PLAYER.HEIGHT;
        PLAYER.YVEL = 0;
    }
}

}  // namespace

int32_t CHECKBLOCKCOLLIDE(int32_t WHICH, int32_t WHEREX, int32_t WHEREY) {
    if (WHICH < 0 || WHICH > MAXBLOCKS) return 0;  // no such block: nothing is in its way
    const OBJECT& w = BLOCKS[WHICH];
    const int64_t left = int64_t(w.XPOS) + WHEREX, top = int64_t(w.YPOS) + WHEREY;
    const int64_t right = left + w.WIDTH, bottom = top + w.HEIGHT;
    for (int32_t j = 1; j <= blockCount(); ++j) {
        if (j == WHICH) continue;
        const OBJECT& b = BLOCKS[j];
        if (b.SOLIDITY == 0 && !(b.EFFECT == 7 && b.PARAMETER[1] == 1)) continue;
        if (right > b.XPOS && left < int64_t(b.XPOS) + b.WIDTH && bottom > b.YPOS && top < int64_t(b.YPOS) + b.HEIGHT)
            return j;
    }
    return 0;
}

void CHECKCOLLISIONS() {
    ONGROUND = 0;
    gatherMeeting();
    for (int32_t i = 1; i <= blockCount(); ++i) blockStep(i);

    const bool burning = keyDown(Key::LeftShift) && YELLEVEL > 0;  // the yellow swarm shields
    if (!burning) {
        creatureContact();
        harmfulParticles();
    }
    keepPlayerInLevel();
}
