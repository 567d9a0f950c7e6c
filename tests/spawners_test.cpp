// Lifts, fountains and spawners, and the copying of creatures.
#include "creature_fixture.h"
#include "entities/creatures.h"
#include "entities/entities.h"

using Spawners = CreatureWorld;

namespace {

// In these tests the last argument of addBlock decides what the block does: 16 makes a fountain,
// 19 a lift and 13 a spawner. The fountain's middle is at (316, 308), and its kind ends up as the
// COLOUR of its particles, by which the tests find them.
OBJECT& fountainBlock(int32_t period, int32_t kind, int32_t count) {
    OBJECT& f = CreatureWorld::addBlock(300, 300, 32, 16, 0, 16);
    f.PARAMETER[1] = period;
    f.PARAMETER[2] = kind;
    f.PARAMETER[3] = count;
    return f;
}

}  // namespace

TEST_F(Spawners, FountainBurstFollowsTheDetailSetting) {
    // Detail 2 makes the full count, detail 1 half of it and detail 0 two thirds, but a positive
    // count never gives less than one: 6 becomes 6, 3 or 4, and 1 stays 1.
    struct Case { int32_t count, detail, made; bool slotZeroLive; } cases[] = {
        {3, 0, 2, false}, {3, 1, 1, false}, {3, 2, 3, false},
        {1, 0, 1, false}, {1, 1, 1, false}, {1, 2, 1, false},
        {6, 0, 4, false}, {6, 1, 3, false},
        {0, 2, 1, false}, {-4, 2, 1, false},  // one particle, only into a free slot 0
        {0, 2, 0, true},
    };
    for (auto k : cases) {
        // The world is rebuilt for each case, since blocks and particles of the case before would
        // otherwise be counted again.
        SetUp();
        SETTING.BGDETAIL = k.detail;
        fountainBlock(1, 7, k.count);
        if (k.slotZeroLive) PARTICLE[0].LIFE = 1;
        CHECKSPAWNS();
        EXPECT_EQ(takenSlots(7), k.made) << k.count << " at detail " << k.detail;
    }
}

TEST_F(Spawners, FountainParticlesStartAtTheCentreWithinAnEighthOfTheSize) {
    fountainBlock(1, 9, 200);
    SETTING.BGDETAIL = 2;
    CHECKSPAWNS();
    for (int s = 0; s < 200; ++s) {
        const PIGMENTPARTICLE& p = PARTICLE[s];
        ASSERT_EQ(p.COLOUR, 9);
        EXPECT_EQ(p.XPOS, 316);
        EXPECT_EQ(p.YPOS, 308);
        // An eighth of the 32 pixel width is 4 and of the 16 pixel height 2. The speeds reach the
        // lower end but stop a quarter short of the upper one.
        EXPECT_GE(p.XVEL, -4);
        EXPECT_LE(p.XVEL, 3.75f);
        EXPECT_GE(p.YVEL, -2);
        EXPECT_LE(p.YVEL, 1.75f);
        // A particle may start with LIFE 0, which leaves its slot free for the next burst.
        EXPECT_TRUE(p.LIFE >= 0 && p.LIFE <= 7);
    }
}

TEST_F(Spawners, FountainKindsOwnRules) {
    for (int32_t kind : {-5, -32, 11}) {
        SetUp();
        SETTING.BGDETAIL = 2;
        // The value 3 is a mark: where it is still there afterwards, the burst did not write the
        // weight.
        for (auto& p : PARTICLE) p.WEIGHT = 3;  // what the slots held before
        fountainBlock(1, kind, 50);
        CHECKSPAWNS();
        for (int s = 0; s < 50; ++s) {
            const PIGMENTPARTICLE& p = PARTICLE[s];
            ASSERT_EQ(p.COLOUR, kind);
            if (kind == -5) {
                EXPECT_LE(p.YVEL, 0);  // sparks all start upward
            }
            EXPECT_EQ(p.WEIGHT, kind == -32 ? -1 : 3) << kind;  // only flames get a weight
        }
    }
}

