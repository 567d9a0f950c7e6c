// Small world fixtures shared by the game and drawing tests: an empty level, blocks, creatures, particles, keys.
#pragma once

#include <initializer_list>

#include "render/draw.h"
#include "world/world.h"

// Puts the player's top-left corner at (x, y).
inline void placePlayer(int32_t x, int32_t y) {
    PLAYER.XPOS = x;
    PLAYER.YPOS = y;
}

// An empty level with a 16 by 16 player at (x, y), no keys held.
inline void newWorld(int32_t x = 1000, int32_t y = 500) {
    resetWorld();
    for (int key : {Key::Esc, Key::Ctrl, Key::LeftShift, Key::Space, Key::Up, Key::Left, Key::Right, Key::Down})
        setKeyState(key, false);
    while (readKey() != 0) {
    }
    PLAYER.WIDTH = 16;
    PLAYER.HEIGHT = 16;
    PLAYER.HEALTH = 5;
    placePlayer(x, y);
}

// Adds a one-frame block and returns its number.
inline int32_t addBlock(int32_t x, int32_t y, int32_t w, int32_t h, int32_t solidity = 1, int32_t effect = 0) {
    OBJECT& b = BLOCKS[++NUMBLOCKS];
    b = OBJECT{};
    b.XPOS = x;
    b.YPOS = y;
    b.WIDTH = w;
    b.HEIGHT = h;
    b.SOLIDITY = solidity;
    b.EFFECT = effect;
    b.ANIM = 1;
    return NUMBLOCKS;
}

// Adds a living creature and returns its number.
inline int32_t addCreature(int32_t x, int32_t y, int32_t w = 32, int32_t h = 32, int32_t health = 3) {
    ENTITY& c = ENT[++NUMENTITY];
    c = ENTITY{};
    c.XPOS = x;
    c.YPOS = y;
    c.WIDTH = w;
    c.HEIGHT = h;
    c.HEALTH = health;
    c.KINETIC = 1;
    return NUMENTITY;
}

// Puts a particle of the given kind into a slot, without weight, and returns it.
inline PIGMENTPARTICLE& setParticle(int32_t slot, int32_t colour, float x, float y, float life = 10, float xvel = 0,
                                    float yvel = 0) {
    return PARTICLE[slot] = PIGMENTPARTICLE{x, y, xvel, yvel, life, 0, colour};
}

// How many particles are alive: of every kind, or of one.
inline int32_t liveParticles() {
    int32_t n = 0;
    for (const auto& p : PARTICLE) n += p.LIFE > 0;
    return n;
}
inline int32_t liveParticles(int32_t colour) {
    int32_t n = 0;
    for (const auto& p : PARTICLE) n += p.LIFE > 0 && p.COLOUR == colour;
    return n;
}
