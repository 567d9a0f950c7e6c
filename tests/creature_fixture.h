// A small world for the creature tests: tables built, the player far off, helpers to place things.
#pragma once

#include <gtest/gtest.h>
#include <cmath>
#include "loop_world.h"
#include "world/world.h"

struct CreatureWorld : ::testing::Test {
    void SetUp() override {
        newWorld(2400, 900);
        for (int d = 0; d < 360; ++d) {
            SINE[d] = static_cast<float>(std::sin(d * 0.01745327777777778));
            COSINE[d] = static_cast<float>(std::cos(d * 0.01745327777777778));
        }
        INTERVAL = 1;  // off the drifter's turning ticks
        seedRandom(7);
    }

    static ENTITY& addCreature(int32_t kind, int32_t x, int32_t y, int32_t w = 32, int32_t h = 32,
                               int32_t health = 5) {
        ENTITY& e = ENT[::addCreature(x, y, w, h, health)];
        e.KINETIC = kind;
        e.ORIGIN = {x, y};
        return e;
    }

    static OBJECT& addBlock(int32_t x, int32_t y, int32_t w, int32_t h, int32_t solidity = 1, int32_t effect = 0) {
        return BLOCKS[::addBlock(x, y, w, h, solidity, effect)];
    }

    static PIGMENTPARTICLE& putParticle(int slot, float x, float y, int32_t colour = 1, float life = 4) {
        return setParticle(slot, colour, x, y, life);
    }

    // Slots holding a particle of the kind, alive or born dead.
    static int takenSlots(int32_t colour) {
        int n = 0;
        for (auto& p : PARTICLE) n += p.COLOUR == colour;
        return n;
    }

    static void fillPool() {
        for (auto& p : PARTICLE) p.LIFE = 1;
    }
};
