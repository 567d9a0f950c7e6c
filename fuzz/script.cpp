// Fuzzes PARSESCRIPT on a small level: any script runs, and nothing outside the level's blocks and
// creatures changes, however wrong the numbers it names.
#include <cstdint>
#include <cstring>
#include <string>
#include "fuzz_input.h"
#include "game/game.h"
#include "shell/shell.h"
#include "world/world.h"

namespace {

constexpr int32_t LEVEL_BLOCKS = 6;
constexpr int32_t LEVEL_CREATURES = 3;

struct World {
    OBJECT blocks[MAXBLOCKS + 1];
    ENTITY creatures[MAXENTITY + 1];
    PIGMENTPARTICLE particles[MAXPARTICLE + 1];
    int32_t flags[33];
};
World* start;

void save(World& w) {
    std::memcpy(w.blocks, BLOCKS, sizeof BLOCKS);
    std::memcpy(w.creatures, ENT, sizeof ENT);
    std::memcpy(w.particles, PARTICLE, sizeof PARTICLE);
    std::memcpy(w.flags, LEVELFLAG, sizeof LEVELFLAG);
}

void restore(const World& w) {
    std::memcpy(BLOCKS, w.blocks, sizeof BLOCKS);
    std::memcpy(ENT, w.creatures, sizeof ENT);
    std::memcpy(PARTICLE, w.particles, sizeof PARTICLE);
    std::memcpy(LEVELFLAG, w.flags, sizeof LEVELFLAG);
    NUMBLOCKS = LEVEL_BLOCKS;
    NUMENTITY = LEVEL_CREATURES;
}

bool sameBytes(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

std::string lowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

// Blocks in a row on the floor and creatures standing on them, with a player to aim at.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    startGame(false);
    for (int32_t n = 1; n <= LEVEL_BLOCKS; ++n) {
        OBJECT& b = BLOCKS[n];
        b.XPOS = 64 * n;
        b.YPOS = 400;
        b.WIDTH = 32 + n;
        b.HEIGHT = 32 - n;
        b.SOLIDITY = n % 3;
        b.EFFECT = n;
        b.ANIM = 1;
    }
    for (int32_t n = 1; n <= LEVEL_CREATURES; ++n) {
        ENTITY& e = ENT[n];
        e.XPOS = 100 * n;
        e.YPOS = 368;
        e.WIDTH = e.HEIGHT = 32;
        e.KINETIC = n;
        e.HEALTH = 3;
        e.PARAMETER[8] = n;
    }
    PLAYER.XPOS = 200;
    PLAYER.YPOS = 300;
    start = new World;
    save(*start);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    restore(*start);
    seedRandom(1);
    std::string script(reinterpret_cast<const char*>(data), size);
    const std::string lowered = lowerCase(script);
    PARSESCRIPT(script);
    FUZZ_CHECK(script == lowered);
    FUZZ_CHECK(NUMBLOCKS == LEVEL_BLOCKS && NUMENTITY == LEVEL_CREATURES);
    FUZZ_CHECK(sameBytes(&BLOCKS[0], &start->blocks[0], sizeof(OBJECT)));
    FUZZ_CHECK(sameBytes(&BLOCKS[LEVEL_BLOCKS + 1], &start->blocks[LEVEL_BLOCKS + 1],
                         sizeof(OBJECT) * (MAXBLOCKS - LEVEL_BLOCKS)));
    // Creatures are only read (shrapnel comes from their centre); the one value a script lends
    // them is given back.
    FUZZ_CHECK(sameBytes(ENT, start->creatures, sizeof ENT));
    return 0;
}
