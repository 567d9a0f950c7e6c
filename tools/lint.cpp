// kobla-lint LEVEL...: checks level files against the format and the numbers the game relies on.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include "world/fields.h"
#include "world/levelread.h"
#include "world/world.h"

namespace {

// The upper bounds here are inclusive, as inRange expects.
constexpr int32_t LAST_SPRITE = 639;
constexpr int32_t LAST_ENEMY_SPRITE = 383;
constexpr int32_t LAST_SOUND = 16;
constexpr int32_t LAST_FLAG = 32;

// Must stay in step with animationsOf, since both are indexed by the same counter when frames are
// walked and named.
const char* const ANIMATION_NAMES[8] = {"WALKE", "WALKW", "IDLEE", "IDLEW", "HURTE", "HURTW", "ATTACKE", "ATTACKW"};

// A creature's animations in the order of the names above, which is the file's.
std::array<const ANIMATION*, 8> animationsOf(const ENTITY& e) {
    // The pointers lead into e itself and nothing is copied, so the array is valid only as long as
    // that creature is.
    return {&e.WALKE, &e.WALKW, &e.IDLEE, &e.IDLEW, &e.HURTE, &e.HURTW, &e.ATTACKE, &e.ATTACKW};
}

// Checks one file after readLevel has loaded it into the global world (BLOCKS, ENT, LEVELDATA and
// their counts). checkLayout reads the raw fields a second time, and the other checks look at the
// loaded values. checkLevel, checkBlock and checkCreature also collect in scripts_ the texts used
// as scripts, so checkScript has to run after them. Problems are printed and counted rather than
// thrown, so one run lists them all.
class Lint {
public:
    explicit Lint(const std::string& file) : file_(file) {}

    // Checks one file; returns the number of problems printed.
    int run() {
        // The world is global and shared by successive files, so it is reset before the next load.
        resetWorld();
        std::string refusal;
        // The checks further down index the world by the loader's counts, so they are left out
        // when it returns -1 or -2.
        int32_t result = readLevel(file_, refusal);
        if (result == -1) problem("", "cannot be opened");
        else if (result == -2 && refusal.empty()) problem("", "not a level file: the first field is not \"LEVEL\"");
        else if (result == -2) problem("", refusal);
        else {
            checkLayout();
            checkLevel();
            for (int32_t n = 1; n <= NUMBLOCKS; ++n) checkBlock(n);
            checkCrowdedViews();
            for (int32_t n = 1; n <= NUMENTITY; ++n) checkCreature(n);
            for (int32_t k : scripts_) checkScript(k);
        }
        return problems_;
    }

private:
    void problem(const std::string& where, const std::string& what) {
        std::printf("%s: %s%s\n", file_.c_str(), where.empty() ? "" : (where + ": ").c_str(), what.c_str());
        ++problems_;
    }

