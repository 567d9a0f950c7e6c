// The creature frame: shots that hit, remains, timers, gravity, blocks met, crushing, movement.
#include <string>

#include "creature_fixture.h"
#include "entities/creatures.h"
#include "entities/entities.h"
#include "run_command.h"
#include "sound/sound.h"

using Creatures = CreatureWorld;

// A creature with no kind has no gravity and no behaviour: only the frame itself acts on it.
constexpr int32_t PLAIN = 0;

TEST_F(Creatures, OnlyTheLowestShotInsideHitsInAFrame) {
    ENTITY& c = addCreature(PLAIN, 100, 100);
    putParticle(20, 116, 116);
    putParticle(10, 110, 118);
    placePlayer(300, 108);  // centre (308, 116)
    CHECKENTCOLLISIONS();
    EXPECT_EQ(c.HEALTH, 4);
    EXPECT_EQ(PARTICLE[10].LIFE, 0);
    EXPECT_EQ(PARTICLE[20].LIFE, 4);
    EXPECT_EQ(c.ACTION, Action::Hurt);
    EXPECT_EQ(c.SELFTIMER, 15);
    EXPECT_FLOAT_EQ(c.XVEL, (116 - 308) / 32.0f);  // pushed away from the player
    EXPECT_EQ(c.XPOS, 94);
    EXPECT_EQ(c.YPOS, 98);
    // Still hurt in the next frames: the other shot passes through.
    PARTICLE[20].XPOS = c.XPOS + 16;
    PARTICLE[20].YPOS = c.YPOS + 16;
    CHECKENTCOLLISIONS();
    EXPECT_EQ(c.HEALTH, 4);
    EXPECT_EQ(PARTICLE[20].LIFE, 4);
}

TEST_F(Creatures, ShotHitTestIsACircleAndNeedsLifeAboveTwo) {
    struct Case { float x, y, life; int32_t colour; int32_t health; } cases[] = {
        {116, 116, 4, 1, 4},       // centre
        {101, 101, 4, 1, 5},       // corner of the box, outside the circle
        {116, 131.9f, 4, 1, 4},    // just inside the circle
        {116, 132, 4, 1, 5},       // on the circle: not less than the radius
        {116, 116, 2, 1, 5},       // LIFE 2 passes through
        {116, 116, 2.25f, 1, 4},
        {116, 116, 4, -32, 4},     // a flame costs 1
        {116, 116, 4, 3, 0},       // a swarm particle costs 5
        {116, 116, 4, 2, 5},       // magenta puffs do not hit
        {116, 116, 4, 1012, 5},    // nor do missiles
    };
    for (auto k : cases) {
        SetUp();
        ENTITY& c = addCreature(PLAIN, 100, 100);
        putParticle(0, k.x, k.y, k.colour, k.life);
        CHECKENTCOLLISIONS();
        EXPECT_EQ(c.HEALTH, k.health) << k.x << "," << k.y << " life " << k.life << " colour " << k.colour;
    }
}

TEST_F(Creatures, CircleOfATallCreatureIsItsWidth) {
    ENTITY& c = addCreature(PLAIN, 100, 100, 16, 64);  // centre (108, 132), radius 8
    putParticle(0, 108, 112);
    CHECKENTCOLLISIONS();
    EXPECT_EQ(c.HEALTH, 5);
    putParticle(0, 108, 138);
    CHECKENTCOLLISIONS();
    EXPECT_EQ(c.HEALTH, 4);
}

TEST_F(Creatures, SwarmKillsThreeHealthAndParksIt) {
    ENTITY& c = addCreature(PLAIN, 100, 100, 32, 32, 3);
    putParticle(5, 116, 116, 3);
    CHECKENTCOLLISIONS();
    EXPECT_EQ(c.HEALTH, 0);  // not -2
    EXPECT_EQ(c.XPOS, -640);
    EXPECT_EQ(c.YPOS, 0);  // parked at -640 and held at the top edge
    EXPECT_EQ(c.XVEL, 0);
    EXPECT_EQ(c.YVEL, 0);
    // Dead: no more hits, no movement.
    putParticle(6, -624, 16, 1);
    CHECKENTCOLLISIONS();
    EXPECT_EQ(PARTICLE[6].LIFE, 4);
    EXPECT_EQ(c.XPOS, -640);
}

