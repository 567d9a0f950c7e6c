// Level files: LEVELLOAD reads one into the world with the per-attempt resets, LEVELSAVE writes one.
#include "world/levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "render/render.h"
#include "sound/sound.h"
#include "world/fields.h"
#include "world/levelread.h"
#include "world/world.h"

namespace {

const char* const KEYWORDS[4] = {"", "%RAIN", "%DARK", "%TILE"};  // by LEVEFFECT

constexpr int32_t MAXBLOCKFRAMES = 8;
constexpr int32_t MAXENTFRAMES = 16;

// The block a switch or pressure plate with a target names by the size of its PARAMETER(1), or 0
// when there is none.
int32_t switchTarget(const OBJECT& b) {
    if ((b.EFFECT != 6 && b.EFFECT != 9) || b.PARAMETER[2] == 0) return 0;
    int64_t t = std::llabs(static_cast<int64_t>(b.PARAMETER[1]));
    return t >= 1 && t <= NUMBLOCKS ? static_cast<int32_t>(t) : 0;
}

std::string upperCase(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string rangeReason(const std::string& what, int32_t value, int32_t low, int32_t high) {
    return what + " " + std::to_string(value) + " is outside " + std::to_string(low) + ".." + std::to_string(high);
}

// Reads one block record into BLOCKS(n); false with the reason when its frame count is refused.
bool readBlock(FieldReader& in, int32_t n, std::string& refusal) {
    OBJECT& b = BLOCKS[n];
    in.text();  // "BLOCK: n"
    b.XPOS = in.number();
    b.YPOS = in.number();
    b.WIDTH = in.number();
    b.HEIGHT = in.number();
    b.SOLIDITY = in.number();
    b.MOVING = in.number();
    b.EFFECT = in.number();
    for (int k = 1; k <= 4; ++k) b.PARAMETER[k] = in.number();
    if (b.EFFECT == 2 && b.PARAMETER[1] >= 1 && b.PARAMETER[1] <= 3) {
        int32_t* goal[4] = {nullptr, &BASERED, &BASEGRN, &BASEBLU};
        *goal[b.PARAMETER[1]] += 32;
        NUMVIALS += 1;
    }
    int32_t frames = in.number();
    if (frames < 1 || frames > MAXBLOCKFRAMES) {
        refusal = "block " + std::to_string(n) + ": " + rangeReason("frame count", frames, 1, MAXBLOCKFRAMES);
        return false;
    }
    b.ANIM = frames;
    for (int k = 0; k < frames; ++k) b.SPR[k] = in.number();
    in.text();  // "--------"
    b.ANIMOFFSET = INT(RND() * 8.0L);
    return true;
}

// Reads one creature record into ENT(n); false with the reason when a frame count is refused.
bool readCreature(FieldReader& in, int32_t n, std::string& refusal) {
    static const char* const NAMES[8] = {"WALKE", "WALKW", "IDLEE", "IDLEW", "HURTE", "HURTW", "ATTACKE", "ATTACKW"};
    ENTITY& e = ENT[n];
    in.text();  // "--- ENTITY:  n"
    e.XPOS = in.number();
    e.YPOS = in.number();
    e.ORIGIN = COORD{e.XPOS, e.YPOS};
    e.ACTION = 0;
    e.SELFTIMER = 0;
    e.XVEL = 0;
    e.YVEL = 0;
    e.WIDTH = in.number();
    e.HEIGHT = in.number();
    e.KINETIC = in.number();
    e.HEALTH = in.number();
    for (int k = 1; k <= 8; ++k) e.PARAMETER[k] = in.number();
    for (int k = 1; k <= 4; ++k) e.SOUNDPLAY[k] = in.number();
    ANIMATION* anims[8] = {&e.WALKE, &e.WALKW, &e.IDLEE, &e.IDLEW, &e.HURTE, &e.HURTW, &e.ATTACKE, &e.ATTACKW};
    for (int a = 0; a < 8; ++a) {
        int32_t frames = in.number();
        if (frames < 0 || frames > MAXENTFRAMES) {
            refusal = "creature " + std::to_string(n) + ": " +
                      rangeReason(std::string(NAMES[a]) + " frame count", frames, 0, MAXENTFRAMES);
            return false;
        }
        anims[a]->NUMANIM = frames;
        for (int k = 1; k <= frames; ++k) anims[a]->SPR[k] = in.number();
    }
    if (e.KINETIC == 2) {
        e.YVEL = static_cast<float>(16 - INT(RND() * 16.0L));
        int64_t side = static_cast<int64_t>(INT(RND() * 2.0L)) * 2 - 1;
        e.XVEL = static_cast<float>(side * e.PARAMETER[2]);
    } else if (e.KINETIC == 7) {
        // The radius: from the creature's centre to the bottom-right corner of its block.
        long double radius = 0;
        int32_t t = e.PARAMETER[1];
        if (t >= 1 && t <= NUMBLOCKS) {
            const OBJECT& b = BLOCKS[t];
            long double dx = (static_cast<long double>(b.XPOS) + b.WIDTH) - (e.XPOS + e.WIDTH / 2.0L);
            long double dy = (static_cast<long double>(b.YPOS) + b.HEIGHT) - (e.YPOS + e.HEIGHT / 2.0L);
            radius = std::sqrt(dx * dx + dy * dy);
        }
        e.PARAMETER[5] = CINT(radius);
    }
    return true;
}

// Reads a count and checks it against 0..high; false with the reason when it is refused.
bool readCount(FieldReader& in, const char* what, int32_t high, int32_t& count, std::string& refusal) {
    int32_t value = in.number();
    if (value < 0 || value > high) {
        refusal = rangeReason(what, value, 0, high);
        return false;
    }
    count = value;
    return true;
}

// The body of the file after its header; false with the reason when the file is refused.
bool readBody(FieldReader& in, std::string& refusal) {
    NUMVIALS = 0;
    PLAYERFILL = 0;
    LEVELNAME = in.text();
    BACKONEFILE = in.text();
    BACKTWOFILE = in.text();
    // A near background that drifts by itself is named with a leading dot. The load goes straight
    // on: waiting here for a key press would freeze every load and restart of the level on a page
    // the player cannot see.
    if (!BACKTWOFILE.empty() && BACKTWOFILE[0] == '.') {
        WINDYBG = 1;
        BACKTWOFILE.erase(0, 1);
    } else {
        WINDYBG = 0;
    }
    for (int32_t k = 1; k <= 3; ++k) {
        if (upperCase(BACKONEFILE) == KEYWORDS[k]) {
            LEVEFFECT = k;
            LEVPARAM = numberField(BACKTWOFILE);
            BACKONEFILE.clear();
            BACKTWOFILE.clear();
        }
    }
    if (!readCount(in, "block count", MAXBLOCKS, NUMBLOCKS, refusal)) return false;
    PLAYER.ORIGIN.X = in.number();
    PLAYER.ORIGIN.Y = in.number();
    for (int32_t n = 1; n <= NUMBLOCKS; ++n)
        if (!readBlock(in, n, refusal)) return false;
    in.text();  // "LEVEL DATA"
    for (int k = 1; k <= 16; ++k) LEVELDATA[k] = in.text();
    in.text();  // "--------"
    if (!readCount(in, "creature count", MAXENTITY, NUMENTITY, refusal)) return false;
    for (int32_t n = 1; n <= NUMENTITY; ++n)
        if (!readCreature(in, n, refusal)) return false;
    return true;
}

// A number line: one leading blank when the value is not negative.
std::string numberLine(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, v < 0 ? "%d" : " %d", v);
    return text;
}

}  // namespace

