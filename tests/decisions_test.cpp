// Each kind's decisions: hunters, hoppers, patrollers, drifters, pouncers, pendulums and stalkers.
#include "creature_fixture.h"
#include "entities/creatures.h"
#include "entities/entities.h"

using Decisions = CreatureWorld;

// Hurt serves as a mark here. The test sets it before each step, so a frame that still shows it
// made no decision, and a frame that shows anything else is counted. SELFTIMER is cleared each
// time because a charge sets it to 30, which would hold back the decisions after it.
TEST_F(Decisions, PatrollerDecidesEveryFrameAtOddsZeroAndOne) {
    for (int32_t odds : {0, 1, 1000}) {
        // The framework runs SetUp once before the test body, so each pass calls it again to start
        // from a fresh world, with the new creature as number 1 for kindStep(1).
        SetUp();
        ENTITY& p = addCreature(Kind::Patroller, 100, 100);
        p.PARAMETER[1] = odds;
        p.PARAMETER[2] = 2;
        p.PARAMETER[5] = 30;  // charge duration
        p.PARAMETER[6] = 5;   // charge speed
        int decided = 0;
        for (int f = 0; f < 40; ++f) {
            p.ACTION = Action::Hurt;  // every decision leaves this state
            p.SELFTIMER = 0;
            kindStep(1);
            if (p.ACTION == Action::Hurt) continue;
            ++decided;
            if (p.ACTION == Action::Attack) {  // a charge, from any distance
                EXPECT_EQ(p.XVEL, 5);  // toward the player, far to the right
                EXPECT_EQ(p.SELFTIMER, 30);
                EXPECT_EQ(p.ATTACKMODE, 1);
            } else {
                // Without a charge the patroller walks at PARAMETER[2] to either side or stands,
                // and the action must agree with the speed: Move for -2 or 2, Idle for 0.
                EXPECT_TRUE(p.XVEL == -2 || p.XVEL == 0 || p.XVEL == 2) << p.XVEL;
                EXPECT_EQ(p.ACTION, p.XVEL != 0 ? Action::Move : Action::Idle);
            }
        }
        // Odds of 0 must act like odds of 1, a decision on each of the 40 frames, while odds of
        // 1000 may give 4 at the most.
        if (odds <= 1) EXPECT_EQ(decided, 40) << odds;
        else EXPECT_LT(decided, 5) << odds;
    }
}

// Hurt and the speed 1.5 are marks that a decision would overwrite; both must survive a step taken
// with the timer at 3.
TEST_F(Decisions, PatrollerWaitsWhileItsTimerRuns) {
    ENTITY& p = addCreature(Kind::Patroller, 100, 100);
    p.SELFTIMER = 3;
    p.ACTION = Action::Hurt;
    p.XVEL = 1.5f;
    kindStep(1);
    EXPECT_EQ(p.ACTION, Action::Hurt);
    EXPECT_EQ(p.XVEL, 1.5f);
}

// The centres are level, at x 116 and 308, so the player is 192 pixels away: beyond a range of 50,
// within 400. A charge shows Attack as well, so its parameters 5 and 6 are left unset, and
// ATTACKMODE tells the two apart: 0 for a shot, 1 for a charge.
TEST_F(Decisions, PatrollerFiresOnlyWithinRange) {
    for (int32_t range : {50, 400}) {
        SetUp();
        ENTITY& p = addCreature(Kind::Patroller, 100, 100);
        placePlayer(300, 108);
        p.PARAMETER[3] = range;
        p.PARAMETER[4] = 1;
        p.PARAMETER[2] = 2;
        bool fired = false;
        // What a decision chooses is random, so the patroller gets up to 200 of them. At range 50
        // all 200 must pass without an attack.
        for (int f = 0; f < 200 && !fired; ++f) {
            p.SELFTIMER = 0;
            kindStep(1);
            fired = p.ACTION == Action::Attack;
        }
        EXPECT_EQ(fired, range == 400) << range;
        if (!fired) continue;
        EXPECT_EQ(p.XVEL, 0);
        EXPECT_EQ(p.SELFTIMER, 16);
        EXPECT_EQ(p.ATTACKMODE, 0);
        EXPECT_EQ(p.DIRECTION, 1);
        EXPECT_EQ(liveParticles(1012), 1);
    }
}

