// Level scripts: the fixed-width fields, the separators and the ".", carried-over fields and the four commands.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "loop_world.h"
#include "world/world.h"

namespace {

// Runs short command strings through PARSESCRIPT and checks what they leave in the shared world:
// LEVELFLAG, BLOCKS, ENT and PARTICLE. The fixture lays out twelve blocks of known place and size,
// so a removed or bursting block can be told by its numbers. Tests that loop over many scripts
// call SetUp again themselves, because flags, blocks and particles are globals and would carry
// over from one case to the next.
class Scripts : public ::testing::Test {
protected:
    void SetUp() override {
        resetWorld();
        seedRandom(8);
        PLAYER.WIDTH = PLAYER.HEIGHT = 16;
        NUMBLOCKS = 12;
        for (int n = 1; n <= NUMBLOCKS; ++n) {
            OBJECT& b = BLOCKS[n];
            b.XPOS = 100 * n + 1;
            b.YPOS = 200;
            b.WIDTH = 32;
            // The odd height puts the centre on a half, 200 + 16.5 = 216.5, which the rounding
            // checks below depend on.
            b.HEIGHT = 33;
            b.SOLIDITY = 1;
            b.EFFECT = 3;
        }
    }
    // Taken by value because PARSESCRIPT changes its argument; a test that wants to see the change
    // must call PARSESCRIPT directly.
    static void run(std::string script) { PARSESCRIPT(script); }
};

TEST_F(Scripts, NumberFieldsAreReadLikeLevelNumbers) {
    struct Case {
        const char* field;
        // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
        int32_t value;
    } cases[] = {
        {"  -3", -3}, {"4.75", 5}, {"&h1f", 31}, {"&H1F", 31}, {"ab", 0}, {"1e2", 100}, {"2.5", 2},
        {"3.5", 4},   {"&b11", 3}, {"&o17", 15}, {"    ", 0}, {"+7", 7},
        {"\t  9", 0}, {" \t 9", 0},  // only blanks come before a number
    };
    for (const Case& c : cases) {
        // A leftover 12345 would show that the command never wrote the flag, which matters for the
        // cases that expect 0.
        LEVELFLAG[1] = 12345;
        std::string field = c.field;
        // Fields are four characters wide, so short ones are padded to keep the closing "." out of
        // the number.
        field.resize(4, ' ');
        run("~   1," + field + ".");
        EXPECT_EQ(LEVELFLAG[1], c.value) << '"' << c.field << '"';
    }
    LEVELFLAG[28] = 12345;
    run("~  28,\t  9.");
    EXPECT_EQ(LEVELFLAG[28], 0);
}

TEST_F(Scripts, CommandsAndTheirBoundaries) {
    struct Case {
        const char* script;
        int flag, flagValue;   // flag 0: no flag is set
        int removed;           // block removed, 0 none
    } cases[] = {
        {"", 0, 0, 0},
        {"     ", 0, 0, 0},
        {"!   5", 0, 0, 5},                         // cut short: the rest reads as empty
        {"!  12.", 0, 0, 12},
        {"~   3,  60.", 3, 60, 0},
        {"  ~   3,  60.  !   2.", 3, 60, 2},
        {"~  32,  -1.", 32, -1, 0},
        {"?   3,  60.", 0, 0, 0},                   // unknown commands are read and ignored
        {"~   1,   7,   0,   0, 0, 0, 0, 0.~   2,   9.", 2, 9, 0},
        {"~   1,   7,   0,   0, 0, 0, 0, 0,~~   2,   9.", 2, 9, 0},  // a separator after field 8 swallows one more
        {"~   1,   7,   0,   0, 0, 0, 0, 0, !   4.", 0, 0, 4},      // ... here only a blank
        {"~   1,   7,   0,   0, 0, 0, 0, 0,!   4.", 0, 0, 0},       // ... and here the "!"
    };
    for (const Case& c : cases) {
        SetUp();
        run(c.script);
        SCOPED_TRACE(c.script);
        // Starts at flag 2 because some cases set flag 1 in their first command only to reach the
        // separator after field 8.
        for (int f = 2; f <= 32; ++f) EXPECT_EQ(LEVELFLAG[f], f == c.flag ? c.flagValue : 0) << f;
        for (int n = 1; n <= NUMBLOCKS; ++n) EXPECT_EQ(BLOCKS[n].WIDTH, n == c.removed ? 0 : 32) << n;
    }
}

// Block 5 starts at (501, 200) and is 32 by 33, so its centre is (517, 216.5).
TEST_F(Scripts, RemovedBlockShrinksToItsCentre) {
    run("!   5");
    const OBJECT& b = BLOCKS[5];
    EXPECT_EQ(b.XPOS, 517);
    EXPECT_EQ(b.YPOS, 216);  // 216.5: ties to even
    EXPECT_EQ(b.WIDTH, 0);
    EXPECT_EQ(b.HEIGHT, 0);
    EXPECT_EQ(b.EFFECT, 0);
    EXPECT_EQ(b.SOLIDITY, 0);
}

TEST_F(Scripts, MissingBlocksCreaturesAndFlagsAreLeftAlone) {
    NUMENTITY = 1;
    const char* scripts[] = {"!   0.", "!  13.", "! 600.", "!  -1.", "~   0,   5.", "~  33,   5.", "~  -4,   5.",
                             "x   2,   2,   3.", "x   0,   2,   3.", "*  13,  -5,   8,   4, 1,10.", "*   0,  -5."};
    for (const char* s : scripts) {
        SetUp();
        // Set again after SetUp has reset the world; with one creature, number 2 is the first
        // missing one.
        NUMENTITY = 1;
        // Slots 0 and 13 lie just outside the twelve blocks, so a removal that missed its range
        // check would zero these widths.
        BLOCKS[0].WIDTH = 5;
        BLOCKS[13].WIDTH = 6;
        run(s);
        SCOPED_TRACE(s);
        EXPECT_EQ(BLOCKS[0].WIDTH, 5);
        EXPECT_EQ(BLOCKS[13].WIDTH, 6);
        for (int f = 0; f <= 32; ++f) EXPECT_EQ(LEVELFLAG[f], 0);
        EXPECT_EQ(liveParticles(), 0);
    }
}

TEST_F(Scripts, BurstCarriesFieldsOverToTheNextCommand) {
    // The second "*" names only its block; colour, life, spread, weight and count stay as the
    // first one left them.
    run("*   1,  -5,   8,   4, 1,10. *   2.");
    EXPECT_EQ(liveParticles(), 20);
    for (int s = 0; s < 20; ++s) {
        const PIGMENTPARTICLE& p = PARTICLE[s];
        // Slots fill from the bottom, so 0 to 9 belong to block 1 and 10 to 19 to block 2.
        const OBJECT& from = BLOCKS[s < 10 ? 1 : 2];
        EXPECT_EQ(p.XPOS, from.XPOS + 16) << s;
        EXPECT_EQ(p.YPOS, 216.5f) << s;
        EXPECT_EQ(p.COLOUR, -5);
        EXPECT_EQ(p.LIFE, 8);
        EXPECT_EQ(p.WEIGHT, 1);
        EXPECT_GE(p.XVEL, -2);
        EXPECT_LT(p.XVEL, 2);
    }
}

TEST_F(Scripts, BurstEmitsAtLeastOneAndDrawsXBeforeY) {
    for (const char* count : {" 0", "-3", " 1"}) {
        SetUp();
        seedRandom(4);
        // Declarators are initialised left to right, so rx is the first draw; seeding with 4 again
        // makes the burst repeat the same two.
        float rx = RND(), ry = RND();
        seedRandom(4);
        run(std::string("*   3,   1,   5,  10,-1,") + count + ".");
        EXPECT_EQ(liveParticles(), 1) << count;
        EXPECT_EQ(PARTICLE[0].XVEL, float((long double)rx * 10 - 5));
        EXPECT_EQ(PARTICLE[0].YVEL, float((long double)ry * 10 - 5));
        EXPECT_EQ(PARTICLE[0].WEIGHT, -1);
    }
    PARTICLE[0].LIFE = 3;
    PARTICLE[2].LIFE = 3;
    run("*   3,   1,   5,  10,-1, 2.");
    EXPECT_EQ(PARTICLE[1].LIFE, 5);  // the free slots from the bottom up
    EXPECT_EQ(PARTICLE[3].LIFE, 5);
    EXPECT_EQ(liveParticles(), 4);
}

TEST_F(Scripts, ScriptIsLowerCasedInPlaceAndShrapnelRestoresTheRemains) {
    NUMENTITY = 1;
    ENT[1].XPOS = 300;
    ENT[1].YPOS = 100;
    ENT[1].WIDTH = ENT[1].HEIGHT = 32;
    ENT[1].PARAMETER[8] = -4;
    LEVELDATA[5] = "X   1,   2,   3.";
    // Passes the stored string itself, since run would lower-case only a copy.
    PARSESCRIPT(LEVELDATA[5]);
    EXPECT_EQ(LEVELDATA[5], "x   1,   2,   3.");
    EXPECT_EQ(ENT[1].PARAMETER[8], -4);
    EXPECT_EQ(liveParticles(), 3);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(PARTICLE[s].XPOS, 316);

    PARSESCRIPT(LEVELDATA[5]);  // the second run reads the lower-case form and does the same again
    EXPECT_EQ(liveParticles(), 6);
}

}  // namespace