int32_t readLevel(const std::string& FILENAME, std::string& refusal) {
    refusal.clear();
    LEVFILENAME = FILENAME;
    LEVEFFECT = 0;
    LEVPARAM = 0;
    PLAYER.HEALTH = 5;
    DEATHKNELL = 0;
    GAMERESULT = 0;
    PLAYER.XVEL = 0;
    PLAYER.YVEL = 0;
    PLAYER.SELFTIMER = 0;
    REDLEVEL = GRNLEVEL = BLULEVEL = 0;
    BASERED = BASEGRN = BASEBLU = 0;
    FADEIN = 255;
    FADEDIR = -8;
    for (auto& p : PARTICLE) p.LIFE = 0;
    for (int k = 1; k <= 16; ++k) LEVELDATA[k].clear();
    musicHalt();

    FieldReader in;
    if (in.open(FILENAME, FileKind::Level) != 0) return -1;
    if (in.text() != "LEVEL") return -2;
    if (!readBody(in, refusal)) {
        // Nothing of a refused file is live.
        NUMBLOCKS = 0;
        NUMENTITY = 0;
        return -2;
    }
    in.close();

    buildBackground();
    PLAYER.XPOS = PLAYER.ORIGIN.X;
    PLAYER.YPOS = PLAYER.ORIGIN.Y;
    // Switches and pressure plates record their target's home height; a negative target starts hidden.
    for (int32_t n = 1; n <= NUMBLOCKS; ++n) {
        OBJECT& b = BLOCKS[n];
        int32_t t = switchTarget(b);
        if (t == 0) continue;
        b.PARAMETER[3] = BLOCKS[t].YPOS;
        if (b.PARAMETER[1] < 0) BLOCKS[t].YPOS = -1000;
    }
    return 0;
}

