// kobla-bench: the frame cost of every level, of two stress levels and of each step of a frame, our blitter
// against SDL2 and pixman, and level one's frames as a player gets them through each present path.
#include <SDL.h>
#include <pixman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "entities/entities.h"
#include "game/game.h"
#include "game/player.h"
#include "platform/headless.h"
#include "platform/present.h"
#include "render/draw.h"
#include "render/layers.h"
#include "render/render.h"
#include "shell/settingsfile.h"
#include "shell/shell.h"
#include "world/levels.h"
#include "world/world.h"

// Every allocation through new is counted, so that the bench shows what the frames allocate.
// The compiler cannot see that these new and delete belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
std::atomic<int64_t> allocations{0};

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Options {
    bool quick = false;       // a few frames of every case, to show that it works
    bool blitOnly = false;    // only the blitter
    bool hash = false;        // print the frame and world hashes of one replay
    bool steps = false;       // one level's frame cost and its frame step by step
    int64_t frames = 0;       // 0: the default of the case
    int32_t detail = 2;
    uint64_t seed = 1;
    std::string stressFile;   // write the stress level there and stop
    std::string crowdedFile;  // write the crowded level there and stop
    std::vector<std::string> positional;
};

const char* const USAGE =
    "usage: kobla-bench [--quick] [--blit] [--seed N] [--detail N]\n"
    "       kobla-bench --hash [--seed N] [--detail N] [--frames N] LEVEL|stress|crowded [DEMO]\n"
    "       kobla-bench --steps [--seed N] [--detail N] [--frames N] LEVEL|stress|crowded [DEMO]\n"
    "       kobla-bench --stress-level FILE | --crowded-level FILE\n"
    "Run it from the game folder. --hash prints the hashes of the pages shown and of the world left\n"
    "after a replay; 'stress' and 'crowded' name the bench's stress levels with their demos. --steps\n"
    "prints one level's frame cost and its frame step by step.\n";

bool parseNumber(const char* text, long long minimum, long long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, 10);
    return *text != '\0' && errno == 0 && *end == '\0' && value >= minimum;
}

bool parseOptions(int argc, char** argv, Options& o) {
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        long long n = 0;
        if (arg == "--quick") o.quick = true;
        else if (arg == "--blit") o.blitOnly = true;
        else if (arg == "--hash") o.hash = true;
        else if (arg == "--steps") o.steps = true;
        else if (arg == "--seed" && a + 1 < argc && parseNumber(argv[++a], 0, n)) o.seed = uint64_t(n);
        else if (arg == "--frames" && a + 1 < argc && parseNumber(argv[++a], 1, n)) o.frames = n;
        else if (arg == "--detail" && a + 1 < argc && parseNumber(argv[++a], 0, n) && n <= 2) o.detail = int32_t(n);
        else if (arg == "--stress-level" && a + 1 < argc) o.stressFile = argv[++a];
        else if (arg == "--crowded-level" && a + 1 < argc) o.crowdedFile = argv[++a];
        else if (arg.empty() || arg[0] == '-') return false;
        else o.positional.push_back(arg);
    }
    if (o.hash || o.steps) return (o.positional.size() == 1 || o.positional.size() == 2) && !(o.hash && o.steps);
    return o.positional.empty();
}

// ---------------------------------------------------------------------------------------------
// Figures.

struct Figures {
    double median = 0, p10 = 0, p90 = 0;
};

Figures figuresOf(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    auto at = [&samples](double q) { return samples[std::min(samples.size() - 1, size_t(q * double(samples.size())))]; };
    return {at(0.5), at(0.1), at(0.9)};
}

// One memcpy of a 640x480 page of 32-bit pixels, measured at start-up: the floor of a frame that
// paints every pixel once, and the unit every figure is also given in, so that runs on machines
// of different speed and load compare.
double pageCopy = 0;

double measurePageCopy(int repeats) {
    std::vector<uint32_t> from(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT, 0x12345678u), to(from.size());
    std::vector<double> times;
    for (int r = 0; r < repeats + 3; ++r) {
        const Clock::time_point start = Clock::now();
        std::memcpy(to.data(), from.data(), from.size() * 4);
        if (r >= 3) times.push_back(microseconds(Clock::now() - start));
        from[size_t(r) % from.size()] = to[size_t(r * 7) % to.size()];  // the copies are not taken as one
    }
    return figuresOf(times).median;
}

void printFigures(const std::string& name, const Figures& f, const char* note = "") {
    std::printf("%-44s %9.1f %9.1f %9.1f %7.2f%s\n", name.c_str(), f.median, f.p10, f.p90, f.median / pageCopy, note);
    std::fflush(stdout);
}

void printHeading(const char* what, int64_t warmup, int64_t frames) {
    std::printf("\n%-44s %9s %9s %9s %7s   (microseconds, and the median in page copies; %lld frames after %lld of warm-up)\n",
                what, "median", "p10", "p90", "pages", static_cast<long long>(frames), static_cast<long long>(warmup));
}

// ---------------------------------------------------------------------------------------------
// Hashes of what a replay shows and of the world it leaves.

int32_t* const WORLD_VALUES[] = {
    &NUMBLOCKS, &NUMENTITY, &PLAYERDIR, &PLAYERACTION, &MOVEMENT, &ONGROUND, &PLAYERHURTANIM, &INVINCIMODE,
    &SPURTDELAY, &GOLDKEY, &SILVERKEY, &REDLEVEL, &GRNLEVEL, &BLULEVEL, &CYNLEVEL, &MAGLEVEL, &YELLEVEL,
    &PLAYERFILL, &ANIMDELAY, &SCROLL.X, &SCROLL.Y, &INTERVAL, &INTERVALE, &INITIATIVE, &DEATHKNELL, &GAMERESULT,
    &FADEIN, &FADEDIR, &SHAKESCREEN, &WINFLASH, &REDANIM, &GRNANIM, &BLUANIM, &FILLANIM, &EXITPOS.X, &EXITPOS.Y};