TEST_F(Spawners, FountainPeriodAndPhase) {
    // A burst comes when tick plus offset is a multiple of the period: 3 + 1 and 7 + 1 are
    // multiples of 4, while 4 + 1 is not.
    struct Case { int32_t period, offset, tick; bool bursts; } cases[] = {
        {4, 1, 3, true}, {4, 1, 7, true}, {4, 1, 4, false}, {4, 0, 4, true},
        {1, 5, 9, true}, {0, 3, 5, true}, {-2, 3, 5, true},  // no period: every frame
    };
    for (auto k : cases) {
        SetUp();
        fountainBlock(k.period, 7, 1).ANIMOFFSET = k.offset;
        INTERVAL = k.tick;
        CHECKSPAWNS();
        EXPECT_EQ(takenSlots(7), k.bursts ? 1 : 0) << k.period << " " << k.offset << " " << k.tick;
    }
}

// Fountains of one frame take the free slots from slot 0 up, one after another: the slots an earlier
// burst left at LIFE 0 first, and a burst of none makes nothing once slot 0 is taken.
TEST_F(Spawners, LaterFountainsTakeTheSlotsEarlierOnesLeftFree) {
    SETTING.BGDETAIL = 2;
    fountainBlock(1, 7, 30);
    fountainBlock(1, 8, 0);
    fountainBlock(1, 9, 40);
    CHECKSPAWNS();
    EXPECT_EQ(takenSlots(8), 0);
    int32_t ninesBelow30 = 0, nines = 0, last = -1;
    // MAXPARTICLE is itself a valid slot, so the loop includes it.
    for (int32_t s = 0; s <= MAXPARTICLE; ++s)
        if (PARTICLE[s].COLOUR == 9) {
            ++nines;
            last = s;
            ninesBelow30 += s < 30;
        }
    EXPECT_EQ(nines, 40);
    EXPECT_GT(ninesBelow30, 0);  // the first burst left some of its slots at LIFE 0
    // No slot before the last nine may have been skipped: each one holds a nine or a particle of
    // the first burst that is still alive.
    for (int32_t s = 0; s < last; ++s)
        EXPECT_TRUE(PARTICLE[s].COLOUR == 9 || (PARTICLE[s].COLOUR == 7 && PARTICLE[s].LIFE > 0)) << s;
}

TEST_F(Spawners, FountainIntoAFullPoolMakesNothing) {
    // With no free slot left, the burst must give up without overwriting a live particle.
    fillPool();
    fountainBlock(1, 7, 10);
    CHECKSPAWNS();
    EXPECT_EQ(takenSlots(7), 0);
}

TEST_F(Spawners, LiftShuttlesBetweenItsStops) {
    OBJECT& lift = addBlock(100, 100, 64, 16, 1, 19);
    // PARAMETER[1] is both speed and direction: positive moves the lift down, negative up.
    lift.PARAMETER[1] = 4;
    addBlock(100, 126, 64, 16);  // floor 10 pixels below
    CHECKSPAWNS();
    EXPECT_EQ(lift.YPOS, 104);
    CHECKSPAWNS();
    EXPECT_EQ(lift.YPOS, 108);
    CHECKSPAWNS();  // 4 more would touch the floor
    // The lift's lower edge is now at 124 and the floor at 126, so a step of 4 would run into it.
    // The frame that turns the lift round does not move it.
    EXPECT_EQ(lift.YPOS, 108);
    EXPECT_EQ(lift.PARAMETER[1], -4);
    CHECKSPAWNS();
    EXPECT_EQ(lift.YPOS, 104);
}

TEST_F(Spawners, LiftBoxedInReversesEveryFrameAndStaysPut) {
    OBJECT& lift = addBlock(100, 100, 64, 16, 1, 19);
    lift.PARAMETER[1] = -2;
    // This block ends at 99 and the next begins at 117, while the lift spans 100 to 116. One pixel
    // is free on either side, too little for a step of 2.
    addBlock(100, 84, 64, 15);
    addBlock(100, 117, 64, 16);
    for (int f = 0; f < 6; ++f) {
        CHECKSPAWNS();
        EXPECT_EQ(lift.YPOS, 100);
        EXPECT_EQ(lift.PARAMETER[1], f % 2 ? -2 : 2);
    }
}