TEST_F(Creatures, RemainsFollowTheRemainsCode) {
    // Debris (2040) and sparks (-5) land at the creature's centre, and after a kill at the parked centre.
    struct Case { int32_t code, health, colour, atCentre, atParked; } cases[] = {
        {2, 5, 2040, 5, 0},   // a hit
        {2, 1, 2040, 10, 5},  // the killing hit, then the hit's own
        {3, 5, -5, 20, 0},    // (sparks born dead free their slot again, so no kill case here)
        {0, 1, 2040, 0, 0},
    };
    for (auto k : cases) {
        SetUp();
        ENTITY& c = addCreature(PLAIN, 100, 100, 32, 32, k.health);
        c.PARAMETER[8] = k.code;
        putParticle(4000, 116, 116);
        CHECKENTCOLLISIONS();
        int centre = 0, parked = 0, taken = 0;
        for (auto& p : PARTICLE) {
            if (p.COLOUR != k.colour) continue;
            ++taken;  // sparks may be born with LIFE 0: count every slot taken
            centre += p.XPOS == 116 && p.YPOS == 116;
            parked += p.XPOS == -624 && p.YPOS == -624;
        }
        EXPECT_EQ(centre, k.atCentre) << "code " << k.code << " health " << k.health;
        EXPECT_EQ(parked, k.atParked) << "code " << k.code << " health " << k.health;
        EXPECT_EQ(taken, k.atCentre + k.atParked);
    }
}

TEST_F(Creatures, NegativeHealthIsNeverHitButMovesAndIsCrushedToZero) {
    ENTITY& c = addCreature(PLAIN, 100, 100, 32, 32, -3);
    c.XVEL = 2;
    putParticle(0, 116, 116);
    CHECKENTCOLLISIONS();
    EXPECT_EQ(c.HEALTH, -3);
    EXPECT_EQ(PARTICLE[0].LIFE, 4);
    EXPECT_EQ(c.XPOS, 102);
    addBlock(110, 110, 32, 32);  // now inside a solid block
    CHECKENTCOLLISIONS();
    EXPECT_EQ(c.HEALTH, 0);
    EXPECT_EQ(c.XPOS, -640);
}

TEST_F(Creatures, CrushParksAllButStalkersWhateverTheirHealth) {
    struct Case { int32_t kind, solidity, health; bool crushed; int32_t healthAfter; } cases[] = {
        {Kind::Hunter, 1, 10, true, 2},  // lives on from the parking place
        {Kind::Hunter, 1, 5, true, 0},
        {Kind::Hunter, 2, 5, false, 5},  // a platform stops but never crushes
        {Kind::Stalker, 1, 5, false, 5},
        {PLAIN, 1, 0, true, 0},          // dormant creatures too
    };
    for (auto k : cases) {
        SetUp();
        ENTITY& c = addCreature(k.kind, 100, 100, 32, 32, k.health);
        addBlock(90, 90, 64, 64, k.solidity);
        CHECKENTCOLLISIONS();
        EXPECT_EQ(c.XPOS == -640, k.crushed) << "kind " << k.kind << " solidity " << k.solidity;
        EXPECT_EQ(c.HEALTH, k.healthAfter) << "kind " << k.kind << " solidity " << k.solidity;
    }
}

TEST_F(Creatures, StalkerFliesThroughPlatformsButNotWalls) {
    ENTITY& s = addCreature(Kind::Stalker, 100, 100, 16, 16);
    placePlayer(600, 100);
    addBlock(150, 60, 32, 100, 2);
    for (int f = 0; f < 60; ++f) CHECKENTCOLLISIONS();
    EXPECT_GT(s.XPOS, 182);  // past the platform
    EXPECT_EQ(s.HEALTH, 5);

    SetUp();
    ENTITY& t = addCreature(Kind::Stalker, 100, 100, 16, 16);
    placePlayer(600, 100);
    addBlock(150, 60, 32, 100, 1);
    for (int f = 0; f < 60; ++f) CHECKENTCOLLISIONS();
    EXPECT_LT(t.XPOS + t.WIDTH, 151);  // held at the wall's left side
    EXPECT_EQ(t.HEALTH, 5);
}