    // Range checks of numbers that name something; true when the number is fine.
    bool inRange(const std::string& where, const std::string& what, int64_t v, int64_t low, int64_t high) {
        // Both ends are allowed. Callers use the result to stop where later checks depend on the
        // number, such as the switch on a block's effect.
        if (v >= low && v <= high) return true;
        problem(where, what + " " + std::to_string(v) + " is outside " + std::to_string(low) + ".." + std::to_string(high));
        return false;
    }
    // 0 is reported too, so callers for which 0 means no block test for that first. The parameter
    // is 64 bits wide so that negated 32-bit numbers fit.
    void blockNumber(const std::string& where, const std::string& what, int64_t v) {
        if (v >= 1 && v <= NUMBLOCKS) return;
        problem(where, what + " block " + std::to_string(v) + " does not exist (" + count(NUMBLOCKS, "block") + ")");
    }
    void creatureNumber(const std::string& where, const std::string& what, int64_t v) {
        if (v >= 1 && v <= NUMENTITY) return;
        problem(where, what + " creature " + std::to_string(v) + " does not exist (" + count(NUMENTITY, "creature") + ")");
    }
    // A text the game reads as a script; it is checked once, after the records.
    void scriptNumber(const std::string& where, const std::string& what, int64_t v) {
        // Only numbers from 1 to 16 are collected, which keeps checkScript inside LEVELDATA. The
        // set drops repeats when several triggers share a script.
        if (inRange(where, what + " text", v, 1, 16)) scripts_.insert(static_cast<int32_t>(v));
    }
    void textNumber(const std::string& where, const std::string& what, int64_t v) { inRange(where, what + " text", v, 1, 16); }
    // A particle kind whose frames are enemy sprites (missiles and debris) must stay on the sheet.
    void particleKind(const std::string& where, const std::string& what, int64_t colour, int64_t frames) {
        // Kinds 1000..1999 and 2000..2999 carry the first sprite in their last three digits; other
        // kinds give -1 and are not checked.
        int64_t base = colour >= 1000 && colour < 2000 ? colour - 1000 : colour >= 2000 && colour < 3000 ? colour - 2000 : -1;
        if (base < 0) return;
        // Kind 1380 with 7 frames starts at sprite 380 and ends at 386, which is beyond 383 and is
        // reported. A frame count below 1 is treated as 1.
        int64_t last = base + (frames > 1 ? frames - 1 : 0);
        if (last > LAST_ENEMY_SPRITE)
            problem(where, what + " " + std::to_string(colour) + " shows enemy sprites up to " + std::to_string(last) +
                               ", beyond " + std::to_string(LAST_ENEMY_SPRITE));
    }
    static std::string count(int32_t n, const char* thing) {
        if (n == 0) return std::string("the level has no ") + thing + "s";
        return std::string("the level has ") + thing + "s 1.." + std::to_string(n);
    }

    // Walks the file's fields with the counts the loader found: every number field must hold a
    // number, and the file must neither end early nor go on after its last creature.
    void checkLayout() {
        // Accepts decimals with an optional exponent, such as "-3", ".5" or "1e3", and the forms
        // "&hFF", "&o17" and "&b101", with blanks or tabs around them. An empty field does not
        // match. It is static so that the pattern is built just once.
        static const std::regex NUMBER(
            R"([ \t]*([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?|&[hH][0-9a-fA-F]+|&[oO][0-7]+|&[bB][01]+)[ \t]*)");
        FieldReader in;
        in.open(file_, FileKind::Level);
        bool ended = false;
        // Once the end is reached, ended silences the remaining calls, so a cut-off file gives one
        // problem rather than one for each missing field.
        auto field = [&](const std::string& where, const std::string& what, bool number) {
            if (ended) return;
            if (in.atEnd()) {
                ended = true;
                problem(where, "the file ends before its " + what + " (missing fields read as 0 or empty)");
                return;
            }
            std::string text = in.text();
            if (number && !std::regex_match(text, NUMBER)) problem(where, what + " \"" + text + "\" is not a number");
        };
        field("", "header", false);
        for (const char* what : {"level name", "far background", "near background"}) field("", what, false);
        for (const char* what : {"block count", "start x", "start y"}) field("", what, true);
        for (int32_t n = 1; n <= NUMBLOCKS; ++n) {
            const std::string where = "block " + std::to_string(n);
            field(where, "label", false);
            for (const char* what : {"x", "y", "width", "height", "solidity", "moving", "effect", "PARAMETER(1)",
                                     "PARAMETER(2)", "PARAMETER(3)", "PARAMETER(4)", "frame count"})
                field(where, what, true);
            // The number of frame fields varies from block to block. Without the loader's count
            // the walk would slip and take later fields for the wrong ones.
            for (int k = 0; k < BLOCKS[n].ANIM; ++k) field(where, "frame " + std::to_string(k), true);
            field(where, "separator", false);
        }
        field("", "data label", false);
        for (int k = 1; k <= 16; ++k) field("", "text " + std::to_string(k), false);
        field("", "separator", false);
        field("", "creature count", true);
        for (int32_t n = 1; n <= NUMENTITY; ++n) {
            const std::string where = "creature " + std::to_string(n);
            field(where, "label", false);
            for (const char* what : {"x", "y", "width", "height", "kind", "health"}) field(where, what, true);
            for (int k = 1; k <= 8; ++k) field(where, "PARAMETER(" + std::to_string(k) + ")", true);
            for (int k = 1; k <= 4; ++k) field(where, "SOUNDPLAY(" + std::to_string(k) + ")", true);
            const auto anims = animationsOf(ENT[n]);
            for (int a = 0; a < 8; ++a) {
                field(where, std::string(ANIMATION_NAMES[a]) + " frame count", true);
                for (int k = 1; k <= anims[a]->NUMANIM; ++k)
                    field(where, std::string(ANIMATION_NAMES[a]) + " frame " + std::to_string(k), true);
            }
        }
        // Empty fields at the end are tolerated; only those with content are counted.
        int extra = 0;
        while (!ended && !in.atEnd())
            if (!in.text().empty()) ++extra;
        if (extra > 0) problem("", std::to_string(extra) + " fields after the last creature");
    }