struct Spawning : CreatureWorld {
    // A hunter template far from a spawner at (400, 400), which copies it while the screen shakes.
    OBJECT* spawnerBlock = nullptr;
    void SetUp() override {
        CreatureWorld::SetUp();
        // The template becomes ENT[1] and the copy will be ENT[2]. The odd values set below are
        // marks that show which fields a copy carries over.
        ENTITY& t = addCreature(Kind::Hunter, 1000, 200, 32, 48, 3);
        t.ORIGIN = {1000, 200};
        t.PARAMETER[3] = 7;
        t.SOUNDPLAY[2] = 4;
        t.SELFTIMER = 9;
        t.WALKE.NUMANIM = 2;
        t.WALKE.SPR[2] = 17;
        t.ATTACKW.SPR[16] = 5;
        spawnerBlock = &addBlock(400, 400, 32, 32, 1, 13);
        // PARAMETER[1] is the index of the creature to copy, and PARAMETER[2] switches the spawner
        // on.
        spawnerBlock->PARAMETER[1] = 1;
        spawnerBlock->PARAMETER[2] = 1;
        // Copies are made while SHAKESCREEN is 31. CHECKSPAWNS does not count it down, so repeated
        // calls all get their chance.
        SHAKESCREEN = 31;
    }
    // Runs the spawners until the 1-in-4 chance adds a creature; false if it never did.
    static bool spawnOnce() {
        int32_t before = NUMENTITY;
        // With a chance of 1 in 4, 200 failures in a row are practically impossible, so false
        // means that the spawner is blocked.
        for (int tries = 0; tries < 200 && NUMENTITY == before; ++tries) CHECKSPAWNS();
        return NUMENTITY == before + 1;
    }
};

TEST_F(Spawning, CopyAppearsOnTheFirstFreeSide) {
    // The sides are tried in the order above, below, left, right. The copy is 32 by 48, so above
    // is 400 - 48 = 352, below 400 + 32 = 432, left 400 - 32 = 368 and right 432.
    struct Case { bool above, below, left; int32_t x, y; } cases[] = {
        {false, false, false, 400, 352},  // above, by the copy's own height
        {true, false, false, 400, 432},
        {true, true, false, 368, 400},
        {true, true, true, 432, 400},
    };
    for (auto k : cases) {
        SetUp();
        if (k.above) addBlock(400, 368, 32, 32);
        if (k.below) addBlock(400, 432, 32, 32);
        if (k.left) addBlock(368, 400, 32, 32);
        ASSERT_TRUE(spawnOnce());
        EXPECT_EQ(ENT[2].XPOS, k.x);
        EXPECT_EQ(ENT[2].YPOS, k.y);
    }
}

TEST_F(Spawning, BoxedInSpawnerPutsTheCopyOnItsCorner) {
    addBlock(400, 368, 32, 32);
    addBlock(400, 432, 32, 32);
    addBlock(368, 400, 32, 32);
    addBlock(432, 400, 32, 32);
    ENT[2].XPOS = 1234;  // whatever the slot held before
    ASSERT_TRUE(spawnOnce());
    EXPECT_EQ(ENT[2].XPOS, 400);
    EXPECT_EQ(ENT[2].YPOS, 400);
}

TEST_F(Spawning, CopyTakesTheTemplatesRecordButNotItsState) {
    // The slot is filled with leftovers first, to tell three things apart: fields copied from the
    // template, fields cleared to 0 and fields left as the slot had them.
    ENT[2].SELFTIMER = 4;
    ENT[2].DIRECTION = 1;
    ENT[2].ATTACKMODE = 1;
    ENT[2].ACTION = 3;
    ENT[2].XVEL = 5;
    ENT[2].ONLAND = 1;
    ASSERT_TRUE(spawnOnce());
    const ENTITY& t = ENT[1];
    const ENTITY& c = ENT[2];
    EXPECT_EQ(c.KINETIC, Kind::Hunter);
    EXPECT_EQ(c.WIDTH, 32);
    EXPECT_EQ(c.HEIGHT, 48);
    EXPECT_EQ(c.HEALTH, 3);
    EXPECT_EQ(c.ORIGIN.X, t.ORIGIN.X);
    EXPECT_EQ(c.ORIGIN.Y, t.ORIGIN.Y);
    EXPECT_EQ(c.PARAMETER[3], 7);
    EXPECT_EQ(c.SOUNDPLAY[2], 4);
    EXPECT_EQ(c.WALKE.NUMANIM, 2);
    EXPECT_EQ(c.WALKE.SPR[2], 17);
    EXPECT_EQ(c.ATTACKW.SPR[16], 5);
    EXPECT_EQ(c.XVEL, 0);
    EXPECT_EQ(c.ACTION, 0);
    EXPECT_EQ(c.ONLAND, 0);
    EXPECT_EQ(c.SELFTIMER, 4);  // kept from the slot
    EXPECT_EQ(c.DIRECTION, 1);
    EXPECT_EQ(c.ATTACKMODE, 1);
}