struct Hash {
    uint64_t h = 1469598103934665603ull;
    void words(const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i + 4 <= bytes; i += 4) {
            uint32_t w;
            std::memcpy(&w, p + i, 4);
            h = (h ^ w) * 1099511628211ull;
        }
        for (size_t i = bytes / 4 * 4; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void value(const T& v) { words(&v, sizeof v); }
};

// The world as the frames leave it: the arrays and every value a frame or a level start changes,
// including those a level load keeps from the run before.
std::vector<std::pair<void*, size_t>> worldParts() {
    std::vector<std::pair<void*, size_t>> parts = {
        {BLOCKS, sizeof BLOCKS}, {ENT, sizeof ENT}, {PARTICLE, sizeof PARTICLE}, {&PLAYER, sizeof PLAYER},
        {LEVELFLAG, sizeof LEVELFLAG}};
    for (int32_t* v : WORLD_VALUES) parts.emplace_back(v, sizeof *v);
    return parts;
}

std::vector<unsigned char> worldBytes() {
    std::vector<unsigned char> bytes;
    for (const auto& [data, size] : worldParts()) {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    return bytes;
}

void restoreWorld(const std::vector<unsigned char>& bytes) {
    const unsigned char* p = bytes.data();
    for (const auto& [data, size] : worldParts()) {
        std::memcpy(data, p, size);
        p += size;
    }
}

uint64_t worldHash() {
    const std::vector<unsigned char> bytes = worldBytes();
    Hash h;
    h.words(bytes.data(), bytes.size());
    return h.h;
}

// ---------------------------------------------------------------------------------------------
// The stress level: 512 blocks (half of them solid, tiled, many animated, some with 64-pixel
// sprites), 256 creatures of every kind, fountains that keep the particle pool nearly full,
// the darkness overlay; the bench adds the fade and keeps the player alive.

constexpr int32_t STRESS_DARKNESS = 160;

OBJECT& newBlock(int32_t x, int32_t y, int32_t w, int32_t h, int32_t solidity, std::initializer_list<int32_t> sprites) {
    OBJECT& b = BLOCKS[++NUMBLOCKS];
    b = OBJECT{};
    b.XPOS = x;
    b.YPOS = y;
    b.WIDTH = w;
    b.HEIGHT = h;
    b.SOLIDITY = solidity;
    b.ANIM = int32_t(sprites.size());
    std::copy(sprites.begin(), sprites.end(), b.SPR);
    return b;
}

// A creature of a kind with the eight two-frame animations that start at enemy sprite `base`.
ENTITY& newCreature(int32_t x, int32_t y, int32_t w, int32_t h, int32_t kind, int32_t base,
                    std::initializer_list<int32_t> parameters) {
    ENTITY& c = ENT[++NUMENTITY];
    c = ENTITY{};
    c.XPOS = x;
    c.YPOS = y;
    c.WIDTH = w;
    c.HEIGHT = h;
    c.KINETIC = kind;
    c.HEALTH = 30000;  // shots and flames hurt it but never kill it
    std::copy(parameters.begin(), parameters.end(), c.PARAMETER + 1);
    ANIMATION* anims[8] = {&c.WALKE, &c.WALKW, &c.IDLEE, &c.IDLEW, &c.HURTE, &c.HURTW, &c.ATTACKE, &c.ATTACKW};
    for (int a = 0; a < 8; ++a) *anims[a] = ANIMATION{{0, base + 2 * a, base + 2 * a + 1}, 2};
    return c;
}

// The level is four storeys between a ceiling, a ground and three rows of platforms; the camera
// looks at the two lowest storeys around the player's start, where the fountains play.
bool writeStressLevel(const std::string& path) {
    NUMBLOCKS = NUMENTITY = 0;
    for (std::string& text : LEVELDATA) text.clear();
    WINDYBG = 0;
    LEVELNAME = "Stress";
    LEVEFFECT = 2;
    LEVPARAM = STRESS_DARKNESS;
    PLAYER.ORIGIN = {1200, 912};
    const int32_t storeyTop[4] = {32, 288, 512, 736};  // each storey is 192 pixels tall inside
    const int32_t floorY[4] = {256, 480, 704, 928};

    // Solid blocks: 256.
    for (int32_t k = 0; k < 40; ++k) newBlock(64 * k, 928, 64, 32, 1, {165, 176});          // ground
    for (int32_t k = 0; k < 40; ++k) newBlock(64 * k, 0, 64, 32, 1, {181});                 // ceiling
    for (int32_t k = 0; k < 14; ++k) {                                                        // walls
        newBlock(0, 32 + 64 * k, 32, 64, 1, {181, 182});
        newBlock(2528, 32 + 64 * k, 32, 64, 1, {181, 182});
    }
    int32_t platformBlock[3][15];
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t k = 0; k < 15; ++k) {
            newBlock(48 + 160 * k, floorY[row], 96, 32, k % 2 == 0 ? 1 : 2, {178, 179, 180});
            platformBlock[row][k] = NUMBLOCKS;
        }
    for (int32_t k = 0; NUMBLOCKS < 256; ++k) {  // floating blocks high in each storey, 64-pixel sprites
        const int32_t storey = k % 4, column = k / 4;
        newBlock(80 + 96 * column, storeyTop[storey] + 8, 64, 64, 1, {517, 519});
    }

    // Non-solid blocks: 256. The fountains and glows first, round the player's start.
    const int32_t fountainKinds[16] = {-5, -6, -5, -1, 2, -32, 4, -6, -5, -42, 2, -3, -5, -32, 4, -6};
    for (int32_t k = 0; k < 16; ++k) {
        OBJECT& f = newBlock(760 + 64 * (k % 8), k < 8 ? 600 : 820, 32, 32, 0, {68});
        f.EFFECT = 16;
        f.PARAMETER[1] = 1;  // every tick
        f.PARAMETER[2] = fountainKinds[k];
        f.PARAMETER[3] = 36;
    }
    for (int32_t k = 0; k < 8; ++k) {
        OBJECT& g = newBlock(800 + 72 * k, k % 2 ? 560 : 760, 32, 32, 0, {84});
        g.EFFECT = 18;
        g.PARAMETER[1] = 2;  // pulsing
        g.PARAMETER[3] = 96;
    }
    OBJECT& vial = newBlock(1192, 896, 32, 32, 0, {16, 17, 18});  // taken at once: the goal flash stays
    vial.EFFECT = 2;
    vial.PARAMETER[1] = 1;
    OBJECT& exit = newBlock(2400, 896, 32, 32, 0, {90});
    exit.EFFECT = 11;
    for (int32_t k = 0; NUMBLOCKS < 512; ++k) {  // decorations: tiled and animated, or one 64-pixel sprite
        const int32_t x = 320 + (k % 24) * 60 + (k / 24 % 2) * 30, y = 488 + (k / 24) * 44;
        if (k % 3 == 0) newBlock(x, y, 64, 64, 0, {516 + k % 4});
        else if (k % 3 == 1) newBlock(x, y, 64, 64, 0, {44, 45, 46, 47});
        else newBlock(x, y, 96, 32, 0, {52, 53, 54, 55});
    }

    // Creatures: 32 of each kind, 8 in each storey. Walkers stand on the storey's floor, fliers
    // hang below the floating blocks, pendulums swing under the platforms.
    for (int32_t kind = 1; kind <= 8; ++kind)
        for (int32_t k = 0; k < 32; ++k) {
            const int32_t storey = k % 4, column = k / 4;
            const int32_t x = 96 + (column * 293 + kind * 37) % 2336;
            const int32_t floor = storey == 3 ? 928 : floorY[storey];
            const int32_t air = storeyTop[storey] + 100;
            const bool big = k % 4 == 1;
            switch (kind) {
            case 1:
                if (big) newCreature(x, air, 64, 42, 1, 272, {240, 0, 2, 1, 60});
                else newCreature(x, air, 32, 21, 1, 64, {240, 0, 2, 1, 60});
                break;
            case 2: newCreature(x, floor - 80, 26, 24, 2, 80, {6, 2}); break;
            case 3: newCreature(x, floor - 21, 31, 21, 3, 96, {200, 40, 5, 0, 3}); break;
            case 4:
                if (big) newCreature(x, floor - 56, 64, 56, 4, 256, {20, 2, 200, 1, 30, 4});
                else newCreature(x, floor - 28, 32, 28, 4, 112, {20, 2, 200, k % 2, 30, 4});
                break;
            case 5: newCreature(x, air, 25, 28, 5, 128, {0, (k * 45) % 360, 2, 3, 16, 60}); break;
            case 6: newCreature(x, floor - 23, 31, 23, 6, 144, {200, 30, 6, 0, 3}); break;
            case 7: {
                const OBJECT& anchor = BLOCKS[storey == 0 ? 41 + column : platformBlock[storey - 1][column]];
                newCreature(anchor.XPOS + 32, anchor.YPOS + 96, 32, 32, 7, 160,
                            {storey == 0 ? 41 + column : platformBlock[storey - 1][column], 45, 3});
                break;
            }
            case 8: newCreature(x, air + 40, 25, 22, 8, 176, {0, 0, 0, k % 8 == 0 ? 1 : 0}); break;
            }
        }
    return LEVELSAVE(path) == 0;
}

// The bench's hand on the stress level between frames: the fade stays half way, the player lives.
void holdStress() {
    FADEIN = 128;
    FADEDIR = 0;
    PLAYER.HEALTH = 5;
}

// The demo of the stress level: shooting while walking to and fro, now and then a jump.
std::vector<DemoStep> stressDemo() {
    std::vector<DemoStep> demo;
    for (int i = 0; i < 100; ++i) {
        demo.push_back({20, {Key::Space}});
        demo.push_back({8, {Key::Right, Key::Space}});
        demo.push_back({1, {Key::Ctrl}});
        demo.push_back({20, {Key::Space}});
        demo.push_back({8, {Key::Left, Key::Space}});
    }
    return demo;
}

// The crowded view: 512 large plain blocks on a picture background, every one of them over the view
// round the player's start: opaque ground and brick tiles, and see-through decorations (some of
// 64-pixel sprites); a quarter of the sizes are no multiple of the tile. A legal level whose block
// pass would paint hundreds of screens a frame if every tile were drawn.
bool writeCrowdedLevel(const std::string& path) {
    NUMBLOCKS = NUMENTITY = 0;
    for (std::string& text : LEVELDATA) text.clear();
    WINDYBG = 1;
    LEVELNAME = "Crowded";
    LEVEFFECT = 0;
    BACKONEFILE = "meadowfar.bmp";
    BACKTWOFILE = "meadownear.bmp";
    PLAYER.ORIGIN = {1200, 600};
    newBlock(0, 640, 2560, 32, 1, {133});  // the ground the player walks on
    const int32_t opaque[] = {133, 144, 145, 149, 150, 165, 176, 181, 182, 197, 213};
    const int32_t seeThrough[] = {152, 153, 154, 155, 156, 157, 516, 517, 518, 519};
    for (int32_t k = 1; NUMBLOCKS < MAXBLOCKS; ++k) {
        const int32_t sprite = k % 3 == 0 ? seeThrough[k % 10] : opaque[k % 11];
        const int32_t tile = sprite > 511 ? 64 : 32;
        int32_t w = tile * (8 + k * 7 % 25), h = tile * (5 + k * 5 % 12);
        if (k % 4 == 3) { w += 13; h += 7; }
        newBlock(1200 - w / 2 + (k * 37 % 600 - 300), 520 - h / 2 + (k * 53 % 300 - 150), w, h, 0, {sprite});
    }
    return LEVELSAVE(path) == 0;
}

// The demo of the crowded level: walking to and fro, so that the view moves.
std::vector<DemoStep> crowdedDemo() {
    std::vector<DemoStep> demo;
    for (int i = 0; i < 100; ++i) {
        demo.push_back({30, {Key::Right}});
        demo.push_back({30, {Key::Left}});
    }
    return demo;
}

// ---------------------------------------------------------------------------------------------
// Runs of the game loop.

struct Level {
    std::string name;   // as printed
    std::string path;
    std::vector<DemoStep> demo;
    std::function<void()> between;  // the bench's hand between frames, or nothing
};

// A level load leaves much of the world as the run before left it (the rest of each particle slot,
// the camera, the player's timers). Each case starts from the world as the game starts, so that it
// plays the same frames wherever it runs.
std::vector<unsigned char> startWorld;

void freshWorld() { restoreWorld(startWorld); }

bool loadLevel(const Level& level, uint64_t seed) {
    seedRandom(seed);
    if (LEVELLOAD(level.path) != 0) {
        std::fprintf(stderr, "kobla-bench: %s: cannot load the level\n", level.path.c_str());
        return false;
    }
    headlessReset();
    headlessSetDemo(level.demo);
    return true;
}

// Plays the level with its demo through GAMELOOP; `atFrame` sees every frame shown and returns
// false to end the run. A level that ends starts again, demo and all.
bool playLevel(const Level& level, uint64_t seed, const std::function<bool(int64_t)>& atFrame) {
    int64_t shown = 0;
    freshWorld();
    for (;;) {
        if (!loadLevel(level, seed)) return false;
        if (level.between) level.between();
        bool more = true;
        headlessSetFrameHook([&](int64_t) {
            more = atFrame(++shown);
            if (level.between) level.between();
            if (!more) throw HeadlessStop{};
        });
        try {
            GAMELOOP();
        } catch (const HeadlessStop&) {
        }
        headlessSetFrameHook(nullptr);
        if (!more) return true;
    }
}

// Frame costs: the time from one frame shown to the next, with the page shown in place (no copy
// between the pages) and the headless driver's virtual sleep and present, so the figure is the
// frame's own drawing and simulation.
struct FrameCosts {
    std::vector<double> micros;  // one per frame measured
    int64_t allocations = 0;     // made during those frames
};

FrameCosts timeLevel(const Level& level, uint64_t seed, int64_t warmup, int64_t frames) {
    FrameCosts costs;
    costs.micros.reserve(size_t(frames));
    setPages(1, 1);
    Clock::time_point last = Clock::now();
    int64_t lastShown = 0, allocatedBefore = 0;
    Level timed = level;  // the clock starts again once the bench's hand is done
    timed.between = [&] {
        if (level.between) level.between();
        allocatedBefore = allocations;
        last = Clock::now();
    };
    playLevel(timed, seed, [&](int64_t shown) {
        const Clock::time_point now = Clock::now();
        if (shown > warmup && shown == lastShown + 1) {
            costs.micros.push_back(microseconds(now - last));
            costs.allocations += allocations - allocatedBefore;
        }
        lastShown = shown;
        return int64_t(costs.micros.size()) < frames;
    });
    setPages(1, 0);
    return costs;
}

void printFrameCosts(const std::string& name, const FrameCosts& costs) {
    const double perFrame = costs.micros.empty() ? 0 : double(costs.allocations) / double(costs.micros.size());
    char note[64];
    std::snprintf(note, sizeof note, "   %.2f allocations a frame", perFrame);
    printFigures(name, figuresOf(costs.micros), note);
}

// ---------------------------------------------------------------------------------------------
// The stress frame step by step: the game loop's frame, its procedures called here in the game
// loop's order with a clock around each group. The level starts in GAMELOOP, whose first frames
// are the warm-up; the bench then takes over and plays on with the same keys. The demo holds no
// Esc, so the in-game menu and the settings screen of the frame never open.

enum Step { PLAYERSTEP, BACKGROUND, SPAWNS, BLOCKS_, CREATURES, PLAYERLAYERS, PARTICLES, GLOWS, EFFECTS, PANEL, TIMERS, STEPS };
const char* const STEP_NAMES[STEPS] = {
    "keys, block collisions, player, camera", "background", "lifts, fountains, spawners", "block pass",
    "creatures (drawn, and their frame)", "player, death veil, darkness", "particles", "glow effects",
    "block effects", "panel and overlays (flash, banner, fade)", "banner counter, sleep, timers"};

struct StepClock {
    double spent[STEPS] = {};
    Clock::time_point mark = Clock::now();
    void lap(Step s) {
        const Clock::time_point now = Clock::now();
        spent[s] += microseconds(now - mark);
        mark = now;
    }
};

// One frame of the game loop with the time of each step added to `clock`; false when the frame
// ends the attempt (the loop would leave before showing it).
bool timedFrame(StepClock& clock) {
    constexpr int32_t TICKWRAP = 32768000;
    clock.mark = Clock::now();
    if (timerSeconds() - TIMETICK > 0.05) {
        INTERVAL = (INTERVAL + 1) % TICKWRAP;
        TIMETICK = timerSeconds();
    }
    INTERVALE = (INTERVALE + 1) % TICKWRAP;
    if (PLAYER.HEALTH == 0 && DEATHKNELL == 0) return false;  // the bench keeps the player alive
    if (PLAYER.HEALTH != 0) {
        CHECKMOVEMENTS();
        CHECKCOLLISIONS();
        PLAYER.YVEL += 0.25f;
        setPlayerPose();
    }
    movePlayer();
    if (DEATHKNELL == 0) followPlayerWithCamera();
    clock.lap(PLAYERSTEP);
    DRAWBACKGROUND();
    clock.lap(BACKGROUND);
    CHECKSPAWNS();
    clock.lap(SPAWNS);
    // DRAWFOREGROUND
    blockPass();
    clock.lap(BLOCKS_);
    creaturePass(false);
    if (DEATHKNELL == 0 && FADEDIR == 0) CHECKENTCOLLISIONS();
    clock.lap(CREATURES);
    playerLayers();
    clock.lap(PLAYERLAYERS);
    particlePass();
    clock.lap(PARTICLES);
    creaturePass(true);
    clock.lap(CREATURES);
    dyingPlayerLayer();
    clock.lap(PLAYERLAYERS);
    lateEffectPass();
    clock.lap(GLOWS);
    if (DEATHKNELL == 0 && FADEDIR == 0) COLLIDEEFFECTS();
    clock.lap(EFFECTS);
    panelAndOverlays();
    clock.lap(PANEL);
    if (keyDown(Key::Esc) && FADEDIR == 0) return false;  // the menu would open
    if (FADEIN == 255 && GAMERESULT != 0) return false;
    if (INITIATIVE > -1) {
        ++INITIATIVE;
        if (INITIATIVE == 1024) INITIATIVE = -1;
    }
    sleep(GAMEDELAY);
    ANIMATIONTICKER();
    clock.lap(TIMERS);
    return true;
}

struct Breakdown {
    std::vector<double> steps[STEPS];
    std::vector<double> whole;
    uint64_t world = 0;  // the world after the last frame
};

Breakdown breakDown(const Level& level, uint64_t seed, int64_t warmup, int64_t frames) {
    Breakdown result;
    setPages(1, 1);
    freshWorld();
    if (!loadLevel(level, seed)) return result;
    if (level.between) level.between();
    headlessSetFrameHook([&](int64_t shown) {
        if (level.between) level.between();
        if (shown >= warmup) throw HeadlessStop{};
    });
    try {
        GAMELOOP();
    } catch (const HeadlessStop&) {
    }
    headlessSetFrameHook([&](int64_t) {
        if (level.between) level.between();
    });
    for (int64_t f = 0; f < frames; ++f) {
        StepClock clock;
        if (!timedFrame(clock)) break;
        double whole = 0;
        for (int s = 0; s < STEPS; ++s) {
            result.steps[s].push_back(clock.spent[s]);
            whole += clock.spent[s];
        }
        result.whole.push_back(whole);
    }
    headlessSetFrameHook(nullptr);
    setPages(1, 0);
    result.world = worldHash();
    return result;
}

// The world after the same frames played by GAMELOOP alone, to show that the breakdown plays the game's frames.
uint64_t worldAfter(const Level& level, uint64_t seed, int64_t frames) {
    playLevel(level, seed, [frames](int64_t shown) { return shown < frames; });
    return worldHash();
}

// Each step's figures; with `replayed`, the world after the same frames played by GAMELOOP is compared.
void printBreakdown(const std::string& heading, const Breakdown& steps, int64_t warmup, const Level* replayed = nullptr,
                    uint64_t seed = 0) {
    printHeading(heading.c_str(), warmup, int64_t(steps.whole.size()));
    for (int s = 0; s < STEPS; ++s) printFigures(std::string("  ") + STEP_NAMES[s], figuresOf(steps.steps[s]));
    const bool same =
        !replayed || steps.world == worldAfter(*replayed, seed, warmup + int64_t(steps.whole.size()));
    printFigures("  whole frame", figuresOf(steps.whole), same ? "" : "   (differs from the game loop's frames!)");
}

// ---------------------------------------------------------------------------------------------
// The blitter against SDL2's software blits, on the same 640x480 ARGB buffers.

// A source picture: varied colours, a quarter of them the transparent colour, alpha bytes of
// every kind (none, full and partial), as sprites and the near background have them.
Image sourcePicture(int32_t w, int32_t h) {
    Image image{w, h, std::vector<uint32_t>(size_t(w) * size_t(h))};
    uint32_t seed = 12345;
    for (uint32_t& p : image.pixels) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t r = seed >> 8;
        const uint32_t alpha = (r & 3) == 0 ? 0 : (r & 3) == 1 ? 255 : (r >> 16) & 255;
        p = (r >> 2 & 7) < 2 ? 0xFF00FFu | alpha << 24 : (alpha << 24) | (r * 2654435761u >> 8);
    }
    return image;
}