// Only the sign of the offset from ORIGIN counts, not its size: 3 right and 7 above gives a speed
// of (-1, 1). On the spot itself the hunter stops and turns Idle.
TEST_F(Decisions, HunterInHomeModeZeroStepsBackAPixelPerAxis) {
    struct Case { int32_t dx, dy; float xvel, yvel; int32_t action; } cases[] = {
        {1, 0, -1, 0, Action::Move}, {-1, 0, 1, 0, Action::Move}, {0, 1, 0, -1, Action::Move},
        {0, -1, 0, 1, Action::Move}, {3, -7, -1, 1, Action::Move}, {0, 0, 0, 0, Action::Idle},
    };
    for (auto k : cases) {
        SetUp();
        ENTITY& h = addCreature(Kind::Hunter, 200 + k.dx, 200 + k.dy);
        h.ORIGIN = {200, 200};
        h.PARAMETER[1] = 100;  // the player is far beyond sight
        // The old speed must be replaced outright. Averaging it in, as the hunt does, would give
        // (5 - 1) / 2 = 2 instead of -1.
        h.XVEL = 5;
        h.YVEL = 5;
        kindStep(1);
        EXPECT_EQ(h.XVEL, k.xvel) << k.dx << "," << k.dy;
        EXPECT_EQ(h.YVEL, k.yvel) << k.dx << "," << k.dy;
        EXPECT_EQ(h.ACTION, k.action) << k.dx << "," << k.dy;
    }
}

TEST_F(Decisions, HunterGoesHomeAndRests) {
    ENTITY& h = addCreature(Kind::Hunter, 203, 190);
    h.ORIGIN = {200, 200};
    // CHECKENTCOLLISIONS moves the creature as well as deciding for it. At a pixel per axis, x is
    // home after 3 frames and y after 10, so 12 frames also leave time to come to rest.
    for (int f = 0; f < 12; ++f) CHECKENTCOLLISIONS();
    EXPECT_EQ(h.XPOS, 200);
    EXPECT_EQ(h.YPOS, 200);
    EXPECT_EQ(h.ACTION, Action::Idle);
}

TEST_F(Decisions, HunterHomesOnThePlayer) {
    ENTITY& h = addCreature(Kind::Hunter, 100, 100);
    placePlayer(220, 50);  // centre (228, 58); the hunter's (116, 116)
    h.PARAMETER[1] = 300;
    h.PARAMETER[3] = 0;  // no jitter
    h.XVEL = 1;
    kindStep(1);
    EXPECT_EQ(h.ACTION, Action::Move);
    // The hunt aims for 1/32 of the distance between the centres and averages that with the
    // present speed: across, (3.5 + 1) / 2 = 2.25; down, (-1.8125 + 0) / 2 = -0.90625.
    EXPECT_FLOAT_EQ(h.XVEL, (112 / 32.0f + 1) / 2);
    EXPECT_FLOAT_EQ(h.YVEL, (-58 / 32.0f) / 2);
    EXPECT_EQ(h.DIRECTION, 1);
}

// A shot stops the hunter, turns it to the player (centre x 28 against 116, so left, 0) and sets a
// timer of 16. Shot type 1 in PARAMETER[4] appears as a particle of type 1012.
TEST_F(Decisions, HunterStopsToFire) {
    ENTITY& h = addCreature(Kind::Hunter, 100, 100);
    placePlayer(20, 100);
    h.PARAMETER[1] = 300;
    h.PARAMETER[4] = 1;
    h.PARAMETER[5] = 1;  // every frame of the hunt
    kindStep(1);
    EXPECT_EQ(h.XVEL, 0);
    EXPECT_EQ(h.YVEL, 0);
    EXPECT_EQ(h.ACTION, Action::Attack);
    EXPECT_EQ(h.ATTACKMODE, 0);
    EXPECT_EQ(h.SELFTIMER, 16);
    EXPECT_EQ(h.DIRECTION, 0);
    EXPECT_EQ(liveParticles(1012), 1);
    // Its timer keeps it still: no new decision.
    kindStep(1);
    EXPECT_EQ(liveParticles(1012), 1);
}

