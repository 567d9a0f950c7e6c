// The level reader and writer: field layout, keywords, derived values, limits, round trip, broken files.
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <tuple>
#include <string>
#include "level_text.h"
#include "run_command.h"
#include "scratch_dir.h"
#include "render/draw.h"
#include "world/levels.h"
#include "world/world.h"

namespace {

// 18 creature fields: x, y, w, h, kind, health, p1..p8, sounds.
std::initializer_list<int> plainCreature = {300, 400, 32, 32, 3, 2, 100, 20, 6, 0, 3, 0, 0, 1, 9, 2, 4, 0};

// Writes the level into the scratch folder as test.lvl and hands its path to LEVELLOAD, so a
// second call in one test replaces the first file. The result is LEVELLOAD's own: 0 for a level
// that was read, -1 for a file that could not be opened, -2 for one that was refused.
int32_t load(const ScratchDir& dir, const LevelText& level) { return LEVELLOAD(dir.write("test.lvl", level.text())); }

}  // namespace

// Gives nearly every field a value of its own, so that a reader that skips or swaps one puts a
// visibly wrong number somewhere. Mind the bases: LevelText's data counts from 0 and LEVELDATA
// from 1, so data[13] is expected in LEVELDATA[14]. PARAMETER, SOUNDPLAY and the creatures' SPR
// count from 1, a block's SPR from 0.
TEST(Levels, FieldsLandInTheirPlaces) {
    ScratchDir dir;
    resetWorld();
    ENT[1].DIRECTION = 1;  // not read from the file: carried over from the slot's last creature
    ENT[1].ATTACKMODE = 1;
    LevelText level;
    level.block({10, 20, 32, 64, 1, 0, 2, 1, 0, 0, 7}, {5, 6, 7});  // a red vial
    level.block({-5, 900, 96, 32, 2, 1, 0, -1, -2, -3, -4});
    level.data[0] = "first text";
    level.data[13] = "!   1.";
    level.data[14] = "lev/two.lvl";
    level.data[15] = "song.ogg";
    // The eight lists go to WALKE, WALKW, IDLEE, IDLEW, HURTE, HURTW, ATTACKE and ATTACKW in that
    // order. The second is empty, which is legal for a creature: its count 0 has to be followed
    // directly by the count of the third, or all later animations shift.
    level.creature(plainCreature, {{1, 2}, {}, {3}, {4}, {5}, {6}, {7, 8, 9}, {10}});
    ASSERT_EQ(load(dir, level), 0);

    EXPECT_EQ(LEVFILENAME, dir.file("test.lvl"));
    EXPECT_EQ(LEVELNAME, "Test level");
    EXPECT_EQ(BACKONEFILE, "far.bmp");
    EXPECT_EQ(BACKTWOFILE, "near.bmp");
    EXPECT_EQ(WINDYBG, 0);
    EXPECT_EQ(LEVEFFECT, 0);
    EXPECT_EQ(NUMBLOCKS, 2);
    // The two start fields set the player's position as well as its origin.
    EXPECT_EQ(PLAYER.ORIGIN.X, 40);
    EXPECT_EQ(PLAYER.ORIGIN.Y, 50);
    EXPECT_EQ(PLAYER.XPOS, 40);
    EXPECT_EQ(PLAYER.YPOS, 50);

    const OBJECT& a = BLOCKS[1];
    EXPECT_EQ(a.XPOS, 10);
    EXPECT_EQ(a.YPOS, 20);
    EXPECT_EQ(a.WIDTH, 32);
    EXPECT_EQ(a.HEIGHT, 64);
    EXPECT_EQ(a.SOLIDITY, 1);
    EXPECT_EQ(a.MOVING, 0);
    EXPECT_EQ(a.EFFECT, 2);
    EXPECT_EQ(a.PARAMETER[1], 1);
    EXPECT_EQ(a.PARAMETER[4], 7);
    EXPECT_EQ(a.ANIM, 3);
    EXPECT_EQ(a.SPR[0], 5);
    EXPECT_EQ(a.SPR[2], 7);
    const OBJECT& b = BLOCKS[2];
    EXPECT_EQ(b.XPOS, -5);
    EXPECT_EQ(b.SOLIDITY, 2);
    EXPECT_EQ(b.MOVING, 1);
    EXPECT_EQ(b.EFFECT, 0);
    EXPECT_EQ(b.PARAMETER[1], -1);
    EXPECT_EQ(b.PARAMETER[4], -4);
    EXPECT_EQ(b.ANIM, 1);
    // The offset is drawn at random, so just its range is checked here; RandomDrawsInTheirOrder
    // pins the exact values.
    for (int n = 1; n <= 2; ++n) {
        EXPECT_GE(BLOCKS[n].ANIMOFFSET, 0);
        EXPECT_LE(BLOCKS[n].ANIMOFFSET, 7);
    }

    EXPECT_EQ(LEVELDATA[1], "first text");
    EXPECT_EQ(LEVELDATA[14], "!   1.");
    EXPECT_EQ(LEVELDATA[15], "lev/two.lvl");
    EXPECT_EQ(LEVELDATA[16], "song.ogg");

    ASSERT_EQ(NUMENTITY, 1);
    const ENTITY& e = ENT[1];
    EXPECT_EQ(e.XPOS, 300);
    EXPECT_EQ(e.YPOS, 400);
    EXPECT_EQ(e.ORIGIN.X, 300);
    EXPECT_EQ(e.ORIGIN.Y, 400);
    EXPECT_EQ(e.WIDTH, 32);
    EXPECT_EQ(e.KINETIC, 3);
    EXPECT_EQ(e.HEALTH, 2);
    EXPECT_EQ(e.PARAMETER[1], 100);
    EXPECT_EQ(e.PARAMETER[8], 1);
    EXPECT_EQ(e.SOUNDPLAY[1], 9);
    EXPECT_EQ(e.SOUNDPLAY[4], 0);
    EXPECT_EQ(e.WALKE.NUMANIM, 2);
    EXPECT_EQ(e.WALKE.SPR[1], 1);
    EXPECT_EQ(e.WALKE.SPR[2], 2);
    EXPECT_EQ(e.WALKW.NUMANIM, 0);
    EXPECT_EQ(e.ATTACKE.NUMANIM, 3);
    EXPECT_EQ(e.ATTACKE.SPR[3], 9);
    EXPECT_EQ(e.ATTACKW.SPR[1], 10);
    EXPECT_EQ(e.DIRECTION, 1);
    EXPECT_EQ(e.ATTACKMODE, 1);
}

