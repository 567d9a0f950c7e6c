// The foreground pass: creatures, the player's poses, veils, the status panel, the win flash, the
// banner, the panel's see-through corner and the fade.
#include <algorithm>

#include "loop_world.h"
#include "render/layers.h"
#include "render/render.h"
#include "render_fixture.h"

namespace {

// Draws the foreground over small made-up worlds and checks single pixels, so a wrong order,
// position or alpha shows as a wrong colour. A test sets the global game state, calls
// DRAWFOREGROUND, or creaturePass for creatures alone, then reads the page with rgb or the panel
// image with status. Sprites are often coloured by their number, so one pixel tells which was
// chosen. DRAWFOREGROUND also advances the fade, the win flash and the death counter, so a case
// must set whatever an earlier draw may have moved.
class Foreground : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        STATUS = image(240, 132, 0xFF000000u);
        OVERLAY = image(640, 480, 0xFF404040u);
        FADEBLOCK = image(640, 480, 0x00000000u);
        BACKGROUNDDOS = image(2560, 480, 0x00000000u);
        PLAYER.WIDTH = PLAYER.HEIGHT = 16;
        PLAYER.XPOS = 1000;  // off the corner and off the screen, so the panel is drawn solid
        PLAYER.YPOS = 1000;
    }
    // A creature with one frame in every animation.
    int32_t addCreature(int32_t x, int32_t y, int32_t sprite, int32_t kind = 1) {
        // The :: is needed because this method hides the global helper of the same name. NUMENTITY
        // is returned as the new creature's index into ENT.
        ENTITY& e = ENT[::addCreature(x, y, 32, 32, 1)];
        e.KINETIC = kind;
        for (ANIMATION* a : {&e.WALKE, &e.WALKW, &e.IDLEE, &e.IDLEW, &e.HURTE, &e.HURTW, &e.ATTACKE, &e.ATTACKW}) {
            a->NUMANIM = 1;
            // Animation slots count from 1, so slot 0 is only filler, as in the lists {0, 2, 3}
            // further down.
            a->SPR[1] = sprite;
        }
        return NUMENTITY;
    }
    Image* enemySprite(int32_t n, uint32_t colour) { return ENEMYSPRITES[n] = image(32, 32, colour); }
    uint32_t status(int32_t x, int32_t y) const { return readPixel(STATUS, x, y); }
};

// Only health 0 hides a creature. At x -31 the last of its 32 columns still falls on page column
// 0, while at -32 none does.
TEST_F(Foreground, CreaturesAreDrawnWhileOnScreenAndNotDead) {
    enemySprite(5, 0xFFFFFFFFu);
    struct { const char* what; int32_t x, health; bool drawn; } cases[] = {
        {"negative health is drawn", 100, -3, true},
        {"dead is not", 100, 0, false},
        {"left edge at 639", 639, 1, true},
        {"left edge at 640", 640, 1, false},
        {"right edge at 0", -32, 1, false},
        {"right edge at 1", -31, 1, true},
    };
    for (auto c : cases) {
        clearPage();
        // Emptying the list first leaves one creature per case, so an earlier one cannot colour
        // the probed pixel.
        NUMENTITY = 0;
        const int32_t e = addCreature(c.x, 100, 5);
        ENT[e].HEALTH = c.health;
        creaturePass(false);
        // The probe must lie on the page and, where possible, on the sprite: x -31 reads column 0,
        // and x 640 reads column 639, where a creature drawn too far left would show.
        const int32_t probe = std::clamp(c.x, 0, 639);
        EXPECT_EQ(rgb(probe, 100) == 0xFFFFFFu, c.drawn) << c.what;
    }
}

