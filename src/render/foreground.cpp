// The foreground of a game frame: blocks, creatures, the player, veils, particles, glows, block effects,
// the status panel, the win flash, the level banner and the fade, in their fixed order.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "entities/entities.h"
#include "game/game.h"
#include "render/draw.h"
#include "render/layers.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

// The enemy sprite a creature shows, or -1 when its state names no frame.
int32_t creatureSprite(const ENTITY& e) {
    if (e.DIRECTION != 0 && e.DIRECTION != 1) return -1;
    const bool east = e.DIRECTION == 1;
    const ANIMATION* a = nullptr;
    bool once = false;
    switch (e.ACTION) {
        case 0: a = east ? &e.IDLEE : &e.IDLEW; break;
        case 1:
            if (e.ATTACKMODE != 0 && e.ATTACKMODE != 1) return -1;
            a = east ? &e.ATTACKE : &e.ATTACKW;
            // Attack mode 0 takes its frame from the creature's own SELFTIMER; mode 1 loops on the
            // shared INTERVAL like the other actions.
            once = e.ATTACKMODE == 0;
            break;
        case 2: a = east ? &e.WALKE : &e.WALKW; break;
        case 3: a = east ? &e.HURTE : &e.HURTW; break;
        default: return -1;
    }
    if (a->NUMANIM < 1 || a->NUMANIM > 16) return -1;
    // SELFTIMER 16 gives frame 0 and 13 gives frame 3 when there are four or more. Above 16 the
    // remainder can be negative (18 with four frames gives -2), so it is tested before indexing
    // SPR, whose frames start at 1.
    const int32_t frame = (once ? 16 - e.SELFTIMER : INTERVAL) % a->NUMANIM;
    return frame >= 0 ? a->SPR[frame + 1] : -1;
}

// Top-left of the player's 32x32 sprite on the screen: centred on the player, ending at its feet.
double playerSpriteX() { return double(PLAYER.XPOS) - SCROLL.X - 8; }
double playerSpriteY() { return double(PLAYER.YPOS) - SCROLL.Y - 16; }

void drawPlayer(Image* page) {
    if (PLAYER.HEALTH == 0) return;
    int32_t sprite;
    switch (PLAYERACTION) {
        // Each direction has four sprites: direction 1 moving at INTERVAL 6 gives 4 + 2 = 6, and
        // not moving gives 4 + 3 = 7, so the last moving frame doubles as the still one.
        case 0: sprite = 4 * PLAYERDIR + (MOVEMENT == 1 ? INTERVAL % 4 : 3); break;
        case 1: sprite = 8 + PLAYERDIR; break;
        case 2: sprite = 10 + PLAYERDIR; break;
        case 3: sprite = 12 + PLAYERDIR; break;
        case 4: sprite = 14 + PLAYERDIR; break;
        case 5: sprite = 48 + PLAYERDIR; break;
        default: return;
    }
    if (INVINCIMODE <= 0) {
        blit(page, playerSpriteX(), playerSpriteY(), spriteAt(sprite), BlitMode::Transparent);
        return;
    }
    blit(page, playerSpriteX(), playerSpriteY(), spriteAt(sprite), BlitMode::AlphaBlend, 128);
    if (SETTING.BGDETAIL > 0) {
        const double cx = PLAYER.XPOS + PLAYER.WIDTH / 2.0 - SCROLL.X, cy = PLAYER.YPOS + PLAYER.HEIGHT / 2.0 - SCROLL.Y;
        blit(page, cx - 32, cy - 32, SPRITES[639], BlitMode::Additive, CINT(INVINCIMODE / 4.0L));
    }
}