    // Looks at the level-wide settings and queues text 14, which is a script whenever it is not
    // empty.
    void checkLevel() {
        if (LEVEFFECT == 3) inRange("", "%TILE sprite", LEVPARAM, 0, LAST_SPRITE);
        if (LEVEFFECT == 2) inRange("", "%DARK alpha", LEVPARAM, 0, 255);
        if (!LEVELDATA[14].empty()) scripts_.insert(14);
        // The next level is named relative to the game folder: the folder above the level's own.
        const std::string& next = LEVELDATA[15];
        // For "game/lev/cave.lvl" this is "game". For a bare file name it is empty, and names are
        // then looked up from the current folder only.
        std::filesystem::path gameFolder = std::filesystem::path(file_).parent_path().parent_path();
        if (next.empty()) problem("text 15", "no next level: completing this level ends the game with a load failure");
        else if (fileName("text 15", "next level", next, gameFolder) == std::filesystem::file_type::not_found)
            problem("text 15", "next level \"" + next + "\" not found");
        // The returned type is ignored here and for the backgrounds, so a missing music or picture
        // file is not reported, unlike a missing next level.
        if (!LEVELDATA[16].empty()) fileName("text 16", "music", "snd/mus/" + LEVELDATA[16], gameFolder);
        // With effects 1 to 3 the background fields are not treated as picture names; the level
        // compiler writes an effect word and its number into them.
        if (LEVEFFECT < 1 || LEVEFFECT > 3)
            for (const std::string* back : {&BACKONEFILE, &BACKTWOFILE})
                if (!back->empty()) fileName("", "background", "pic/" + *back, gameFolder);
    }

    // A file the game opens by this name from its folder: the name must stay inside the folder and,
    // where it exists (here or in gameFolder), be a regular file. Returns the type found.
    std::filesystem::file_type fileName(const std::string& where, const std::string& what, const std::string& name,
                                        const std::filesystem::path& gameFolder) {
        namespace fs = std::filesystem;
        // Normalising resolves the dots without touching the disk: "a/../b" becomes "b" and
        // passes, while "a/../../b" becomes "../b" and is caught by its first part.
        const fs::path path = fs::path(name).lexically_normal();
        if (path.is_absolute() || (!path.empty() && *path.begin() == ".."))
            problem(where, what + " \"" + name + "\" leaves the game folder");
        std::error_code error;
        // The overload with an error code does not throw. The current folder is tried first, then
        // the game folder.
        fs::file_type type = fs::status(name, error).type();
        if (type == fs::file_type::not_found) type = fs::status(gameFolder / name, error).type();
        // The type none means that the status could not be read, which is not taken as proof of a
        // wrong file.
        if (type != fs::file_type::not_found && type != fs::file_type::regular && type != fs::file_type::none)
            problem(where, what + " \"" + name + "\" is not a regular file (the game refuses it)");
        return type;
    }

