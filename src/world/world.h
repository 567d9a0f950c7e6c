// The game's one world: record types, every global array and value, with their index ranges.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

struct Image;

// ---------------------------------------------------------------------------------------------
// Records. Arrays keep the index ranges the game uses, both ends inclusive: PARAMETER(1..4)
// is declared [5] and indexed 1..4 directly.

struct COORD {
    int32_t X = 0;
    int32_t Y = 0;
};

struct ANIMATION {
    int32_t SPR[17] = {};  // enemy-sprite numbers of frames 1..NUMANIM; index 0 unused
    int32_t NUMANIM = 0;   // 0..16
};

// One level block.
struct OBJECT {
    int32_t XPOS = 0;
    int32_t YPOS = 0;          // -1000 parks the block outside the level
    int32_t WIDTH = 0;
    int32_t HEIGHT = 0;
    int32_t SOLIDITY = 0;      // 0 none, 1 solid, 2 platform (carries from above only)
    int32_t EFFECT = 0;        // block kind 0..21
    int32_t PARAMETER[5] = {}; // 1..4, kind-specific
    int32_t SPR[8] = {};       // sprite numbers of frames 0..ANIM-1
    int32_t ANIM = 0;          // frame count 1..8
    int32_t ANIMOFFSET = 0;    // animation phase 0..7
    int32_t MOVING = 0;        // 1 for a loose (pushable, falling) block
    int32_t BTIMER = 0;        // per-block countdown
    float XVEL = 0;            // never set by the game: stays 0
    float YVEL = 0;
};

// One creature; also the player.
struct ENTITY {
    int32_t XPOS = 0;
    int32_t YPOS = 0;
    int32_t WIDTH = 0;
    int32_t HEIGHT = 0;
    int32_t HEALTH = 0;        // 0 means dead
    int32_t SELFTIMER = 0;     // general countdown
    float XVEL = 0;
    float YVEL = 0;
    COORD ORIGIN;              // home point (creatures), start point (player)
    int32_t PARAMETER[9] = {}; // 1..8, kind-specific; 4 shot type, 7 hurt script, 8 remains
    int32_t SOUNDPLAY[5] = {}; // 1..4: ENTSOUND entries for action, hurt, death, shot; 0 silent
    int32_t KINETIC = 0;       // creature kind 1..8
    int32_t DIRECTION = 0;     // 0 west, 1 east
    int32_t ACTION = 0;        // 0 idle, 1 attack, 2 move, 3 hurt
    int32_t ONLAND = 0;        // 1 while resting on a block top this frame
    int32_t ATTACKMODE = 0;    // 0 attack animation plays once, 1 it loops
    ANIMATION WALKE, WALKW, IDLEE, IDLEW, HURTE, HURTW, ATTACKE, ATTACKW;
};

// One particle of the pool.
struct PIGMENTPARTICLE {
    float XPOS = 0;
    float YPOS = 0;
    float XVEL = 0;
    float YVEL = 0;
    float LIFE = 0;    // alive while above 0
    float WEIGHT = 0;  // 0.125 * WEIGHT is added to YVEL every frame
    int32_t COLOUR = 0; // particle kind or colour
};

// One save slot.
struct SAVERY {
    std::string LEVELFILE;
    std::string LEVELNAME;
    bool operator==(const SAVERY&) const = default;
};

// The persisted settings.
struct SETTINGS {
    int32_t FULLSCREEN = 0;
    int32_t BGDETAIL = 0;
    int32_t SPEEDFIX = 0;
    int32_t SVOLUME = 0;
    int32_t MVOLUME = 0;
    SAVERY SAVEGAME[4];  // 1..3
    bool operator==(const SETTINGS&) const = default;
};

// ---------------------------------------------------------------------------------------------
// World arrays.

constexpr int32_t MAXBLOCKS = 512;
constexpr int32_t MAXENTITY = 256;
constexpr int32_t MAXPARTICLE = 4096;  // slots 0..4096

extern OBJECT BLOCKS[MAXBLOCKS + 1];              // 1..NUMBLOCKS in use; 0 never used
extern int32_t NUMBLOCKS;                         // set by a level load, at most 512
extern ENTITY ENT[MAXENTITY + 1];                 // 1..NUMENTITY in use; 0 never used
extern int32_t NUMENTITY;                         // raised by spawners while below 256
extern PIGMENTPARTICLE PARTICLE[MAXPARTICLE + 1]; // the whole pool; a slot is free while LIFE <= 0
extern std::string LEVELDATA[17];                 // 1..16 level texts; 14 start script, 15 next level, 16 music
extern int32_t LEVELFLAG[33];                     // 1..32, set by scripts, never reset by a load
extern Image* SPRITES[641];                       // 0..511 32x32, 512..639 64x64; 640 stays null
extern Image* ENEMYSPRITES[385];                  // 0..255 32x32, 256..383 64x64; 384 stays null
extern float SINE[360];                           // sin(d * 0.01745327777777778)
extern float COSINE[360];                         // cos(d * 0.01745327777777778)