void drawDyingPlayer(Image* page) {
    if (DEATHKNELL <= 0) return;
    const int32_t alpha = CINT(std::sin(INTERVAL / 8.0L) * 32 + 64);
    blit(page, playerSpriteX(), playerSpriteY(), spriteAt(116 + 2 * PLAYERDIR + INTERVAL % 2), BlitMode::AlphaBlend,
         alpha);
    // On about half the frames, the count of -1 makes BLOODSPURT emit one spark, exactly on the
    // centre because the first of a burst is not scattered. particlePass has already run, so the
    // spark first shows on the next frame.
    if (INT(RND() * 2.0L) == 0) {
        BLOODSPURT(CINT(PLAYER.XPOS + PLAYER.WIDTH / 2.0L), CINT(PLAYER.YPOS + PLAYER.HEIGHT / 2.0L), -1);
    }
}

// One reserve bar of the status panel: its dark track, then the lit part as long as the level.
void drawBar(int32_t top, int32_t level, uint32_t dark, uint32_t lit) {
    fillBox(STATUS, 32, top, 169, top + 7, dark);
    if (level > 0) fillBox(STATUS, 32, top, 32 + level / 140.0 * 137, top + 7, lit);
}

// Paints on the STATUS image, not the page, so it must run before drawStatusPanel copies that
// image out.
void drawStatusContents() {
    drawBar(17, CYNLEVEL, 0xFF002020u, 0xFF00FFFFu);
    drawBar(33, MAGLEVEL, 0xFF200020u, 0xFFF500F5u);
    drawBar(49, YELLEVEL, 0xFF202000u, 0xFFFFFF00u);

    fillBox(STATUS, 184, 17, 222, 56, 0);
    int32_t fill = 39;
    // With no vials the gauge shows full, and the division by zero is avoided. With NUMVIALS 4,
    // PLAYERFILL 2 and FILLANIM 16 the fill is |64 - 16| / 128 * 39, about 15 pixels up from the
    // bottom edge at 56.
    if (NUMVIALS > 0) {
        fill = CINT(std::fabs((PLAYERFILL * 32.0L - FILLANIM) / (NUMVIALS * 32.0L) * 39));
    }
    fillBox(STATUS, 184, 56, 222, 56.0 - fill,
            rgbColour(REDLEVEL - REDANIM, GRNLEVEL - GRNANIM, BLULEVEL - BLUANIM));

    blit(STATUS, 184, 56, SPRITES[SILVERKEY != 0 ? 73 : 79], BlitMode::Transparent);
    blit(STATUS, 194, 56, SPRITES[GOLDKEY != 0 ? 76 : 79], BlitMode::Transparent);
    for (int32_t point = 1; point <= 5; ++point) {
        blit(STATUS, 24 * point - 4, 54, SPRITES[point <= PLAYER.HEALTH ? 51 : 50], BlitMode::Transparent);
    }
}

// INITIATIVE is the banner's clock; a negative value hides it. The banner slides in from the left
// until 64, rests at (32, 384) until 256, then drops two pixels per tick. At 256, 2t - 128 is 384,
// so it leaves from where it rested.
void drawBanner(Image* page) {
    if (INITIATIVE < 0) return;
    const int32_t t = INITIATIVE;
    const uint32_t swatch = rgbColour(BASERED, BASEGRN, BASEBLU);
    Image* banner = SPRITES[638];
    if (t < 64) {
        blit(page, 2 * t - 96, 384, banner, BlitMode::Transparent);
        if (t == 32) playSound(FLASKFILL);
    } else if (t < 256) {
        blit(page, 32, 384, banner, BlitMode::Transparent);
        if (t >= 70 && t <= 118) fillBox(page, 41, 443, 86, 513 - t, swatch);
        if (t >= 119) fillBox(page, 41, 443, 86, 394, swatch);
        static constexpr int32_t OUTLINE[4][2] = {{31, 456}, {33, 456}, {32, 457}, {32, 455}};
        // The four offset copies in colour 0 come first, so that the white text leaves only their
        // rim showing.
        for (const auto& at : OUTLINE) drawText(page, at[0], at[1], LEVELNAME, 0);
        drawText(page, 32, 456, LEVELNAME, 0xFFFFFFFFu);
    } else {
        blit(page, 32, 2.0 * t - 128, banner, BlitMode::Transparent);
        fillBox(page, 41, 2.0 * t - 69, 86, 2.0 * t - 118, swatch);
    }
}