// Plants leftovers of an earlier game, then loads a file that does not exist. Whatever is back at
// its starting value afterwards was reset before the open failed; whatever kept its planted value
// is reset later or not by the loader at all.
TEST(Levels, ResetsBeforeTheFileIsOpened) {
    ScratchDir dir;
    resetWorld();
    LEVEFFECT = 2;
    LEVPARAM = 9;
    PLAYER.HEALTH = 1;
    DEATHKNELL = 50;
    GAMERESULT = -1;
    PLAYER.XVEL = 3;
    PLAYER.YVEL = 4;
    PLAYER.SELFTIMER = 5;
    REDLEVEL = GRNLEVEL = BLULEVEL = 32;
    BASERED = BASEGRN = BASEBLU = 64;
    FADEIN = 0;
    FADEDIR = 0;
    PARTICLE[0].LIFE = 3;
    PARTICLE[4096].LIFE = 1;
    LEVELDATA[16] = "old";
    NUMVIALS = 7;
    PLAYERFILL = 3;
    GOLDKEY = 1;
    EXPECT_EQ(LEVELLOAD(dir.file("missing.lvl")), -1);
    // The name is recorded even though the open fails.
    EXPECT_EQ(LEVFILENAME, dir.file("missing.lvl"));
    EXPECT_EQ(LEVEFFECT, 0);
    EXPECT_EQ(LEVPARAM, 0);
    EXPECT_EQ(PLAYER.HEALTH, 5);
    EXPECT_EQ(DEATHKNELL, 0);
    EXPECT_EQ(GAMERESULT, 0);
    EXPECT_EQ(PLAYER.XVEL, 0);
    EXPECT_EQ(PLAYER.YVEL, 0);
    EXPECT_EQ(PLAYER.SELFTIMER, 0);
    EXPECT_EQ(REDLEVEL + GRNLEVEL + BLULEVEL + BASERED + BASEGRN + BASEBLU, 0);
    EXPECT_EQ(FADEIN, 255);
    EXPECT_EQ(FADEDIR, -8);
    EXPECT_EQ(PARTICLE[0].LIFE, 0);
    EXPECT_EQ(PARTICLE[4096].LIFE, 0);
    EXPECT_EQ(LEVELDATA[16], "");
    // The vial count is reset only once the file is known to be a level; keys are never reset.
    EXPECT_EQ(NUMVIALS, 7);
    EXPECT_EQ(GOLDKEY, 1);
    testing::internal::CaptureStderr();
    // The header must be in capitals. A file without it is refused with -2 but without a message,
    // unlike the broken levels in RefusedFilesSayWhy, and the vial count still stands at 7 after
    // it.
    EXPECT_EQ(LEVELLOAD(dir.write("not.lvl", "level\nname\n")), -2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(NUMVIALS, 7);
    // An empty level with a valid header gets past the check, and this time the vial count and
    // PLAYERFILL are cleared.
    ASSERT_EQ(load(dir, LevelText{}), 0);
    EXPECT_EQ(NUMVIALS, 0);
    EXPECT_EQ(PLAYERFILL, 0);
}

TEST(Levels, HeaderFollowedByTheNameOnOneLine) {
    ScratchDir dir;
    resetWorld();
    // A comma ends a field just as a line end does, so this first line holds two fields. The three
    // numbers are the block count 0 and the start (1, 2); the file stops there, and the missing
    // rest does not make the load fail.
    ASSERT_EQ(LEVELLOAD(dir.write("a.lvl", "LEVEL,The name\nfar.bmp\nnear.bmp\n 0\n 1\n 2\n")), 0);
    EXPECT_EQ(LEVELNAME, "The name");
    EXPECT_EQ(BACKONEFILE, "far.bmp");
    EXPECT_EQ(PLAYER.ORIGIN.Y, 2);
}

TEST(Levels, BackgroundKeywordsAndDrift) {
    // A keyword in the far field, in either case, sets the effect, turns the near field into
    // LEVPARAM and leaves both file names empty. One leading dot on the near field sets WINDYBG
    // and is taken off before the rest is used: ".90" gives 90, and "..near.bmp" keeps its second
    // dot. The keyword has to match as a whole, so "%RAINY" stays a file name.
    struct { const char* far; const char* near; int effect, param, windy; const char* one; const char* two; } cases[] = {
        {"%rain", "12", 1, 12, 0, "", ""},
        {"%Dark", "200", 2, 200, 0, "", ""},
        {"%TILE", "600", 3, 600, 0, "", ""},
        {"%DARK", ".90", 2, 90, 1, "", ""},
        {"far.bmp", ".near.bmp", 0, 0, 1, "far.bmp", "near.bmp"},
        {"far.bmp", "..near.bmp", 0, 0, 1, "far.bmp", ".near.bmp"},
        {"far.bmp", "near.bmp", 0, 0, 0, "far.bmp", "near.bmp"},
        {"%RAINY", "5", 0, 0, 0, "%RAINY", "5"},
        {"far.bmp", "", 0, 0, 0, "far.bmp", ""},
    };
    for (auto c : cases) {
        ScratchDir dir;
        resetWorld();
        // Starts from the opposite value, so the load has to write the flag both ways; a loader
        // that just sets it to 1 would fail on the rows without a dot.
        WINDYBG = 1 - c.windy;
        LevelText level;
        level.far = c.far;
        level.near = c.near;
        const double before = timerSeconds();
        ASSERT_EQ(load(dir, level), 0);
        EXPECT_EQ(timerSeconds(), before) << "a drifting background never holds the load up waiting for a key";
        EXPECT_EQ(LEVEFFECT, c.effect) << c.far;
        EXPECT_EQ(LEVPARAM, c.param) << c.far;
        EXPECT_EQ(WINDYBG, c.windy) << c.far << " " << c.near;
        EXPECT_EQ(BACKONEFILE, c.one) << c.far;
        EXPECT_EQ(BACKTWOFILE, c.two) << c.far;
    }
}

// Each vial adds 32 to the goal colour its P1 selects: two reds give 64 and one blue gives 32. The
// flask has the pickup effect but counts neither as colour nor as vial. The sign has P1 2 under
// another effect, so a loader that looked at P1 alone would raise the green here.
TEST(Levels, GoalColourCountsTheVials) {
    ScratchDir dir;
    resetWorld();
    LevelText level;
    level.block({0, 0, 32, 32, 0, 0, 2, 1, 0, 0, 0});   // red
    level.block({0, 0, 32, 32, 0, 0, 2, 1, 0, 0, 0});   // red
    level.block({0, 0, 32, 32, 0, 0, 2, 3, 0, 0, 0});   // blue
    level.block({0, 0, 32, 32, 0, 0, 2, 4, 0, 0, 0});   // a flask
    level.block({0, 0, 32, 32, 0, 0, 1, 2, 0, 0, 0});   // a sign, not a pickup
    ASSERT_EQ(load(dir, level), 0);
    EXPECT_EQ(BASERED, 64);
    EXPECT_EQ(BASEGRN, 0);
    EXPECT_EQ(BASEBLU, 32);
    EXPECT_EQ(NUMVIALS, 3);

    // No resetWorld in between: the loader itself has to start the sums from zero, or the second
    // level would inherit the first one's 64, 32 and 3.
    ASSERT_EQ(load(dir, LevelText{}), 0);
    EXPECT_EQ(BASERED + BASEGRN + BASEBLU, 0);
    EXPECT_EQ(NUMVIALS, 0);
}

// For effects 6 and 9 with a nonzero P2, the loader stores the target's height in P3, and a
// negative P1 then moves the target to -1000. The order shows in the result: block 2 finds block 1
// at 300 and hides it, so block 3, with the same target, records -1000. The 77 marks a P3 that has
// to stay as the file gave it.
TEST(Levels, SwitchTargets) {
    ScratchDir dir;
    resetWorld();
    LevelText level;
    level.block({0, 300, 32, 32, 1, 0, 0, 0, 0, 0, 0});     // 1: the target, home height 300
    level.block({0, 0, 32, 32, 0, 0, 6, -1, -1, 77, 0});    // 2: hide switch, target starts hidden
    level.block({0, 0, 32, 32, 0, 0, 9, -1, 1, 77, 0});     // 3: plate on the same target
    level.block({0, 0, 32, 32, 0, 0, 6, 5, 0, 77, 0});      // 4: solidity switch (P2 0): nothing recorded
    level.block({0, 444, 32, 32, 0, 0, 9, 5, 1, 77, 0});    // 5: plate, positive target 5: itself
    level.block({0, 0, 32, 32, 0, 0, 6, 99, -1, 77, 0});    // 6: target beyond the blocks: skipped
    // Negating INT_MIN does not fit in an int, so the target number must be range checked without
    // relying on a plain 32-bit absolute value.
    level.block({0, 0, 32, 32, 0, 0, 6, INT_MIN, -1, 77, 0}); // 7: no such block either
    ASSERT_EQ(load(dir, level), 0);
    EXPECT_EQ(BLOCKS[2].PARAMETER[3], 300);
    EXPECT_EQ(BLOCKS[3].PARAMETER[3], -1000);
    EXPECT_EQ(BLOCKS[1].YPOS, -1000);
    EXPECT_EQ(BLOCKS[4].PARAMETER[3], 77);
    EXPECT_EQ(BLOCKS[5].PARAMETER[3], 444);
    EXPECT_EQ(BLOCKS[5].YPOS, 444);
    EXPECT_EQ(BLOCKS[6].PARAMETER[3], 77);
    EXPECT_EQ(BLOCKS[7].PARAMETER[3], 77);
}

// Seeds the generator, loads, seeds it again and repeats the draws by hand. The loader must draw
// one offset per block first, then two numbers per creature of kind 2, vertical speed before side.
// One draw more, less or moved would shift the values after it and change how a seeded game runs.
TEST(Levels, RandomDrawsInTheirOrder) {
    ScratchDir dir;
    resetWorld();
    LevelText level;
    level.block({0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 0});
    level.block({0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 0});
    level.creature({0, 0, 32, 32, 2, 1, 8, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    level.creature({0, 0, 32, 32, 2, 1, 8, INT_MIN, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string path = dir.write("r.lvl", level.text());
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        seedRandom(seed);
        ASSERT_EQ(LEVELLOAD(path), 0);
        seedRandom(seed);
        EXPECT_EQ(BLOCKS[1].ANIMOFFSET, INT(RND() * 8.0L));
        EXPECT_EQ(BLOCKS[2].ANIMOFFSET, INT(RND() * 8.0L));
        for (int n = 1; n <= 2; ++n) {
            // INT(RND() * 16) gives 0..15, so the speed is 16 down to 1 and cannot be 0.
            float yvel = static_cast<float>(16 - INT(RND() * 16.0L));
            // The draw gives 0 or 1, which becomes -1 or 1. The 64-bit type matters for the second
            // creature: -1 times INT_MIN is 2147483648, too large for an int but exact as a float.
            int64_t side = INT(RND() * 2.0L) * 2 - 1;
            EXPECT_EQ(ENT[n].YVEL, yvel);
            EXPECT_EQ(ENT[n].XVEL, static_cast<float>(side * ENT[n].PARAMETER[2]));
            EXPECT_GE(ENT[n].YVEL, 1);
            EXPECT_LE(ENT[n].YVEL, 16);
        }
        // The side changes the sign alone; the size stays P2, here 3.
        EXPECT_EQ(std::abs(ENT[1].XVEL), 3.0f);
    }
}

// For kind 7 the loader replaces P5 with the distance from the creature's centre to the bottom
// right corner of the block in P1. Block 1 at (100, 50), 40 by 30, has that corner at (140, 80);
// the centre (110, 110) is 30 away both ways, and the root of 1800 is 42.43, stored as 42. The
// halves show the rounding: 2.5 and 1.5 both give 2.
TEST(Levels, PendulumRadius) {
    struct { int x, y, w, h, block; int radius; } cases[] = {
        {100, 100, 20, 20, 1, 42},   // centre (110, 110) to (140, 80): 42.43
        {0, 100, 1, 0, 2, 2},        // centre (0.5, 100) to (3, 100): 2.5, ties to even
        {2, 100, 1, 0, 2, 0},        // 0.5 gives 0
        {1, 100, 1, 0, 2, 2},        // 1.5 gives 2
        {100, 100, 20, 20, 0, 0},    // no block 0
        {100, 100, 20, 20, 3, 0},    // no block 3
        {100, 100, 20, 20, -1, 0},
    };
    for (auto c : cases) {
        ScratchDir dir;
        resetWorld();
        LevelText level;
        level.block({100, 50, 40, 30, 0, 0, 0, 0, 0, 0, 0});
        level.block({0, 90, 3, 10, 0, 0, 0, 0, 0, 0, 0});
        // P5 starts as 999, so a result of 0 for a block that does not exist proves that the
        // loader overwrote it and did not just leave it alone.
        level.creature({c.x, c.y, c.w, c.h, 7, 1, c.block, 30, 2, 0, 999, 0, 0, 0, 0, 0, 0, 0});
        ASSERT_EQ(load(dir, level), 0);
        EXPECT_EQ(ENT[1].PARAMETER[5], c.radius) << c.x << " " << c.block;
        // P2 is 30 here, yet it does not become a sideways speed as it does for kind 2.
        EXPECT_EQ(ENT[1].XVEL, 0);
    }
}

TEST(Levels, ShortFilesReadZerosAndEmptyTexts) {
    ScratchDir dir;
    resetWorld();
    // Past the end of the file, texts read as empty and numbers as 0. Both counts are then 0,
    // which is within their limits, so even two lines make a level.
    ASSERT_EQ(LEVELLOAD(dir.write("a.lvl", "LEVEL\nname\n")), 0);
    EXPECT_EQ(LEVELNAME, "name");
    EXPECT_EQ(BACKONEFILE, "");
    EXPECT_EQ(NUMBLOCKS, 0);
    EXPECT_EQ(NUMENTITY, 0);
    EXPECT_EQ(PLAYER.XPOS, 0);

    // A file that ends inside its last creature: the rest reads as 0.
    LevelText level;
    level.creature(plainCreature);
    std::string text = level.text();
    // The first " 100" line is the creature's P1. Adding 5 keeps the blank, the three digits and
    // the line end, so P1 is whole and P2 is the first missing field.
    text.resize(text.find(" 100\n") + 5);
    ASSERT_EQ(LEVELLOAD(dir.write("b.lvl", text)), 0);
    EXPECT_EQ(ENT[1].KINETIC, 3);
    EXPECT_EQ(ENT[1].PARAMETER[1], 100);
    EXPECT_EQ(ENT[1].PARAMETER[2], 0);
    // A missing frame count reads as 0, which a creature may have. The same gap in a block would
    // get the file refused, as blocks need at least one frame.
    EXPECT_EQ(ENT[1].IDLEE.NUMANIM, 0);
}

TEST(Levels, HugeNumbersSaturate) {
    ScratchDir dir;
    resetWorld();
    LevelText level;
    level.block({0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 0});
    std::string text = level.text();
    // The 15 characters are the label line (9) and two lines of " 0" (3 each). The first
    // replacement is too large for a double, the second is hexadecimal with 40 bits set. Both must
    // end at INT32_MAX; cutting the second to 32 bits would give -1 instead.
    text.replace(text.find("BLOCK: 1\n 0\n 0\n"), 15, "BLOCK: 1\n1e999\n&HFFFFFFFFFF\n");
    ASSERT_EQ(LEVELLOAD(dir.write("a.lvl", text)), 0);
    EXPECT_EQ(BLOCKS[1].XPOS, INT32_MAX);
    EXPECT_EQ(BLOCKS[1].YPOS, INT32_MAX);
    // The next field is still in step after the two odd ones.
    EXPECT_EQ(BLOCKS[1].WIDTH, 32);
}

// Covers the values just outside each limit. The two texts replace the counts the builder would
// write; the two numbers are the frame counts of block 2 and of creature 1's HURTW list. The
// messages name the item and the range, so changing a limit means changing them here too.
TEST(Levels, RefusedFilesSayWhy) {
    struct Case { std::string blocks, creatures; int blockFrames, creatureFrames; const char* message; };
    const Case cases[] = {
        {"-1", "", 1, 1, "block count -1 is outside 0..512"},
        {"513", "", 1, 1, "block count 513 is outside 0..512"},
        {"100000", "", 1, 1, "block count 100000 is outside 0..512"},
        {"", "-1", 1, 1, "creature count -1 is outside 0..256"},
        {"", "257", 1, 1, "creature count 257 is outside 0..256"},
        {"", "100000", 1, 1, "creature count 100000 is outside 0..256"},
        {"", "", 0, 1, "block 2: frame count 0 is outside 1..8"},
        {"", "", 9, 1, "block 2: frame count 9 is outside 1..8"},
        {"", "", 1, 17, "creature 1: HURTW frame count 17 is outside 0..16"},
        {"", "", 1, -1, "creature 1: HURTW frame count -1 is outside 0..16"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        resetWorld();
        LevelText level;
        level.block({0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 0});
        // Written by hand so that the stated count and the frames after it both follow the case: 0
        // gives a count with no frame, 9 gives nine.
        std::string second = "BLOCK: 2\n 0\n 0\n 32\n 32\n 0\n 0\n 0\n 0\n 0\n 0\n 0\n" + LevelText::num(c.blockFrames);
        for (int k = 0; k < c.blockFrames; ++k) second += " 1\n";
        level.blocks.push_back(second + "--------\n");
        // A vector cannot hold -1 entries, so that case starts as an empty list, written as " 0",
        // and is patched in the text below.
        std::vector<int> hurt(c.creatureFrames > 0 ? c.creatureFrames : 0, 3);
        level.creature(plainCreature, {{1}, {1}, {1}, {1}, {1}, hurt, {1}, {1}});
        std::string text = level.text();
        // The empty HURTW list is followed by two lines of 1 from the next list. The same pattern
        // also occurs earlier, where the fourth sound is 0 and WALKE follows, hence the search
        // from the end.
        if (c.creatureFrames < 0) text.replace(text.rfind(" 0\n 1\n 1\n"), 3, "-1\n");
        level.blockCount = c.blocks;
        level.creatureCount = c.creatures;
        // Built again just for the cases that override a count; doing it for the others would lose
        // the -1 patched in above.
        if (!c.blocks.empty() || !c.creatures.empty()) text = level.text();
        const std::string path = dir.write("bad.lvl", text);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LEVELLOAD(path), -2) << c.message;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "kobla: " + path + ": " + c.message + "\n");
        // Both counts must be 0 after a refusal, even when the fault sits in the creature and the
        // blocks before it were already read. Code that loops up to the counts then meets no
        // half-read level.
        EXPECT_EQ(NUMBLOCKS, 0);
        EXPECT_EQ(NUMENTITY, 0);
    }
}

// Cuts one level at each length from 0 to the whole text. The level mixes a keyword, a drifting
// background, a hidden switch target, a quoted text, an empty animation and two creature kinds, so
// the cuts fall inside many different fields, including one with its closing quote gone.
TEST(Levels, TruncatedAnywhereLoadsOrIsRefused) {
    ScratchDir dir;
    LevelText level;
    level.far = "%TILE";
    level.near = ".3";
    level.block({0, 300, 32, 32, 1, 0, 6, -2, -1, 0, 0}, {1, 2});
    level.block({0, 300, 32, 32, 1, 0, 2, 2, 0, 0, 0}, {3});
    level.data[13] = "\"quoted, text\"";
    level.creature({0, 0, 32, 32, 7, 1, 1, 30, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {{1, 2}, {3}, {}, {4}, {5}, {6}, {7}, {8}});
    level.creature({0, 0, 32, 32, 2, 1, 8, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string text = level.text();
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        resetWorld();
        testing::internal::CaptureStderr();
        int32_t result = LEVELLOAD(dir.write("cut.lvl", text.substr(0, cut)));
        std::string message = testing::internal::GetCapturedStderr();
        // Below five characters even the word LEVEL is incomplete. From there on a cut file either
        // loads, with zeros for the rest, or is refused with a message: a cut before a block's
        // frame count, for instance, leaves it at 0, which is outside 1..8.
        if (cut < 5) EXPECT_EQ(result, -2) << cut;
        else EXPECT_TRUE(result == 0 || (result == -2 && !message.empty())) << cut << " " << result;
        EXPECT_LE(NUMBLOCKS, 2);
        EXPECT_LE(NUMENTITY, 2);
    }
}

// Fixes the written file character by character. Numbers from 0 up get a blank in front and
// negative ones have the minus sign in that place, the same form that LevelText::num produces.
TEST(Levels, WriterLayout) {
    ScratchDir dir;
    resetWorld();
    LEVELNAME = "Tiny";
    BACKONEFILE = "far.bmp";
    BACKTWOFILE = "near.bmp";
    NUMBLOCKS = 1;
    PLAYER.ORIGIN = {16, -32};
    // The slot may hold values from an earlier test, so it is cleared first; the fields not set
    // below are expected as 0.
    BLOCKS[1] = OBJECT{};
    BLOCKS[1].XPOS = 7;
    BLOCKS[1].YPOS = -8;
    BLOCKS[1].EFFECT = 5;
    BLOCKS[1].ANIM = 2;
    BLOCKS[1].SPR[0] = 11;
    BLOCKS[1].SPR[1] = 12;
    LEVELDATA[15] = "lev/two.lvl";
    NUMENTITY = 1;
    ENT[1] = ENTITY{};
    ENT[1].KINETIC = 4;
    ENT[1].IDLEE.NUMANIM = 1;
    ENT[1].IDLEE.SPR[1] = 33;
    ASSERT_EQ(LEVELSAVE(dir.file("out.lvl")), 0);
    // After the label come x, y, w, h, solidity and moving, then effect 5, the four parameters,
    // the frame count 2 and its two sprites. ANIMOFFSET is not among them; it is drawn anew at
    // each load.
    std::string expected = "LEVEL\nTiny\nfar.bmp\nnear.bmp\n 1\n 16\n-32\nBLOCK: 1\n 7\n-8\n 0\n 0\n 0\n 0\n 5\n 0\n 0\n 0\n 0\n"
                           " 2\n 11\n 12\n--------\nLEVEL DATA\n";
    for (int k = 1; k <= 16; ++k) expected += k == 15 ? "lev/two.lvl\n" : "\n";
    expected += "--------\n 1\n--- ENTITY:  1\n 0\n 0\n 0\n 0\n 4\n 0\n";
    // Twelve zeros: the eight parameters and the four sounds.
    for (int k = 0; k < 12; ++k) expected += " 0\n";
    // The third list, IDLEE, has one frame, 33. The other seven are a bare count of 0.
    expected += " 0\n 0\n 1\n 33\n 0\n 0\n 0\n 0\n 0\n";
    EXPECT_EQ(readFile(dir.file("out.lvl")), expected);
    // The folder does not exist, so the file cannot be created.
    EXPECT_EQ(LEVELSAVE(dir.file("no/such/folder/out.lvl")), -1);
}

// Loads a level, saves it, loads the saved file and compares the two worlds. The values that
// loading changes are the hard part: the hidden switch target, the drift dot, the keyword and the
// quoted texts all have to be written so that reading them again ends in the same state.
TEST(Levels, SaveThenLoadGivesTheSameWorld) {
    ScratchDir dir;
    LevelText level;
    level.name = "\"Name, with a comma\"";
    level.far = "%dark";
    level.near = ".120";
    level.block({0, 300, 32, 32, 1, 0, 0, 0, 0, 0, 0});
    level.block({64, 0, 32, 32, 0, 0, 6, -1, -1, 0, 0}, {93, 94});
    level.block({96, 0, 32, 32, 0, 0, 9, -1, 1, 0, 0}, {62});
    level.block({128, 0, 32, 32, 0, 0, 2, 2, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8});
    level.data[0] = "\"\"\"A sign\"\" that begins with a quote\"";
    level.data[1] = "\"a, b, c\"";
    level.data[2] = "  blanks first";
    level.data[13] = "!   1.";
    level.creature({10, 20, 32, 32, 7, 3, 1, 40, 2, 0, 0, 0, 0, -2, 1, 2, 3, 4}, {{1}, {2, 3}, {}, {4}, {5}, {6}, {7}, {8}});
    level.creature({50, 60, 64, 64, 2, 1, 8, 3, 0, 0, 0, 0, -5, 2, 0, 0, 0, 0});

    resetWorld();
    // Seeded here and again before the second load, because the blocks' offsets and the second
    // creature's speeds are random and not in the file; with another seed they would differ.
    seedRandom(11);
    ASSERT_EQ(LEVELLOAD(dir.write("first.lvl", level.text())), 0);
    static OBJECT blocks[MAXBLOCKS + 1];
    static ENTITY ents[MAXENTITY + 1];
    // The second load overwrites the same global arrays, so the first result has to be copied out
    // before it.
    std::copy(std::begin(BLOCKS), std::end(BLOCKS), blocks);
    std::copy(std::begin(ENT), std::end(ENT), ents);
    const std::string name = LEVELNAME, one = BACKONEFILE, two = BACKTWOFILE;
    const int effect = LEVEFFECT, param = LEVPARAM, windy = WINDYBG, vials = NUMVIALS, red = BASERED, green = BASEGRN;
    std::string data[17];
    std::copy(std::begin(LEVELDATA), std::end(LEVELDATA), data);
    EXPECT_EQ(effect, 2);
    EXPECT_EQ(param, 120);
    EXPECT_EQ(windy, 1);
    // Block 2 has hidden block 1, and its P3 holds the home height 300. The saved file must give
    // 300 back as that height: with -1000 there, block 2 would record -1000 on the next load and
    // the comparison of P3 below would fail.
    EXPECT_EQ(BLOCKS[1].YPOS, -1000);
    EXPECT_EQ(name, "Name, with a comma");
    // Inside a quoted field, two quotes stand for one, so three at the start are the opening quote
    // and one that belongs to the text.
    EXPECT_EQ(data[1], "\"A sign\" that begins with a quote");
    EXPECT_EQ(data[2], "a, b, c");
    // Blanks before an unquoted text are dropped.
    EXPECT_EQ(data[3], "blanks first");

    ASSERT_EQ(LEVELSAVE(dir.file("second.lvl")), 0);
    seedRandom(11);
    ASSERT_EQ(LEVELLOAD(dir.file("second.lvl")), 0);
    EXPECT_EQ(LEVELNAME, name);
    EXPECT_EQ(BACKONEFILE, one);
    EXPECT_EQ(BACKTWOFILE, two);
    EXPECT_EQ(LEVEFFECT, effect);
    EXPECT_EQ(LEVPARAM, param);
    EXPECT_EQ(WINDYBG, windy);
    EXPECT_EQ(NUMVIALS, vials);
    EXPECT_EQ(BASERED, red);
    EXPECT_EQ(BASEGRN, green);
    ASSERT_EQ(NUMBLOCKS, 4);
    ASSERT_EQ(NUMENTITY, 2);
    for (int k = 1; k <= 16; ++k) EXPECT_EQ(LEVELDATA[k], data[k]) << k;
    for (int n = 1; n <= NUMBLOCKS; ++n) {
        const OBJECT &a = BLOCKS[n], &b = blocks[n];
        EXPECT_EQ(std::tie(a.XPOS, a.YPOS, a.WIDTH, a.HEIGHT, a.SOLIDITY, a.EFFECT, a.ANIM, a.ANIMOFFSET, a.MOVING),
                  std::tie(b.XPOS, b.YPOS, b.WIDTH, b.HEIGHT, b.SOLIDITY, b.EFFECT, b.ANIM, b.ANIMOFFSET, b.MOVING)) << n;
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(a.PARAMETER[k], b.PARAMETER[k]) << n << " " << k;
        // Just the frames in use are compared; what the slots after them hold does not matter.
        for (int k = 0; k < a.ANIM; ++k) EXPECT_EQ(a.SPR[k], b.SPR[k]) << n << " " << k;
    }
    for (int n = 1; n <= NUMENTITY; ++n) {
        const ENTITY &a = ENT[n], &b = ents[n];
        EXPECT_EQ(std::tie(a.XPOS, a.YPOS, a.WIDTH, a.HEIGHT, a.HEALTH, a.KINETIC, a.ORIGIN.X, a.ORIGIN.Y, a.XVEL, a.YVEL),
                  std::tie(b.XPOS, b.YPOS, b.WIDTH, b.HEIGHT, b.HEALTH, b.KINETIC, b.ORIGIN.X, b.ORIGIN.Y, b.XVEL, b.YVEL)) << n;
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(a.PARAMETER[k], b.PARAMETER[k]) << n << " " << k;
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(a.SOUNDPLAY[k], b.SOUNDPLAY[k]) << n << " " << k;
        const ANIMATION* as[] = {&a.WALKE, &a.WALKW, &a.IDLEE, &a.IDLEW, &a.HURTE, &a.HURTW, &a.ATTACKE, &a.ATTACKW};
        const ANIMATION* bs[] = {&b.WALKE, &b.WALKW, &b.IDLEE, &b.IDLEW, &b.HURTE, &b.HURTW, &b.ATTACKE, &b.ATTACKW};
        for (int k = 0; k < 8; ++k) {
            // An ASSERT, since the loop below reads both lists up to this one count.
            ASSERT_EQ(as[k]->NUMANIM, bs[k]->NUMANIM);
            for (int f = 1; f <= as[k]->NUMANIM; ++f) EXPECT_EQ(as[k]->SPR[f], bs[k]->SPR[f]);
        }
    }
    // Written again, the file is the same.
    ASSERT_EQ(LEVELSAVE(dir.file("third.lvl")), 0);
    // The first file is not part of this comparison: its blanks before the third text were lost in
    // reading, so it cannot come back exactly.
    EXPECT_EQ(readFile(dir.file("third.lvl")), readFile(dir.file("second.lvl")));
}

// The level compiler quotes its texts the way the reader reads them back: quotes inside doubled,
// a comma kept inside the field.
TEST(Levels, CompiledTextsReadBackAsWritten) {
    ScratchDir dir;
    dir.write("src/q.level",
              "name Say \"hi\", friend\n"
              "next lev/q.lvl\n"
              "text note \"Hi,\" she said\n"
              "start S\n"
              "def ground solid=solid sprites=1\n"
              "legend # ground\n"
              "map\n"
              "S\n"
              "#\n"
              "end\n");
    // Error output is joined to the normal output, so the compiler's complaint appears in the
    // failure message below.
    const CommandRun run = runCommand(std::string(KOBLA_GAME_DIR) + "/kobla-levelc " + dir.file("out") + " " +
                                      dir.file("src/q.level") + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    resetWorld();
    ASSERT_EQ(LEVELLOAD(dir.file("out/q.lvl")), 0);
    // The source has these quotes and the comma bare. Copied unquoted into the level file, the
    // comma would end the name early and push each later field one place on.
    EXPECT_EQ(LEVELNAME, "Say \"hi\", friend");
    EXPECT_EQ(LEVELDATA[1], "\"Hi,\" she said");
}