// The expected places are worked out from the block's centre (216, 116), a radius of 40 and half
// the pendulum's size, 8. Straight below gives x 216 - 8 = 208 and y 116 + 40 - 8 = 148. At 45
// degrees the radius splits into 28.28 each way: east 236.28, west 179.72 and down 136.28, rounded
// to the nearest pixel as 236, 180 and 136.
TEST_F(Decisions, PendulumHangsAndSwingsBelowItsBlock) {
    struct Case { int32_t amplitude, speed, frame, offset, x, y; } cases[] = {
        {0, 90, 1, 0, 208, 148},    // amplitude 0: straight below at the radius
        {0, 7, 123, 5, 208, 148},
        {45, 90, 1, 0, 236, 136},   // phase 90: swung 45 degrees east
        {45, 90, 3, 0, 180, 136},   // phase 270: 45 degrees west
        {45, 90, 0, 2, 236, 136},   // the block's phase 2 x 45 = 90
        {45, -90, 1, 0, 180, 136},  // phase -90 taken as 270
    };
    for (auto k : cases) {
        SetUp();
        OBJECT& b = addBlock(200, 100, 32, 32);
        b.ANIMOFFSET = k.offset;
        ENTITY& p = addCreature(Kind::Pendulum, 0, 0, 16, 16);
        // Blocks are numbered from 1, so this is the one just added; 0 names no block.
        p.PARAMETER[1] = 1;
        p.PARAMETER[2] = k.amplitude;
        p.PARAMETER[3] = k.speed;
        p.PARAMETER[5] = 40;
        INTERVALE = k.frame;
        kindStep(1);
        EXPECT_EQ(p.XPOS, k.x) << k.amplitude << " " << k.frame;
        EXPECT_EQ(p.YPOS, k.y) << k.amplitude << " " << k.frame;
    }
}

TEST_F(Decisions, PendulumWithoutItsBlockStaysPut) {
    addBlock(200, 100, 32, 32);
    for (int32_t block : {0, 2, -1, 513}) {
        ENTITY& p = addCreature(Kind::Pendulum, 50, 60, 16, 16);
        p.PARAMETER[1] = block;
        p.PARAMETER[5] = 40;
        // No SetUp runs between the passes, so the creatures pile up and the newest is stepped by
        // its number, NUMENTITY.
        kindStep(NUMENTITY);
        EXPECT_EQ(p.XPOS, 50) << block;
        EXPECT_EQ(p.YPOS, 60) << block;
    }
}

// With the centres in line there is no side to leap to, so the sideways speed must come out as
// exactly 0 while the upward speed is still the full PARAMETER[3].
TEST_F(Decisions, LeapGoesStraightUpWhenCentresAlign) {
    for (int32_t kind : {Kind::Hopper, Kind::Pouncer}) {
        SetUp();
        ENTITY& c = addCreature(kind, 100, 100);
        placePlayer(108, 40);  // centre x 116, as the creature's
        c.ONLAND = 1;
        c.PARAMETER[1] = 200;
        c.PARAMETER[2] = 0;  // every chance holds, no wandering
        c.PARAMETER[3] = 5;
        c.PARAMETER[5] = 4;
        kindStep(1);
        EXPECT_EQ(c.XVEL, 0) << kind;
        EXPECT_EQ(c.YVEL, -5) << kind;
        EXPECT_EQ(c.ACTION, Action::Attack) << kind;
        EXPECT_EQ(c.ATTACKMODE, 1) << kind;
    }
}

TEST_F(Decisions, ChargeHasNoSpeedWhenCentresAlign) {
    ENTITY& p = addCreature(Kind::Patroller, 100, 100);
    placePlayer(108, 300);
    p.PARAMETER[6] = 5;
    p.PARAMETER[5] = 20;
    for (int f = 0; f < 100 && p.ACTION != Action::Attack; ++f) kindStep(1);
    // Without this stop the speed check could pass for a patroller that merely stood still and
    // never charged.
    ASSERT_EQ(p.ACTION, Action::Attack);
    EXPECT_EQ(p.XVEL, 0);
}

// With PARAMETER[2] at 1 the pouncer leaps and wanders in the same step. The leap keeps its upward
// speed of 6, but wandering has the last word on the sideways speed and on the action, which is
// therefore Move or Idle and not Attack.
TEST_F(Decisions, PouncerLeapTakesTheWanderingSpeedWhenItWanders) {
    bool seen[3] = {};
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SetUp();
        seedRandom(seed);
        ENTITY& c = addCreature(Kind::Pouncer, 100, 100);
        placePlayer(300, 100);
        c.ONLAND = 1;
        c.PARAMETER[1] = 400;
        c.PARAMETER[2] = 1;
        c.PARAMETER[3] = 6;
        c.PARAMETER[5] = 3;
        kindStep(1);
        EXPECT_EQ(c.YVEL, -6);
        // This has to stop the test on a bad speed, because the speed picks the element of seen
        // below: -3, 0 and 3 become 0, 1 and 2, and a speed of 6 would fall outside the array.
        ASSERT_TRUE(c.XVEL == -3 || c.XVEL == 0 || c.XVEL == 3) << c.XVEL;
        EXPECT_EQ(c.ACTION, c.XVEL == 0 ? Action::Idle : Action::Move);
        seen[static_cast<int>(c.XVEL / 3) + 1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);  // left, straight up and right
}