// A blit mode beside SDL2's operation and pixman's nearest one (none: op -1). pixman blends
// premultiplied colours, so its pixels differ; the work per pixel is alike.
struct SdlBlit {
    const char* name;
    BlitMode mode;
    int32_t alpha;
    uint32_t format;         // how SDL2 reads the source pixels
    SDL_BlendMode blend;
    int alphaMod;            // 255: none
    bool colourKey;
    double goal;             // the ratio ours / SDL2 the blitter must reach, 0: none
    int pixmanOp;            // pixman_op_t, -1: none
    pixman_format_code_t pixmanFormat;
    int pixmanMask;          // a solid mask of this alpha, 255: none
    double pixmanGoal;       // the ratio ours / pixman the blitter must reach on a whole page, 0: none
    double pageGoal = 0;     // the page copies a whole page of it may cost, 0: none
};

const SdlBlit SDL_BLITS[] = {
    {"Copy / no blending", BlitMode::Copy, 255, SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_NONE, 255, false, 0,
     PIXMAN_OP_SRC, PIXMAN_a8r8g8b8, 255, 0},
    {"Transparent / colour key", BlitMode::Transparent, 255, SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_NONE, 255, true, 1.0,
     -1, PIXMAN_a8r8g8b8, 255, 0},
    {"AlphaPerPixel / blend, pixel alpha", BlitMode::AlphaPerPixel, 255, SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_BLEND, 255, false, 0.5,
     PIXMAN_OP_OVER, PIXMAN_a8r8g8b8, 255, 0.6},
    {"AlphaBlend / blend, surface alpha", BlitMode::AlphaBlend, 160, SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_BLEND, 160, false, 0.5,
     PIXMAN_OP_OVER, PIXMAN_x8r8g8b8, 160, 0.6},
    // SDL2 averages instead of blending at a surface alpha of exactly 128, which our loop matches
    // at the memcpy floor: no goal
    {"AlphaBlend / blend, surface alpha 128", BlitMode::AlphaBlend, 127, SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_BLEND, 128, false, 0,
     PIXMAN_OP_OVER, PIXMAN_x8r8g8b8, 128, 0},
    {"Additive / add", BlitMode::Additive, 200, SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_ADD, 200, false, 0.5,
     PIXMAN_OP_ADD, PIXMAN_x8r8g8b8, 200, 0.6, 1.5},
};

