// A small world for the creature tests: tables built, the player far off, helpers to place things.
#pragma once

#include <gtest/gtest.h>
#include <cmath>
#include "loop_world.h"
#include "world/world.h"

struct CreatureWorld : ::testing::Test {
    void SetUp() override {
        resetWorld();
        for (int d = 0; d < 360; ++d) {
            SINE[d] = static_cast<float>(std::sin(d * 0.01745327777777778));
            COSINE[d] = static_cast<float>(std::cos(d * 0.01745327777777778));
        }
        PLAYER.WIDTH = PLAYER.HEIGHT = 16;
        placePlayer(2400, 900);
        INTERVAL = 1;  // off the drifter's turning ticks
        seedRandom(7);
    }

    static void placePlayer(int32_t x, int32_t y) {
        PLAYER.XPOS = x;
        PLAYER.YPOS = y;
    }

    static ENTITY& addCreature(int32_t kind, int32_t x, int32_t y, int32_t w = 32, int32_t h = 32,
                               int32_t health = 5) {
        ENTITY& e = ENT[++NUMENTITY];
        e = ENTITY{};
        e.KINETIC = kind;
        e.XPOS = x;
        e.YPOS = y;
        e.WIDTH = w;
        e.HEIGHT = h;
        e.HEALTH = health;
        e.ORIGIN = {x, y};
        return e;
    }

    static OBJECT& addBlock(int32_t x, int32_t y, int32_t w, int32_t h, int32_t solidity = 1, int32_t effect = 0) {
        return BLOCKS[::addBlock(x, y, w, h, solidity, effect)];
    }

    static PIGMENTPARTICLE& putParticle(int slot, float x, float y, int32_t colour = 1, float life = 4) {
        PIGMENTPARTICLE& p = PARTICLE[slot];
        p = PIGMENTPARTICLE{};
        p.XPOS = x;
        p.YPOS = y;
        p.COLOUR = colour;
        p.LIFE = life;
        return p;
    }

    static int liveParticles() {
        int n = 0;
        for (auto& p : PARTICLE) n += p.LIFE > 0;
        return n;
    }

    static int particlesOfKind(int32_t colour) {
        int n = 0;
        for (auto& p : PARTICLE) n += p.LIFE > 0 && p.COLOUR == colour;
        return n;
    }

    static void fillPool() {
        for (auto& p : PARTICLE) p.LIFE = 1;
    }
};