TEST_F(Decisions, PouncerWithoutWanderingLeapsAtThePlayer) {
    ENTITY& c = addCreature(Kind::Pouncer, 100, 100);
    placePlayer(300, 100);
    c.ONLAND = 1;
    c.PARAMETER[1] = 400;
    c.PARAMETER[2] = 0;
    c.PARAMETER[3] = 6;
    c.PARAMETER[5] = 3;
    kindStep(1);
    // The player is to the right, so the speed may not be negative; its size varies with the draw,
    // from 0 up to but not including PARAMETER[5].
    EXPECT_GE(c.XVEL, 0);
    EXPECT_LT(c.XVEL, 3);
    EXPECT_EQ(c.ACTION, Action::Attack);
}

TEST_F(Decisions, PouncerInTheAirShowsItsAttack) {
    ENTITY& c = addCreature(Kind::Pouncer, 100, 100);
    c.ACTION = Action::Move;
    c.ONLAND = 0;
    kindStep(1);
    EXPECT_EQ(c.ACTION, Action::Attack);
    EXPECT_EQ(c.ATTACKMODE, 1);
}

// PARAMETER[2] has three cases in the pouncer tests: at 1 it leaps and wanders, at 0 it leaps
// without wandering, and at -1 it does neither, which leaves the plain walk at PARAMETER[5] toward
// the player.
TEST_F(Decisions, PouncerWalksTowardAPlayerInSight) {
    ENTITY& c = addCreature(Kind::Pouncer, 100, 100);
    placePlayer(20, 100);
    c.ONLAND = 1;
    c.PARAMETER[1] = 400;
    c.PARAMETER[2] = -1;  // the leap chance never holds, and no wandering
    c.PARAMETER[5] = 3;
    c.DIRECTION = 1;
    kindStep(1);
    EXPECT_EQ(c.XVEL, -3);
    EXPECT_EQ(c.ACTION, Action::Move);
    EXPECT_EQ(c.DIRECTION, 1);  // facing is settled before the walk; it turns in the next frame
    kindStep(1);
    EXPECT_EQ(c.DIRECTION, 0);
}

TEST_F(Decisions, HopperOnlyHopsFromTheGround) {
    ENTITY& c = addCreature(Kind::Hopper, 100, 100);
    c.PARAMETER[2] = 1;  // hops whenever it can
    c.PARAMETER[3] = 4;
    c.PARAMETER[5] = 2;
    // The first step comes before ONLAND is set, so even a certain hop must not start.
    kindStep(1);
    EXPECT_EQ(c.YVEL, 0);
    c.ONLAND = 1;
    kindStep(1);
    EXPECT_EQ(c.YVEL, -4);
    EXPECT_EQ(c.ACTION, Action::Attack);
    EXPECT_LE(std::fabs(c.XVEL), 2);
}

TEST_F(Decisions, StalkerAimSpinsWithinBounds) {
    ENTITY& s = addCreature(Kind::Stalker, 100, 100);
    s.PARAMETER[5] = 359;
    s.PARAMETER[6] = 2;
    kindStep(1);
    // The first step adds the spin as it was set: 359 + 2 = 361, brought back into the circle as
    // 1. Later the spin itself changes, hence only bounds from there on.
    EXPECT_EQ(s.PARAMETER[5], 1);
    for (int f = 0; f < 500; ++f) {
        kindStep(1);
        EXPECT_GE(s.PARAMETER[5], 0);
        EXPECT_LE(s.PARAMETER[5], 359);
        EXPECT_GE(s.PARAMETER[6], -2);
        EXPECT_LE(s.PARAMETER[6], 2);
    }
}

TEST_F(Decisions, StalkerAcceleratesFromAfarAndFiresEverySecondFrame) {
    ENTITY& s = addCreature(Kind::Stalker, 100, 100);
    s.PARAMETER[4] = 32;
    // The parity of INTERVALE decides the shot: none on frame 1, and on frame 2 shot type 32 puts
    // out four particles of type -42 at once.
    INTERVALE = 1;
    kindStep(1);
    EXPECT_EQ(liveParticles(), 0);
    EXPECT_FLOAT_EQ(s.XVEL, 1 / 1.5f);
    EXPECT_FLOAT_EQ(s.YVEL, 1 / 1.5f);
    INTERVALE = 2;
    kindStep(1);
    EXPECT_EQ(liveParticles(-42), 4);
}