TEST_F(Creatures, BigCreatureShakesTheScreenAboveFourPixelsAFrame) {
    struct Case { float yvel; int32_t shake; } cases[] = {{4, 0}, {4.25f, 32}, {5, 32}};
    for (auto k : cases) {
        SetUp();
        ENTITY& c = addCreature(PLAIN, 100, 134, 32, 64);  // bottom 2 pixels above the floor
        c.YVEL = k.yvel;
        addBlock(0, 200, 400, 32);
        CHECKENTCOLLISIONS();
        EXPECT_EQ(SHAKESCREEN, k.shake) << k.yvel;
        EXPECT_EQ(c.YPOS, 136);  // stands on the floor
        EXPECT_EQ(c.YVEL, 0);
        EXPECT_EQ(c.ONLAND, 1);
    }
}

TEST_F(Creatures, HitBouncerFloatsThenBouncesInPlace) {
    ENTITY& b = addCreature(Kind::Bouncer, 100, 168);
    b.PARAMETER[1] = 4;
    b.XVEL = 3;
    addBlock(0, 200, 800, 32);
    putParticle(0, 116, 184);
    placePlayer(20, 184);
    CHECKENTCOLLISIONS();
    ASSERT_EQ(b.HEALTH, 4);
    int32_t y = b.YPOS;
    for (int f = 0; f < 15; ++f) {  // no gravity while hurt: rises steadily
        CHECKENTCOLLISIONS();
        EXPECT_EQ(b.YPOS, y - 2 * (f + 1));
    }
    EXPECT_EQ(b.XVEL, 0);  // the timer ran out and stopped it
    int32_t x = b.XPOS;
    int bounces = 0;
    for (int f = 0; f < 200; ++f) {
        CHECKENTCOLLISIONS();
        EXPECT_EQ(b.XPOS, x);
        bounces += b.ONLAND;
        EXPECT_LE(b.YPOS + b.HEIGHT, 200);
    }
    EXPECT_GT(bounces, 3);
}

TEST_F(Creatures, BouncerTurnsAtWalls) {
    ENTITY& b = addCreature(Kind::Bouncer, 100, 100);
    b.PARAMETER[1] = 4;
    b.XVEL = 3;
    addBlock(134, 0, 32, 400);
    CHECKENTCOLLISIONS();
    EXPECT_EQ(b.XVEL, -3);
    EXPECT_EQ(b.XPOS, 97);
    EXPECT_EQ(b.DIRECTION, 1);  // faced east when it decided; turns with the next frame
}

TEST_F(Creatures, HopperLandingWhileHurtIsIdleAndHittableAgain) {
    ENTITY& h = addCreature(Kind::Hopper, 100, 166);
    h.ACTION = Action::Hurt;
    h.SELFTIMER = 10;
    h.YVEL = 3;
    addBlock(0, 200, 400, 32);
    CHECKENTCOLLISIONS();
    EXPECT_EQ(h.ACTION, Action::Idle);
    EXPECT_EQ(h.SELFTIMER, 9);
    EXPECT_EQ(h.YPOS, 168);
    putParticle(0, 116, 184);
    CHECKENTCOLLISIONS();
    EXPECT_EQ(h.HEALTH, 4);
}

TEST_F(Creatures, PatrollerAndPouncerWalkingIntoAWallStop) {
    for (int32_t kind : {Kind::Patroller, Kind::Pouncer}) {
        SetUp();
        ENTITY& c = addCreature(kind, 100, 168);
        c.ACTION = Action::Move;
        c.XVEL = 2;
        c.ONLAND = 1;
        c.PARAMETER[1] = kind == Kind::Patroller ? 1000000 : 0;  // no decision, no sight
        addBlock(0, 200, 400, 32);
        addBlock(133, 100, 32, 100);
        CHECKENTCOLLISIONS();
        EXPECT_EQ(c.XVEL, 0) << kind;
        EXPECT_EQ(c.ACTION, Action::Idle) << kind;
        EXPECT_EQ(c.XPOS, 100) << kind;
    }
}

TEST_F(Creatures, DrifterTurnsBackFromAWall) {
    ENTITY& d = addCreature(Kind::Drifter, 100, 100);
    d.PARAMETER[2] = 90;  // heading east
    d.PARAMETER[3] = 2;
    addBlock(133, 0, 32, 400);
    CHECKENTCOLLISIONS();
    EXPECT_EQ(d.PARAMETER[2], 270);
    EXPECT_EQ(d.XPOS, 98);  // stepped back at once
    CHECKENTCOLLISIONS();
    EXPECT_EQ(d.XPOS, 96);  // and flies west
}