TEST_F(Foreground, ACreatureShowsTheFrameOfItsStateAndFacing) {
    // Sprite n has colour n, so the pixel read below is the number of the sprite shown, and 0
    // means nothing was drawn.
    for (int32_t n = 1; n <= 20; ++n) enemySprite(n, 0xFF000000u | uint32_t(n));
    const int32_t e = addCreature(0, 0, 0);
    ENTITY& c = ENT[e];
    c.IDLEW = {{0, 1}, 1};
    c.IDLEE = {{0, 2, 3}, 2};
    c.WALKW = {{0, 4}, 1};
    c.WALKE = {{0, 5}, 1};
    c.HURTW = {{0, 6}, 1};
    c.HURTE = {{0, 7}, 1};
    c.ATTACKW = {{0, 8}, 1};
    c.ATTACKE = {{0, 9, 10, 11, 12}, 4};
    // Idle frames follow the tick: INTERVAL 1 with two frames gives 1 MOD 2 + 1 = slot 2, sprite
    // 3. The looping attack does the same with four: 2 MOD 4 + 1 = slot 3, sprite 11. The last row
    // holds an unknown attack mode, action and direction, which draw nothing.
    struct { int32_t action, mode, direction, selftimer, interval, sprite; } cases[] = {
        {0, 0, 0, 0, 0, 1}, {0, 0, 1, 0, 1, 3}, {2, 0, 0, 0, 0, 4}, {2, 0, 1, 0, 0, 5},
        {3, 0, 0, 0, 0, 6}, {3, 1, 1, 0, 0, 7}, {1, 0, 0, 16, 0, 8},
        {1, 0, 1, 16, 3, 9},   // played once: the frame follows the attack timer, not the tick
        {1, 0, 1, 13, 0, 12},  // (16 - 13) MOD 4 = 3: SPR(4)
        {1, 1, 1, 13, 2, 11},  // looping: the tick
        {1, 0, 1, 19, 0, 0},   // a timer above 16 names no frame
        {1, 2, 1, 0, 0, 0}, {4, 0, 1, 0, 0, 0}, {0, 0, 2, 0, 0, 0},
    };
    for (auto k : cases) {
        clearPage();
        c.ACTION = k.action, c.ATTACKMODE = k.mode, c.DIRECTION = k.direction, c.SELFTIMER = k.selftimer;
        INTERVAL = k.interval;
        creaturePass(false);
        EXPECT_EQ(rgb(5, 5), uint32_t(k.sprite)) << k.action << "/" << k.mode << "/" << k.direction << "/" << k.selftimer;
    }
}

TEST_F(Foreground, CreatureFramesThatNameNoSpriteDrawNothing) {
    enemySprite(5, 0xFFFFFFFFu);
    // Slot 1 still names a visible sprite, so the count itself must be refused: with -1, any tick
    // MOD -1 is 0 and would pick slot 1. The page is not cleared between cases because nothing may
    // ever be drawn on it.
    for (int32_t numanim : {0, 17, -1}) {
        NUMENTITY = 0;
        const int32_t e = addCreature(0, 0, 5);
        ENT[e].IDLEW.NUMANIM = numanim;
        creaturePass(false);
        EXPECT_EQ(rgb(5, 5), 0u) << numanim;
    }
    for (int32_t sprite : {385, -1, 1000000}) {
        NUMENTITY = 0;
        addCreature(0, 0, sprite);
        creaturePass(false);
        EXPECT_EQ(rgb(5, 5), 0u) << sprite;
    }
}

TEST_F(Foreground, StalkersAreDrawnInTheSecondPassOverTheDarkness) {
    enemySprite(5, 0xFFFFFFFFu);
    addCreature(100, 100, 5, 1);
    // Both creatures share the white sprite, so only the kind makes the difference: kind 8 is
    // drawn after the darkness and keeps its full white.
    addCreature(200, 100, 5, 8);
    LEVEFFECT = 2;
    LEVPARAM = 128;
    FADEIN = 0, FADEDIR = -8;  // a fade that has ended: creatures stand still, nothing is darkened by it
    DRAWFOREGROUND();
    EXPECT_EQ(rgb(110, 110), 0x7E7E7Eu);  // 255 darkened by the black mask at alpha 128: 255 - 255 * 129 / 256
    EXPECT_EQ(rgb(210, 110), 0xFFFFFFu);
}