// Where the sources go: the whole page once, or a grid of whole copies over it, off the pixel grid
// of 16-byte rows.
std::vector<SDL_Point> placesFor(int32_t w, int32_t h) {
    std::vector<SDL_Point> places;
    if (w == SCREEN_WIDTH) return {{0, 0}};
    for (int32_t y = 5; y + h <= SCREEN_HEIGHT; y += h)
        for (int32_t x = 3; x + w <= SCREEN_WIDTH; x += w) places.push_back({x, y});
    return places;
}

// The median times of ways of drawing, tried in turn `repeats` times so that all meet the same
// state of the machine, the page set back before each try.
template <class... Ways>
std::array<double, sizeof...(Ways)> medianTimes(int repeats, Image& page, const Image& backdrop, Ways... ways) {
    std::array<std::vector<double>, sizeof...(Ways)> times;
    for (int warm = 0; warm < 3; ++warm) (ways(), ...);
    for (int r = 0; r < repeats; ++r) {
        size_t k = 0;
        auto timed = [&](auto& way) {
            page.pixels = backdrop.pixels;
            const Clock::time_point start = Clock::now();
            way();
            times[k++].push_back(microseconds(Clock::now() - start));
        };
        (timed(ways), ...);
    }
    std::array<double, sizeof...(Ways)> medians{};
    for (size_t k = 0; k < medians.size(); ++k) medians[k] = figuresOf(times[k]).median;
    return medians;
}

