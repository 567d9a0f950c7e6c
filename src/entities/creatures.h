// Helpers shared by the creature frame, the kinds' decisions, creature fire and the spawners.
#pragma once

#include <cstdint>
#include "world/world.h"

// Creature E's own senses, decisions and attacks, after its gravity and before the blocks it meets.
void kindStep(int32_t E);

// The creature kinds (ENTITY.KINETIC).
namespace Kind {
constexpr int32_t Hunter = 1, Bouncer = 2, Hopper = 3, Patroller = 4, Drifter = 5, Pouncer = 6, Pendulum = 7,
                  Stalker = 8;
}

// The creature states (ENTITY.ACTION).
namespace Action {
constexpr int32_t Idle = 0, Attack = 1, Move = 2, Hurt = 3;
}

// Centres keep their halves.
inline long double centreX(const ENTITY& e) { return e.XPOS + e.WIDTH / 2.0L; }
inline long double centreY(const ENTITY& e) { return e.YPOS + e.HEIGHT / 2.0L; }

inline int32_t signOf(long double v) { return (v > 0) - (v < 0); }

// Straight-line distance from the creature's centre to the player's, in double precision.
inline double distanceToPlayer(const ENTITY& e) {
    double dx = static_cast<double>(centreX(PLAYER) - centreX(e));
    double dy = static_cast<double>(centreY(PLAYER) - centreY(e));
    return std::sqrt(dx * dx + dy * dy);
}

// A chance of 1 in N: INT(RND * N) = 0. The number is always drawn; N of 0 or 1 always holds.
inline bool chance(int32_t n) { return INT(static_cast<long double>(RND()) * n) == 0; }

// An angle in whole degrees as an index of SINE and COSINE: taken modulo 360 into 0..359.
inline int32_t angleIndex(int64_t degrees) {
    int64_t a = degrees % 360;
    return static_cast<int32_t>(a < 0 ? a + 360 : a);
}

// Plays the creature's sound k (1 action, 2 hurt, 3 death, 4 shot) at its centre, if it has one.
void playCreatureSound(const ENTITY& e, int32_t k);

// Runs the level text number k as a script; numbers outside 1..16 do nothing.
void runLevelScript(int64_t k);

// Flames have gone into the pool: the creatures after this one in the pass look for shots anew.
void flamesAdded();
