// The level editor's model: reading a level as its file holds it, the editing commands, the fields of
// every record under their meaning, undo and redo, and saving through LEVELSAVE with a backup.
#include "model.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "world/fields.h"
#include "world/levels.h"

namespace edit {

namespace {

// Both axes of blocks and creatures share this range through fieldsOf, and moveItems and setField
// refuse a value beyond it. The height -1000 at which a hidden switch target is parked lies inside
// it.
constexpr int32_t POSITION_LOW = -2048, POSITION_HIGH = 4096;  // room for blocks parked outside the plane
constexpr int32_t PLANE_WIDTH = 2560, PLANE_HEIGHT = 960;

// The order of this list is the order in which readCreature takes the animations from the file,
// and ANIMATION_NAMES, fieldSlot and fieldsOf count on the same one. Reordering it alone would put
// frames under the wrong names.
ANIMATION* animationsOf(ENTITY& e, int a) {
    ANIMATION* all[8] = {&e.WALKE, &e.WALKW, &e.IDLEE, &e.IDLEW, &e.HURTE, &e.HURTW, &e.ATTACKE, &e.ATTACKW};
    return all[a];
}
// The cast only lets the const version reuse the list above: nothing is written, and the pointer
// goes back out as const.
const ANIMATION* animationsOf(const ENTITY& e, int a) { return animationsOf(const_cast<ENTITY&>(e), a); }
const char* const ANIMATION_NAMES[8] = {"WALKE", "WALKW", "IDLEE", "IDLEW", "HURTE", "HURTW", "ATTACKE", "ATTACKW"};

std::string outside(const char* what, int32_t value, int32_t low, int32_t high) {
    return std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
           std::to_string(high);
}

// A count or frame count, or false with the reason.
bool readCount(FieldReader& in, const char* what, int32_t low, int32_t high, int32_t& value, std::string& error) {
    // The number is stored even when it is out of range, so a caller must give up on false before
    // using it as a loop bound or an index.
    value = in.number();
    if (value >= low && value <= high) return true;
    error = outside(what, value, low, high);
    return false;
}

// Fields are found by position alone, so these reads must stay in the file's order. The heading
// and the closing line are read just to step over them; their text is not checked.
bool readBlock(FieldReader& in, OBJECT& b, std::string& error) {
    in.text();  // "BLOCK: n"
    b.XPOS = in.number();
    b.YPOS = in.number();
    b.WIDTH = in.number();
    b.HEIGHT = in.number();
    b.SOLIDITY = in.number();
    b.MOVING = in.number();
    b.EFFECT = in.number();
    // Parameters are numbered from 1 as in the game's records, so slot 0 is not filled. The
    // block's sprites below do start at 0, unlike a creature's, which start at 1.
    for (int k = 1; k <= 4; ++k) b.PARAMETER[k] = in.number();
    // The bound must be checked before the sprites are read, because ANIM then decides how many
    // entries of SPR are written.
    if (!readCount(in, "frame count", 1, 8, b.ANIM, error)) return false;
    for (int k = 0; k < b.ANIM; ++k) b.SPR[k] = in.number();
    in.text();  // "--------"
    return true;
}

bool readCreature(FieldReader& in, ENTITY& e, std::string& error) {
    in.text();  // "--- ENTITY:  n"
    e.XPOS = in.number();
    e.YPOS = in.number();
    // The file holds no separate origin: it is taken from the position. moveItems and setField
    // keep the two equal afterwards.
    e.ORIGIN = COORD{e.XPOS, e.YPOS};
    e.WIDTH = in.number();
    e.HEIGHT = in.number();
    e.KINETIC = in.number();
    e.HEALTH = in.number();
    for (int k = 1; k <= 8; ++k) e.PARAMETER[k] = in.number();
    for (int k = 1; k <= 4; ++k) e.SOUNDPLAY[k] = in.number();
    for (int a = 0; a < 8; ++a) {
        ANIMATION* anim = animationsOf(e, a);
        // Unlike a block, which needs at least one frame, an animation may have none; the loop
        // below then reads no sprites and the next field is the next animation's count.
        if (!readCount(in, (std::string(ANIMATION_NAMES[a]) + " frame count").c_str(), 0, 16, anim->NUMANIM, error))
            return false;
        for (int k = 1; k <= anim->NUMANIM; ++k) anim->SPR[k] = in.number();
    }
    return true;
}

// The block a switch or pressure plate names as its target when the load records its height, or 0.
int32_t switchTarget(const OBJECT& b, int32_t blocks) {
    // Only kinds 6 and 9 with a P2 other than 0 count here. With 10 blocks, a kind 6 block with P1
    // = -5 and P2 = 1 gives 5; with P2 = 0 it gives 0.
    if ((b.EFFECT != 6 && b.EFFECT != 9) || b.PARAMETER[2] == 0) return 0;
    // Widened before taking the magnitude, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const int64_t t = std::llabs(static_cast<int64_t>(b.PARAMETER[1]));
    // A number beyond the last block yields 0, so putForSaving does not index BLOCKS with it.
    return t >= 1 && t <= blocks ? static_cast<int32_t>(t) : 0;
}

// The world as LEVELSAVE needs it to write the level: the records as they are, the background fields
// as written. A switch with a negative target hides it as a load does and records its height, which
// LEVELSAVE writes back as the target's height (and as the switch's P3, which a load replaces).
void putForSaving(const Level& level) {
    LEVELNAME = level.name;
    LEVEFFECT = 0;
    LEVPARAM = 0;
    WINDYBG = 0;
    BACKONEFILE = level.farBackground;
    BACKTWOFILE = level.nearBackground;
    NUMBLOCKS = static_cast<int32_t>(level.blocks.size());
    PLAYER.ORIGIN = level.start;
    // The world's arrays count from 1 and the level's vectors from 0, hence n - 1. The copy has no
    // bound of its own: it relies on addBlock, pasteItems and readLevelFile keeping the count
    // within MAXBLOCKS.
    for (int32_t n = 1; n <= NUMBLOCKS; ++n) BLOCKS[n] = level.blocks[n - 1];
    // This needs a second pass: a target may have a higher number than its switch, and copying it
    // afterwards would undo the parked height.
    for (int32_t n = 1; n <= NUMBLOCKS; ++n) {
        OBJECT& b = BLOCKS[n];
        const int32_t t = switchTarget(b, NUMBLOCKS);
        if (t == 0 || b.PARAMETER[1] >= 0) continue;
        // The height must be recorded before it is overwritten. A switch with P1 = -3 and a block
        // 3 at height 400 gets P3 = 400, and block 3 goes to -1000. Only the world's copies
        // change; the editor's level keeps 400.
        b.PARAMETER[3] = BLOCKS[t].YPOS;
        BLOCKS[t].YPOS = -1000;
    }
    for (int k = 1; k <= 16; ++k) LEVELDATA[k] = level.data[k];
    NUMENTITY = static_cast<int32_t>(level.creatures.size());
    for (int32_t n = 1; n <= NUMENTITY; ++n) ENT[n] = level.creatures[n - 1];
}

// The box of a creature kind (the level compiler's creature types).
struct CreatureDefaults {
    // Slot 0 of both arrays is filler, so that the indexes match PARAMETER and SOUNDPLAY, which
    // are used from 1.
    int32_t width, height, health;
    int32_t parameter[9];
    int32_t sound[5];
};
// The row number is the creature's KINETIC. Row 0 is blank because kinds start at 1, and
// defaultCreature clamps its kind so that the row is not reached.
const CreatureDefaults CREATURE_DEFAULTS[9] = {
    {},
    {32, 21, 2, {0, 220, 0, 2, 0, 0, 0, 0, 1}, {0, 13, 3, 4, 2}},
    {26, 24, 2, {0, 6, 1, 0, 0, 0, 0, 0, 1}, {0, 1, 3, 4, 0}},
    {31, 21, 2, {0, 160, 90, 5, 0, 3, 0, 0, 1}, {0, 9, 3, 4, 0}},
    {32, 28, 3, {0, 40, 1, 200, 1, 20, 3, 0, 2}, {0, 0, 3, 11, 8}},
    {25, 28, 2, {0, 0, 90, 1, 3, 8, 40, 0, 1}, {0, 0, 3, 4, 2}},
    {31, 23, 2, {0, 180, 40, 5, 0, 2, 0, 0, 1}, {0, 9, 3, 4, 0}},
    {32, 32, -1, {0, 0, 60, 2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {25, 22, 3, {0, 0, 0, 0, 0, 0, 0, 0, 3}, {0, 0, 3, 4, 2}},
};

// Sprite, frame count, solidity and parameters of a new block of each kind.
struct BlockDefaults {
    // A block with several frames uses consecutive sprites: the pickup's 16 and 3 become sprites
    // 16, 17 and 18 in defaultBlock.
    int32_t sprite, frames, solidity, moving;
    int32_t parameter[5];
};
// The row number is the block's EFFECT, so the rows must stay in step with the cases of
// blockMeanings and the names in blockKindName. A new kind needs an entry at the same number in
// each.
const BlockDefaults BLOCK_DEFAULTS[BLOCK_KINDS] = {
    {133, 1, 1, 0, {}},              // plain: meadow ground
    {58, 1, 0, 0, {0, 1, 0, 0, 0}},  // sign: text 1
    {16, 3, 0, 0, {0, 1, 0, 0, 0}},  // pickup: red vial
    {36, 1, 0, 0, {0, 1, 0, 0, 0}},  // hazard: spikes, damage 1
    {52, 4, 0, 0, {}},               // teleporter
    {56, 1, 1, 0, {0, 1, 0, 0, 0}},  // lock: silver
    {94, 1, 0, 0, {}},               // switch
    {88, 1, 0, 0, {}},               // creature barrier
    {59, 1, 0, 0, {}},               // spring
    {62, 1, 0, 0, {}},               // pressure plate
    {61, 1, 1, 1, {0, 8, 0, 0, 0}},  // rock
    {90, 1, 0, 0, {}},               // exit, closed
    {88, 1, 0, 0, {}},               // trigger
    {64, 4, 0, 0, {}},               // spawner
    {151, 1, 1, 0, {}},              // false wall
    {69, 1, 1, 0, {0, 8, 0, 0, 4}},  // crumbling block
    {68, 1, 0, 0, {0, 10, 0, 4, 0}}, // fountain
    {80, 2, 0, 0, {0, 20, 2, 128, 0}},  // phantom platform
    {85, 1, 0, 0, {0, 2, 0, 128, 0}},   // glow
    {74, 1, 2, 0, {0, 1, 0, 0, 0}},     // lift
    {71, 2, 0, 0, {}},                  // duplicator
    {77, 1, 0, 0, {}},                  // dial switch
};

// Block kinds' parameter meanings: label and reference kind of P1..P4; an empty label is unused.
struct ParameterMeaning {
    const char* label;
    Ref ref;
    int32_t low, high;  // the range when no reference decides it
};
using Meanings = std::array<ParameterMeaning, 4>;
// The full 32-bit range lets a parameter without a meaning keep or take whatever value a file may
// hold, instead of being refused by setField.
constexpr ParameterMeaning UNUSED{"", Ref::None, INT32_MIN, INT32_MAX};
constexpr ParameterMeaning any(const char* label) { return {label, Ref::None, INT32_MIN, INT32_MAX}; }
constexpr ParameterMeaning range(const char* label, int32_t low, int32_t high) { return {label, Ref::None, low, high}; }
// The upper end is a placeholder: makeField replaces it with a limit taken from the level. The
// lower end counts only for Ref::Block; the other reference kinds get their own.
constexpr ParameterMeaning ref(const char* label, Ref r, int32_t low = 0) { return {label, r, low, 0}; }

// The reference kinds do more than label the fields. renumberReferences finds the numbers to
// correct after a removal through them, so a parameter that names a block or creature but is not
// marked so would point at the wrong one after a deletion.
Meanings blockMeanings(const OBJECT& b) {
    switch (b.EFFECT) {
        case 1: return {ref("sign text", Ref::Text), ref("bubble over block (0 this one)", Ref::Block), UNUSED, UNUSED};
        case 2: return {range("item: 1-3 vial, 4/5/25 flask, 6/7 key, 24 ether, 32 note", 0, 32),
                        ref("note text", Ref::Text), UNUSED, UNUSED};
        case 3: return {range("damage", 0, 5), UNUSED, UNUSED, UNUSED};
        case 4: return {ref("target block", Ref::Block), UNUSED, UNUSED, UNUSED};
        case 5: return {range("key: 1 silver, 2 gold", 1, 2), UNUSED, UNUSED, UNUSED};
        case 6: return {ref("target block (negative: hidden at start)", Ref::SignedBlock),
                        ref("action: 0 solid, -1 show, n swap with block n", Ref::Block, -1),
                        any("home height (recorded at load)"), UNUSED};
        case 7: return {range("1: stops moving blocks and spawns too", 0, 1), UNUSED, UNUSED, UNUSED};
        case 8: return {range("press countdown (run time)", 0, 1000), UNUSED, UNUSED, UNUSED};
        case 9: return {ref("target block (negative: hidden at start)", Ref::SignedBlock),
                        any("record home height when not 0"), any("home height (recorded at load)"), UNUSED};
        case 10: return {range("push period, frames", 0, 1000), UNUSED, UNUSED, UNUSED};
        case 11: return {range("0 closed, 1 open", 0, 1), UNUSED, UNUSED, UNUSED};
        case 12: return {ref("creature", Ref::Creature), any("health it sets"), ref("script text", Ref::Text), UNUSED};
        case 13: return {ref("creature copied", Ref::Creature), range("on", 0, 1), any("sparks"), UNUSED};
        case 15: return {range("debris count", 0, 256), any("debris colour"), UNUSED, any("fall speed")};
        case 16: return {range("period, frames", 0, 100000), any("particle colour"), range("count", 0, 4096), UNUSED};
        case 17: return {any("pulse period"), any("brightness factor"), any("threshold and mode"), UNUSED};
        case 18: {
            // P1 decides what P2 means: 1 makes it a block number, 3 a creature number, and
            // otherwise it is a plain value. So removing block 2 turns a P2 of 5 into 4 when P1 is
            // 1, but leaves it at 5 when P1 is 2.
            const Ref target = b.PARAMETER[1] == 1 ? Ref::Block : b.PARAMETER[1] == 3 ? Ref::Creature : Ref::None;
            return {range("effect: 1 bolt, 2 pulse, 3 chain", 0, 3),
                    target == Ref::None ? any("target") : ref(target == Ref::Block ? "bolt to block" : "chain to creature", target),
                    range("brightness", 0, 255), UNUSED};
        }
        case 19: return {any("step per frame (signed)"), UNUSED, UNUSED, UNUSED};
        case 20: return {ref("block it changes", Ref::Block), ref("model while touched", Ref::Block),
                         ref("model otherwise", Ref::Block), UNUSED};
        case 21: return {ref("target block (negative: on)", Ref::SignedBlock), any("target's P3 when on"),
                         any("target's P3 when off"), UNUSED};
        default: return {UNUSED, UNUSED, UNUSED, UNUSED};
    }
}

// Covers P1 to P4; P5 and P6 come from creatureMoreMeanings, and P7 and P8 mean the same for every
// kind, so fieldsOf labels them itself. Kind 7 is the one whose parameters name a block, which is
// why block removal has to scan creatures too.
Meanings creatureMeanings(int32_t kind) {
    switch (kind) {
        case 1: return {range("sight range, px", 0, 5000), range("home: 0 origin, 1 ceiling, 2 floor", 0, 2),
                        any("jitter, px per frame"), any("shot type")};
        case 2: return {any("rebound speed"), any("sideways speed"), UNUSED, UNUSED};
        case 3: return {range("sight range, px", 0, 5000), any("hop chance 1 in"), any("hop strength"), UNUSED};
        case 4: return {any("decision chance 1 in"), any("walking speed"), range("firing range, px", 0, 5000),
                        any("shot type (0 charges)")};
        case 5: return {UNUSED, range("heading, degrees", 0, 359), any("speed"), any("shot type (0 never)")};
        case 6: return {range("sight range, px", 0, 5000), any("leap chance 1 in"), any("leap strength"), UNUSED};
        case 7: return {ref("block it hangs from", Ref::Block), range("amplitude, degrees", 0, 360),
                        any("phase speed, degrees per frame"), UNUSED};
        case 8: return {UNUSED, UNUSED, UNUSED, any("shot type (0 never)")};
        default: return {UNUSED, UNUSED, UNUSED, UNUSED};
    }
}

// P5 and P6 by creature kind.
std::array<ParameterMeaning, 2> creatureMoreMeanings(int32_t kind) {
    switch (kind) {
        case 1: return {any("firing chance 1 in (0 never)"), UNUSED};
        case 3: return {any("greatest sideways hop speed"), UNUSED};
        case 4: return {any("charge duration, frames"), any("charge speed")};
        case 5: return {any("firing band half-width, px"), any("firing chance 1 in")};
        case 6: return {any("walking and leap speed"), UNUSED};
        case 7: return {any("radius, px (set at load)"), UNUSED};
        case 8: return {range("aim angle, degrees", 0, 359), range("aim spin, degrees per frame", -2, 2)};
        default: return {UNUSED, UNUSED};
    }
}

Field makeField(const std::string& name, const ParameterMeaning& m, const Level& level) {
    // An unused parameter still becomes a field, because fieldSlot finds fields by position and a
    // gap would shift those after it.
    Field f{m.label[0] ? m.label : "unused", name, m.low, m.high, m.ref};
    const int32_t blocks = static_cast<int32_t>(level.blocks.size());
    const int32_t creatures = static_cast<int32_t>(level.creatures.size());
    switch (m.ref) {
        // Limits follow the present size of the level. With 12 blocks, a switch's P2 runs from -1
        // to 12 and its signed P1 from -12 to 12. 0 stays allowed, since renumber writes it when
        // the named block is removed.
        case Ref::Block: f.low = m.low; f.high = blocks; break;
        case Ref::SignedBlock: f.low = -blocks; f.high = blocks; break;
        case Ref::Creature: f.low = 0; f.high = creatures; break;
        // The upper end matches the 16 entries of the level's data.
        case Ref::Text: f.low = 0; f.high = 16; break;
        default: break;
    }
    return f;
}

Field plain(const std::string& label, const std::string& name, int32_t low, int32_t high, Ref r = Ref::None) {
    return Field{label, name, low, high, r};
}

std::string parameterName(int k) { return "PARAMETER(" + std::to_string(k) + ")"; }

// Where each field of an item lives; the order is fieldsOf's.
int32_t* fieldSlot(Level& level, const Item& item, size_t field) {
    // The pointer leads into the level's own vectors, so it must not be kept across an insertion
    // or removal. Null means an item or a field that does not exist.
    if (!validItem(level, item)) return nullptr;
    if (item.kind == ItemKind::Start) {
        int32_t* slots[2] = {&level.start.X, &level.start.Y};
        return field < 2 ? slots[field] : nullptr;
    }
    if (item.kind == ItemKind::Block) {
        OBJECT& b = level.blocks[item.index];
        int32_t* slots[11] = {&b.XPOS,         &b.YPOS,         &b.WIDTH,        &b.HEIGHT,
                              &b.SOLIDITY,     &b.MOVING,       &b.EFFECT,       &b.PARAMETER[1],
                              &b.PARAMETER[2], &b.PARAMETER[3], &b.PARAMETER[4]};
        if (field < 11) return slots[field];
        // After the eleven fixed fields comes the frame count, then one field per frame: field 14
        // gives k = 2, which is the third sprite, and exists only if ANIM is at least 3.
        if (field == 11) return &b.ANIM;
        const size_t k = field - 12;
        // The same clamp as in fieldsOf keeps both layouts equal and the index inside SPR even if
        // the stored count is out of range.
        return k < size_t(std::clamp(b.ANIM, 0, 8)) ? &b.SPR[k] : nullptr;
    }
    ENTITY& e = level.creatures[item.index];
    int32_t* slots[18] = {&e.XPOS,         &e.YPOS,         &e.WIDTH,        &e.HEIGHT,       &e.KINETIC,
                          &e.HEALTH,       &e.PARAMETER[1], &e.PARAMETER[2], &e.PARAMETER[3], &e.PARAMETER[4],
                          &e.PARAMETER[5], &e.PARAMETER[6], &e.PARAMETER[7], &e.PARAMETER[8], &e.SOUNDPLAY[1],
                          &e.SOUNDPLAY[2], &e.SOUNDPLAY[3], &e.SOUNDPLAY[4]};
    if (field < 18) return slots[field];
    // Each animation takes one field for its count and one per frame, so k is walked down from
    // animation to animation. With two frames each, field 22 gives k = 4; WALKE uses up 3, which
    // leaves k = 1, the first sprite of WALKW. Changing a count therefore shifts the numbers of
    // later fields.
    size_t k = field - 18;
    for (int a = 0; a < 8; ++a) {
        ANIMATION* anim = animationsOf(e, a);
        if (k == 0) return &anim->NUMANIM;
        if (k <= size_t(anim->NUMANIM)) return &anim->SPR[k];
        k -= size_t(anim->NUMANIM) + 1;
    }
    return nullptr;
}

// Renumbers one reference after the removal of number `gone`: later ones move down, the removed one is 0.
void renumber(int32_t& v, Ref r, int32_t gone) {
    // The sign of a signed reference is a flag (hidden at start, or on), so the comparison goes by
    // magnitude and the sign is kept. For other references a negative value is a special code and
    // falls out at the next test.
    const bool isSigned = r == Ref::SignedBlock;
    const int64_t magnitude = isSigned ? std::llabs(int64_t(v)) : v;
    if (magnitude <= 0) return;
    // With block 4 gone, 4 and -4 become 0, 7 becomes 6, -7 becomes -6 and 3 stays. Both signs
    // step towards zero.
    if (magnitude == gone) v = 0;
    else if (magnitude > gone) v += v > 0 ? -1 : 1;
}

// Renumbers every reference of the level of kind `blocks` (blocks or creatures) after removing `gone`.
void renumberReferences(Level& level, bool blocks, int32_t gone) {
    auto fix = [&](const Item& item) {
        // Only the reference kinds are used from this list. It stays right while the values
        // change, because what shapes it (the kind, a glow's P1 and the frame counts) is not
        // itself a reference.
        const std::vector<Field> fields = fieldsOf(level, item);
        for (size_t f = 0; f < fields.size(); ++f) {
            const Ref r = fields[f].ref;
            const bool names = blocks ? (r == Ref::Block || r == Ref::SignedBlock) : r == Ref::Creature;
            if (names) renumber(*fieldSlot(level, item, f), r, gone);
        }
    };
    // Both lists are scanned whichever kind was removed: a pendulum names a block, and a trigger
    // names a creature.
    for (size_t n = 0; n < level.blocks.size(); ++n) fix({ItemKind::Block, int32_t(n)});
    for (size_t n = 0; n < level.creatures.size(); ++n) fix({ItemKind::Creature, int32_t(n)});
}

// Division that rounds down for negative values as well. Plain division gives -5 / 32 = 0; the
// remainder and the differing signs subtract 1, giving -1. Without it the grid would be uneven
// around zero.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Files.

Level templateLevel() {
    Level level;
    level.name = "New level";
    level.farBackground = "%RAIN";
    level.nearBackground = "0";
    level.start = {64, 864};
    OBJECT floor = defaultBlock(0, 0, 896);
    // The floor spans the whole plane, and 896 + 64 = 960 puts its lower edge on the bottom. The
    // exit below is 32 high at 864, so it stands exactly on the floor.
    floor.WIDTH = PLANE_WIDTH;
    floor.HEIGHT = 64;
    level.blocks.push_back(floor);
    level.blocks.push_back(defaultBlock(11, 2464, 864));
    level.data[15] = "lev/one.lvl";
    return level;
}

bool readLevelFile(const std::string& path, Level& level, std::string& error) {
    FieldReader in;
    if (const int failure = in.open(path, FileKind::Level); failure != 0) {
        error = failure == ENOENT ? "cannot be opened" : fileFailure(failure, FileKind::Level);
        return false;
    }
    if (in.text() != "LEVEL") {
        error = "not a level file: the first field is not \"LEVEL\"";
        return false;
    }
    // Everything goes into a separate level that replaces the caller's only at the end, so a file
    // refused halfway leaves the open level as it was.
    Level read;
    read.name = in.text();
    read.farBackground = in.text();
    read.nearBackground = in.text();
    int32_t count = 0;
    // The count is checked before the vector is resized, so a damaged file cannot ask for more
    // blocks than the game has room for.
    if (!readCount(in, "block count", 0, MAXBLOCKS, count, error)) return false;
    read.start.X = in.number();
    read.start.Y = in.number();
    read.blocks.resize(size_t(count));
    for (int32_t n = 0; n < count; ++n) {
        if (!readBlock(in, read.blocks[n], error)) {
            // Messages number from 1, as the level's references do, while the vector starts at 0.
            // findingItem does the reverse step.
            error = "block " + std::to_string(n + 1) + ": " + error;
            return false;
        }
    }
    in.text();  // "LEVEL DATA"
    for (int k = 1; k <= 16; ++k) read.data[k] = in.text();
    in.text();  // "--------"
    if (!readCount(in, "creature count", 0, MAXENTITY, count, error)) return false;
    read.creatures.resize(size_t(count));
    for (int32_t n = 0; n < count; ++n) {
        if (!readCreature(in, read.creatures[n], error)) {
            error = "creature " + std::to_string(n + 1) + ": " + error;
            return false;
        }
    }
    level = std::move(read);
    return true;
}

// The process number keeps two running editors apart. Within one process the path is the same each
// time, so loadIntoWorld and levelText must not run at once: each would overwrite or remove the
// other's file.
std::string scratchPath() {
    return (std::filesystem::temp_directory_path() / ("kobla-edit-" + std::to_string(getpid()) + ".lvl")).string();
}

// Saving goes through the game's global world, so whatever was loaded there is replaced. LEVELSAVE
// reports success with 0.
bool writeLevel(const Level& level, const std::string& path) {
    putForSaving(level);
    return LEVELSAVE(path) == 0;
}

// Writing and loading back, rather than copying the records across, gives the world the state that
// a real load produces, including hidden targets and recorded heights. The result is LEVELLOAD's,
// or -1 if the scratch file could not be written.
int32_t loadIntoWorld(const Level& level) {
    const std::string path = scratchPath();
    const int32_t result = writeLevel(level, path) ? LEVELLOAD(path) : -1;
    std::remove(path.c_str());
    return result;
}

// The text is what LEVELSAVE would write, not a rendering of its own. It is empty if writing
// fails, and the world is overwritten on the way, as with writeLevel.
std::string levelText(const Level& level) {
    const std::string path = scratchPath();
    std::string text;
    if (writeLevel(level, path)) readRegularFile(path, FileKind::Level, text);
    std::remove(path.c_str());
    return text;
}

bool saveLevelFile(const Level& level, const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    // The temporary file sits beside the target, so the final rename stays within one file system
    // and can replace the old file in a single step.
    const std::string temporary = path + ".new";
    if (!writeLevel(level, temporary)) {
        error = "cannot write " + temporary;
        return false;
    }
    // The new file reaches the disk before it replaces the old one.
    if (std::FILE* f = std::fopen(temporary.c_str(), "rb")) {
        fsync(fileno(f));
        std::fclose(f);
    }
    std::error_code ec;
    if (fs::exists(path, ec)) {
        // The backup is a copy, not a rename, so the level's own path keeps a complete file until
        // the new one takes its place. If the backup fails, the save stops and the old level
        // remains.
        fs::copy_file(path, path + "~", fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "cannot keep the backup " + path + "~: " + ec.message();
            std::remove(temporary.c_str());
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Items.

bool validItem(const Level& level, const Item& item) {
    // Indexes count from 0, one below the numbers shown to the user. The start is a single item
    // with index 0, so the Start with index -1 that findingItem returns for "nothing" is refused
    // here.
    switch (item.kind) {
        case ItemKind::Start: return item.index == 0;
        case ItemKind::Block: return item.index >= 0 && size_t(item.index) < level.blocks.size();
        case ItemKind::Creature: return item.index >= 0 && size_t(item.index) < level.creatures.size();
    }
    return false;
}

Rect itemRect(const Level& level, const Item& item) {
    if (!validItem(level, item)) return {};
    switch (item.kind) {
        // The start has a position but no stored size. These 16 pixels match the 16 that fieldsOf
        // takes off the plane's edges.
        case ItemKind::Start: return {level.start.X, level.start.Y, 16, 16};
        case ItemKind::Block: {
            const OBJECT& b = level.blocks[item.index];
            return {b.XPOS, b.YPOS, b.WIDTH, b.HEIGHT};
        }
        case ItemKind::Creature: {
            const ENTITY& e = level.creatures[item.index];
            return {e.XPOS, e.YPOS, e.WIDTH, e.HEIGHT};
        }
    }
    return {};
}

Selection itemsIn(const Level& level, const Rect& r) {
    auto hits = [&r](const Rect& box) {
        const int64_t bw = std::max(box.w, 1), bh = std::max(box.h, 1);  // a block of size 0 can still be picked
        // A rectangle without area is a click and is tested as a point. Right and lower edges are
        // exclusive: a block at x = 0 with width 32 is hit at 31 but not at 32.
        if (r.w <= 0 || r.h <= 0)
            return r.x >= box.x && r.x < box.x + bw && r.y >= box.y && r.y < box.y + bh;
        // The sums are made in 64 bits because positions and sizes read from a file are not
        // limited there and could overflow 32.
        return int64_t(r.x) < box.x + bw && int64_t(box.x) < int64_t(r.x) + r.w && int64_t(r.y) < box.y + bh &&
               int64_t(box.y) < int64_t(r.y) + r.h;
    };
    Selection found;
    for (size_t n = 0; n < level.blocks.size(); ++n)
        if (hits(itemRect(level, {ItemKind::Block, int32_t(n)}))) found.push_back({ItemKind::Block, int32_t(n)});
    for (size_t n = 0; n < level.creatures.size(); ++n)
        if (hits(itemRect(level, {ItemKind::Creature, int32_t(n)}))) found.push_back({ItemKind::Creature, int32_t(n)});
    if (hits(itemRect(level, {ItemKind::Start, 0}))) found.push_back({ItemKind::Start, 0});
    return found;
}

Item findingItem(const std::string& where) {
    int n = 0;
    char rest = 0;
    // The trailing %c catches leftover characters: "block 12" converts one item and is accepted,
    // "block 12x" converts two and is not. Number 0 is refused, as numbers start at 1.
    if (std::sscanf(where.c_str(), "block %d%c", &n, &rest) == 1 && n >= 1) return {ItemKind::Block, n - 1};
    if (std::sscanf(where.c_str(), "creature %d%c", &n, &rest) == 1 && n >= 1) return {ItemKind::Creature, n - 1};
    return {ItemKind::Start, -1};
}

// Rounds to the nearest grid line, halves upwards: with a grid of 16, 23 gives 16, 24 gives 32, -8
// gives 0 and -9 gives -16. A grid of 1 or less means no snapping.
int32_t snap(int32_t v, int32_t grid) {
    if (grid <= 1) return v;
    return static_cast<int32_t>(floorDiv(int64_t(v) + grid / 2, grid) * grid);
}

// Gives the grid line at or before v, also left of zero: with a grid of 16, 31 gives 16 and -1
// gives -16.
int32_t snapDown(int32_t v, int32_t grid) {
    if (grid <= 1) return v;
    return static_cast<int32_t>(floorDiv(v, grid) * grid);
}

// ---------------------------------------------------------------------------------------------
// Commands.

bool addBlock(Level& level, const OBJECT& block) {
    // The limit is the size that putForSaving may copy into the world. Appending keeps the
    // existing numbers, so no reference needs changing.
    if (level.blocks.size() >= size_t(MAXBLOCKS)) return false;
    level.blocks.push_back(block);
    return true;
}

bool addCreature(Level& level, const ENTITY& creature) {
    if (level.creatures.size() >= size_t(MAXENTITY)) return false;
    level.creatures.push_back(creature);
    return true;
}

bool moveItems(Level& level, const Selection& items, int32_t dx, int32_t dy) {
    if (items.empty() || (dx == 0 && dy == 0)) return false;
    // The first pass checks every item and the second moves them, so one item that would leave its
    // range stops the whole move and the selection keeps its shape.
    for (const Item& item : items) {
        if (!validItem(level, item)) return false;
        const std::vector<Field> fields = fieldsOf(level, item);  // x and y first, with their ranges
        const Rect r = itemRect(level, item);
        // Added in 64 bits, so a huge offset fails the range test instead of wrapping round into
        // it.
        const int64_t x = int64_t(r.x) + dx, y = int64_t(r.y) + dy;
        if (x < fields[0].low || x > fields[0].high || y < fields[1].low || y > fields[1].high) return false;
    }
    for (const Item& item : items) {
        int32_t* x = fieldSlot(level, item, 0);
        int32_t* y = fieldSlot(level, item, 1);
        *x += dx;
        *y += dy;
        if (item.kind == ItemKind::Creature) level.creatures[item.index].ORIGIN = {*x, *y};
    }
    return true;
}

bool setRect(Level& level, const Item& item, const Rect& r) {
    if (item.kind == ItemKind::Start || !validItem(level, item)) return false;
    const Rect old = itemRect(level, item);
    // An unchanged rectangle counts as a failed command, so that Document::edit records no undo
    // step for it.
    if (old.x == r.x && old.y == r.y && old.w == r.w && old.h == r.h) return false;
    std::string error;
    // The four values are set one by one, and a later one may be refused after earlier ones were
    // stored. Working on a copy makes the change all or nothing.
    Level changed = level;
    const int32_t values[4] = {r.x, r.y, r.w, r.h};
    // Relies on fields 0 to 3 being x, y, width and height for blocks and creatures alike. The
    // start has no size fields, which is why it was turned away above.
    for (size_t f = 0; f < 4; ++f)
        if (!setField(changed, item, f, values[f], error)) return false;
    level = std::move(changed);
    return true;
}

bool removeItems(Level& level, const Selection& items) {
    std::vector<int32_t> blocks, creatures;
    for (const Item& item : items) {
        // Every item is checked before anything is removed, so false leaves the level untouched. A
        // selected start is passed over, as it cannot be deleted.
        if (!validItem(level, item)) return false;
        if (item.kind == ItemKind::Block) blocks.push_back(item.index);
        if (item.kind == ItemKind::Creature) creatures.push_back(item.index);
    }
    if (blocks.empty() && creatures.empty()) return false;
    // From the highest number down, so that the numbers still to remove stay valid.
    std::sort(blocks.rbegin(), blocks.rend());
    std::sort(creatures.rbegin(), creatures.rend());
    // An item selected twice must be erased once, or the second erase would take the neighbour
    // that moved into its place. unique drops only adjacent duplicates, so the sort has to come
    // first.
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    creatures.erase(std::unique(creatures.begin(), creatures.end()), creatures.end());
    for (int32_t n : blocks) {
        level.blocks.erase(level.blocks.begin() + n);
        // Renumbering follows each removal, with the number being the index plus 1. Removing
        // blocks 6 and 3, a reference to 8 becomes 7 and then 6, which is where that block ends
        // up.
        renumberReferences(level, true, n + 1);
    }
    for (int32_t n : creatures) {
        level.creatures.erase(level.creatures.begin() + n);
        renumberReferences(level, false, n + 1);
    }
    return true;
}

// Invalid items and the start are left out. The records are copied as they are, so their
// references keep the numbers they had at the time of copying.
Clipboard copyItems(const Level& level, const Selection& items) {
    Clipboard clip;
    for (const Item& item : items) {
        if (!validItem(level, item)) continue;
        if (item.kind == ItemKind::Block) clip.blocks.push_back(level.blocks[item.index]);
        if (item.kind == ItemKind::Creature) clip.creatures.push_back(level.creatures[item.index]);
    }
    return clip;
}

bool pasteItems(Level& level, const Clipboard& clip, int32_t dx, int32_t dy, Selection& added) {
    // The whole paste must fit, or none of it is added.
    if ((clip.blocks.empty() && clip.creatures.empty()) ||
        level.blocks.size() + clip.blocks.size() > size_t(MAXBLOCKS) ||
        level.creatures.size() + clip.creatures.size() > size_t(MAXENTITY))
        return false;
    Selection items;
    for (const OBJECT& b : clip.blocks) {
        // The size before the push is the index the new block is about to get. The pasted records
        // keep their references: a copied switch still names the original target, not the target's
        // copy.
        items.push_back({ItemKind::Block, int32_t(level.blocks.size())});
        level.blocks.push_back(b);
    }
    for (const ENTITY& e : clip.creatures) {
        items.push_back({ItemKind::Creature, int32_t(level.creatures.size())});
        level.creatures.push_back(e);
    }
    // The shift is all or nothing. If it would take one copy out of range, the copies stay at
    // their original coordinates and the paste still counts as done.
    if (dx != 0 || dy != 0) moveItems(level, items, dx, dy);
    added = items;
    return true;
}

OBJECT defaultBlock(int32_t kind, int32_t x, int32_t y) {
    // A kind outside the table takes the nearest one, such as 21 for 30. EFFECT below is clamped
    // the same way, so the kind and its defaults agree.
    const BlockDefaults& d = BLOCK_DEFAULTS[std::clamp(kind, 0, BLOCK_KINDS - 1)];
    OBJECT b;
    b.XPOS = x;
    b.YPOS = y;
    b.WIDTH = 32;
    b.HEIGHT = 32;
    b.SOLIDITY = d.solidity;
    b.MOVING = d.moving;
    b.EFFECT = std::clamp(kind, 0, BLOCK_KINDS - 1);
    for (int k = 1; k <= 4; ++k) b.PARAMETER[k] = d.parameter[k];
    b.ANIM = d.frames;
    for (int k = 0; k < d.frames; ++k) b.SPR[k] = d.sprite + k;
    return b;
}

ENTITY defaultCreature(int32_t kind, int32_t x, int32_t y) {
    kind = std::clamp(kind, 1, CREATURE_KINDS);
    const CreatureDefaults& d = CREATURE_DEFAULTS[kind];
    ENTITY e;
    e.XPOS = x;
    e.YPOS = y;
    e.ORIGIN = {x, y};
    e.WIDTH = d.width;
    e.HEIGHT = d.height;
    e.KINETIC = kind;
    e.HEALTH = d.health;
    for (int k = 1; k <= 8; ++k) e.PARAMETER[k] = d.parameter[k];
    for (int k = 1; k <= 4; ++k) e.SOUNDPLAY[k] = d.sound[k];
    // Kind 3 starts at 64 + 16 * 2 = 96. Its WALKE frames are 96 and 97, and its last animation,
    // ATTACKW, gets 110 and 111, just before kind 4 begins at 112.
    const int32_t first = 64 + 16 * (kind - 1);  // each kind's 16 cells: two frames per animation
    for (int a = 0; a < 8; ++a) {
        ANIMATION* anim = animationsOf(e, a);
        anim->NUMANIM = 2;
        anim->SPR[1] = first + 2 * a;
        anim->SPR[2] = first + 2 * a + 1;
    }
    return e;
}

// ---------------------------------------------------------------------------------------------
// Fields.

const char* blockKindName(int32_t kind) {
    static const char* const NAMES[BLOCK_KINDS] = {
        "plain",     "sign",          "pickup", "hazard",   "teleporter",      "lock",
        "switch",    "creature barrier", "spring", "flip switch", "rock",       "exit",
        "trigger",   "spawner",       "false wall", "crumbling block", "fountain", "phantom platform",
        "glow",      "lift",          "duplicator", "dial switch"};
    // readBlock does not check EFFECT, so a level can hold a kind without a name here; the range
    // test keeps the index inside the list.
    return kind >= 0 && kind < BLOCK_KINDS ? NAMES[kind] : "plain (unknown)";
}

const char* creatureKindName(int32_t kind) {
    static const char* const NAMES[CREATURE_KINDS + 1] = {"no kind", "hunter",  "bouncer", "hopper", "patroller",
                                                          "drifter", "pouncer", "pendulum", "stalker"};
    return kind >= 1 && kind <= CREATURE_KINDS ? NAMES[kind] : NAMES[0];
}

std::string dataLabel(int32_t k) {
    switch (k) {
        // Of the 16 data entries these three have a role of their own; templateLevel fills number
        // 15 with the next level's path.
        case 14: return "start script";
        case 15: return "next level";
        case 16: return "music";
        default: return "text " + std::to_string(k);
    }
}

// The position of a field in this list is its number for fieldSlot, fieldValue and setField, so an
// insertion or a change of order here must be made in fieldSlot too. moveItems and setRect also
// count on the first entries.
std::vector<Field> fieldsOf(const Level& level, const Item& item) {
    std::vector<Field> fields;
    if (!validItem(level, item)) return fields;
    if (item.kind == ItemKind::Start) {
        // Leaves room for the 16-pixel start box: x runs from 0 to 2544 and y from 0 to 944.
        fields.push_back(plain("start x", "PLAYER.ORIGIN.X", 0, PLANE_WIDTH - 16));
        fields.push_back(plain("start y", "PLAYER.ORIGIN.Y", 0, PLANE_HEIGHT - 16));
        return fields;
    }
    fields.push_back(plain("x", "XPOS", POSITION_LOW, POSITION_HIGH));
    fields.push_back(plain("y", "YPOS", POSITION_LOW, POSITION_HIGH));
    fields.push_back(plain("width", "WIDTH", 0, PLANE_WIDTH));
    fields.push_back(plain("height", "HEIGHT", 0, PLANE_HEIGHT));
    if (item.kind == ItemKind::Block) {
        const OBJECT& b = level.blocks[item.index];
        fields.push_back(plain("solidity: 0 none, 1 solid, 2 platform", "SOLIDITY", 0, 2));
        fields.push_back(plain("loose: falls and is pushed", "MOVING", 0, 1));
        fields.push_back(plain(std::string("kind: ") + blockKindName(b.EFFECT), "EFFECT", 0, BLOCK_KINDS - 1));
        // Meanings follow the block's present kind. Changing EFFECT alters the labels, ranges and
        // references of P1 to P4 but leaves their values, so a value may lie outside its new range
        // until it is edited.
        const Meanings m = blockMeanings(b);
        for (int k = 1; k <= 4; ++k) fields.push_back(makeField(parameterName(k), m[k - 1], level));
        fields.push_back(plain("frame count", "ANIM", 1, 8));
        for (int k = 0; k < std::clamp(b.ANIM, 0, 8); ++k)
            fields.push_back(plain("frame " + std::to_string(k + 1) + " sprite", "SPR(" + std::to_string(k) + ")", 0,
                                   639, Ref::Sprite));
        return fields;
    }
    const ENTITY& e = level.creatures[item.index];
    fields.push_back(plain(std::string("kind: ") + creatureKindName(e.KINETIC), "KINETIC", 1, CREATURE_KINDS));
    fields.push_back(plain("health (0 dormant, below 0 unhittable)", "HEALTH", -1000, 1000));
    const Meanings m = creatureMeanings(e.KINETIC);
    for (int k = 1; k <= 4; ++k) fields.push_back(makeField(parameterName(k), m[k - 1], level));
    const auto more = creatureMoreMeanings(e.KINETIC);
    for (int k = 5; k <= 6; ++k) fields.push_back(makeField(parameterName(k), more[k - 5], level));
    // A value of -3 runs text 3, and 0 runs none; the lower end matches the 16 data entries. Texts
    // are not renumbered, so this needs no reference kind.
    fields.push_back(plain("hurt script: -k runs text k", "PARAMETER(7)", -16, 0));
    fields.push_back(plain("remains", "PARAMETER(8)", INT32_MIN, INT32_MAX));
    const char* const SOUNDS[4] = {"action sound", "hurt sound", "death sound", "shot sound"};
    for (int k = 1; k <= 4; ++k)
        fields.push_back(plain(SOUNDS[k - 1], "SOUNDPLAY(" + std::to_string(k) + ")", 0, 16, Ref::Sound));
    for (int a = 0; a < 8; ++a) {
        const ANIMATION* anim = animationsOf(e, a);
        fields.push_back(plain(std::string(ANIMATION_NAMES[a]) + " frames", std::string(ANIMATION_NAMES[a]) + ".NUMANIM",
                               0, 16));
        for (int k = 1; k <= anim->NUMANIM; ++k)
            fields.push_back(plain(std::string(ANIMATION_NAMES[a]) + " frame " + std::to_string(k),
                                   std::string(ANIMATION_NAMES[a]) + ".SPR(" + std::to_string(k) + ")", 0, 383,
                                   Ref::EnemySprite));
    }
    return fields;
}

// The cast is sound because the slot is only read. A missing item or field gives 0, which a caller
// cannot tell from a stored 0.
int32_t fieldValue(const Level& level, const Item& item, size_t field) {
    const int32_t* slot = fieldSlot(const_cast<Level&>(level), item, field);
    return slot ? *slot : 0;
}

// The value comes in as 64 bits and is checked before it is narrowed, so a number too large for 32
// bits is refused rather than cut down to one that fits.
bool setField(Level& level, const Item& item, size_t field, int64_t value, std::string& error) {
    const std::vector<Field> fields = fieldsOf(level, item);
    if (field >= fields.size()) {
        error = "no such field";
        return false;
    }
    const Field& f = fields[field];
    if (value < f.low || value > f.high) {
        error = f.label + ": " + std::to_string(value) + " is outside " + std::to_string(f.low) + ".." +
                std::to_string(f.high);
        return false;
    }
    // This pointer cannot be null: the field number was checked against fieldsOf, which lists the
    // same fields as fieldSlot. Lowering a frame count does not clear the sprites beyond it, so
    // raising it again in the same record brings them back.
    int32_t* slot = fieldSlot(level, item, field);
    *slot = static_cast<int32_t>(value);
    // Fields 0 and 1 are x and y; the origin has to follow them, as it does when a creature is
    // read or moved.
    if (item.kind == ItemKind::Creature && field < 2) {
        ENTITY& e = level.creatures[item.index];
        e.ORIGIN = {e.XPOS, e.YPOS};
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The document.

bool Document::edit(const std::function<bool(Level&)>& command) {
    // The whole level is copied first, so a command may fail after changing part of it: returning
    // false puts the copy back and leaves both histories alone.
    Level before = level;
    if (!command(level)) {
        level = std::move(before);
        return false;
    }
    undo_.push_back({std::move(before), state_});
    // The undone steps led on from a level that has now been changed differently, so they can no
    // longer be redone.
    redo_.clear();
    // State numbers are not reused between resets. After one edit (state 1) and an undo (state 0),
    // a different edit gets 2, so it is not mistaken for the state that was undone.
    state_ = next_++;
    return true;
}

// Undo and redo are the same walk with the two histories exchanged, so each undo is what makes the
// matching redo possible.
bool Document::undo() { return travel(undo_, redo_); }

bool Document::redo() { return travel(redo_, undo_); }

// The level comes back from the last step of one history; the level it replaces goes onto the other.
bool Document::travel(std::vector<Step>& from, std::vector<Step>& to) {
    if (from.empty()) return false;
    // The present level must be moved out before the next line overwrites it. Its state number
    // goes along, so a level that comes back later brings back the number it had.
    to.push_back({std::move(level), state_});
    level = std::move(from.back().level);
    state_ = from.back().state;
    from.pop_back();
    return true;
}

void Document::reset(Level fresh, std::string file) {
    level = std::move(fresh);
    path = std::move(file);
    undo_.clear();
    redo_.clear();
    // Equal numbers mark the fresh level as saved. next_ starts at 1 so that the first edit gets a
    // number different from saved_.
    state_ = saved_ = 0;
    next_ = 1;
}

}  // namespace edit
