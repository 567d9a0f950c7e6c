// Block collisions: walls, floors and platforms, rocks, locks, falling and crumbling blocks, lifts, hurts, bounds.
#include <gtest/gtest.h>

#include <vector>

#include "game/game.h"
#include "game/player.h"
#include "loop_world.h"

namespace {

// One frame of the living player without keys: collisions, gravity, motion.
void playerFrame() {
    // The period of a rock is counted in frames, and this counter is the only thing here that
    // tells one frame from the next, so it must advance exactly once per call.
    ++INTERVALE;
    CHECKCOLLISIONS();
    // Gravity follows the collision pass, so a player stopped on a floor enters the next pass with
    // a YVEL of 0.25. That small fall keeps the player grounded: with a YVEL of 0 the pass reports
    // no ground, as the last case of VerticalTests shows.
    PLAYER.YVEL += 0.25f;
    movePlayer();
}

}  // namespace

// The player is 16 pixels wide, so at x 183 the right edge is 199, one short of the block at 200.
// Sideways stops keep that one-pixel gap: a player already touching at 184 is put back to 183, and
// from the right the resting place is 233, one past the block's right edge at 232.
TEST(Collisions, SideStops) {
    struct Case {
        const char* what;
        int32_t solidity, effect, x;
        float xvel;
        int32_t wantX;
        float wantXvel;
    } cases[] = {
        {"one pixel short, standing", 1, 0, 183, 0, 183, 0},
        {"walking into it from the left", 1, 0, 183, 4, 183, 0},
        {"walking into it from the right", 1, 0, 233, -4, 233, 0},
        {"already touching", 1, 0, 184, 4, 183, 0},
        {"too far to reach it", 1, 0, 150, 4, 150, 4},
        {"platform side", 2, 0, 183, 4, 183, 4},
        {"false wall", 1, 14, 183, 4, 183, 4},
    };
    for (const Case& c : cases) {
        // At y 110 the player spans 110 to 126, inside the block's 100 to 132, so only its sides
        // can come into play.
        newWorld(c.x, 110);
        addBlock(200, 100, 32, 32, c.solidity, c.effect);
        PLAYER.XVEL = c.xvel;
        CHECKCOLLISIONS();
        EXPECT_EQ(PLAYER.XPOS, c.wantX) << c.what;
        EXPECT_EQ(PLAYER.XVEL, c.wantXvel) << c.what;
    }
}

// Unlike a side stop, a landing leaves no gap: 284 plus the height of 16 is exactly the block's
// top at 300. The speed counts towards the reach, so a bottom edge at 297 falling by 5 would pass
// 300 and is set down on it. A head bump only clears the speed: at 334 the player stays 2 pixels
// below the underside at 332.
TEST(Collisions, VerticalTests) {
    struct Case {
        const char* what;
        int32_t solidity, effect, y;
        float yvel;
        int32_t wantY;
        float wantYvel;
        int32_t wantGround;
    } cases[] = {
        {"falling 5 px, 3 px above the top", 1, 0, 281, 5, 284, 0, 1},
        {"standing still", 1, 0, 284, 0.25f, 284, 0, 1},
        {"landing on a platform", 2, 0, 281, 5, 284, 0, 1},
        {"head bump under a solid block", 1, 0, 334, -7, 334, 0, 0},
        {"jumping up through a platform", 2, 0, 334, -7, 334, -7, 0},
        {"falling into a false wall", 1, 14, 281, 5, 281, 5, 0},
        {"top already below the block's top", 1, 0, 310, 2, 310, 2, 0},
        {"bottom just touching, not falling", 1, 0, 284, 0, 284, 0, 0},
    };
    for (const Case& c : cases) {
        // At x 108 the player spans 108 to 124, well within the block's 100 to 132, so no side
        // contact disturbs the vertical result.
        newWorld(108, c.y);
        addBlock(100, 300, 32, 32, c.solidity, c.effect);
        PLAYER.YVEL = c.yvel;
        CHECKCOLLISIONS();
        EXPECT_EQ(PLAYER.YPOS, c.wantY) << c.what;
        EXPECT_EQ(PLAYER.YVEL, c.wantYvel) << c.what;
        EXPECT_EQ(ONGROUND, c.wantGround) << c.what;
    }
}