// The sprite starts 8 pixels left of the 16-pixel box and 16 above it: 308 - 100 - 8 = 200 and 216
// - 100 - 16 = 100.
TEST_F(Foreground, ThePlayerShowsItsPoseCentredOnItsBox) {
    // The colour is the number plus one, so that sprite 0 can be told from the empty page.
    for (int32_t n = 0; n <= 60; ++n) plainSprite(n, 0xFF000000u | uint32_t(n + 1));
    PLAYER.HEALTH = 5;
    PLAYER.XPOS = 308, PLAYER.YPOS = 216;
    SCROLL = {100, 100};  // the sprite's top-left is at screen (200, 100)
    // Walking shows 4 * dir + INTERVAL MOD 4: facing 1 at tick 5 gives 4 + 1 = 5. Standing holds
    // the last frame of that cycle, 3 or 7, whatever the tick. The other poses are pairs with the
    // direction added, such as 48 and 49, and action 6 has no sprite.
    struct { int32_t action, dir, movement, interval, sprite; } cases[] = {
        {0, 1, 0, 0, 7}, {0, 0, 0, 5, 3}, {0, 0, 1, 0, 0}, {0, 0, 1, 1, 1}, {0, 0, 1, 2, 2}, {0, 0, 1, 7, 3},
        {0, 1, 1, 5, 5}, {1, 0, 0, 0, 8}, {1, 1, 0, 0, 9}, {2, 1, 0, 0, 11}, {3, 0, 0, 0, 12}, {4, 1, 0, 0, 15},
        {5, 0, 0, 0, 48}, {5, 1, 0, 0, 49}, {6, 1, 0, 0, -1},
    };
    for (auto c : cases) {
        clearPage();
        PLAYERACTION = c.action, PLAYERDIR = c.dir, MOVEMENT = c.movement, INTERVAL = c.interval;
        DRAWFOREGROUND();
        EXPECT_EQ(rgb(200, 100), c.sprite < 0 ? 0u : uint32_t(c.sprite + 1)) << c.action << "/" << c.dir;
        EXPECT_EQ(rgb(231, 131), c.sprite < 0 ? 0u : uint32_t(c.sprite + 1));
        EXPECT_EQ(rgb(199, 100), 0u);
    }
    PLAYER.HEALTH = 0;
    // The loop ended on action 6, which draws nothing anyway; going back to a visible pose makes
    // the zero health the only reason for the empty pixel.
    PLAYERACTION = 0;
    clearPage();
    DRAWFOREGROUND();
    EXPECT_EQ(rgb(200, 100), 0u);
}

TEST_F(Foreground, AnInvinciblePlayerIsHalfSeenInItsGlow) {
    plainSprite(7, 0xFFFFFFFFu);
    plainSprite(639, 0xFF808080u);
    PLAYER.HEALTH = 5;
    PLAYERACTION = 0, PLAYERDIR = 1;
    PLAYER.XPOS = 308, PLAYER.YPOS = 216;  // centre at (316, 224); sprite from (300, 200)
    struct { int32_t invincible, detail; uint32_t body, glow; } cases[] = {
        {1023, 2, 0x80u, 0u},          // round(255.75) = 256 adds nothing
        {1022, 2, 0x80u, 0u},          // round(255.5) = 256 as well
        {1021, 2, 0x80u + 0x7Fu, 0x7Fu},  // 255: 128 * 255 / 256 = 127 added
        {400, 2, 0x80u + 0x32u, 0x32u},   // 100: 128 * 100 / 256 = 50
        {400, 0, 0x80u, 0u},
    };
    for (auto c : cases) {
        clearPage();
        INVINCIMODE = c.invincible;
        SETTING.BGDETAIL = c.detail;
        DRAWFOREGROUND();
        // The glow arrives in full on top of the half-seen body: 0x80 + 0x32 = 0xB2. Were it drawn
        // first, blending the body over it would dim it.
        EXPECT_EQ(rgb(310, 210), c.body * 0x10101u) << c.invincible;  // 255 blended at 129/256 is 128
        EXPECT_EQ(rgb(290, 200), c.glow * 0x10101u) << c.invincible;   // glow only, left of the sprite
    }
}