// A goal met or missed, or nothing without a goal.
std::string goalNote(double ratio, double goal, const char* of) {
    if (goal <= 0) return "";
    char note[48];
    std::snprintf(note, sizeof note, "   %s %.2f %s", ratio <= goal ? "within" : "MISSED", goal, of);
    return note;
}

// One row: ours, in page copies, and against SDL2 (or memcpy) and pixman (theirs 0: none).
void printRatio(const std::string& name, int32_t w, int32_t h, double ours, double sdl, double goal, const char* of,
                double pixman = 0, double pixmanGoal = 0, double pageGoal = 0) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    std::printf("%-40s %8s %9.1f %6.2f %9.1f %6.2f", name.c_str(), size.c_str(), ours, ours / pageCopy, sdl, ours / sdl);
    if (pixman > 0) std::printf(" %9.1f %6.2f", pixman, ours / pixman);
    else std::printf(" %9s %6s", "-", "-");
    std::printf("%s%s%s\n", goalNote(ours / sdl, goal, of).c_str(), goalNote(ours / pixman, pixmanGoal, "of pixman").c_str(),
                goalNote(ours / pageCopy, pageGoal, "page copies").c_str());
    std::fflush(stdout);
}

// pixman's image of a buffer of 32-bit pixels, w * 4 bytes a row.
pixman_image_t* pixmanImage(pixman_format_code_t format, int32_t w, int32_t h, uint32_t* pixels) {
    return pixman_image_create_bits(format, w, h, pixels, w * 4);
}