// Each push moves the rock by the player's 4 pixels. Over 6 frames a period of 2 gives 3 pushes
// and 12 pixels, a period of 3 gives 2 pushes and 8. The frame counts are whole multiples of the
// periods, so the totals do not depend on where the counter starts.
TEST(Collisions, RockMovesOnFramesOfItsPeriod) {
    struct Case {
        int32_t period, frames, wantMoved;
        bool wallBehind;
    } cases[] = {
        {2, 6, 12, false}, {1, 6, 24, false}, {3, 6, 8, false},
        {0, 6, 24, false},  // no period: every frame
        // a negative period pushes on the frames its size divides (MOD keeps the dividend's sign)
        {-3, 6, 8, false}, {-2, 100, 200, false}, {2, 100, 200, false}, {-1, 100, 400, false},
        {2, 6, 0, true},     // against another solid block it does not move
    };
    for (const Case& c : cases) {
        newWorld(183, 284);
        addBlock(0, 300, 2560, 32);
        const int32_t rock = addBlock(200, 268, 32, 32, 1, 10);
        BLOCKS[rock].PARAMETER[1] = c.period;
        // This wall begins at 232, exactly the rock's right edge, and spans its height, so even
        // the first push would make the two overlap.
        if (c.wallBehind) addBlock(232, 200, 32, 100);
        for (int32_t f = 1; f <= c.frames; ++f) {
            // The speed is set again in each frame because a stop against the rock clears it.
            PLAYER.XVEL = 4;  // walking right into it
            playerFrame();
            // 17 is the player's width of 16 plus the one-pixel gap of a side stop. It has to hold
            // in frames with a push and in those without, so player and rock must move by the same
            // amount.
            ASSERT_EQ(PLAYER.XPOS, BLOCKS[rock].XPOS - 17) << "period " << c.period << " frame " << f;
            ASSERT_EQ(PLAYER.YPOS, 284);
        }
        EXPECT_EQ(BLOCKS[rock].XPOS - 200, c.wantMoved) << "period " << c.period;
    }
}

TEST(Collisions, LooseBlockIsPushedLikeARock) {
    newWorld(183, 284);
    addBlock(0, 300, 2560, 32);
    const int32_t box = addBlock(200, 268, 32, 32);
    // MOVING is what makes this block give way: it has no effect number, and a plain solid block
    // stops the player, as SideStops shows. The period of 1 then lets the very first frame push
    // it, by 4 pixels.
    BLOCKS[box].MOVING = 1;
    BLOCKS[box].PARAMETER[1] = 1;
    PLAYER.XVEL = 4;
    playerFrame();
    EXPECT_EQ(BLOCKS[box].XPOS, 204);
    EXPECT_EQ(PLAYER.XPOS, 187);
}