// Level identity and files.
extern std::string LEVFILENAME;   // path of the level file last loaded
extern std::string LEVELNAME;     // the level's display name
extern std::string BACKONEFILE;   // far background picture, empty for a keyword
extern std::string BACKTWOFILE;   // near background picture
extern int32_t LEVEFFECT;         // 0 none, 1 %RAIN, 2 %DARK, 3 %TILE
extern int32_t LEVPARAM;          // the keyword's number
extern int32_t WINDYBG;           // 1 when the near background drifts
extern int32_t BGCOLOUR;          // fill colour 0xAARRGGBB

// Player state.
extern ENTITY PLAYER;             // the player; 16x16
extern int32_t PLAYERDIR;         // 0 left, 1 right
extern int32_t PLAYERACTION;      // pose: 0 ground, 1 rising, 2 falling, 3 shooting, 4 drinking, 5 hurt
extern int32_t MOVEMENT;          // 1 in a frame the player walks or flies by key
extern int32_t ONGROUND;          // 1 when standing on something this frame
extern int32_t PLAYERHURTANIM;    // hurt countdown in frames
extern int32_t INVINCIMODE;       // invincibility countdown in frames
extern int32_t SPURTDELAY;        // shot cooldown
extern int32_t GOLDKEY;           // 1 while the gold key is held
extern int32_t SILVERKEY;         // 1 while the silver key is held

// Colour, goal and abilities.
extern int32_t REDLEVEL, GRNLEVEL, BLULEVEL;   // the player's mixed colour
extern int32_t BASERED, BASEGRN, BASEBLU;      // the level's goal colour
extern int32_t NUMVIALS;                       // vials in the level
extern int32_t CYNLEVEL;                       // cyan reserve 0..140 (shooting)
extern int32_t MAGLEVEL;                       // magenta reserve 0..140 (flying)
extern int32_t YELLEVEL;                       // yellow reserve 0..140 (burning)
extern int32_t PLAYERFILL;                     // vials taken in this level
extern int32_t REDANIM, GRNANIM, BLUANIM, FILLANIM;  // status panel animation countdowns
extern int32_t ANIMDELAY;                      // flask refill counter

// Camera, timing and level flow.
extern COORD SCROLL;              // camera; X 0..1920, Y 0..480
extern int32_t INTERVAL;          // slow tick, at most 20 steps a second
extern int32_t INTERVALE;         // frame counter
extern double TIMETICK;           // real time of the last INTERVAL step
extern int32_t GAMEDELAY;         // sleep per frame in ms: 10, or 1 with the speed fix
extern int32_t INITIATIVE;        // level banner counter, -1 when off
extern int32_t DEATHKNELL;        // 0 alive, 1 and up during the death sequence
extern int32_t GAMERESULT;        // pending result: 0, 1 next, -1 restart, -2 title
extern int32_t FADEIN;            // screen fade 0 clear .. 255 black
extern int32_t FADEDIR;           // change of FADEIN per frame
extern int32_t SHAKESCREEN;       // screen shake strength
extern int32_t WINFLASH;          // goal flash strength, settles at 5
extern COORD EXITPOS;             // position of the open exit
extern int32_t I, X, Y;           // shared scratch counters

// Images.
extern Image* BACKGROUNDSRC;      // 1280x480 far background
extern Image* BACKGROUNDDOS;      // 2560x480 near background, or the %DARK mask
extern Image* BACKGROUNDTMP;      // scratch image of the background build
extern Image* BLOCKBUFFER;        // scratch: sheet buffer at start-up, tile buffer while drawing
extern Image* BUBBLE;             // 160x100 sign bubble
extern Image* BUBBLETEMP;         // 160x100 sign bubble with its text
extern Image* STATUS;             // 240x132 status panel
extern Image* GAMEMENUIMG;        // 320x240 in-game menu
extern Image* HIGHLIGHTIMG;       // 128x16 selection bar
extern Image* OVERLAY;            // 640x480 tint of the death veil and goal flash
extern Image* SAVELOADDLG;        // 320x128 save and load dialog
extern Image* FADEBLOCK;          // 640x480 black, blended for fades

// Settings.
extern SETTINGS SETTING;          // the live settings

// ---------------------------------------------------------------------------------------------
// Number helpers shared by the whole game.

// Stores a fractional value into an int: nearest, ties to even; out-of-range values saturate
// and NaN gives 0, so broken data never reaches an undefined conversion. The game never changes
// the rounding mode, so rint rounds as nearbyint does, without the cost of keeping the inexact
// flag untouched. The whole number left passes through a double, which holds it exactly: a long
// double goes to an int only by switching the processor's rounding, which stalls it.
inline int32_t CINT(long double v) {
    if (std::isnan(v)) return 0;
    long double r = std::rint(v);
    if (r >= 2147483647.0L) return INT32_MAX;
    if (r <= -2147483648.0L) return INT32_MIN;
    return static_cast<int32_t>(static_cast<double>(r));
}

// INT(x): the floor, saturating like CINT. The nearest whole number, less one where it lies
// above v, is the floor (and v itself from 2^63 up, where every long double is whole), without
// the switch of rounding that floor makes.
inline int32_t INT(long double v) {
    long double r = std::rint(v);
    return CINT(r > v ? r - 1 : r);
}

// The one random generator: uniform in [0, 1).
float RND();
void seedRandom(uint64_t seed);

// Returns every global of the world to its start-up value (images are forgotten, not freed).
void resetWorld();