TEST_F(Foreground, TheDyingPlayerPulsesUnderTheGreyVeilAndTheCounterRuns) {
    plainSprite(118, 0xFFFFFFFFu);
    // Both sprites are white, so the result does not depend on which of the two the facing
    // selects.
    plainSprite(119, 0xFFFFFFFFu);
    OVERLAY = image(640, 480, 0xFF808080u);
    DEATHKNELL = 1;
    PLAYER.XPOS = 308, PLAYER.YPOS = 216;
    PLAYERDIR = 1;
    INTERVAL = 0;  // alpha round(sin 0 * 32 + 64) = 64
    SETTING.BGDETAIL = 0;  // no veil, no fade drawn: the ghost alone
    DRAWFOREGROUND();
    EXPECT_EQ(DEATHKNELL, 3);
    EXPECT_EQ(FADEDIR, 1);
    EXPECT_EQ(GAMERESULT, -1);
    EXPECT_EQ(rgb(310, 210), 0x404040u);  // 255 * 65 / 256
    EXPECT_EQ(rgb(10, 400), 0u);
    // The first draw added 2; at that pace 201 is reached after 99 more, and the remaining 21 must
    // leave it there.
    for (int k = 0; k < 120; ++k) DRAWFOREGROUND();
    EXPECT_EQ(DEATHKNELL, 201);
    SETTING.BGDETAIL = 2;
    // The draws above ran with the dying player's fade on; without this reset its darkness would
    // be mixed into the veil's grey.
    FADEIN = 0, FADEDIR = 0;
    clearPage();
    DRAWFOREGROUND();
    EXPECT_EQ(rgb(10, 400), 0x656565u);  // the grey veil at alpha 201: 128 * 202 / 256
}

TEST_F(Foreground, TheStatusPanelBarsAreAsLongAsTheirReserves) {
    // The bar has 138 pixels, 32 to 169, for 140 units, so units and pixels do not match one to
    // one: level 1 reaches pixel 33, level 70 pixel 101 and level 139 pixel 168. Level 0 gives 31,
    // one before the bar, meaning nothing is lit.
    struct { int32_t level; int32_t lastLit; } cases[] = {{140, 169}, {70, 101}, {1, 33}, {0, 31}, {139, 168}};
    for (auto c : cases) {
        CYNLEVEL = c.level;
        MAGLEVEL = c.level;
        YELLEVEL = c.level;
        DRAWFOREGROUND();
        static constexpr struct { int32_t top; uint32_t dark, lit; } BARS[] = {
            {17, 0xFF002020u, 0xFF00FFFFu}, {33, 0xFF200020u, 0xFFF500F5u}, {49, 0xFF202000u, 0xFFFFFF00u}};
        for (const auto& [top, dark, lit] : BARS) {
            if (c.lastLit >= 32) {
                EXPECT_EQ(status(c.lastLit, top + 3), lit) << c.level << " at " << top;
            }
            // Past a full bar comes the panel's black, not the bar's dark colour.
            EXPECT_EQ(status(c.lastLit + 1, top + 7), c.lastLit < 169 ? dark : 0xFF000000u) << c.level;
            EXPECT_EQ(status(32, top - 1), 0xFF000000u);
        }
    }
}

// The fill rises from row 55 up to 39 rows: one vial of four gives 39 / 4 = 9.75, so 10, and with
// 16 of 32 pouring ticks left half of that, 4.875, so 5. A colour still being poured is held back
// likewise: red 32 - 16 = 0x10. Components are summed without a limit, so blue 256 becomes green
// 1.
TEST_F(Foreground, TheVialFillsWithThePlayersColourAsVialsArePoured) {
    struct Case {
        const char* what;
        int32_t vials, taken, fillanim, red, redanim, green, blue;
        int32_t height;
        uint32_t colour;
    } cases[] = {
        {"no vials: always full", 0, 0, 0, 0, 0, 0, 0, 39, 0xFF000000u},
        {"4 vials, 1 taken", 4, 1, 0, 32, 0, 0, 0, 10, 0xFF200000u},
        {"just taken, still pouring", 4, 1, 32, 32, 32, 0, 0, 0, 0xFF000000u},
        {"half poured", 4, 1, 16, 32, 16, 0, 0, 5, 0xFF100000u},
        {"all taken", 3, 3, 0, 32, 0, 64, 96, 39, 0xFF204060u},
        {"a component of 256 spills over", 8, 8, 0, 0, 0, 0, 256, 39, 0xFF000100u},
    };
    for (const Case& c : cases) {
        NUMVIALS = c.vials, PLAYERFILL = c.taken, FILLANIM = c.fillanim;
        REDLEVEL = c.red, REDANIM = c.redanim, GRNLEVEL = c.green, BLULEVEL = c.blue;
        DRAWFOREGROUND();
        EXPECT_EQ(status(200, 56 - c.height), c.colour) << c.what;
        if (c.height < 39) {  // the empty vial is colour 0
            EXPECT_EQ(status(200, 55 - c.height), 0u) << c.what;
        }
        EXPECT_EQ(status(183, 30), 0xFF000000u);
        EXPECT_EQ(status(223, 30), 0xFF000000u);
    }
}