TEST_F(Creatures, HunterMakesANewHomeWhereItStops) {
    struct Case { int32_t mode; int32_t blockY; int32_t homeY; } cases[] = {
        {2, 300, 268},  // sinks to the floor
        {1, 0, 32},     // rises to the ceiling
    };
    for (auto k : cases) {
        SetUp();
        ENTITY& h = addCreature(Kind::Hunter, 100, 150);
        h.PARAMETER[2] = k.mode;
        h.ORIGIN = {500, 500};
        addBlock(0, k.blockY, 400, 32);
        for (int f = 0; f < 100; ++f) CHECKENTCOLLISIONS();
        EXPECT_EQ(h.ORIGIN.X, 100) << k.mode;
        EXPECT_EQ(h.ORIGIN.Y, k.homeY) << k.mode;
        EXPECT_EQ(h.YPOS, k.homeY) << k.mode;
        EXPECT_EQ(h.ACTION, Action::Idle) << k.mode;
    }
}

TEST_F(Creatures, PendulumIgnoresBlocks) {
    addBlock(200, 100, 32, 32);
    ENTITY& p = addCreature(Kind::Pendulum, 0, 0, 16, 16);
    p.PARAMETER[1] = 1;
    p.PARAMETER[5] = 8;  // hangs inside its own block's reach
    CHECKENTCOLLISIONS();
    EXPECT_EQ(p.XPOS, 208);
    EXPECT_EQ(p.YPOS, 116);
    EXPECT_EQ(p.HEALTH, 5);
}

TEST_F(Creatures, SoundNumbersOutsideTheCatalogueAreSilent) {
    static int notASound;
    SoundHandle sentinel = reinterpret_cast<SoundHandle>(&notASound);
    struct Case { int32_t number; bool plays; } cases[] = {{3, true}, {16, true}, {17, false}, {-2, false}, {0, false}};
    for (auto k : cases) {
        SetUp();
        ENTPLAY = sentinel;
        ENTITY& c = addCreature(PLAIN, 100, 100);
        c.SOUNDPLAY[2] = k.number;  // the hurt sound
        putParticle(0, 116, 116);
        CHECKENTCOLLISIONS();
        ASSERT_EQ(c.HEALTH, 4);
        if (k.plays) EXPECT_EQ(ENTPLAY, ENTSOUND[k.number]) << k.number;
        else EXPECT_EQ(ENTPLAY, sentinel) << k.number;
    }
    ENTPLAY = nullptr;
}

TEST_F(Creatures, WildLevelNumbersNeverBreakAFrame) {
    // Every kind, and kinds that do not exist, with extreme parameters, sounds, scripts and blocks:
    // the frames run to the end (the sanitizer build checks that nothing undefined happens).
    const int32_t wild[] = {INT32_MIN, -100000, -361, -1, 0, 1, 2, 3, 6, 32, 359, 360, 513, 100000, INT32_MAX};
    auto pick = [&] { return wild[INT(RND() * 15.0L)]; };
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SetUp();
        seedRandom(seed);
        for (int b = 0; b < 40; ++b) {
            OBJECT& k = addBlock(INT(RND() * 2000.0L), INT(RND() * 900.0L), INT(RND() * 200.0L), INT(RND() * 200.0L),
                                 INT(RND() * 3.0L), b % 3 ? 0 : 7 + 6 * (b % 2));
            for (int p = 1; p <= 4; ++p) k.PARAMETER[p] = pick();
            k.ANIMOFFSET = pick();
        }
        for (int e = 0; e < 60; ++e) {
            ENTITY& c = addCreature(INT(RND() * 10.0L), INT(RND() * 2000.0L), INT(RND() * 900.0L),
                                    INT(RND() * 70.0L), INT(RND() * 70.0L), pick());
            for (int p = 1; p <= 8; ++p) c.PARAMETER[p] = pick();
            for (int s = 1; s <= 4; ++s) c.SOUNDPLAY[s] = pick();
            c.SELFTIMER = pick() % 40;
            c.XVEL = static_cast<float>(pick() % 50);
        }
        for (int f = 0; f < 50; ++f) {
            INTERVALE = f;
            INTERVAL = f / 3;
            SHAKESCREEN = 31;
            CHECKSPAWNS();
            CHECKENTCOLLISIONS();
            for (int e = 1; e <= NUMENTITY; ++e) ASSERT_GE(ENT[e].YPOS, 0) << "creature " << e;  // held at the top
        }
        EXPECT_LE(NUMENTITY, MAXENTITY);
    }
}