void benchBlitter(bool quick) {
    const int repeats = quick ? 3 : 201;
    std::printf("\n%-40s %8s %9s %6s %9s %6s %9s %6s   (microseconds per screenful of blits, median of %d;\n"
                "%-40s %8s %9s %6s %9s %6s %9s %6s    pages: ours in page copies; ratio: ours / theirs)\n",
                "blit mode / SDL2 operation", "source", "ours", "pages", "SDL2", "ratio", "pixman", "ratio", repeats,
                "", "", "", "", "", "", "", "");
    Image page{SCREEN_WIDTH, SCREEN_HEIGHT, std::vector<uint32_t>(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT)};
    const Image backdrop = sourcePicture(SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(page.pixels.data(), SCREEN_WIDTH, SCREEN_HEIGHT, 32,
                                                             SCREEN_WIDTH * 4, SDL_PIXELFORMAT_ARGB8888);
    pixman_image_t* pixmanTarget = pixmanImage(PIXMAN_a8r8g8b8, SCREEN_WIDTH, SCREEN_HEIGHT, page.pixels.data());
    for (const std::pair<int32_t, int32_t>& size : {std::pair{640, 480}, std::pair{64, 64}, std::pair{32, 32}}) {
        const int32_t w = size.first, h = size.second;  // plain names: lambdas below capture them
        Image source = sourcePicture(w, h);
        const std::vector<SDL_Point> places = placesFor(w, h);
        for (const SdlBlit& b : SDL_BLITS) {
            SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormatFrom(source.pixels.data(), w, h, 32, w * 4, b.format);
            SDL_SetSurfaceBlendMode(theirs, b.blend);
            if (b.alphaMod != 255) SDL_SetSurfaceAlphaMod(theirs, Uint8(b.alphaMod));
            if (b.colourKey) SDL_SetColorKey(theirs, SDL_TRUE, 0xFFFF00FFu);
            pixman_image_t* pixmanSource = pixmanImage(b.pixmanFormat, w, h, source.pixels.data());
            const pixman_color_t maskColour{0, 0, 0, uint16_t(b.pixmanMask * 257)};
            pixman_image_t* mask = b.pixmanMask == 255 ? nullptr : pixman_image_create_solid_fill(&maskColour);
            const auto [ours, sdl, pixman] = medianTimes(
                repeats, page, backdrop,
                [&] {
                    for (const SDL_Point& at : places) blit(&page, at.x, at.y, &source, b.mode, b.alpha);
                },
                [&] {
                    for (SDL_Point at : places) {
                        SDL_Rect to{at.x, at.y, w, h};
                        SDL_BlitSurface(theirs, nullptr, target, &to);
                    }
                },
                [&] {
                    if (b.pixmanOp < 0) return;
                    for (const SDL_Point& at : places)
                        pixman_image_composite32(pixman_op_t(b.pixmanOp), pixmanSource, mask, pixmanTarget, 0, 0, 0, 0,
                                                 at.x, at.y, w, h);
                });
            const bool wholePage = w == SCREEN_WIDTH;
            printRatio(b.name, w, h, ours, sdl, b.goal, "of SDL2", b.pixmanOp < 0 ? 0 : pixman,
                       wholePage ? b.pixmanGoal : 0, wholePage ? b.pageGoal : 0);
            if (mask) pixman_image_unref(mask);
            pixman_image_unref(pixmanSource);
            SDL_FreeSurface(theirs);
        }
        const auto [ours, copy] = medianTimes(
            repeats, page, backdrop,
            [&] {
                for (const SDL_Point& at : places) blit(&page, at.x, at.y, &source, BlitMode::Copy);
            },
            [&] {
                for (const SDL_Point& at : places)
                    for (int32_t row = 0; row < h; ++row)
                        std::memcpy(&page.pixels[size_t(at.y + row) * SCREEN_WIDTH + size_t(at.x)],
                                    &source.pixels[size_t(row) * size_t(w)], size_t(w) * 4);
            });
        printRatio("Copy / memcpy of its rows", w, h, ours, copy, 1.1, "of memcpy");
    }
    pixman_image_unref(pixmanTarget);
    SDL_FreeSurface(target);
}

// ---------------------------------------------------------------------------------------------
// Frames as a player gets them: level one with its demo, a real sleep of GAMEDELAY between frames
// (so the caches are as cold as in the game), and each page shown through a present path in a
// window of the size the game opens, under the display there is or SDL's dummy one.

struct RealFrames {
    std::vector<double> work, present, sleep, whole;  // microseconds a frame: the game's frame, showing it, the
                                                      // sleep as it really lasted, all of it
};

RealFrames realFrames(const Level& level, uint64_t seed, Presenter& presenter, int64_t warmup, int64_t frames) {
    RealFrames r;
    keepVisiblePage(false);  // as under the SDL2 driver: the work page is shown, not copied
    Clock::time_point last = Clock::now();
    playLevel(level, seed, [&](int64_t shown) {
        const Clock::time_point worked = Clock::now();
        presenter.present(*workPage());
        const Clock::time_point presented = Clock::now();
        SDL_PumpEvents();
        SDL_Delay(Uint32(GAMEDELAY));
        const Clock::time_point end = Clock::now();
        if (shown > warmup) {
            r.work.push_back(microseconds(worked - last));
            r.present.push_back(microseconds(presented - worked));
            r.sleep.push_back(microseconds(end - presented));
            r.whole.push_back(microseconds(end - last));
        }
        last = end;
        return int64_t(r.whole.size()) < frames;
    });
    keepVisiblePage(true);
    return r;
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

// One line a present path: medians of the work, the present and the sleep (which a busy machine
// stretches), then the frames a second that resulted, the design rate 1000 / (GAMEDELAY + work)
// and their ratio.
void benchRealFrames(const Level& level, uint64_t seed, bool quick) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::printf("\nreal frames: no video (%s)\n", SDL_GetError());
        return;
    }
    const int scale = windowScale();
    const int64_t warmup = quick ? 5 : 100, frames = quick ? 20 : 1000;
    std::printf("\nreal frames of %s, %s video, window %dx%d, sleep %d ms   (%lld frames after %lld of warm-up)\n",
                level.name.c_str(), SDL_GetCurrentVideoDriver(), scale * SCREEN_WIDTH, scale * SCREEN_HEIGHT,
                GAMEDELAY, static_cast<long long>(frames), static_cast<long long>(warmup));
    std::printf("  %-50s %8s %8s %8s %7s %7s %6s\n", "present path", "work us", "show us", "sleep us", "fps", "design",
                "ratio");
    for (const char* path : {"texture", "surface"}) {
        SDL_Window* window = SDL_CreateWindow("kobla-bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              scale * SCREEN_WIDTH, scale * SCREEN_HEIGHT,
                                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        Presenter presenter;
        if (!window || !presenter.open(window, path) || presenter.description().rfind(path, 0) != 0) {
            std::printf("  %-50s %s\n", path, SDL_GetError());
        } else {
            const RealFrames r = realFrames(level, seed, presenter, warmup, frames);
            const double fps = 1e6 / mean(r.whole), design = 1000 / (GAMEDELAY + mean(r.work) / 1000);
            std::printf("  %-50s %8.0f %8.0f %8.0f %7.1f %7.1f %6.2f\n", presenter.description().c_str(),
                        figuresOf(r.work).median, figuresOf(r.present).median, figuresOf(r.sleep).median, fps, design,
                        fps / design);
        }
        presenter.close();
        if (window) SDL_DestroyWindow(window);
    }
    std::fflush(stdout);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---------------------------------------------------------------------------------------------
// Cases.

std::vector<DemoStep> demoFor(const fs::path& demo) {
    std::vector<DemoStep> steps;
    std::string error;
    if (fs::exists(demo) && !loadDemoFile(demo.string(), steps, error))
        std::fprintf(stderr, "kobla-bench: %s\n", error.c_str());
    return steps;
}

// Every level file of a folder, each with the demo of its name from the demo folder, if there is one.
std::vector<Level> levelsIn(const fs::path& folder, const fs::path& demos, const std::string& label) {
    std::vector<Level> levels;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".lvl") {
            const fs::path demo = demos / (entry.path().stem().string() + ".demo");
            levels.push_back({label + entry.path().filename().string() + (fs::exists(demo) ? " (demo)" : ""),
                              entry.path().string(), demoFor(demo), nullptr});
        }
    std::sort(levels.begin(), levels.end(), [](const Level& a, const Level& b) { return a.name < b.name; });
    return levels;
}

// A new file of the bench's own in the temporary folder, made exclusively so that no link planted
// there is written through; empty when none can be made.
std::string stressPath(const std::string& kind = "stress") {
    std::string path = (fs::temp_directory_path() / ("kobla-bench-" + kind + "-XXXXXX.lvl")).string();
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) return {};
    close(fd);
    return path;
}