TEST_F(Foreground, KeysAndHealthPointsShowWhatIsHeld) {
    plainSprite(73, 0xFF0000A0u);
    plainSprite(76, 0xFF0000B0u);
    plainSprite(79, 0xFF0000C0u);
    plainSprite(50, 0xFF0000D0u);
    plainSprite(51, 0xFF0000E0u);
    PLAYER.HEALTH = 3;
    SILVERKEY = 1;
    GOLDKEY = 0;
    DRAWFOREGROUND();
    EXPECT_EQ(status(184, 60), 0xA0u);  // drawn Transparent: alpha 0
    EXPECT_EQ(status(194 + 20, 60), 0xC0u);
    // Point 1 is read at x 20 and point 5 at x 116; sprite 51 marks a point still held and 50 a
    // lost one.
    for (int32_t point = 1; point <= 5; ++point)
        EXPECT_EQ(status(24 * point - 4, 54), point <= 3 ? 0xE0u : 0xD0u) << point;
    GOLDKEY = 1;
    DRAWFOREGROUND();
    EXPECT_EQ(status(194 + 20, 60), 0xB0u);
}

TEST_F(Foreground, ThePanelIsSeeThroughWhileTheLivingPlayerIsNearTheTopLeft) {
    fillBox(STATUS, 15, 0, 30, 10, 0xFFFFFFFFu);  // the panel's own pixels at page (0..15, 0..10)
    SETTING.BGDETAIL = 0;  // no veil and no fade over the panel while dying
    struct { int32_t sx, sy, deathknell; bool seeThrough; } cases[] = {
        {100, 50, 0, true}, {100, 90, 0, true}, {100, 91, 0, false}, {250, 50, 0, true}, {251, 50, 0, false},
        {100, 50, 5, false},
    };
    for (auto c : cases) {
        clearPage();
        // With the view scrolled, the limits 250 and 90 can only be met in screen coordinates; the
        // player's world x is at least 300 here.
        SCROLL = {200, 100};
        PLAYER.XPOS = 200 + c.sx, PLAYER.YPOS = 100 + c.sy;
        DEATHKNELL = c.deathknell;
        FADEIN = 0, FADEDIR = 0;
        DRAWFOREGROUND();
        EXPECT_EQ(rgb(5, 5), c.seeThrough ? 0x404040u : 0xFFFFFFu) << c.sx << "," << c.sy;  // 255 * 65 / 256
    }
}

TEST_F(Foreground, TheWinFlashDecaysByATenthAndSettlesAtFive) {
    WINFLASH = 255;
    // The values fit division by 1.1 with rounding, not the loss of a tenth: 255 / 1.1 = 231.8
    // gives 232, where 255 * 0.9 would give 229.5. It stops at 5 because 5 / 1.1 = 4.5 rounds back
    // to 5.
    const int32_t expected[] = {232, 211, 192, 175, 159};
    for (int32_t want : expected) {
        DRAWFOREGROUND();
        EXPECT_EQ(WINFLASH, want);
    }
    for (int k = 0; k < 40; ++k) DRAWFOREGROUND();
    EXPECT_EQ(WINFLASH, 5);
    OVERLAY = image(640, 480, 0xFFFFFFFFu);
    clearPage();
    DRAWFOREGROUND();
    EXPECT_EQ(rgb(400, 300), 0x050505u);  // 255 * 6 / 256
}