void drawStatusPanel(Image* page) {
    // Near the top-left corner the living player shows through the panel.
    const bool solid = PLAYER.YPOS - SCROLL.Y > 90 || PLAYER.XPOS - SCROLL.X > 250 || DEATHKNELL > 0;
    blit(page, 0, 0, STATUS, 15, 0, 239, 88, solid ? BlitMode::Transparent : BlitMode::AlphaBlend, 64);
}

void stepFade(Image* page) {
    if (FADEIN > 0 && FADEDIR < 0) FADEIN += FADEDIR;
    if (FADEIN < 255 && FADEDIR > 0) FADEIN += FADEDIR;
    // Clamping follows the step: 250 with FADEDIR 10 becomes 260, is cut to 255, and the fade
    // stops.
    if (FADEIN > 255) { FADEIN = 255; FADEDIR = 0; }
    if (FADEIN < 0) { FADEIN = 0; FADEDIR = 0; }
    if (FADEIN != 0 && SETTING.BGDETAIL > 0) blit(page, 0, 0, FADEBLOCK, BlitMode::AlphaBlend, FADEIN);
}

}  // namespace

// DRAWFOREGROUND calls this twice, so that stalkers land above the player and the particles while
// other creatures lie beneath them.
void creaturePass(bool stalkers) {
    Image* page = workPage();
    const int32_t count = std::clamp(NUMENTITY, 0, MAXENTITY);
    for (int32_t i = 1; i <= count; ++i) {
        const ENTITY& e = ENT[i];
        if ((e.KINETIC == 8) != stalkers || e.HEALTH == 0) continue;
        // Widened to 64 bits so that extreme positions cannot overflow in the subtraction or in
        // the culling sums.
        const int64_t x = int64_t(e.XPOS) - SCROLL.X, y = int64_t(e.YPOS) - SCROLL.Y;
        if (x + e.WIDTH <= 0 || y + e.HEIGHT <= 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) continue;
        blit(page, double(x), double(y), enemySpriteAt(creatureSprite(e)), BlitMode::Transparent);
    }
}

void playerLayers() {
    Image* page = workPage();
    // The count climbs by 2 a frame to 200 or 201, and serves as the veil's alpha below.
    if (DEATHKNELL > 0 && DEATHKNELL < 200) {
        DEATHKNELL += 2;
        FADEDIR = 1;
        GAMERESULT = -1;
    }
    if (DEATHKNELL > 0 && SETTING.BGDETAIL > 0) blit(page, 0, 0, OVERLAY, BlitMode::AlphaBlend, DEATHKNELL);
    drawPlayer(page);
    // The darkness: the build's black mask at BACKGROUNDDOS's top left, blended over the page. Nothing
    // draws on the mask, so the page is darkened as the mask's blit would, without reading the mask.
    if (LEVEFFECT == 2 && SETTING.BGDETAIL > 0) darken(page, LEVPARAM);
}

void dyingPlayerLayer() { drawDyingPlayer(workPage()); }

void panelAndOverlays() {
    Image* page = workPage();
    drawStatusContents();
    if (WINFLASH > 0) {
        blit(page, 0, 0, OVERLAY, BlitMode::AlphaBlend, WINFLASH);
        WINFLASH = CINT(WINFLASH / 1.1L);
    }
    drawBanner(page);
    drawStatusPanel(page);
    stepFade(page);
}

// Meant to run once per frame, since its layers also advance the death count, the win flash, the
// fade and the particles. Both collision calls are held back while the player is dying or a fade
// is under way.
void DRAWFOREGROUND() {
    blockPass();
    creaturePass(false);
    if (DEATHKNELL == 0 && FADEDIR == 0) CHECKENTCOLLISIONS();
    playerLayers();
    particlePass();
    creaturePass(true);
    dyingPlayerLayer();
    lateEffectPass();
    if (DEATHKNELL == 0 && FADEDIR == 0) COLLIDEEFFECTS();
    panelAndOverlays();
}