    void checkBlock(int32_t n) {
        const OBJECT& b = BLOCKS[n];
        const std::string where = "block " + std::to_string(n);
        const int32_t* P = b.PARAMETER;
        if (b.WIDTH < 0 || b.HEIGHT < 0) problem(where, "negative size " + std::to_string(b.WIDTH) + " by " + std::to_string(b.HEIGHT));
        inRange(where, "solidity", b.SOLIDITY, 0, 2);
        inRange(where, "moving", b.MOVING, 0, 1);
        // The meaning of the parameters depends on the effect, so nothing more is checked for an
        // unknown one, the frames included.
        if (!inRange(where, "effect", b.EFFECT, 0, 21)) return;
        for (int k = 0; k < b.ANIM; ++k) inRange(where, "frame " + std::to_string(k) + ": sprite", b.SPR[k], 0, LAST_SPRITE);
        switch (b.EFFECT) {
        case 1:  // sign
            textNumber(where, "sign", P[1]);
            // 0 stands for no anchor and is let through.
            if (P[2] != 0) blockNumber(where, "sign anchor", P[2]);
            break;
        case 2:  // pickup
            if (P[1] == 32) textNumber(where, "note", P[2]);
            else if (!(P[1] >= 1 && P[1] <= 7) && P[1] != 24 && P[1] != 25)
                problem(where, "pickup item " + std::to_string(P[1]) + " gives nothing (items 1..7, 24, 25, 32)");
            break;
        case 4: blockNumber(where, "teleporter target", P[1]); break;
        case 5: inRange(where, "lock key", P[1], 1, 2); break;
        case 6:  // switch
            // A target may be negative, as "-b:NAME" in the level source produces, and its size is
            // the block number. Widening to 64 bits first keeps abs defined for the smallest
            // 32-bit number.
            blockNumber(where, "switch target", std::abs(int64_t{P[1]}));
            if (P[2] > 0) blockNumber(where, "swap switch partner", P[2]);
            break;
        case 9:  // pressure plate
            if (P[1] != 0) blockNumber(where, "pressure plate target", std::abs(int64_t{P[1]}));
            break;
        case 12:  // trigger
            if (P[1] > 0) creatureNumber(where, "trigger", P[1]);
            if (P[3] != 0) scriptNumber(where, "trigger script", P[3]);
            break;
        case 13:
            if (P[1] > 0) creatureNumber(where, "spawner template", P[1]);
            break;
        // Checked as seven frames, so kind 1377 ends exactly at sprite 383 and passes, while 1378
        // is reported.
        case 15: particleKind(where, "crumbling debris kind", P[2], 7); break;
        case 16:  // fountain
            if (P[1] < 1) problem(where, "fountain period " + std::to_string(P[1]) + " is below 1");
            particleKind(where, "fountain particle kind", P[2], 7);
            break;
        case 17:
            if (P[3] > 0 && P[1] == 0) problem(where, "pulsing phantom platform with period 0");
            break;
        case 18:  // glow
            // P[1] decides what P[2] means: a block for 1 and a creature for 3. For 2, P[2] is not
            // checked.
            if (P[1] == 1) blockNumber(where, "bolt target", P[2]);
            if (P[1] == 3) creatureNumber(where, "chain", P[2]);
            if (P[1] < 1 || P[1] > 3) problem(where, "glow effect " + std::to_string(P[1]) + " shows nothing (1..3)");
            break;
        case 20:  // duplicator
            blockNumber(where, "duplicator target", P[1]);
            blockNumber(where, "duplicator model (touched)", P[2]);
            blockNumber(where, "duplicator model (untouched)", P[3]);
            break;
        case 21: blockNumber(where, "dial switch target", std::abs(int64_t{P[1]})); break;
        default: break;
        }
    }