// The demo named after the level, if there is one, in place of the level's own.
bool demoGiven(const Options& o, Level& level) {
    std::string error;
    if (o.positional.size() < 2 || loadDemoFile(o.positional[1], level.demo, error)) return true;
    std::fprintf(stderr, "kobla-bench: %s\n", error.c_str());
    return false;
}

// The level named first on the command line: a level file, or 'stress' or 'crowded', the bench's
// own, then written to a file of the bench's own that `temporary` names for the caller to remove.
bool namedLevel(const Options& o, Level& level, std::string& temporary) {
    const std::string& name = o.positional[0];
    level = {name, name, {}, nullptr};
    if (name == "stress") level = {"stress", stressPath(), stressDemo(), holdStress};
    if (name == "crowded") level = {"crowded", stressPath("crowded"), crowdedDemo(), nullptr};
    if (name == "stress" || name == "crowded") temporary = level.path;
    if (!demoGiven(o, level)) return false;
    if (name == "stress" && !writeStressLevel(level.path)) return false;
    if (name == "crowded" && !writeCrowdedLevel(level.path)) return false;
    return true;
}

int runHash(const Options& o) {
    Level level;
    std::string temporary;
    const bool named = namedLevel(o, level, temporary);
    const int64_t frames = o.frames > 0 ? o.frames : 600;
    Hash pages;
    const bool played = named && playLevel(level, o.seed, [&](int64_t shown) {
        const Image* page = visiblePage();
        pages.words(page->pixels.data(), page->pixels.size() * 4);
        return shown < frames;
    });
    if (!temporary.empty()) fs::remove(temporary);
    if (!played) return 1;
    std::printf("frames: %lld page: %016llx world: %016llx\n", static_cast<long long>(frames),
                static_cast<unsigned long long>(pages.h), static_cast<unsigned long long>(worldHash()));
    return 0;
}

