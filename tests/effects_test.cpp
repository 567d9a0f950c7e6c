// Block effects: touching and reaching, signs and their text layout, pickups, hazards, switches, plates, teleporters.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <string>
#include <tuple>
#include <vector>

#include "game/effects.h"
#include "game/game.h"
#include "loop_world.h"
#include "render/draw.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

// Sounds that play nothing but can be told apart.
Mix_Chunk plateOn{}, plateOff{};

// Each test gets a fresh world, a fixed random seed and two empty sound chunks in place of the
// loaded plate sounds. Only the addresses of the chunks matter: a test compares ENTPLAY with them
// to learn which sound a plate has asked for.
class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        newWorld(1000, 700);
        seedRandom(3);
        FLIPSWITCHON = &plateOn;
        FLIPSWITCHOFF = &plateOff;
        ENTPLAY = nullptr;
    }
    void TearDown() override {
        // The key state is global and outlives a test, so a Down key left held would set off
        // switches in later tests.
        setKeyState(Key::Down, false);
        FLIPSWITCHON = savedOn;
        FLIPSWITCHOFF = savedOff;
        ENTPLAY = nullptr;
    }
    // These initialisers run when the fixture is built, before SetUp puts in the test's own
    // chunks. A second call of SetUp within a test therefore leaves the saved handles as they
    // were.
    SoundHandle savedOn = FLIPSWITCHON, savedOff = FLIPSWITCHOFF;  // the loaded sounds, put back afterwards

    // Block n as a 32 by 32 block of the given kind; the level grows to hold it.
    static OBJECT& block(int n, int32_t x, int32_t y, int32_t effect, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0,
                         int32_t p4 = 0) {
        OBJECT& b = BLOCKS[n];
        // Clearing the whole block first drops sprites, timers and solidity left by an earlier
        // case. Checks such as SPR[0] being 0 after a refused action rely on it.
        b = OBJECT{};
        b.XPOS = x;
        b.YPOS = y;
        b.WIDTH = b.HEIGHT = 32;
        b.EFFECT = effect;
        b.PARAMETER[1] = p1;
        b.PARAMETER[2] = p2;
        b.PARAMETER[3] = p3;
        b.PARAMETER[4] = p4;
        b.ANIM = 1;
        // The count only grows here, so blocks can be placed in any order: placing block 5 and
        // then block 1 leaves it at 5 or more.
        NUMBLOCKS = std::max(NUMBLOCKS, n);
        return b;
    }
    // The player standing on the same floor as block n, within its reach.
    static void playerAt(int n) {
        // This offset is the very point reach is measured from. For a block at 200, 100 the
        // player's corner goes to 208, 116, and with a height of 16 its feet are at 132, level
        // with the block's bottom.
        PLAYER.XPOS = BLOCKS[n].XPOS + 8;
        PLAYER.YPOS = BLOCKS[n].YPOS + 16;
    }
};

using Placed = std::vector<std::tuple<char, int, int>>;

// Collects what the layout hands to its callback, in order. With the origin at 0, 0 the recorded
// positions are plain offsets within the text.
Placed layout(const std::string& text) {
    Placed placed;
    layOutText(text, 0, 0, [&](char c, int32_t x, int32_t y) { placed.emplace_back(c, x, y); });
    return placed;
}

// Characters per line of a laid-out text, 12 pixels a line; an empty line has 0.
std::vector<int> lineLengths(const Placed& placed) {
    std::vector<int> lengths;
    for (auto& [c, x, y] : placed) {
        EXPECT_EQ(y % 12, 0) << c;
        const size_t line = y / 12;
        // Growing to line + 1 fills skipped lines with 0, which is how an empty line shows up:
        // characters at y 0 and then y 24 give a 0 in the middle. An empty line at the very end
        // has no character and would not be seen.
        if (lengths.size() <= line) lengths.resize(line + 1);
        ++lengths[line];
    }
    return lengths;
}