    // The blocks on the view are drawn every frame: warns of the view (the camera's top-left, 0..1920
    // by 0..480, looked at every 32 pixels) where they add up to the most pixels, when that is more
    // than a few screens.
    void checkCrowdedViews() {
        // The view steps through 61 by 16 positions, and the furthest one ends at 2560 by 960.
        // Blocks that overlap count in full each time.
        constexpr int64_t VIEW_W = 640, VIEW_H = 480, SCREENS = 4;
        int64_t most = 0, mostX = 0, mostY = 0;
        for (int64_t y = 0; y <= 480; y += 32)
            for (int64_t x = 0; x <= 1920; x += 32) {
                int64_t pixels = 0;
                for (int32_t n = 1; n <= NUMBLOCKS; ++n) {
                    const OBJECT& b = BLOCKS[n];
                    // The overlap is the smaller right edge minus the larger left edge: a block
                    // from 600 to 700 in the view at 0 gives 640 - 600 = 40. Without overlap the
                    // result is 0 or less, and both sides are tested because two negatives would
                    // multiply to a positive area.
                    const int64_t w = std::min<int64_t>(int64_t(b.XPOS) + b.WIDTH, x + VIEW_W) - std::max<int64_t>(b.XPOS, x);
                    const int64_t h = std::min<int64_t>(int64_t(b.YPOS) + b.HEIGHT, y + VIEW_H) - std::max<int64_t>(b.YPOS, y);
                    if (w > 0 && h > 0) pixels += w * h;
                }
                // Being strictly greater keeps the first view found when several tie.
                if (pixels > most) most = pixels, mostX = x, mostY = y;
            }
        // The limit is 4 * 640 * 480 = 1228800 pixels; exactly that many still pass.
        if (most <= SCREENS * VIEW_W * VIEW_H) return;
        char what[160];
        std::snprintf(what, sizeof what, "the blocks on the view from (%lld, %lld) cover %.1f screens of pixels, more than %lld: "
                      "every frame draws them", static_cast<long long>(mostX), static_cast<long long>(mostY),
                      double(most) / double(VIEW_W * VIEW_H), static_cast<long long>(SCREENS));
        problem("", what);
    }

    void checkCreature(int32_t n) {
        const ENTITY& e = ENT[n];
        const std::string where = "creature " + std::to_string(n);
        const int32_t* P = e.PARAMETER;
        if (e.WIDTH < 0 || e.HEIGHT < 0) problem(where, "negative size " + std::to_string(e.WIDTH) + " by " + std::to_string(e.HEIGHT));
        for (int k = 1; k <= 4; ++k) inRange(where, "SOUNDPLAY(" + std::to_string(k) + ") sound", e.SOUNDPLAY[k], 0, LAST_SOUND);
        // Only negative values name a script: -9 means text 9, as "-t:NAME" writes it. Widening
        // before the negation avoids overflow.
        if (P[7] < 0) scriptNumber(where, "hurt script", -static_cast<int64_t>(P[7]));
        if (P[8] < 0) scriptNumber(where, "death script", -static_cast<int64_t>(P[8]));
        const auto anims = animationsOf(e);
        // Creature frames count from 1, unlike block frames, which start at 0.
        for (int a = 0; a < 8; ++a)
            for (int k = 1; k <= anims[a]->NUMANIM; ++k)
                inRange(where, std::string(ANIMATION_NAMES[a]) + " frame " + std::to_string(k) + ": enemy sprite",
                        anims[a]->SPR[k], 0, LAST_ENEMY_SPRITE);
        // Sounds, scripts and frames are checked before this because they do not depend on the
        // kind; everything below does.
        if (!inRange(where, "kind", e.KINETIC, 1, 8)) return;
        // The animations the creature's states can choose must have a frame.
        const int K = e.KINETIC;
        bool walks = K == 1 || K == 4 || K == 6, attacks = K == 1 || K == 3 || K == 4 || K == 6;
        // In the order of ANIMATION_NAMES. Idle frames are required for all kinds, hurt frames
        // only if health is not negative, and walking and attacking frames by kind. A drifter (5),
        // for example, needs no walking frames.
        bool drawn[8] = {walks, walks, true, true, e.HEALTH >= 0, e.HEALTH >= 0, attacks, attacks};
        for (int a = 0; a < 8; ++a)
            if (drawn[a] && anims[a]->NUMANIM == 0) problem(where, std::string(ANIMATION_NAMES[a]) + " has no frames but is shown");
        if (K == 1 || K == 4 || K == 5 || K == 8) {
            static const std::set<int32_t> SHOTS = {0, 1, 2, 3, 4, 6, 32};
            if (!SHOTS.count(P[4])) problem(where, "shot type " + std::to_string(P[4]) + " fires nothing (0..4, 6, 32)");
        }
        if (K == 5) inRange(where, "drifter heading", P[2], 0, 359);
        if (K == 7) {
            blockNumber(where, "pendulum", P[1]);
            inRange(where, "pendulum amplitude", P[2], -360, 360);
        }
        if (K == 8) {
            inRange(where, "stalker aim", P[5], 0, 359);
            inRange(where, "stalker spin", P[6], -2, 2);
        }
    }

