// Level scripts: one-character commands with fixed-width number fields that change the running level.
#include <string_view>

#include "entities/entities.h"
#include "game/effects.h"
#include "game/game.h"
#include "world/fields.h"
#include "world/world.h"

namespace {

// The script's text from position w (counted from 1), at most n characters; empty past the end.
std::string_view field(const std::string& s, int64_t w, int64_t n) {
    // Past the end the result is empty, so a script cut short in mid-command does not read outside
    // the text.
    if (w < 1 || w > int64_t(s.size())) return {};
    return std::string_view(s).substr(size_t(w - 1), size_t(n));
}

// The slot stays in the table, as other blocks refer to it by number. The centre is taken before
// the size is cleared. A point inside the player's box still counts as touched, so EFFECT has to
// be cleared too.
void removeBlock(int32_t n) {
    if (!blockExists(n)) return;
    OBJECT& b = BLOCKS[n];
    b.XPOS = CINT(b.XPOS + b.WIDTH / 2.0L);
    b.YPOS = CINT(b.YPOS + b.HEIGHT / 2.0L);
    b.WIDTH = 0;
    b.HEIGHT = 0;
    b.EFFECT = 0;
    b.SOLIDITY = 0;
}

void setFlag(int32_t n, int32_t value) {
    if (n >= 1 && n <= 32) LEVELFLAG[n] = value;
}

void throwShrapnel(int32_t creature, int32_t kind, int32_t pieces) {
    if (!creatureExists(creature)) return;
    // SHRAPNEL takes no kind, so it is lent through the creature's PARAMETER[8] and the old value
    // put back afterwards.
    int32_t saved = ENT[creature].PARAMETER[8];
    ENT[creature].PARAMETER[8] = kind;
    SHRAPNEL(creature, pieces);
    ENT[creature].PARAMETER[8] = saved;
}

// At least one particle: the count is tested after each one.
void burst(const int32_t* param) {
    if (!blockExists(param[1])) return;
    const OBJECT& b = BLOCKS[param[1]];
    int64_t made = 0;
    for (PIGMENTPARTICLE& p : PARTICLE) {
        if (p.LIFE > 0) continue;
        p.XPOS = b.XPOS + b.WIDTH / 2.0L;
        p.YPOS = b.YPOS + b.HEIGHT / 2.0L;
        p.COLOUR = param[2];
        p.LIFE = param[3];
        // Spread evenly around 0: a param[4] of 8 gives speeds from -4 to 4.
        p.XVEL = (long double)RND() * param[4] - param[4] / 2.0L;
        p.YVEL = (long double)RND() * param[4] - param[4] / 2.0L;
        p.WEIGHT = param[5];
        if (++made >= param[6]) break;
    }
}

}  // namespace

// A command is one character, then up to eight numbers, four of width 4 and four of width 2, with
// one character between them; a full stop ends it early. In "!0012." the number is read at
// position 2, the stop is found at 6, and block 12 is removed. Numbers that a short command omits
// keep their values from the command before.
void PARSESCRIPT(std::string& SCRIPT) {
    for (char& c : SCRIPT)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    int32_t param[9] = {};
    const int64_t length = int64_t(SCRIPT.size());
    for (int64_t w = 1; w <= length; ++w) {
        // Spaces are skipped between commands only; inside one, positions are counted strictly.
        if (SCRIPT[size_t(w - 1)] == ' ') continue;
        char what = SCRIPT[size_t(w - 1)];
        ++w;
        for (int j = 1; j <= 8; ++j) {
            int64_t width = j <= 4 ? 4 : 2;
            param[j] = numberField(field(SCRIPT, w, width));
            w += width;
            if (field(SCRIPT, w, 1) == ".") break;
            ++w;
        }
        switch (what) {
        case '!': removeBlock(param[1]); break;
        case '~': setFlag(param[1], param[2]); break;
        case 'x': throwShrapnel(param[1], param[2], param[3]); break;
        case '*': burst(param); break;
        default: break;
        }
    }
}
