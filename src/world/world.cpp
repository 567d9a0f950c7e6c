// Storage of the world's globals, their start-up values, and the random generator.
#include "world/world.h"

// Defines the single copy of the world state that world.h declares, which the level reader and
// writer work on directly. The random generator's state stays private here: seedRandom fills its
// four words and each RND call advances them. resetWorld repeats the start-up values by hand, so a
// global added or given another initial value here needs the same change there.
OBJECT BLOCKS[MAXBLOCKS + 1];
int32_t NUMBLOCKS = 0;
ENTITY ENT[MAXENTITY + 1];
int32_t NUMENTITY = 0;
PIGMENTPARTICLE PARTICLE[MAXPARTICLE + 1];
std::string LEVELDATA[17];
int32_t LEVELFLAG[33];
// Static storage starts zeroed, so these pointers are null without an initializer.
Image* SPRITES[641];
Image* ENEMYSPRITES[385];
float SINE[360];
float COSINE[360];

std::string LEVFILENAME, LEVELNAME, BACKONEFILE, BACKTWOFILE;
int32_t LEVEFFECT = 0, LEVPARAM = 0, WINDYBG = 0, BGCOLOUR = 0;

ENTITY PLAYER;
int32_t PLAYERDIR = 0, PLAYERACTION = 0, MOVEMENT = 0, ONGROUND = 0, PLAYERHURTANIM = 0;
int32_t INVINCIMODE = 0, SPURTDELAY = 0, GOLDKEY = 0, SILVERKEY = 0;

int32_t REDLEVEL = 0, GRNLEVEL = 0, BLULEVEL = 0;
int32_t BASERED = 0, BASEGRN = 0, BASEBLU = 0;
int32_t NUMVIALS = 0, CYNLEVEL = 0, MAGLEVEL = 0, YELLEVEL = 0, PLAYERFILL = 0;
int32_t REDANIM = 0, GRNANIM = 0, BLUANIM = 0, FILLANIM = 0, ANIMDELAY = 0;

COORD SCROLL;
int32_t INTERVAL = 0, INTERVALE = 0;
double TIMETICK = 0;
int32_t GAMEDELAY = 10;
int32_t INITIATIVE = -1;
int32_t DEATHKNELL = 0, GAMERESULT = 0, FADEIN = 0, FADEDIR = 0, SHAKESCREEN = 0, WINFLASH = 0;
COORD EXITPOS;
int32_t I = 0, X = 0, Y = 0;

Image *BACKGROUNDSRC, *BACKGROUNDDOS, *BACKGROUNDTMP, *BLOCKBUFFER, *BUBBLE, *BUBBLETEMP;
Image *STATUS, *GAMEMENUIMG, *HIGHLIGHTIMG, *OVERLAY, *SAVELOADDLG, *FADEBLOCK;

SETTINGS SETTING;

// xoshiro128** : small, fast and the same on every machine.
static uint32_t rngState[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};

// k must be 1..31: with 0 the right shift would be by 32, which is undefined. RND passes 7 and 11.
static uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

void seedRandom(uint64_t seed) {
    // splitmix64 spreads the seed over the four state words
    for (int i = 0; i < 4; i += 2) {
        // Each pass steps the seed and mixes it into 64 bits, which fill two state words.
        seed += 0x9E3779B97F4A7C15ull;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        rngState[i] = static_cast<uint32_t>(z);
        rngState[i + 1] = static_cast<uint32_t>(z >> 32);
    }
    // From an all-zero state the shifts and xors yield only zeros, so RND would return 0 forever.
    if ((rngState[0] | rngState[1] | rngState[2] | rngState[3]) == 0) rngState[0] = 1;
}

float RND() {
    uint32_t result = rotl(rngState[1] * 5, 7) * 9;
    // Taken before rngState[1] changes below, because the later xor into rngState[2] needs the old
    // value.
    uint32_t t = rngState[1] << 9;
    rngState[2] ^= rngState[0];
    rngState[3] ^= rngState[1];
    rngState[1] ^= rngState[2];
    rngState[0] ^= rngState[3];
    rngState[2] ^= t;
    rngState[3] = rotl(rngState[3], 11);
    // The shift leaves 0..16777215, so the result stays below 1 and INT(RND() * 8.0L) in readBlock
    // gives 0..7. Converting all 32 bits could round up to 1.
    return static_cast<float>(result >> 8) * (1.0f / 16777216.0f);  // 24 bits: exact in a float
}

// The generator's state is left alone, so the random sequence runs on across a reset.
void resetWorld() {
    for (auto& b : BLOCKS) b = OBJECT{};
    NUMBLOCKS = 0;
    for (auto& e : ENT) e = ENTITY{};
    NUMENTITY = 0;
    for (auto& p : PARTICLE) p = PIGMENTPARTICLE{};
    for (auto& t : LEVELDATA) t.clear();
    for (auto& f : LEVELFLAG) f = 0;
    for (auto& s : SPRITES) s = nullptr;
    for (auto& s : ENEMYSPRITES) s = nullptr;
    // Both tables go back to zeros, not to sines and cosines, so they must be filled again before
    // use.
    for (auto& s : SINE) s = 0;
    for (auto& s : COSINE) s = 0;
    LEVFILENAME.clear(); LEVELNAME.clear(); BACKONEFILE.clear(); BACKTWOFILE.clear();
    LEVEFFECT = LEVPARAM = WINDYBG = BGCOLOUR = 0;
    // This leaves HEALTH at 0; readLevel sets it to 5.
    PLAYER = ENTITY{};
    PLAYERDIR = PLAYERACTION = MOVEMENT = ONGROUND = PLAYERHURTANIM = 0;
    INVINCIMODE = SPURTDELAY = GOLDKEY = SILVERKEY = 0;
    REDLEVEL = GRNLEVEL = BLULEVEL = BASERED = BASEGRN = BASEBLU = 0;
    NUMVIALS = CYNLEVEL = MAGLEVEL = YELLEVEL = PLAYERFILL = 0;
    REDANIM = GRNANIM = BLUANIM = FILLANIM = ANIMDELAY = 0;
    SCROLL = COORD{};
    INTERVAL = INTERVALE = 0;
    TIMETICK = 0;
    GAMEDELAY = 10;
    INITIATIVE = -1;
    DEATHKNELL = GAMERESULT = FADEIN = FADEDIR = SHAKESCREEN = WINFLASH = 0;
    EXITPOS = COORD{};
    I = X = Y = 0;
    BACKGROUNDSRC = BACKGROUNDDOS = BACKGROUNDTMP = BLOCKBUFFER = BUBBLE = BUBBLETEMP = nullptr;
    STATUS = GAMEMENUIMG = HIGHLIGHTIMG = OVERLAY = SAVELOADDLG = FADEBLOCK = nullptr;
    SETTING = SETTINGS{};
}