    // The script format: a command character, then up to eight fields 4, 4, 4, 4, 2, 2, 2, 2
    // characters wide, each followed by "." (the command ends) or a separator; fields a command
    // leaves out keep the values of the command before it.
    void checkScript(int32_t k) {
        // Works on a lower-case copy, so 'X' and 'x' are the same command and LEVELDATA stays
        // unchanged.
        std::string s = LEVELDATA[k];
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const size_t L = s.size();
        // Positions count from 1, and reading outside the text gives '\0', so a script may stop in
        // the middle of a command without a bounds error.
        auto at = [&](size_t w) { return w >= 1 && w <= L ? s[w - 1] : '\0'; };
        // Declared outside the loop on purpose: a command that ends early keeps the remaining
        // values of the one before it.
        int32_t PARAM[9] = {};
        int command = 0;
        // The body moves W on as well. In "!   5." the command is at 1, the field "   5" covers 2
        // to 5, and the '.' at 6 ends the command, so the next one would begin at 7.
        for (size_t W = 1; W <= L; ++W) {
            if (at(W) == ' ') continue;
            const char WHAT = at(W);
            ++W;
            for (int J = 1; J <= 8; ++J) {
                size_t width = J <= 4 ? 4 : 2;
                // substr throws when it starts beyond the end, so an empty view is passed instead;
                // near the end the view is simply shorter.
                PARAM[J] = numberField(W <= L ? std::string_view(s).substr(W - 1, width) : std::string_view());
                W += width;
                if (at(W) == '.') break;
                ++W;
            }
            const std::string where = "text " + std::to_string(k) + ": command " + std::to_string(++command) + " (" + WHAT + ")";
            switch (WHAT) {
            case '!': blockNumber(where, "removes", PARAM[1]); break;
            case '~': inRange(where, "flag", PARAM[1], 1, LAST_FLAG); break;
            case 'x':
                creatureNumber(where, "shrapnel from", PARAM[1]);
                inRange(where, "shrapnel kind", PARAM[2], 1, 3);
                break;
            case '*':
                blockNumber(where, "burst from", PARAM[1]);
                particleKind(where, "particle kind", PARAM[2], PARAM[3]);
                break;
            // The fields of an unknown command have already been read, so the walk goes on with
            // the next command.
            default: problem(where, "unknown command"); break;
            }
        }
    }

    std::string file_;
    int problems_ = 0;
    std::set<int32_t> scripts_;
};

}  // namespace

// Uses a new Lint for each file and adds up the problems. Returns 2 for wrong usage and 1 if there
// was at least one problem, so a build step can stop on it.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kobla-lint LEVEL...\n");
        return 2;
    }
    int problems = 0;
    for (int i = 1; i < argc; ++i) problems += Lint(argv[i]).run();
    return problems > 0 ? 1 : 0;
}
