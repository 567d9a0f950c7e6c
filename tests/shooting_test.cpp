// Creature fire and shrapnel: shot types, volleys, the pool's lowest free slots, shrapnel kinds.
#include "creature_fixture.h"
#include "entities/creatures.h"
#include "entities/entities.h"

// Lets one creature fire through SHOOTAT or burst through SHRAPNEL and checks the particles that
// appear in PARTICLE. PARAMETER[4] selects the shot and PARAMETER[8] the kind of shrapnel, so
// tests set these, and sometimes DIRECTION or PARAMETER[5], before the call. A slot with LIFE 0 is
// free and the lowest free ones are taken first, which is why tests can name the slots they
// expect. Looping tests call SetUp again so that the pool is empty and the new creature is number
// 1 once more.
struct Shooting : CreatureWorld {
    // A 32x32 creature at (100, 100), centre (116, 116), with the given shot type.
    ENTITY& shooter(int32_t type) {
        ENTITY& c = addCreature(Kind::Hunter, 100, 100);
        c.PARAMETER[4] = type;
        return c;
    }
};

TEST_F(Shooting, SingleShotTypes) {
    struct Case { int32_t type, colour; float xvel, yvel, weight, life; } cases[] = {
        {1, 1012, 4, 0, 0, 4},
        {3, 1047, 0, 0, 1, 1},
        {4, 1040, 3, -3, 2, 4},
    };
    for (auto k : cases) {
        SetUp();
        shooter(k.type);
        placePlayer(400, 100);
        PARTICLE[0].LIFE = 3;  // the lowest free slot is 1
        SHOOTAT(1);
        const PIGMENTPARTICLE& p = PARTICLE[1];
        EXPECT_EQ(p.COLOUR, k.colour) << k.type;
        EXPECT_EQ(p.XPOS, 116) << k.type;
        // One above the centre at 116; the bubbles and shrapnel further down start at the centre
        // itself.
        EXPECT_EQ(p.YPOS, 115) << k.type;
        EXPECT_EQ(p.XVEL, k.xvel) << k.type;
        EXPECT_EQ(p.YVEL, k.yvel) << k.type;
        EXPECT_EQ(p.WEIGHT, k.weight) << k.type;
        EXPECT_EQ(p.LIFE, k.life) << k.type;
        // The slot occupied by hand plus the one shot.
        EXPECT_EQ(liveParticles(), 2) << k.type;
    }
}

TEST_F(Shooting, LevelShotsGoTowardThePlayer) {
    shooter(1);
    placePlayer(20, 300);
    SHOOTAT(1);
    // The player's centre is at 20 + 8 = 28, left of 116, so the speed turns negative.
    EXPECT_EQ(PARTICLE[0].XVEL, -4);
}

TEST_F(Shooting, AimedShotFliesAtThePlayersCentreAtTen) {
    shooter(2);
    placePlayer(138, 140);  // centre (146, 148); the shot starts at (116, 115)
    SHOOTAT(1);
    const PIGMENTPARTICLE& p = PARTICLE[0];
    EXPECT_EQ(p.COLOUR, 1060);
    // The way to go is 146 - 116 = 30 across and 148 - 115 = 33 down, about 44.6 long, which
    // scaled to 10 gives roughly 6.73 and 7.40.
    EXPECT_NEAR(p.XVEL, 10 * 30 / std::hypot(30.0, 33.0), 1e-5);
    EXPECT_NEAR(p.YVEL, 10 * 33 / std::hypot(30.0, 33.0), 1e-5);
    EXPECT_EQ(p.LIFE, 1);
}

TEST_F(Shooting, ShotThatWouldNotMoveIsNotFired) {
    shooter(1);
    // The player is 16 wide, so its centre is 108 + 8 = 116, the same as the creature's.
    placePlayer(108, 400);  // centres aligned: no speed, no weight
    PARTICLE[3].LIFE = 1;
    SHOOTAT(1);
    EXPECT_EQ(liveParticles(), 1);
    EXPECT_EQ(PARTICLE[4096].COLOUR, 1012);  // every free slot was tried and let go
    EXPECT_EQ(PARTICLE[4096].LIFE, 0);
}

TEST_F(Shooting, UnknownTypesFireNothing) {
    for (int32_t type : {0, 5, 7, -1}) {
        SetUp();
        shooter(type);
        SHOOTAT(1);
        EXPECT_EQ(liveParticles(), 0) << type;
    }
}

TEST_F(Shooting, FlameJetFromTheFacedEdge) {
    for (int32_t direction : {0, 1}) {
        SetUp();
        ENTITY& c = shooter(6);
        c.DIRECTION = direction;
        SHOOTAT(1);
        for (int s = 0; s < 32; ++s) {
            const PIGMENTPARTICLE& p = PARTICLE[s];
            // Stops at the first missing flame, as the remaining slots would only repeat the
            // failure.
            ASSERT_EQ(p.COLOUR, -32) << s;
            // Facing 1 fires from the right edge, 100 + 32 = 132, and facing 0 from the left edge
            // at 100.
            EXPECT_EQ(p.XPOS, direction ? 132 : 100);
            EXPECT_EQ(p.YPOS, 115);
            // Turns leftward speeds positive so that one range serves both facings.
            float speed = direction ? p.XVEL : -p.XVEL;
            EXPECT_GE(speed, 6);
            EXPECT_LE(speed, 10);
            EXPECT_GE(p.YVEL, -1);
            EXPECT_LT(p.YVEL, 3);
            EXPECT_EQ(p.WEIGHT, -1);
            EXPECT_GE(p.LIFE, 0);  // a flame born dead still counts
            EXPECT_LE(p.LIFE, 7);
        }
        // Exactly 32 flames were fired. Colour is the test here because a fired flame may have
        // LIFE 0, just like an untouched slot.
        EXPECT_EQ(PARTICLE[32].COLOUR, 0);
    }
}