// Characters are 8 pixels apart, so the fifth one stands at x 32. Only the first line holds 17
// characters; any later line holds 16, whether a slash or a full line began it. That is why 40
// characters split into 17, 16 and 7, and why 17 characters after a slash split into 16 and 1.
TEST(EffectsLayout, BreaksAtSlashesAndAfter17Then16Characters) {
    Placed slash = layout("abcde/fghij");
    ASSERT_EQ(slash.size(), 10u);
    EXPECT_EQ(slash[0], std::make_tuple('a', 0, 0));
    EXPECT_EQ(slash[4], std::make_tuple('e', 32, 0));
    EXPECT_EQ(slash[5], std::make_tuple('f', 0, 12));
    EXPECT_EQ(slash[9], std::make_tuple('j', 32, 12));

    struct Case {
        std::string text;
        std::vector<int> lines;
    } cases[] = {
        {std::string(40, 'x'), {17, 16, 7}},
        {std::string(17, 'x') + "/" + "yy", {17, 2}},     // the slash after a full line adds no empty line
        {std::string(17, 'x') + "//" + "yy", {17, 0, 2}}, // the second slash does: an empty line
        {std::string(16, 'x') + "/" + std::string(17, 'y'), {16, 16, 1}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(lineLengths(layout(c.text)), c.lines) << c.text;
}

// The block at 200, 100 has its reach point at 208, 116, compared with the player's top-left
// corner. Both distances must be below 16: x 193 and 223 are 15 away and reach, 192 and 224 are 16
// away and do not. Touching compares the boxes instead, after adding the velocity.
TEST_F(Effects, TouchingNeedsAStrictOverlapAndReachIsMeasuredFromTheCorner) {
    block(1, 200, 100, 0);
    struct Case {
        int32_t x, y;
        float xvel;
        bool touches, reaches;
    } cases[] = {
        {190, 84, 0, false, false},   // standing on top: bottom edge on the top edge
        {184, 110, 0, false, false},  // right edge on the left edge
        {184, 110, 1, true, false},   // its velocity carries it in
        {192, 116, 0, true, false},   // 16 pixels from the reach point: not below 16
        {193, 116, 0, true, true},
        {223, 116, 0, true, true},
        {224, 116, 0, true, false},
        {208, 100, 0, true, false},   // high in the block: too far from the reach point
    };
    for (const Case& c : cases) {
        PLAYER.XPOS = c.x;
        PLAYER.YPOS = c.y;
        PLAYER.XVEL = c.xvel;
        EXPECT_EQ(playerTouches(1), c.touches) << c.x << "," << c.y;
        EXPECT_EQ(playerReaches(1), c.reaches) << c.x << "," << c.y;
    }
}

// An item is used up even when it has no effect: the block goes to -1024 for a flask taken while
// ANIMDELAY is not 0, for the ether at full health and for the unknown item 99. The ether adds one
// point, from 3 to 4, and leaves 5 as it is.
TEST_F(Effects, PickupsGiveTheirItemOnce) {
    struct Case {
        int item;
        int32_t animDelayBefore, healthBefore;
        int32_t animDelay, health, invinci, silver, gold, red, blue, sparkles;
    } cases[] = {
        {1, 0, 5, 0, 5, 0, 0, 0, 32, 0, 0},
        {3, 0, 5, 0, 5, 0, 0, 0, 0, 32, 0},
        {4, 0, 5, -28, 5, 0, 0, 0, 0, 0, 0},
        {4, 28, 5, 28, 5, 0, 0, 0, 0, 0, 0},    // a yellow refill runs: the flask is lost
        {5, 0, 5, 28, 5, 0, 0, 0, 0, 0, 0},
        {5, -1028, 5, -1028, 5, 0, 0, 0, 0, 0, 0},
        {25, 0, 5, -1028, 5, 1024, 0, 0, 0, 0, 25},
        {25, -5, 5, -5, 5, 0, 0, 0, 0, 0, 0},
        {6, 0, 5, 0, 5, 0, 1, 0, 0, 0, 0},
        {7, 0, 5, 0, 5, 0, 0, 1, 0, 0, 0},
        {24, 0, 5, 0, 5, 0, 0, 0, 0, 0, 0},     // the ether at full health
        {24, 0, 3, 0, 4, 0, 0, 0, 0, 0, 0},
        {99, 0, 5, 0, 5, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Keys, vials, health and particles are global, so without a new world each case would add
        // to the results of the one before.
        SetUp();
        BASERED = BASEBLU = 64;  // the goal stays out of reach
        block(1, 200, 100, 2, c.item);
        playerAt(1);
        ANIMDELAY = c.animDelayBefore;
        PLAYER.HEALTH = c.healthBefore;
        COLLIDEEFFECTS();
        SCOPED_TRACE(testing::Message() << "item " << c.item << " delay " << c.animDelayBefore);
        EXPECT_EQ(BLOCKS[1].XPOS, -1024);
        EXPECT_EQ(BLOCKS[1].YPOS, -1024);
        EXPECT_EQ(ANIMDELAY, c.animDelay);
        EXPECT_EQ(PLAYER.HEALTH, c.health);
        EXPECT_EQ(INVINCIMODE, c.invinci);
        EXPECT_EQ(SILVERKEY, c.silver);
        EXPECT_EQ(GOLDKEY, c.gold);
        EXPECT_EQ(REDLEVEL, c.red);
        EXPECT_EQ(BLULEVEL, c.blue);
        EXPECT_EQ(liveParticles(), c.sparkles);
        // The three fill values belong to items 1 to 3 alone; for every other item they must still
        // be 0 from the new world.
        bool vial = c.item >= 1 && c.item <= 3;
        EXPECT_EQ(PLAYERFILL, vial ? 1 : 0);
        EXPECT_EQ(FILLANIM, vial ? 32 : 0);
        EXPECT_EQ(REDANIM, c.item == 1 ? 32 : 0);
        EXPECT_EQ(BLUANIM, c.item == 3 ? 32 : 0);

        // The player has not moved but the block has, so a second pass must find nothing to touch.
        // A second red vial would show as a level above the expected one.
        COLLIDEEFFECTS();  // taken for good
        EXPECT_EQ(REDLEVEL, c.red);
    }
}

// Text numbers 0 and 17 are out of range: the note is still taken, but no bubble appears. With
// slot 0 in use the bubble goes to slot 1, and with an empty pool to slot 0.
TEST_F(Effects, NoteRisesOnABubbleInTheFirstFreeSlot) {
    LEVELDATA[3] = "hello";
    struct Case {
        int text;
        std::vector<int> live;
        int expectedSlot;  // -1: no bubble
    } cases[] = {{3, {0}, 1}, {3, {}, 0}, {17, {}, -1}, {0, {}, -1}};
    for (const Case& c : cases) {
        for (auto& p : PARTICLE) p = PIGMENTPARTICLE{};
        for (int s : c.live) PARTICLE[s].LIFE = 1;
        block(1, 200, 100, 2, 32, c.text);
        playerAt(1);
        COLLIDEEFFECTS();
        EXPECT_EQ(BLOCKS[1].XPOS, -1024);
        // The comparison counts as 1 when a bubble is expected and as 0 otherwise, so the
        // particles that were alive beforehand are allowed for.
        EXPECT_EQ(liveParticles(), int(c.live.size()) + (c.expectedSlot >= 0)) << "text " << c.text;
        if (c.expectedSlot < 0) continue;
        const PIGMENTPARTICLE& p = PARTICLE[c.expectedSlot];
        EXPECT_EQ(p.COLOUR, -72);
        EXPECT_EQ(p.LIFE, 64);
        EXPECT_EQ(p.XPOS, PLAYER.XPOS + 8);
        EXPECT_EQ(p.YPOS, PLAYER.YPOS);
        EXPECT_EQ(p.WEIGHT, -0.01f);
    }

    for (auto& p : PARTICLE) p.LIFE = 1;  // a full pool: the note is lost, the game goes on
    // The player still stands where the last case put it, so the new note at the same place is
    // touched at once.
    block(1, 200, 100, 2, 32, 3);
    COLLIDEEFFECTS();
    EXPECT_EQ(BLOCKS[1].XPOS, -1024);
}

// The hazard takes 3 from a health of 2, and the result stops at 0 instead of going to -1. The hit
// throws the player up but leaves its sideways speed alone.
TEST_F(Effects, HazardHurtsOnceAndNeverBelowZero) {
    block(1, 200, 100, 3, 3);
    playerAt(1);
    PLAYER.HEALTH = 2;
    PLAYER.XVEL = 0.5f;
    COLLIDEEFFECTS();
    EXPECT_EQ(PLAYER.HEALTH, 0);
    EXPECT_EQ(PLAYERHURTANIM, 20);
    EXPECT_EQ(PLAYER.YVEL, -4);
    EXPECT_EQ(PLAYER.XVEL, 0.5f);
    EXPECT_EQ(liveParticles(), 5);
    EXPECT_EQ(PARTICLE[0].XPOS, PLAYER.XPOS + 8);  // the first drop lies on the player's centre
    EXPECT_EQ(PARTICLE[0].YPOS, PLAYER.YPOS + 8);

    struct Case {
        int32_t hurtAnim, invinci;
    } shielded[] = {{20, 0}, {1, 0}, {-1, 0}, {0, 5}};
    // Any hurt animation other than 0, even a negative one, blocks the damage, and so does
    // invincibility. The first case, 20, is the value a fresh hit leaves behind, so standing in a
    // hazard does not hurt again in the next frame.
    for (const Case& c : shielded) {
        PLAYER.HEALTH = 4;
        PLAYERHURTANIM = c.hurtAnim;
        INVINCIMODE = c.invinci;
        COLLIDEEFFECTS();
        EXPECT_EQ(PLAYER.HEALTH, 4) << c.hurtAnim << " " << c.invinci;
    }
}

// Besides throwing the player, the spring changes its own block: the sprite goes from 59 to 60 and
// its first parameter is set to 16.
TEST_F(Effects, SpringThrowsThePlayerUp) {
    block(1, 200, 100, 8).SPR[0] = 59;
    playerAt(1);
    COLLIDEEFFECTS();
    EXPECT_EQ(PLAYER.YVEL, -13);
    EXPECT_EQ(BLOCKS[1].SPR[0], 60);
    EXPECT_EQ(BLOCKS[1].PARAMETER[1], 16);
}

// The exit's first parameter says whether it is open. At 0, touching it changes neither the result
// nor the fade; the same player on the same block ends the level once it is 1.
TEST_F(Effects, ExitEndsTheLevelOnlyWhenOpen) {
    block(1, 200, 100, 11, 0);
    playerAt(1);
    COLLIDEEFFECTS();
    EXPECT_EQ(GAMERESULT, 0);
    EXPECT_EQ(FADEDIR, 0);
    BLOCKS[1].PARAMETER[1] = 1;
    COLLIDEEFFECTS();
    EXPECT_EQ(GAMERESULT, 1);
    EXPECT_EQ(FADEDIR, 8);
}

// Blocks are handled in rising order within one pass. After the jump from 1 to 3 the pass has yet
// to come to block 3, which sends the player on to 5. After the jump from 6 to 4, block 4 has
// already had its turn, so the next step waits for the next call.
TEST_F(Effects, TeleportersChainInOneFrameOnlyUpwards) {
    // 1 -> 3 -> 5 runs through in one frame; 6 -> 4 -> 2 needs a frame per step.
    block(1, 100, 100, 4, 3);
    block(3, 300, 300, 4, 5);
    // Block 5 has effect 0 and so ends the chain; block 2 does the same for the downward one.
    block(5, 500, 500, 0);
    block(6, 100, 600, 4, 4);
    block(4, 300, 700, 4, 2);
    block(2, 500, 800, 0);
    struct Case {
        int start;
        std::vector<int> stops;
    } cases[] = {{1, {5}}, {6, {4, 2}}};
    for (const Case& c : cases) {
        playerAt(c.start);
        PLAYER.XVEL = 3;
        PLAYER.YVEL = 2;
        for (int stop : c.stops) {
            for (auto& p : PARTICLE) p.LIFE = 0;
            COLLIDEEFFECTS();
            // The player arrives at the target's reach point, so a teleporter standing there can
            // act on it without any further movement.
            EXPECT_EQ(PLAYER.XPOS, BLOCKS[stop].XPOS + 8) << "from " << c.start;
            EXPECT_EQ(PLAYER.YPOS, BLOCKS[stop].YPOS + 16) << "from " << c.start;
        }
        EXPECT_EQ(PLAYER.XVEL, 0);
        EXPECT_EQ(PLAYER.YVEL, 0);
    }

    // Sparkles where the player left and where it arrived.
    for (auto& p : PARTICLE) p.LIFE = 0;
    // One jump makes 25 sparkles at each end, 50 in all. Slots 0 to 24 belong to the departure and
    // slot 25 starts the arrival; the first of each group lies exactly at the middle of its block,
    // 16 pixels from the left edge.
    block(7, 1000, 100, 4, 5);
    playerAt(7);
    COLLIDEEFFECTS();
    EXPECT_EQ(liveParticles(), 50);
    EXPECT_EQ(PARTICLE[0].XPOS, 1000 + 16);
    EXPECT_EQ(PARTICLE[25].XPOS, 500 + 16);
}

// The parameters are the creature, the health it is given and the text to run: creature 2 goes
// from 0 to 7 and text 4 is executed. Block 1 stands far from the player, so its width can drop
// from 32 to 0 only through that script.
TEST_F(Effects, TriggerFiresOnceThenDisappears) {
    NUMENTITY = 2;
    ENT[2].HEALTH = 0;
    block(1, 900, 100, 0);
    block(2, 200, 100, 12, 2, 7, 4);
    LEVELDATA[4] = "!   1.";
    playerAt(2);
    COLLIDEEFFECTS();
    EXPECT_EQ(ENT[2].HEALTH, 7);
    EXPECT_EQ(BLOCKS[1].WIDTH, 0);  // its script ran
    EXPECT_EQ(BLOCKS[2].XPOS, -640);
    EXPECT_EQ(BLOCKS[2].YPOS, -640);
    EXPECT_EQ(BLOCKS[2].WIDTH, 0);
    EXPECT_EQ(BLOCKS[2].HEIGHT, 0);

    ENT[2].HEALTH = 3;  // gone: touching its old place does nothing more
    // playerAt goes by the block's present corner, so the player lands at -632, -624. The block
    // has no width or height left to overlap, and a second firing would show as a health of 7.
    playerAt(2);
    COLLIDEEFFECTS();
    EXPECT_EQ(ENT[2].HEALTH, 3);
}

// The hide switch's parameters are its target 5, the action -1 and the height 300 to bring the
// target back to. The sign of the first parameter records the state: -5 while the target is
// hidden, 5 while it is shown.
TEST_F(Effects, SwitchesWorkWhileDownIsHeldEvery16Frames) {
    block(5, 600, 300, 0);
    block(6, 700, 400, 0);
    block(1, 200, 100, 6, 5, -1, 300);  // hide switch
    playerAt(1);

    COLLIDEEFFECTS();  // Down not held
    EXPECT_EQ(BLOCKS[5].YPOS, 300);

    setKeyState(Key::Down, true);
    std::vector<int32_t> heights;
    // Frame 0 acts and sets the timer to 16. The countdown at the end of each frame brings it to 0
    // after frame 15, so frame 16 is the first that can act again.
    for (int frame = 0; frame <= 16; ++frame) {
        COLLIDEEFFECTS();
        heights.push_back(BLOCKS[5].YPOS);
        if (frame == 0) {
            EXPECT_EQ(BLOCKS[1].SPR[0], 93);
            EXPECT_EQ(BLOCKS[1].PARAMETER[1], -5);
        }
        if (PLAYER.SELFTIMER > 0) PLAYER.SELFTIMER -= 1;  // the player's timers
    }
    EXPECT_EQ(heights.front(), -1000);
    EXPECT_EQ(heights[15], -1000);
    EXPECT_EQ(heights.back(), 300);
    EXPECT_EQ(BLOCKS[1].SPR[0], 94);
    EXPECT_EQ(BLOCKS[1].PARAMETER[1], 5);
    // Frame 16 set the timer to 16 once more and the loop then took one off.
    EXPECT_EQ(PLAYER.SELFTIMER, 15);

    // Swap switch: twice restores both places.
    block(1, 200, 100, 6, 5, 6);
    for (int use = 1; use <= 2; ++use) {
        // Clearing the timer by hand skips the 16 frames of waiting; Down is still held from
        // above.
        PLAYER.SELFTIMER = 0;
        COLLIDEEFFECTS();
        bool swapped = use == 1;
        EXPECT_EQ(BLOCKS[5].XPOS, swapped ? 700 : 600);
        EXPECT_EQ(BLOCKS[5].YPOS, swapped ? 400 : 300);
        EXPECT_EQ(BLOCKS[6].XPOS, swapped ? 600 : 700);
        EXPECT_EQ(BLOCKS[1].SPR[0], swapped ? 93 : 94);
    }

    // Solidity switch.
    block(1, 200, 100, 6, 5, 0);
    // An ANIM of 3 makes it visible that the switch also cuts the target to a single frame.
    BLOCKS[5].ANIM = 3;
    PLAYER.SELFTIMER = 0;
    COLLIDEEFFECTS();
    EXPECT_EQ(BLOCKS[5].SOLIDITY, 1);
    EXPECT_EQ(BLOCKS[5].ANIM, 1);
    EXPECT_EQ(BLOCKS[5].SPR[0], 92);
    PLAYER.SELFTIMER = 0;
    COLLIDEEFFECTS();
    EXPECT_EQ(BLOCKS[5].SOLIDITY, 0);
    EXPECT_EQ(BLOCKS[5].SPR[0], 91);

    // Dial switch: sets its target's third parameter.
    block(1, 200, 100, 21, 6, 1, 0);
    PLAYER.SELFTIMER = 0;
    COLLIDEEFFECTS();
    // The first use gives the target the dial's second parameter, 1, and the next use its third,
    // 0.
    EXPECT_EQ(BLOCKS[6].PARAMETER[3], 1);
    EXPECT_EQ(BLOCKS[1].SPR[0], 93);
    PLAYER.SELFTIMER = 0;
    COLLIDEEFFECTS();
    EXPECT_EQ(BLOCKS[6].PARAMETER[3], 0);
    EXPECT_EQ(BLOCKS[1].SPR[0], 94);
    EXPECT_EQ(PLAYER.SELFTIMER, 16);

    // An unknown action does nothing at all.
    block(1, 200, 100, 6, 5, -2);
    PLAYER.SELFTIMER = 0;
    COLLIDEEFFECTS();
    // A refused action must not start the timer either, so both the sprite and SELFTIMER keep
    // their 0.
    EXPECT_EQ(BLOCKS[1].SPR[0], 0);
    EXPECT_EQ(PLAYER.SELFTIMER, 0);
}

// The plate covers x 100 to 132 and y 184 to 200, ending on the floor's top edge. Sprite 62 means
// up and 63 down. Its target goes to -1000 when it is pressed and back to the third parameter,
// 300, when it is released.
TEST_F(Effects, PressurePlateActsOnChangesOnly) {
    // The plate lies on a floor; the target, block 7, stands at height 300 while the plate is up.
    block(1, 0, 200, 0).WIDTH = 640;
    BLOCKS[1].SOLIDITY = 1;
    block(2, 100, 184, 9, 7, 1, 300).HEIGHT = 16;
    BLOCKS[2].SPR[0] = 62;
    block(7, 400, 300, 0);
    block(3, 900, 168, 10).SOLIDITY = 1;  // a rock, off the plate

    COLLIDEEFFECTS();
    EXPECT_EQ(BLOCKS[7].YPOS, 300);  // the floor under it only touches
    EXPECT_EQ(BLOCKS[2].SPR[0], 62);
    EXPECT_EQ(ENTPLAY, nullptr);

    BLOCKS[3].XPOS = 110;  // pushed onto the plate: played directly
    COLLIDEEFFECTS();
    EXPECT_EQ(BLOCKS[7].YPOS, -1000);
    EXPECT_EQ(BLOCKS[2].SPR[0], 63);
    EXPECT_EQ(ENTPLAY, nullptr);
    // 123 is a height the plate would never set itself, so it survives only if a plate that stays
    // down leaves its target alone.
    BLOCKS[7].YPOS = 123;  // staying down does not act again
    COLLIDEEFFECTS();
    EXPECT_EQ(BLOCKS[7].YPOS, 123);

    BLOCKS[3].XPOS = 900;  // pushed off again: back at the recorded height, heard from the plate
    COLLIDEEFFECTS();
    EXPECT_EQ(BLOCKS[7].YPOS, 300);
    EXPECT_EQ(BLOCKS[2].SPR[0], 62);
    EXPECT_EQ(ENTPLAY, &plateOff);

    // A creature presses it only with its bottom level with the plate's.
    NUMENTITY = 1;
    ENT[1].XPOS = 100;
    // With a height of 32 the creature's bottom is at 199, one pixel above the plate's bottom at
    // 200. At 168 the two are level and the plate goes down.
    ENT[1].YPOS = 167;
    ENT[1].WIDTH = ENT[1].HEIGHT = 32;
    // Clearing the sound left by the release makes sure that a later one comes from the creature.
    ENTPLAY = nullptr;
    COLLIDEEFFECTS();
    EXPECT_EQ(BLOCKS[2].SPR[0], 62);
    ENT[1].YPOS = 168;
    COLLIDEEFFECTS();
    EXPECT_EQ(BLOCKS[2].SPR[0], 63);
    EXPECT_EQ(BLOCKS[7].YPOS, -1000);
    EXPECT_EQ(ENTPLAY, &plateOn);

    // The player presses it standing in its lower half.
    ENT[1].YPOS = 0;
    struct Case {
        int32_t x, bottom;
        int32_t sprite;
    } player[] = {{100, 200, 63}, {100, 192, 63}, {100, 191, 62}, {123, 200, 63}, {124, 200, 62}, {93, 200, 63},
                  {92, 200, 62}};
    // The lower half starts at 192, so feet at 191 do not press. Sideways the player's corner must
    // be less than 16 from 108, the plate's left edge plus 8: 93 and 123 are 15 away and press, 92
    // and 124 are 16 away and do not.
    for (const Case& c : player) {
        PLAYER.XPOS = c.x;
        PLAYER.YPOS = c.bottom - 16;
        COLLIDEEFFECTS();
        EXPECT_EQ(BLOCKS[2].SPR[0], c.sprite) << c.x << "," << c.bottom;
    }
}

// A negative target turns the plate's action round: block 7 starts hidden, comes to height 300
// while the plate is pressed and goes back to -1000 when the player leaves.
TEST_F(Effects, PlateWithANegativeTargetLaysABridge) {
    block(2, 100, 184, 9, -7, 1, 300).HEIGHT = 16;
    BLOCKS[2].SPR[0] = 62;
    block(7, 400, -1000, 0);
    PLAYER.XPOS = 100;
    PLAYER.YPOS = 184;
    COLLIDEEFFECTS();
    EXPECT_EQ(BLOCKS[7].YPOS, 300);
    PLAYER.XPOS = 1000;
    COLLIDEEFFECTS();
    EXPECT_EQ(BLOCKS[7].YPOS, -1000);
}

// The parameters are the target 3, the model 4 used while the player touches the duplicator, and
// the model 5 used otherwise. The target takes the model's kind, size, solidity, moving,
// parameters and frames, but keeps its own position and timers.
TEST_F(Effects, DuplicatorMakesItsTargetACopyOfOneModelOrTheOther) {
    block(1, 200, 100, 20, 3, 4, 5);
    OBJECT& target = block(3, 204, 100, 0);
    target.ANIMOFFSET = 3;
    target.BTIMER = 7;
    target.SPR[5] = 77;
    OBJECT& spring = block(4, 1500, 100, 8);
    spring.SPR[0] = 59;
    OBJECT& wall = block(5, 1600, 100, 0);
    wall.WIDTH = 64;
    wall.HEIGHT = 16;
    wall.SOLIDITY = 1;
    wall.MOVING = 1;
    wall.ANIM = 2;
    wall.SPR[0] = 10;
    wall.SPR[1] = 11;
    wall.PARAMETER[4] = 9;

    playerAt(1);  // touching the duplicator and its target
    COLLIDEEFFECTS();
    EXPECT_EQ(target.EFFECT, 8);
    // The target has a higher number than the duplicator, so its turn comes later in the same
    // pass, when it is already a spring. The player at 208, 116 is within reach of both blocks.
    EXPECT_EQ(target.SPR[0], 60);   // acted as a spring in the same frame
    EXPECT_EQ(PLAYER.YVEL, -13);
    EXPECT_EQ(target.XPOS, 204);

    PLAYER.XPOS = 1000;
    COLLIDEEFFECTS();
    EXPECT_EQ(target.EFFECT, 0);
    EXPECT_EQ(target.WIDTH, 64);
    EXPECT_EQ(target.HEIGHT, 16);
    EXPECT_EQ(target.SOLIDITY, 1);
    EXPECT_EQ(target.MOVING, 1);
    EXPECT_EQ(target.ANIM, 2);
    EXPECT_EQ(target.SPR[0], 10);
    EXPECT_EQ(target.SPR[1], 11);
    EXPECT_EQ(target.PARAMETER[4], 9);
    // The wall has two frames, so only SPR[0] and SPR[1] are taken over; a sprite beyond them
    // stays the target's own.
    EXPECT_EQ(target.SPR[5], 77);
    EXPECT_EQ(target.XPOS, 204);
    EXPECT_EQ(target.YPOS, 100);
    EXPECT_EQ(target.ANIMOFFSET, 3);
    EXPECT_EQ(target.BTIMER, 7);
}

// The level has only blocks 1 and 2, so even number 3 is past its end. Down is held so that the
// switches and dials get as far as looking for their targets. INT32_MIN is listed because its
// positive counterpart does not fit into 32 bits.
TEST_F(Effects, ReferencesToMissingThingsDoNothing) {
    setKeyState(Key::Down, true);
    block(2, 600, 300, 0);
    struct Case {
        const char* what;
        int32_t effect, p1, p2, p3;
    } cases[] = {
        {"switch to block 0", 6, 0, 0, 0},
        {"switch past the level", 6, 3, -1, 0},
        {"switch far outside", 6, -600000, 0, 0},
        {"swap with a missing block", 6, 2, 513, 0},
        {"dial to a missing block", 21, -7, 1, 0},
        {"dial at the smallest int", 21, INT32_MIN, 1, 0},
        {"teleporter to block 0", 4, 0, 0, 0},
        {"teleporter past the level", 4, 700, 0, 0},
        {"trigger of a missing creature and text", 12, 300, 1, 17},
        {"trigger with a negative text", 12, 0, 0, -2},
        {"duplicator of missing blocks", 20, 9, 600, -1},
        {"sign with a missing text", 1, 0, 0, 0},
        {"sign with a missing anchor", 1, 1, 513, 0},
        {"sign with a negative anchor", 1, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        block(1, 200, 100, c.effect, c.p1, c.p2, c.p3);
        BLOCKS[2].YPOS = 300;
        playerAt(1);
        PLAYER.SELFTIMER = 0;
        int32_t x = PLAYER.XPOS, y = PLAYER.YPOS;
        COLLIDEEFFECTS();
        EXPECT_EQ(PLAYER.XPOS, x);
        EXPECT_EQ(PLAYER.YPOS, y);
        // A timer still at 0 shows that a switch without a valid target does not use up the key
        // press.
        EXPECT_EQ(PLAYER.SELFTIMER, 0);
        EXPECT_EQ(BLOCKS[1].SPR[0], 0);
        EXPECT_EQ(BLOCKS[2].YPOS, 300);
        EXPECT_EQ(liveParticles(), 0);
    }
    // A plate whose target is missing still goes down and comes up.
    block(1, 200, 100, 9, -900, 1, 5).SPR[0] = 62;
    playerAt(1);
    PLAYER.YPOS = 116;
    COLLIDEEFFECTS();
    EXPECT_EQ(BLOCKS[1].SPR[0], 63);
}

// Sign bubbles on the work page and the note's picture.
class EffectsDrawing : public ::testing::Test {
protected:
    // The colour carries no alpha, and rgbAt masks the alpha of the pixel it reads, so the two
    // compare directly.
    static constexpr uint32_t GREEN = 0x00FF00u;
    void SetUp() override {
        resetWorld();
        initDrawing();
        PLAYER.WIDTH = PLAYER.HEIGHT = 16;
        // A plain green bubble can be told from both the black page and the black glyphs drawn on
        // it.
        BUBBLE = createImage(160, 100, 0xFF000000u | GREEN);
        LEVELDATA[2] = "hi";
    }
    void TearDown() override {
        destroyImage(BUBBLE);
        destroyImage(BUBBLETEMP);
    }
    static uint32_t rgbAt(const Image* image, int x, int y) { return readPixel(image, x, y) & 0xFFFFFFu; }
    // Whether the 8 by 8 cell at (x, y) holds a black glyph pixel.
    static bool inked(const Image* image, int x, int y) {
        // This is meaningful only inside a bubble: on the cleared page every pixel is black and
        // any cell would count as inked.
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 8; ++dx)
                if (rgbAt(image, x + dx, y + dy) == 0) return true;
        return false;
    }
};

// The bubble is 160 by 100 and is centred over a 32 pixel anchor, 64 to the left of it and 100
// above, after taking off the scroll. An anchor at 300, 300 gives 236, 200. The position is then
// held on the screen: 10 - 64 becomes 0, 600 - 64 becomes 480, which is 640 - 160, and 50 - 100
// becomes 0.
TEST_F(EffectsDrawing, SignBubbleSitsOverItsAnchorAndStaysOnScreen) {
    struct Case {
        int32_t anchorX, anchorY, anchor;  // anchor 0: the sign itself
        COORD scroll;
        int32_t x, y;  // expected top-left on screen
    } cases[] = {
        {300, 300, 0, {0, 0}, 236, 200},
        {400, 400, 0, {100, 100}, 236, 200},
        {10, 300, 0, {0, 0}, 0, 200},
        {600, 300, 0, {0, 0}, 480, 200},
        {300, 50, 0, {0, 0}, 236, 0},
        {500, 200, 2, {0, 0}, 436, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchorX << "," << c.anchorY << " anchor " << c.anchor);
        // Without clearing the page, the bubble of the case before could satisfy the checks or
        // spoil the ones for black just outside.
        fillBox(workPage(), 0, 0, 639, 479, 0xFF000000u);
        SCROLL = c.scroll;
        NUMBLOCKS = 2;
        OBJECT& sign = BLOCKS[1];
        sign = OBJECT{};
        sign.EFFECT = 1;
        sign.PARAMETER[1] = 2;
        sign.PARAMETER[2] = c.anchor;
        sign.WIDTH = sign.HEIGHT = 32;
        // With anchor 0 this refers to the sign itself, and the lines below write the same
        // position twice. With a separate anchor the sign goes to 700, 700, so only the anchor can
        // explain a bubble at 436, 100.
        OBJECT& anchor = c.anchor ? BLOCKS[2] : sign;
        anchor.XPOS = c.anchorX;
        anchor.YPOS = c.anchorY;
        sign.XPOS = c.anchor ? 700 : c.anchorX;
        sign.YPOS = c.anchor ? 700 : c.anchorY;
        PLAYER.XPOS = sign.XPOS + 8;
        PLAYER.YPOS = sign.YPOS + 8;
        COLLIDEEFFECTS();
        Image* page = workPage();
        EXPECT_EQ(rgbAt(page, c.x, c.y), GREEN);
        EXPECT_EQ(rgbAt(page, c.x + 159, c.y + 99), GREEN);
        if (c.x > 0) {
            EXPECT_EQ(rgbAt(page, c.x - 1, c.y), 0u);
        }
        if (c.y > 0) {
            EXPECT_EQ(rgbAt(page, c.x, c.y - 1), 0u);
        }
        // The text starts 16 pixels in and 10 down, 8 pixels a character. The two letters of "hi"
        // fill the cells at 16 and 24, and the cell at 32 must stay empty.
        EXPECT_TRUE(inked(page, c.x + 16, c.y + 10));
        EXPECT_TRUE(inked(page, c.x + 24, c.y + 10));
        EXPECT_FALSE(inked(page, c.x + 32, c.y + 10));
    }

    // Standing on top of a solid sign shows nothing.
    fillBox(workPage(), 0, 0, 639, 479, 0xFF000000u);
    PLAYER.XPOS = BLOCKS[1].XPOS;
    // The player's feet lie exactly on the sign's top edge, which is not an overlap. The pixel
    // checked is the corner where the last case had its bubble.
    PLAYER.YPOS = BLOCKS[1].YPOS - 16;
    COLLIDEEFFECTS();
    EXPECT_EQ(rgbAt(workPage(), 436, 100), 0u);
}

TEST_F(EffectsDrawing, NoteBuildsItsPictureFromTheBubble) {
    // The picture starts out magenta, so green in opposite corners shows that the note has copied
    // the bubble over it.
    BUBBLETEMP = createImage(160, 100, 0xFFFF00FFu);
    NUMBLOCKS = 1;
    OBJECT& note = BLOCKS[1];
    note.EFFECT = 2;
    note.PARAMETER[1] = 32;
    note.PARAMETER[2] = 2;
    note.XPOS = 300;
    note.YPOS = 300;
    note.WIDTH = note.HEIGHT = 32;
    PLAYER.XPOS = 308;
    PLAYER.YPOS = 316;
    COLLIDEEFFECTS();
    EXPECT_EQ(rgbAt(BUBBLETEMP, 0, 0), GREEN);
    EXPECT_EQ(rgbAt(BUBBLETEMP, 159, 99), GREEN);
    EXPECT_TRUE(inked(BUBBLETEMP, 16, 10));
    EXPECT_TRUE(inked(BUBBLETEMP, 24, 10));
    EXPECT_FALSE(inked(BUBBLETEMP, 32, 10));
}

}  // namespace