// The last argument, 0, makes the creature dormant. Its shot still appears, but the speed an awake
// stalker gains in a step, as in the test above, must be back at 0 after the frame.
TEST_F(Decisions, DormantCreaturesStillDecideAndFireButDoNotMove) {
    ENTITY& s = addCreature(Kind::Stalker, 100, 100, 32, 32, 0);
    s.PARAMETER[4] = 1;
    CHECKENTCOLLISIONS();  // frame 0: even
    EXPECT_EQ(liveParticles(1012), 1);
    EXPECT_EQ(s.XPOS, 100);
    EXPECT_EQ(s.YPOS, 100);
    EXPECT_EQ(s.XVEL, 0);
}

TEST_F(Decisions, DrifterFliesItsHeadingAndBombsAPlayerBelow) {
    ENTITY& d = addCreature(Kind::Drifter, 100, 100);
    d.PARAMETER[2] = 0;  // down
    d.PARAMETER[3] = 3;
    d.PARAMETER[4] = 3;
    d.PARAMETER[5] = 10;
    d.PARAMETER[6] = 1;
    // The band is the drifter's width, 100 to 132, widened by PARAMETER[5] = 10 on both sides, and
    // its ends do not count: px 83 gives a centre of 91 and fires, 82 gives 90 and does not. The
    // player must also be lower than the drifter's y of 100, so 100 fails and 101 fires.
    struct Case { int32_t px, py; bool fires; } cases[] = {
        {120, 300, true}, {83, 300, true}, {82, 300, false}, {133, 300, true}, {134, 300, false},
        {120, 100, false}, {120, 101, true},
    };
    for (auto k : cases) {
        // A bomb from the case before would still be alive and be counted again.
        for (auto& p : PARTICLE) p.LIFE = 0;
        placePlayer(k.px, k.py);  // centre x k.px + 8 against the band 90..142
        kindStep(1);
        EXPECT_EQ(liveParticles(1047), k.fires ? 1 : 0) << k.px << "," << k.py;
    }
    EXPECT_EQ(d.XVEL, 0);
    EXPECT_EQ(d.YVEL, 3);
}