TEST_F(Shooting, VolleyStopsShortAtTheEndOfThePool) {
    fillPool();
    // Frees the top ten slots, 4087 to 4096, so a volley of 32 finds room for ten and must leave
    // the live ones alone.
    for (int s = 4087; s <= 4096; ++s) PARTICLE[s].LIFE = 0;
    shooter(6);
    SHOOTAT(1);
    EXPECT_EQ(takenSlots(-32), 10);
}

TEST_F(Shooting, FullPoolTakesNoShot) {
    fillPool();
    shooter(1);
    SHOOTAT(1);
    EXPECT_EQ(liveParticles(1012), 0);
}

TEST_F(Shooting, BubbleCrossTurnsWithTheAim) {
    // Fired in the order J = 4, 3, 2, 1; direction (J x 90 + aim) MOD 360, 0 being down.
    struct Case { int32_t aim; int32_t first[4]; } cases[] = {
        {0, {0, 270, 180, 90}},
        {45, {45, 315, 225, 135}},
        {-90, {270, 180, 90, 0}},  // an aim below 0 is taken round the circle
    };
    for (auto k : cases) {
        SetUp();
        ENTITY& c = shooter(32);
        c.PARAMETER[5] = k.aim;
        SHOOTAT(1);
        for (int s = 0; s < 4; ++s) {
            const PIGMENTPARTICLE& p = PARTICLE[s];
            EXPECT_EQ(p.COLOUR, -42);
            EXPECT_EQ(p.XPOS, 116);
            EXPECT_EQ(p.YPOS, 116);  // exactly the centre
            // Exact equality holds because the expected speed comes from the same tables, scaled
            // by 4.
            EXPECT_EQ(p.XVEL, SINE[k.first[s]] * 4) << k.aim << " bubble " << s;
            EXPECT_EQ(p.YVEL, COSINE[k.first[s]] * 4) << k.aim << " bubble " << s;
            EXPECT_EQ(p.LIFE, 64);
        }
        EXPECT_EQ(liveParticles(), 4);
    }
}

TEST_F(Shooting, ShrapnelCountZeroOrLessFillsThePool) {
    for (int32_t count : {0, -3}) {
        SetUp();
        ENTITY& c = shooter(0);
        // Kind 2 has a fixed LIFE of 4, so every piece counts as live; the other kinds may draw 0
        // and would spoil the count.
        c.PARAMETER[8] = 2;
        SHRAPNEL(1, count);
        // The pool's indexes run from 0 to MAXPARTICLE, one more slot than the constant says.
        EXPECT_EQ(liveParticles(2040), MAXPARTICLE + 1) << count;
    }
}

TEST_F(Shooting, ShrapnelKinds) {
    struct Case { int32_t kind; int32_t lowColour, highColour; } cases[] = {
        {1, -4, -1}, {2, 2040, 2040}, {3, -5, -5},
    };
    for (auto k : cases) {
        SetUp();
        ENTITY& c = shooter(0);
        c.PARAMETER[8] = k.kind;
        // With slot 1 live, twelve pieces fill slot 0 and slots 2 to 12.
        PARTICLE[1].LIFE = 2;
        // Each piece must set its own WEIGHT of 1; a leftover -1 would show that the slot's old
        // value was kept.
        for (int s = 0; s < 20; ++s) PARTICLE[s].WEIGHT = -1;  // what the slots held before
        SHRAPNEL(1, 12);
        for (int s = 0; s <= 12; ++s) {
            if (s == 1) continue;
            const PIGMENTPARTICLE& p = PARTICLE[s];
            EXPECT_GE(p.COLOUR, k.lowColour) << k.kind;
            EXPECT_LE(p.COLOUR, k.highColour) << k.kind;
            EXPECT_EQ(p.XPOS, 116);
            EXPECT_EQ(p.YPOS, 116);
            EXPECT_GE(p.XVEL, -3);
            EXPECT_LT(p.XVEL, 3);
            EXPECT_GE(p.YVEL, -3);
            // The vertical range is lopsided, from -3 to below 1, so pieces mostly fly upward.
            EXPECT_LT(p.YVEL, 1);
            EXPECT_EQ(p.WEIGHT, 1);
            if (k.kind == 2) EXPECT_EQ(p.LIFE, 4);
            else EXPECT_TRUE(p.LIFE >= 0 && p.LIFE <= 7);
        }
        EXPECT_EQ(PARTICLE[13].COLOUR, 0) << k.kind;  // twelve slots taken, the live one skipped
    }
}

TEST_F(Shooting, ShrapnelOfNoKindMakesNothing) {
    ENTITY& c = shooter(0);
    // The creature exists and the count is 10, so the unknown kind alone is what stops the burst.
    c.PARAMETER[8] = 7;
    SHRAPNEL(1, 10);
    EXPECT_EQ(liveParticles(), 0);
}