// PARAMETER[1] names the key a lock takes, 1 for silver and 2 for gold. Opening spends that key
// alone, so a player with both keys keeps the gold one at a silver lock.
TEST(Collisions, Locks) {
    struct Case {
        const char* what;
        int32_t lockKey, silver, gold;
        bool opens;
        int32_t silverAfter, goldAfter;
    } cases[] = {
        {"gold lock, silver key only", 2, 1, 0, false, 1, 0},
        {"gold lock, gold key", 2, 0, 1, true, 0, 0},
        {"silver lock, silver key", 1, 1, 0, true, 0, 0},
        {"silver lock, both keys", 1, 1, 1, true, 0, 1},
        {"silver lock, no key", 1, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        newWorld(183, 110);
        const int32_t lock = addBlock(200, 100, 32, 32, 1, 5);
        BLOCKS[lock].PARAMETER[1] = c.lockKey;
        // The starting picture 30 and ANIM 2 differ from the 91 and 1 of an open lock, so the
        // checks can tell a lock that was opened from one left untouched.
        BLOCKS[lock].SPR[0] = 30;
        BLOCKS[lock].ANIM = 2;
        SILVERKEY = c.silver;
        GOLDKEY = c.gold;
        PLAYER.XVEL = 4;
        CHECKCOLLISIONS();
        EXPECT_EQ(BLOCKS[lock].SOLIDITY, c.opens ? 0 : 1) << c.what;
        EXPECT_EQ(BLOCKS[lock].SPR[0], c.opens ? 91 : 30) << c.what;
        EXPECT_EQ(BLOCKS[lock].ANIM, c.opens ? 1 : 2) << c.what;
        EXPECT_EQ(SILVERKEY, c.silverAfter) << c.what;
        EXPECT_EQ(GOLDKEY, c.goldAfter) << c.what;
        EXPECT_EQ(PLAYER.XPOS, 183) << c.what << ": stopped in the frame it opens";
        EXPECT_EQ(PLAYER.XVEL, 0) << c.what;
        PLAYER.XVEL = 4;  // the next frame walks through an open lock
        // Nothing moved the player between the two passes, so this one starts from x 183 again and
        // only the lock's solidity decides whether the speed of 4 survives.
        CHECKCOLLISIONS();
        EXPECT_EQ(PLAYER.XVEL, c.opens ? 4 : 0) << c.what;
    }
}

TEST(Collisions, LooseBlockGathersSpeedAndLandsExactly) {
    // The player stands far from the blocks, so player contact plays no part in how they fall.
    newWorld(2000, 900);
    addBlock(0, 300, 640, 32);                   // the floor
    const int32_t ledge = addBlock(100, 132, 32, 32);
    const int32_t box = addBlock(100, 100, 32, 32);
    BLOCKS[box].MOVING = 1;
    // PARAMETER[4] is the falling speed in pixels per frame. It goes on growing by 1 while the
    // ledge holds the box up, so 15 passes take it from 1 to 16.
    BLOCKS[box].PARAMETER[4] = 1;
    for (int f = 0; f < 15; ++f) CHECKCOLLISIONS();
    EXPECT_EQ(BLOCKS[box].YPOS, 100) << "a block resting exactly on another is held up";
    EXPECT_EQ(BLOCKS[box].PARAMETER[4], 16);

    BLOCKS[ledge].YPOS = -1000;  // its support goes
    std::vector<int32_t> fall;
    for (int f = 0; f < 12; ++f) {
        CHECKCOLLISIONS();
        fall.push_back(BLOCKS[box].YPOS);
    }
    // The box drops at once with the 16 it gathered and gets no faster. Ten steps take it from 100
    // to 260; a full eleventh would end at 276, inside the floor, so it is cut to 8 and the bottom
    // edge meets the floor's top at 300.
    EXPECT_EQ(fall, (std::vector<int32_t>{116, 132, 148, 164, 180, 196, 212, 228, 244, 260, 268, 268}));
}

TEST(Collisions, ArmedBlockSinksThenSpeedsUpWhenLoose) {
    for (int32_t moving : {0, 1}) {
        newWorld(2000, 900);
        const int32_t b = addBlock(100, 300, 32, 16, 1, 15);
        BLOCKS[b].MOVING = moving;
        BLOCKS[b].PARAMETER[4] = 1;  // as a landing arms it
        BLOCKS[b].BTIMER = 16;
        std::vector<int32_t> drops;
        for (int f = 0; f < 20; ++f) {
            const int32_t before = BLOCKS[b].YPOS;
            CHECKCOLLISIONS();
            drops.push_back(BLOCKS[b].YPOS - before);
        }
        // The speed stays at 1 for the first 17 frames. After that a loose block gains 1 per
        // frame, giving drops of 2, 3 and 4, while one without MOVING keeps sinking by 1. Together
        // that makes the 20 frames recorded above.
        std::vector<int32_t> want(17, 1);
        for (int32_t d = 2; d <= 4; ++d) want.push_back(moving ? d : 1);
        EXPECT_EQ(drops, want) << "moving " << moving;
    }
}

TEST(Collisions, CrumblingBlockGivesWayAfterTheFirstLanding) {
    newWorld(108, 284);
    const int32_t b = addBlock(100, 300, 32, 16, 1, 15);
    // A landing needs downward speed, so with a YVEL of 0 the block would not be armed in the
    // first frame.
    PLAYER.YVEL = 0.25f;
    playerFrame();
    EXPECT_EQ(BLOCKS[b].PARAMETER[4], 1);
    EXPECT_EQ(BLOCKS[b].BTIMER, 16);
    EXPECT_EQ(BLOCKS[b].YPOS, 300) << "it does not move in the frame of the landing";
    for (int32_t f = 1; f <= 16; ++f) {
        playerFrame();
        EXPECT_EQ(BLOCKS[b].YPOS, 300 + f) << "frame " << f;
    }
}

TEST(Collisions, FlameBurnsCrumblingBlock) {
    newWorld(108, 284);
    const int32_t b = addBlock(100, 300, 32, 16, 1, 15);
    // For this block PARAMETER[1] is the number of particles in the burst and PARAMETER[2] their
    // colour.
    BLOCKS[b].PARAMETER[1] = 12;
    BLOCKS[b].PARAMETER[2] = -5;
    setParticle(0, -32, 110, 305);
    PLAYER.YVEL = 0.25f;  // standing on it
    CHECKCOLLISIONS();
    EXPECT_EQ(PARTICLE[0].LIFE, 0) << "the flame dies in the block";
    EXPECT_EQ(liveParticles(-5), 12);
    // The flame sits in slot 0, so the burst fills slots 1 to 12. It starts at the block's centre:
    // 100 + 32 / 2 is 116 and 300 + 16 / 2 is 308.
    for (int32_t k = 1; k <= 12; ++k) {
        EXPECT_EQ(PARTICLE[k].XPOS, 116);
        EXPECT_EQ(PARTICLE[k].YPOS, 308);
        EXPECT_GE(PARTICLE[k].LIFE, 4);
        EXPECT_LT(PARTICLE[k].LIFE, 8);
    }
    // A burnt block keeps its place in BLOCKS but is made harmless: not solid, without size and
    // parked left of the level.
    EXPECT_EQ(BLOCKS[b].SOLIDITY, 0);
    EXPECT_EQ(BLOCKS[b].WIDTH, 0);
    EXPECT_EQ(BLOCKS[b].HEIGHT, 0);
    EXPECT_EQ(BLOCKS[b].XPOS, -640);
    EXPECT_EQ(ONGROUND, 0) << "the player standing on it falls";
}

TEST(Collisions, ParticlesInsideBlocks) {
    struct Case {
        const char* what;
        int32_t solidity, effect, colour;
        // The pass looks at LIFE rounded to a whole number and skips the particle when that is 0.
        // Halves go to the even neighbour, so 0.5 becomes 0 and is skipped, while -0.75 becomes -1
        // and is still tested against the block.
        float life, wantLife;
    } cases[] = {
        {"paint in a solid block", 1, 0, 5, 10, 0},
        {"paint through a platform", 2, 0, 5, 10, 10},
        {"flame in a false wall", 1, 14, -32, 10, 0},
        {"bubble in a platform", 2, 0, -42, 10, 0},
        {"spark passes", 1, 0, -5, 10, 10},
        {"drain mote passes", 1, 0, -101, 10, 10},
        {"missile dies", 1, 0, 1003, 10, 0},
        {"life that rounds to 0 is left alone", 1, 0, -32, 0.5f, 0.5f},
        {"a dead slot whose life rounds away from 0 still meets blocks", 1, 0, -32, -0.75f, 0},
    };
    for (const Case& c : cases) {
        newWorld();
        addBlock(100, 100, 32, 32, c.solidity, c.effect);
        // The particle sits at the block's centre with a speed of only 1, so a step back cannot
        // take it outside. That is why the paint dies here instead of being saved as in the next
        // test.
        setParticle(7, c.colour, 116, 116, c.life, 1, 1);
        CHECKCOLLISIONS();
        EXPECT_EQ(PARTICLE[7].LIFE, c.wantLife) << c.what;
    }
}

TEST(Collisions, PaintStepsBackOutOfAWall) {
    newWorld();
    addBlock(100, 100, 32, 32);
    setParticle(0, 5, 102, 116, 10, 4, 0);  // entered this frame: stepping back leaves the block
    CHECKCOLLISIONS();
    EXPECT_EQ(PARTICLE[0].XPOS, 98);
    EXPECT_EQ(PARTICLE[0].XVEL, 0);
    EXPECT_EQ(PARTICLE[0].LIFE, 10);
}

// Stepped back out of one wall into another further on in block order, the paint is stopped there:
// the second wall lies where no particle was at the start of the frame.
TEST(Collisions, PaintSteppedBackIntoALaterWallStopsThere) {
    newWorld();
    // The order of these two calls matters. The wall at 100 is met first and sends the paint from
    // 102 back by 40 to 62, which lies inside the wall spanning 40 to 72.
    addBlock(100, 100, 32, 32);
    addBlock(40, 100, 32, 32);
    setParticle(0, 5, 102, 116, 10, 40, 0);
    CHECKCOLLISIONS();
    EXPECT_EQ(PARTICLE[0].XPOS, 62);
    EXPECT_EQ(PARTICLE[0].LIFE, 0);
}

TEST(Collisions, GlintBouncesAndBombBursts) {
    newWorld();
    addBlock(100, 100, 32, 32);
    setParticle(0, -6, 110, 104, 10, 3, 6);
    CHECKCOLLISIONS();
    EXPECT_EQ(PARTICLE[0].YPOS, 100) << "a fast glint sits on the top";
    // The fall of 6 comes back as a rise of 3, so a glint loses height with the bounce.
    EXPECT_EQ(PARTICLE[0].YVEL, -3);
    EXPECT_EQ(PARTICLE[0].XVEL, 2);
    EXPECT_EQ(PARTICLE[0].LIFE, 10);

    newWorld();
    addBlock(100, 100, 32, 32);
    // The bomb is put in slot 20 to leave slots 0 to 15 free for its 16 glints.
    setParticle(20, 1047, 110, 104, 10, 0, 2);
    CHECKCOLLISIONS();
    EXPECT_EQ(PARTICLE[20].LIFE, 0);
    EXPECT_EQ(liveParticles(-6), 16);
    for (int32_t k = 0; k < 16; ++k) EXPECT_EQ(PARTICLE[k].COLOUR, -6) << k;
    EXPECT_EQ(PARTICLE[16].LIFE, 0) << "the glints take the lowest free slots";
}

TEST(Collisions, LiftCarriesItsRider) {
    for (int32_t effect : {19, 0}) {
        newWorld(108, 284);
        const int32_t lift = addBlock(100, 300, 64, 16, 1, effect);
        BLOCKS[lift].PARAMETER[1] = 2;
        PLAYER.YVEL = 0.25f;
        int32_t onTop = 0;
        for (int f = 0; f < 20; ++f) {
            CHECKCOLLISIONS();
            // The comparison adds 1 for a frame in which the player's bottom edge is exactly on
            // the block's top and the ground is reported, so 20 means that contact was never lost.
            onTop += PLAYER.YPOS + 16 == BLOCKS[lift].YPOS && ONGROUND == 1;
            PLAYER.YVEL += 0.25f;
            movePlayer();
            // Moving the block last opens a 2-pixel gap before the next pass. The 0.25 of gravity
            // cannot close it, so the rider stays on top only if the pass itself sets the player
            // down on the lift.
            BLOCKS[lift].YPOS += BLOCKS[lift].PARAMETER[1];  // the lift's own step, later in the frame
        }
        if (effect == 19)
            EXPECT_EQ(onTop, 20) << "a lift keeps its rider on its top";
        else
            EXPECT_LT(onTop, 20) << "a plain block moved down leaves the player behind";
    }
}

// The player's centre is x 1008 and a creature's is its x plus 16. The sign of the throw follows
// the creature's side: 990 has its centre at 1006 and gives -16, 1004 has it at 1020 and gives 16.
// One hit is the limit per frame, and creatures come before missiles.
TEST(Collisions, CreatureContactAndMissiles) {
    struct Case {
        const char* what;
        std::vector<int32_t> creatureX;  // creatures 32x32 at y 490
        int32_t creatureHealth;
        bool missile;
        int32_t wantHealth;
        float wantXvel, wantYvel;
    } cases[] = {
        {"two creatures cost 1 health", {990, 1000}, 3, false, 4, -16, -4},
        {"creature to the right throws the player right", {1004}, 3, false, 4, 16, -4},
        {"same centre, no sideways throw", {992}, 3, false, 4, 0, -4},
        {"a creature and a missile in one frame", {990}, 3, true, 4, -16, -4},
        {"a dead creature does no harm", {990}, 0, false, 5, 0, 0},
        {"a creature with negative health hurts", {990}, -3, false, 4, -16, -4},
        {"a missile alone", {}, 3, true, 4, 0, -2},
    };
    for (const Case& c : cases) {
        newWorld(1000, 500);
        for (int32_t x : c.creatureX) addCreature(x, 490, 32, 32, c.creatureHealth);
        if (c.missile) setParticle(3, 1200, 1008, 498);
        CHECKCOLLISIONS();
        EXPECT_EQ(PLAYER.HEALTH, c.wantHealth) << c.what;
        EXPECT_EQ(PLAYER.XVEL, c.wantXvel) << c.what;
        EXPECT_EQ(PLAYER.YVEL, c.wantYvel) << c.what;
        EXPECT_EQ(PLAYERHURTANIM, c.wantHealth < 5 ? 20 : 0) << c.what;
        if (c.missile) {
            // A missile is used up only when it is the one that hurts. If a creature has already
            // done so, it keeps its life of 10.
            EXPECT_EQ(PARTICLE[3].LIFE, c.creatureX.empty() ? 0 : 10) << c.what;
        }
    }
}

TEST(Collisions, HarmfulParticleBox) {
    struct Case {
        int32_t colour;
        // Sideways the limits are the player's edges at 1000 and 1016, both excluded: 1000 misses
        // and 1015.9 hits. Upwards the box reaches past the player's top at 500, so y 497 hurts.
        float x, y;
        bool hurts;
    } cases[] = {
        {-6, 1008, 497, true},   {-32, 1008, 497, true}, {-42, 1008, 497, true}, {1999, 1008, 497, true},
        {2000, 1008, 497, false}, {5, 1008, 508, false},  {-5, 1008, 508, false},
        {1000, 1008, 496, false},  // the box is raised by 4 pixels, strictly
        {1000, 1000, 508, false}, {1000, 1015.9f, 508, true}, {1000, 1008, 516, false},
    };
    for (const Case& c : cases) {
        newWorld(1000, 500);
        setParticle(0, c.colour, c.x, c.y);
        CHECKCOLLISIONS();
        EXPECT_EQ(PLAYER.HEALTH, c.hurts ? 4 : 5) << c.colour << " at " << c.x << "," << c.y;
    }
}

TEST(Collisions, NothingHurtsWhileHurtOrInvincible) {
    // Creature and missile both touch the player, and either timer alone has to keep them off. The
    // missile is not spent on a protected player.
    for (int which : {0, 1}) {
        newWorld(1000, 500);
        addCreature(990, 490);
        setParticle(0, 1000, 1008, 508);
        (which ? INVINCIMODE : PLAYERHURTANIM) = 5;
        CHECKCOLLISIONS();
        EXPECT_EQ(PLAYER.HEALTH, 5);
        EXPECT_EQ(PARTICLE[0].LIFE, 10);
    }
}

TEST(Collisions, BurningShieldsButTheLevelEdgesHold) {
    newWorld(2550, 500);
    addCreature(2540, 490);
    setParticle(0, 1000, 2552, 508);
    YELLEVEL = 10;
    setKeyState(Key::LeftShift, true);
    PLAYER.XVEL = 4;
    CHECKCOLLISIONS();
    // The key is released by hand straight after the pass, so that it does not stay held into a
    // later test.
    setKeyState(Key::LeftShift, false);
    EXPECT_EQ(PLAYER.HEALTH, 5);
    EXPECT_EQ(PARTICLE[0].LIFE, 10);
    EXPECT_EQ(PLAYER.XPOS, 2544);
    EXPECT_EQ(PLAYER.XVEL, 0);
}

// The level is 2560 by 960, which puts the last position of a 16-pixel player at 2544 and 944.
// Only a position past an edge is corrected and loses its speed: at exactly 2544 the speed of 4 is
// kept.
TEST(Collisions, LevelBounds) {
    struct Case {
        int32_t x, y;
        float xvel, yvel;
        int32_t wantX, wantY;
        float wantXvel, wantYvel;
    } cases[] = {
        {2550, 100, 4, 0, 2544, 100, 0, 0},
        {2544, 100, 4, 0, 2544, 100, 4, 0},
        {-3, 100, -4, 0, 0, 100, 0, 0},
        {100, -5, 0, -7, 100, 0, 0, 0},
        {100, 950, 0, 3, 100, 944, 0, 0},
    };
    for (const Case& c : cases) {
        newWorld(c.x, c.y);
        PLAYER.XVEL = c.xvel;
        PLAYER.YVEL = c.yvel;
        CHECKCOLLISIONS();
        EXPECT_EQ(PLAYER.XPOS, c.wantX);
        EXPECT_EQ(PLAYER.YPOS, c.wantY);
        EXPECT_EQ(PLAYER.XVEL, c.wantXvel);
        EXPECT_EQ(PLAYER.YVEL, c.wantYvel);
    }
}

// The probe shifts a block's box by the given offsets and returns the number of a block in the
// way, or 0 for none. Shifted by 33, the box spans 133 to 165 and overlaps the wall at 164 by one
// pixel. The wall is a platform, so solidity 2 counts as an obstacle here.
TEST(Collisions, BlockProbe) {
    newWorld();
    const int32_t a = addBlock(100, 100, 32, 32);
    addBlock(132, 100, 32, 32, 0);            // not solid: no obstacle
    const int32_t barrier = addBlock(100, 132, 32, 32, 0, 7);
    const int32_t wall = addBlock(164, 100, 32, 32, 2);
    EXPECT_EQ(CHECKBLOCKCOLLIDE(a, 0, 0), 0);
    EXPECT_EQ(CHECKBLOCKCOLLIDE(a, 32, 0), 0) << "touching boxes are not in the way";
    EXPECT_EQ(CHECKBLOCKCOLLIDE(a, 33, 0), wall);
    EXPECT_EQ(CHECKBLOCKCOLLIDE(a, 0, 1), 0) << "a barrier for creatures only";
    BLOCKS[barrier].PARAMETER[1] = 1;
    EXPECT_EQ(CHECKBLOCKCOLLIDE(a, 0, 1), barrier) << "a barrier for blocks too";
    // Numbers outside the block table are answered with 0 and must not be used as an index.
    EXPECT_EQ(CHECKBLOCKCOLLIDE(-1, 0, 0), 0);
    EXPECT_EQ(CHECKBLOCKCOLLIDE(MAXBLOCKS + 1, 0, 0), 0);
}