TEST_F(Spawning, CopyOfAHunterFliesToItsTemplatesHome) {
    // The home is moved before the copy is made, because the copy takes over ORIGIN at that
    // moment.
    ENT[1].ORIGIN = {440, 300};
    ASSERT_TRUE(spawnOnce());
    ENTITY& copy = ENT[2];
    // A copy keeps its slot's SELFTIMER, so the timer is set here to start the flight from a known
    // value.
    copy.SELFTIMER = 0;
    for (int f = 0; f < 80; ++f) CHECKENTCOLLISIONS();
    EXPECT_EQ(copy.XPOS, 440);
    EXPECT_EQ(copy.YPOS, 300);
    EXPECT_EQ(copy.ACTION, Action::Idle);
}

TEST_F(Spawning, NoCopyWhenOffStillOrOutOfRoom) {
    struct Case { int32_t on, shake, templ, count; } cases[] = {
        {0, 31, 1, 1},     // switched off
        {2, 32, 1, 1},
        {1, 30, 1, 1},     // the shake has passed its first frame
        {1, 31, 0, 1},     // no template
        {1, 31, -1, 1},
        {1, 31, 2, 1},     // a template that does not exist
        {1, 31, 300, 1},
        {1, 31, 1, 256},   // no room
    };
    for (auto k : cases) {
        SetUp();
        spawnerBlock->PARAMETER[2] = k.on;
        spawnerBlock->PARAMETER[1] = k.templ;
        SHAKESCREEN = k.shake;
        NUMENTITY = k.count;
        // A hundred tries would almost surely add a creature if the case allowed one, so an
        // unchanged count shows that the rule held it back.
        for (int f = 0; f < 100; ++f) CHECKSPAWNS();
        EXPECT_EQ(NUMENTITY, k.count) << k.on << " " << k.shake << " " << k.templ << " " << k.count;
    }
}

TEST_F(Spawning, SpawnsAboutOneInFourOnShakingFrames) {
    int added = 0;
    for (int f = 0; f < 400; ++f) {
        // Setting the count back removes the last copy and keeps the template, so the creature
        // table never fills up during the 400 frames.
        NUMENTITY = 1;
        CHECKSPAWNS();
        added += NUMENTITY - 1;
    }
    // About 100 are expected, with a spread of roughly 9, so limits 40 away on both sides
    // practically never fail by chance.
    EXPECT_GT(added, 60);
    EXPECT_LT(added, 140);
}

TEST_F(Spawning, SparksMarkTheNewCreatureWhenAsked) {
    // Only the value 1 asks for sparks; 0 and 2 both make none.
    for (int32_t sparks : {1, 0, 2}) {
        SetUp();
        spawnerBlock->PARAMETER[3] = sparks;
        ASSERT_TRUE(spawnOnce());
        int made = 0, atPoint = 0;
        for (auto& p : PARTICLE) {
            if (p.LIFE <= 0 || p.COLOUR != -5) continue;
            ++made;
            // The point is (400 + 16, 400 - 16) for the spawner at (400, 400). One of the five
            // sparks sits exactly there, and the others start elsewhere.
            atPoint += p.XPOS == 416 && p.YPOS == 384;  // above the spawner's middle
        }
        EXPECT_EQ(made, sparks == 1 ? 5 : 0) << sparks;
        EXPECT_EQ(atPoint, sparks == 1 ? 1 : 0) << sparks;
    }
}