TEST_F(Creatures, HurtAndDeathScriptsRun) {
    struct Case { int32_t health, hurt, remains; int32_t flag1, flag2; } cases[] = {
        {5, -3, -4, 7, 0},   // a hit runs the hurt script only
        {1, -3, -4, 7, 9},   // the killing hit runs both
        {1, 0, -4, 0, 9},
        {1, -17, -20, 0, 0}, // no such texts: nothing runs
        {1, -3, 4, 7, 0},    // a positive remains code runs no script
    };
    for (auto k : cases) {
        SetUp();
        LEVELDATA[3] = "~   1,   7.";
        LEVELDATA[4] = "~   2,   9.";
        ENTITY& c = addCreature(PLAIN, 100, 100, 32, 32, k.health);
        c.PARAMETER[7] = k.hurt;
        c.PARAMETER[8] = k.remains;
        putParticle(0, 116, 116);
        CHECKENTCOLLISIONS();
        EXPECT_EQ(LEVELFLAG[1], k.flag1) << k.health << " " << k.hurt << " " << k.remains;
        EXPECT_EQ(LEVELFLAG[2], k.flag2) << k.health << " " << k.hurt << " " << k.remains;
    }
}

TEST_F(Creatures, ShotsMadeInThePassHitLaterCreaturesAtOnce) {
    // A hurt script bursting a shot into the next creature.
    addBlock(300, 100, 32, 32, 0);
    LEVELDATA[5] = "*   1,   1,   8,   0, 0, 1.";
    ENTITY& first = addCreature(PLAIN, 100, 100);
    first.PARAMETER[7] = -5;
    ENTITY& second = addCreature(PLAIN, 300, 100);
    putParticle(10, 116, 116);
    CHECKENTCOLLISIONS();
    EXPECT_EQ(first.HEALTH, 4);
    EXPECT_EQ(second.HEALTH, 4);

    // A creature's flame jet into the creature standing at its front.
    SetUp();
    ENTITY& burner = addCreature(Kind::Stalker, 100, 100);
    burner.PARAMETER[4] = 6;
    burner.DIRECTION = 1;
    placePlayer(1000, 100);
    ENTITY& target = addCreature(PLAIN, 116, 100);  // centre (132, 116): the burner's right edge
    INTERVALE = 2;
    CHECKENTCOLLISIONS();
    EXPECT_EQ(burner.HEALTH, 5);
    EXPECT_EQ(target.HEALTH, 4);
}

TEST_F(Creatures, BloodAtTheCreatureAndAtItsParkingPlace) {
    ENTITY& c = addCreature(PLAIN, 100, 100, 32, 32, 1);
    c.PARAMETER[8] = 1;
    putParticle(4000, 116, 116);
    CHECKENTCOLLISIONS();
    int blood = 0, atCentre = 0, atParked = 0;
    for (auto& p : PARTICLE) {
        if (p.LIFE <= 0 || p.COLOUR > -1 || p.COLOUR < -4) continue;
        ++blood;
        atCentre += p.XPOS == 116 && p.YPOS == 116;
        atParked += p.XPOS == -624 && p.YPOS == -624;
    }
    EXPECT_EQ(blood, 8);  // 5 for the kill, 3 for the hit
    EXPECT_EQ(atCentre, 1);
    EXPECT_EQ(atParked, 1);
}

TEST(CreaturesLevel, RunsThreeThousandFramesRoundTheShelteredPlayer) {
    // One creature of each kind, a lift and a fountain, all firing at a player shut in a box of walls.
    const std::string command = "cd '" KOBLA_GAME_DIR "' && ./kobla-replay --frames 3000 '" KOBLA_SOURCE_DIR
                                "/tests/levels/creatures.lvl' 2>&1";
    const CommandRun run = runCommand(command);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "result: 0 frames: 3000 health: 5 vials: 0/0 x: 312 y: 240\n");
}