int32_t LEVELLOAD(const std::string& FILENAME) {
    std::string refusal;
    int32_t result = readLevel(FILENAME, refusal);
    if (!refusal.empty()) std::fprintf(stderr, "kobla: %s: %s\n", FILENAME.c_str(), refusal.c_str());
    return result;
}

int32_t LEVELSAVE(const std::string& FILENAME) {
    std::FILE* f = std::fopen(FILENAME.c_str(), "wb");
    if (!f) return -1;
    auto line = [f](const std::string& s) {
        std::fwrite(s.data(), 1, s.size(), f);  // the whole text, even past a zero byte
        std::fputc('\n', f);
    };
    const int32_t blocks = std::clamp(NUMBLOCKS, 0, MAXBLOCKS);
    const int32_t creatures = std::clamp(NUMENTITY, 0, MAXENTITY);

    // The heights the file held: the load hid the targets of negative switches, so they are
    // written back at the home height their switch recorded, and the next load hides them again.
    int32_t fileY[MAXBLOCKS + 1];
    for (int32_t n = 1; n <= blocks; ++n) fileY[n] = BLOCKS[n].YPOS;
    for (int32_t n = blocks; n >= 1; --n) {
        const OBJECT& b = BLOCKS[n];
        int32_t t = switchTarget(b);
        if (t != 0 && b.PARAMETER[1] < 0) fileY[t] = b.PARAMETER[3];
    }

    line("LEVEL");
    line(quoteField(LEVELNAME));
    std::string drift = WINDYBG ? "." : "";
    if (LEVEFFECT >= 1 && LEVEFFECT <= 3) {
        line(KEYWORDS[LEVEFFECT]);
        line(drift + std::to_string(LEVPARAM));
    } else {
        line(quoteField(BACKONEFILE));
        line(quoteField(drift + BACKTWOFILE));
    }
    line(numberLine(blocks));
    line(numberLine(PLAYER.ORIGIN.X));
    line(numberLine(PLAYER.ORIGIN.Y));
    for (int32_t n = 1; n <= blocks; ++n) {
        const OBJECT& b = BLOCKS[n];
        line("BLOCK: " + std::to_string(n));
        for (int32_t v : {b.XPOS, fileY[n], b.WIDTH, b.HEIGHT, b.SOLIDITY, b.MOVING, b.EFFECT}) line(numberLine(v));
        for (int k = 1; k <= 4; ++k) line(numberLine(b.PARAMETER[k]));
        line(numberLine(b.ANIM));
        for (int k = 0; k < std::clamp(b.ANIM, 0, MAXBLOCKFRAMES); ++k) line(numberLine(b.SPR[k]));
        line("--------");
    }
    line("LEVEL DATA");
    for (int k = 1; k <= 16; ++k) line(quoteField(LEVELDATA[k]));
    line("--------");
    line(numberLine(creatures));
    for (int32_t n = 1; n <= creatures; ++n) {
        const ENTITY& e = ENT[n];
        line("--- ENTITY:  " + std::to_string(n));
        for (int32_t v : {e.XPOS, e.YPOS, e.WIDTH, e.HEIGHT, e.KINETIC, e.HEALTH}) line(numberLine(v));
        for (int k = 1; k <= 8; ++k) line(numberLine(e.PARAMETER[k]));
        for (int k = 1; k <= 4; ++k) line(numberLine(e.SOUNDPLAY[k]));
        for (const ANIMATION* a : {&e.WALKE, &e.WALKW, &e.IDLEE, &e.IDLEW, &e.HURTE, &e.HURTW, &e.ATTACKE, &e.ATTACKW}) {
            line(numberLine(a->NUMANIM));
            for (int k = 1; k <= std::clamp(a->NUMANIM, 0, MAXENTFRAMES); ++k) line(numberLine(a->SPR[k]));
        }
    }
    std::fclose(f);
    return 0;
}