TEST_F(Decisions, DrifterTurnsThirtyDegreesOnTurningTicks) {
    ENTITY& d = addCreature(Kind::Drifter, 100, 100);
    d.PARAMETER[2] = 0;
    d.PARAMETER[3] = 1;
    // INTERVAL is held on a turning tick, so every one of the 60 steps may turn; 31, further down,
    // is a tick that leaves the heading alone.
    INTERVAL = 30;
    bool seen[3] = {};
    for (int f = 0; f < 60; ++f) {
        int32_t before = d.PARAMETER[2];
        kindStep(1);
        // Adding 360 before the remainder keeps a turn across 0 readable: from 0 to 330 gives 330,
        // a turn of -30, and from 330 to 0 gives 30.
        int32_t turn = (d.PARAMETER[2] - before + 360) % 360;
        ASSERT_TRUE(turn == 0 || turn == 30 || turn == 330) << turn;
        seen[turn == 0 ? 1 : turn == 30 ? 2 : 0] = true;
        EXPECT_GE(d.PARAMETER[2], 0);
        EXPECT_LE(d.PARAMETER[2], 359);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    INTERVAL = 31;
    int32_t heading = d.PARAMETER[2];
    kindStep(1);
    EXPECT_EQ(d.PARAMETER[2], heading);
}

TEST_F(Decisions, FacingFollowsTheSpeedAndKeepsItAtRest) {
    ENTITY& c = addCreature(0, 100, 100);
    c.XVEL = -1;
    kindStep(1);
    EXPECT_EQ(c.DIRECTION, 0);
    c.XVEL = 0;
    kindStep(1);
    EXPECT_EQ(c.DIRECTION, 0);
    c.XVEL = 0.5f;
    kindStep(1);
    EXPECT_EQ(c.DIRECTION, 1);
}

namespace {

// How many random numbers a call takes from the generator: the number after the call is found
// again in a fresh run of the same seed.
template <class F>
int drawsTakenBy(F&& call) {
    seedRandom(99);
    call();
    // Braced initialisers are evaluated from left to right, so the three numbers stand in the
    // order they were drawn.
    float next[3] = {RND(), RND(), RND()};
    seedRandom(99);
    float run[3] = {RND(), RND(), RND()};
    // A window of three numbers slides along the fresh run until it equals the three drawn after
    // the call. If the call took two, those are numbers 3, 4 and 5, and the window reaches them
    // after two shifts. Comparing three makes a chance match unlikely.
    for (int taken = 0; taken < 64; ++taken) {
        if (run[0] == next[0] && run[1] == next[1] && run[2] == next[2]) return taken;
        run[0] = run[1];
        run[1] = run[2];
        run[2] = RND();
    }
    // A call that takes 64 numbers or more ends here, and -1 equals none of the expected counts,
    // so the test fails.
    return -1;
}

}  // namespace

// Every chance written into a joined test ("hopper or chance", "P5 <> 0 and chance") is drawn,
// whichever way the other half goes; a chance that follows its tests is drawn only when they hold.
TEST_F(Decisions, RandomDrawsOfEachDecision) {
    struct Case {
        const char* what;
        int32_t kind, odds, sight, timer, shot;
        bool below;  // drifter: the player below, inside its band
        int draws;
    } cases[] = {
        {"hopper in sight, no hop chance: draw A and the second draw", Kind::Hopper, -1, 400, 0, 0, false, 2},
        {"hopper in sight, every chance: leap, then a random hop", Kind::Hopper, 1, 400, 0, 0, false, 6},
        {"hopper out of sight, hops at random", Kind::Hopper, 1, 10, 0, 0, false, 3},
        {"hopper out of sight, no random hops", Kind::Hopper, 0, 10, 0, 0, false, 0},
        {"pouncer in sight, draw A fails: it walks", Kind::Pouncer, -1, 400, 0, 0, false, 1},
        {"pouncer in sight, leaps and wanders: the second draw too", Kind::Pouncer, 1, 400, 0, 0, false, 4},
        {"pouncer out of sight wanders", Kind::Pouncer, 1, 10, 0, 0, false, 1},
        {"hunter in sight, never fires: its firing chance still drawn", Kind::Hunter, 0, 400, 0, 0, false, 3},
        {"hunter out of sight", Kind::Hunter, 1, 10, 0, 0, false, 0},
        {"hunter while its timer runs", Kind::Hunter, 0, 400, 5, 0, false, 0},
        {"patroller while its timer runs", Kind::Patroller, 1, 0, 5, 0, false, 0},
        {"patroller, its chance fails", Kind::Patroller, -1, 0, 0, 0, false, 1},
        {"patroller decides and charges", Kind::Patroller, 1, 0, 0, 0, false, 4},
        {"drifter without a shot type", Kind::Drifter, 1, 0, 0, 0, true, 0},
        {"drifter, the player elsewhere", Kind::Drifter, 1, 0, 0, 3, false, 0},
        {"drifter over the player", Kind::Drifter, 1, 0, 0, 3, true, 1},
        {"stalker without a shot type", Kind::Stalker, 0, 0, 0, 0, false, 1},
    };
    for (const Case& k : cases) {
        SetUp();
        ENTITY& c = addCreature(k.kind, 100, 100);
        // At (300, 100) the player is about 192 pixels from the creature, within a sight of 400
        // and beyond one of 10. At (108, 300) its centre is in line with the creature's, inside
        // the drifter's band.
        placePlayer(k.below ? 108 : 300, k.below ? 300 : 100);
        c.ONLAND = 1;
        c.SELFTIMER = k.timer;
        c.ACTION = k.timer ? Action::Attack : Action::Idle;
        // The odds live in a different parameter for each kind: 1 for the patroller, 5 for the
        // hunter, 2 for hopper and pouncer. The drifter's chance is parameter 6, held at 1, and
        // its parameter 2 is a heading, so the odds written there are replaced below.
        c.PARAMETER[1] = k.kind == Kind::Patroller ? k.odds : k.sight;
        c.PARAMETER[2] = k.odds;
        c.PARAMETER[3] = 4;
        c.PARAMETER[4] = k.shot;
        c.PARAMETER[5] = k.kind == Kind::Hunter ? k.odds : 3;
        c.PARAMETER[6] = k.kind == Kind::Drifter ? 1 : 2;
        if (k.kind == Kind::Drifter) c.PARAMETER[2] = 0;  // heading down
        EXPECT_EQ(drawsTakenBy([] { kindStep(1); }), k.draws) << k.what;
    }
}