TEST_F(Foreground, TheBannerSlidesInShowsTheNameAndSwatchAndSlidesOut) {
    patternSprite(638, 0x0C);
    LEVELNAME = "WWWW";
    BASERED = 0x20, BASEGRN = 0x40, BASEBLU = 0x60;
    const uint32_t swatch = 0x204060u;
    auto textShown = [&] {  // white text: neither the banner's pattern nor the swatch holds white
        for (int32_t y = 455; y <= 464; ++y)
            for (int32_t x = 31; x <= 65; ++x)
                if (rgb(x, y) == 0xFFFFFFu) return true;
        return false;
    };
    // The banner enters at -96 + 2 * INITIATIVE and rests at 32 from 64 on. The swatch grows
    // upwards from row 443, its top at 513 - INITIATIVE, until it is 50 rows high at 119. From 256
    // the text is gone and both sink by 2 a frame: at 260 they are 8 lower.
    struct { int32_t initiative; int32_t bannerX, bannerY; bool text; int32_t swatchTop; } cases[] = {
        {0, -96, 384, false, -1}, {10, -76, 384, false, -1}, {63, 30, 384, false, -1},
        {64, 32, 384, true, -1}, {70, 32, 384, true, 443}, {100, 32, 384, true, 413}, {118, 32, 384, true, 395},
        {119, 32, 384, true, 394}, {255, 32, 384, true, 394}, {256, 32, 384, false, 394}, {260, 32, 392, false, 402},
    };
    for (auto c : cases) {
        clearPage();
        INITIATIVE = c.initiative;
        DRAWFOREGROUND();
        // the banner's top-right pixel (63, 0) where it should be, unless covered by the swatch or off the page
        if (c.bannerX + 63 >= 0) {
            EXPECT_EQ(rgb(c.bannerX + 63, c.bannerY), rgbOf(patternPixel(63, 0, 0x0C))) << c.initiative;
        }
        EXPECT_EQ(textShown(), c.text) << c.initiative;
        if (c.swatchTop >= 0) {
            EXPECT_EQ(rgb(60, c.swatchTop), swatch) << c.initiative;
            if (c.initiative < 256) {
                // Row 444 lies just under the swatch and must still show the banner, which fixes
                // the swatch's lower edge while the banner rests.
                EXPECT_EQ(rgb(60, 444), rgbOf(patternPixel(60 - 32, 60, 0x0C))) << c.initiative;
            }
            EXPECT_NE(rgb(60, c.swatchTop - 1), swatch) << c.initiative;
        } else {
            EXPECT_NE(rgb(60, 440), swatch) << c.initiative;
        }
    }
    INITIATIVE = -1;
    clearPage();
    DRAWFOREGROUND();
    EXPECT_FALSE(anyPixelOtherThan(0, 380, 200, 479, BACKDROP));
}

TEST_F(Foreground, TheFadeStepsAndStopsAtItsEnds) {
    // 255 - 8 * 31 = 7, and the next step would pass 0, so it is cut to 0 and the direction
    // cleared. The same happens at 255 with step 8, but a step of 1, the one a dying player sets,
    // keeps its direction there.
    struct { int32_t from, dir, frames, in, dirAfter; } cases[] = {
        {255, -8, 31, 7, -8}, {255, -8, 32, 0, 0}, {0, 8, 31, 248, 8}, {0, 8, 32, 255, 0},
        {250, 1, 10, 255, 1}, {0, 0, 5, 0, 0},
    };
    for (auto c : cases) {
        FADEIN = c.from, FADEDIR = c.dir;
        for (int k = 0; k < c.frames; ++k) DRAWFOREGROUND();
        EXPECT_EQ(FADEIN, c.in) << c.from << " by " << c.dir;
        EXPECT_EQ(FADEDIR, c.dirAfter) << c.from << " by " << c.dir;
    }
}

TEST_F(Foreground, TheFadeDarkensThePageOnlyWithDetail) {
    for (int32_t detail : {2, 0}) {
        SETTING.BGDETAIL = detail;
        FADEIN = 128, FADEDIR = 0;
        // The page starts white because a darkening fade would not show on a black one.
        clearPage(0xFFFFFFFFu);
        DRAWFOREGROUND();
        EXPECT_EQ(rgb(400, 300), detail > 0 ? 0x7E7E7Eu : 0xFFFFFFu) << detail;  // 255 - 255 * 129 / 256
    }
}

}  // namespace