// The crowded view: its frame cost and its block pass.
bool benchCrowded(const Options& o, int64_t warmup, int64_t frames) {
    const std::string path = stressPath("crowded");
    if (!writeCrowdedLevel(path)) {
        std::fprintf(stderr, "kobla-bench: %s: cannot write the crowded level\n", path.c_str());
        return false;
    }
    const Level crowded{"crowded view (512 large blocks)", path, crowdedDemo(), nullptr};
    printHeading(("crowded view frame cost, detail " + std::to_string(o.detail)).c_str(), warmup, frames);
    printFrameCosts(crowded.name, timeLevel(crowded, o.seed, warmup, frames));
    const Breakdown steps = breakDown(crowded, o.seed, warmup, frames);
    printFigures("  its background", figuresOf(steps.steps[BACKGROUND]));
    printFigures("  its block pass", figuresOf(steps.steps[BLOCKS_]));
    fs::remove(path);
    return true;
}

// One level with its demo: its frame cost, and its frame step by step.
int benchSteps(const Options& o, int64_t warmup) {
    Level level;
    std::string temporary;
    const bool named = namedLevel(o, level, temporary);
    int64_t played = 0;  // by default the frames of the demo, at most 1000, so that the level is never won
    for (const DemoStep& step : level.demo) played += step.frames;
    const int64_t frames = o.frames > 0 ? o.frames : std::clamp<int64_t>(played - warmup - 1, 1, 1000);
    const bool loads = named && loadLevel(level, o.seed);
    if (loads) {
        printHeading(("frame cost, detail " + std::to_string(o.detail)).c_str(), warmup, frames);
        printFrameCosts(level.name, timeLevel(level, o.seed, warmup, frames));
        printBreakdown(level.name + " by step", breakDown(level, o.seed, warmup, frames), warmup, &level, o.seed);
    }
    if (!temporary.empty()) fs::remove(temporary);
    return loads ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    // The replay tool's fixed settings: detail 2 (unless told otherwise), no speed fix, window mode,
    // silent, kobla.cfg never written.
    SETTING = SETTINGS{};
    SETTING.BGDETAIL = o.detail;
    leaveSettingsFileAlone();
    startGame(false);
    startWorld = worldBytes();

    if (!o.stressFile.empty()) return writeStressLevel(o.stressFile) ? 0 : 1;
    if (!o.crowdedFile.empty()) return writeCrowdedLevel(o.crowdedFile) ? 0 : 1;
    if (o.hash) return runHash(o);

    pageCopy = measurePageCopy(o.quick ? 21 : 1001);
    std::printf("page copy: %.1f microseconds (memcpy of 640x480x4 bytes, median), the unit of every \"pages\" column\n",
                pageCopy);
    const int64_t warmup = o.quick ? 5 : 100;
    if (o.steps) return benchSteps(o, warmup);
    const int64_t levelFrames = o.quick ? 20 : 1000;
    const int64_t stressFrames = o.quick ? 20 : 500;
    if (!o.blitOnly) {
        const fs::path source = KOBLA_SOURCE_DIR;
        std::vector<Level> levels = levelsIn("lev", "demos", "lev/");
        for (Level& l : levelsIn(source / "tests" / "levels", source / "tests" / "levels", "tests/levels/"))
            levels.push_back(std::move(l));
        printHeading(("frame cost, detail " + std::to_string(o.detail)).c_str(), warmup, levelFrames);
        for (const Level& level : levels) printFrameCosts(level.name, timeLevel(level, o.seed, warmup, levelFrames));

        const std::string stress = stressPath();
        if (!writeStressLevel(stress)) {
            std::fprintf(stderr, "kobla-bench: %s: cannot write the stress level\n", stress.c_str());
            return 1;
        }
        int64_t live = 0, alive = 0, counted = 0;
        const Level stressLevel{"stress level", stress, stressDemo(), [&] {
                                    holdStress();
                                    for (const PIGMENTPARTICLE& p : PARTICLE) live += p.LIFE > 0;
                                    for (int32_t e = 1; e <= NUMENTITY; ++e) alive += ENT[e].HEALTH > 0;
                                    ++counted;
                                }};
        printHeading(("stress frame cost, detail " + std::to_string(o.detail)).c_str(), warmup, stressFrames);
        printFrameCosts(stressLevel.name, timeLevel(stressLevel, o.seed, warmup, stressFrames));
        std::printf("  %d blocks, on average %lld of %d creatures alive and %lld of %d particles live\n", NUMBLOCKS,
                    static_cast<long long>(alive / counted), NUMENTITY, static_cast<long long>(live / counted),
                    MAXPARTICLE + 1);

        printBreakdown("stress frame by step", breakDown(stressLevel, o.seed, warmup, stressFrames), warmup,
                       &stressLevel, o.seed);
        fs::remove(stress);
        if (!benchCrowded(o, warmup, stressFrames)) return 1;
    }
    benchBlitter(o.quick);
    if (!o.blitOnly) {
        const Level one{"lev/one.lvl (demo)", "lev/one.lvl", demoFor(fs::path("demos") / "one.demo"), nullptr};
        benchRealFrames(one, o.seed, o.quick);
    }
    return 0;
}
