// The level compiler: turns hand-written level sources (a character map plus named blocks and
// creatures) into the game's .lvl files. See assets/levels/README.md for the source format.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "world/fields.h"

namespace fs = std::filesystem;

namespace {

// The map measures at most 80 by 30 cells of 32 pixels, so 2560 by 960 pixels. The error messages
// in readFile spell the row and column limits out as literal numbers and have to change together
// with these constants.
constexpr int CELL = 32, COLS = 80, ROWS = 30;
// Texts 14, 15 and 16 have fixed uses (script, next level, music), so named texts get the numbers
// 1 to 13 and a fourteenth is refused.
constexpr int MAX_BLOCKS = 512, MAX_CREATURES = 256, FIRST_FIXED_TEXT = 14;

// Thrown by fail and readFile and caught in main, once per source. It does not derive from
// std::exception, so a handler for that type would not see it.
struct Failure {
    std::string message;
};

// Being noreturn, it lets callers go straight on to use an iterator or position they have just
// tested, without an else branch.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw Failure{where + ": " + what}; }

// A number or a reference to a named block (b:NAME), creature (c:NAME) or text (t:NAME),
// optionally negated; references are resolved once everything is numbered.
struct Value {
    // Holds the parsed value while refKind is 0. For a reference it stays 0, and resolve looks the
    // number up by refName.
    int number = 0;
    char refKind = 0;
    std::string refName;
    // Set for references alone: "-b:DOOR" with DOOR as block 7 resolves to -7, while the sign of a
    // plain "-7" is already part of number.
    bool negate = false;
};

using Props = std::map<std::string, std::string>;

// Serves both as a named template in defs_ and as the separate copy held by a Block or Legend.
// Changing one copy through applyBlockProps does not reach the others.
struct BlockDef {
    int solidity = 0, moving = 0, effect = 0;
    // Indexed 1 to 4 to match the keys p1 to p4; slot 0 is neither set nor written.
    Value param[5];
    std::vector<int> sprites{0};
    int width = 0, height = 0;  // 0: from the map cells
    bool tile = false;          // runs of the same map character merge into one block
    int autoBase = -1;          // first of 16 edge tiles: each cell picks one by its exposed sides
};

// Copied from template to creature like BlockDef. param and sound also count from 1, and anim
// follows the order of ANIM_KEYS.
struct CreatureDef {
    int width = 32, height = 32, kind = 0;
    Value health;
    Value param[9];
    int sound[5] = {};
    std::vector<int> anim[8];
};

// Position and size are in pixels. The source line is kept in where because an unknown name in a
// parameter comes to light in write, long after the line was read.
struct Block {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    BlockDef def;
    std::string where;
};

// The name stays empty for creatures placed through the map, so c:NAME cannot refer to them. x and
// y are the top-left corner in pixels.
struct Creature {
    std::string name;
    int x = 0, y = 0;
    CreatureDef def;
    std::string where;
};

// The position of a key is its slot in CreatureDef::anim, and write puts the slots out in that
// order. The lint walks ANIMATION_NAMES in the same order, so reordering the keys would attach
// frames to the wrong animation.
const char* ANIM_KEYS[8] = {"walke", "walkw", "idlee", "idlew", "hurte", "hurtw", "attacke", "attackw"};

// These numbers go into the file as the block's effect, and the switch in the lint's checkBlock
// relies on the same ones: kind=switch writes 6 and is checked under case 6. A new kind also needs
// the lint's range of 0..21 widened.
const std::map<std::string, int> KIND_NAMES = {
    {"plain", 0}, {"sign", 1}, {"pickup", 2}, {"hazard", 3}, {"teleporter", 4}, {"lock", 5}, {"switch", 6},
    {"barrier", 7}, {"spring", 8}, {"plate", 9}, {"rock", 10}, {"exit", 11}, {"trigger", 12}, {"spawner", 13},
    {"falsewall", 14}, {"crumble", 15}, {"fountain", 16}, {"phantom", 17}, {"glow", 18}, {"lift", 19},
    {"duplicator", 20}, {"dial", 21}};

// Numbering starts at 1. A creature whose type sets no kind keeps 0, which the lint reports as
// outside 1..8.
const std::map<std::string, int> CREATURE_NAMES = {{"hunter", 1}, {"bouncer", 2}, {"hopper", 3}, {"patroller", 4},
                                                   {"drifter", 5}, {"pouncer", 6}, {"pendulum", 7}, {"stalker", 8}};

const std::map<std::string, int> SOLIDITY_NAMES = {{"none", 0}, {"solid", 1}, {"platform", 2}};

// The number must fill the text to its end: "12" passes, while "12x" fails because end stops at
// the x.
int parseInt(const std::string& where, const std::string& text) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Two billion fits in an int. The limit also catches input too large for strtol, which then
    // returns the largest or smallest long.
    if (text.empty() || *end != '\0' || v < -2000000000L || v > 2000000000L) fail(where, "not a number: " + text);
    return static_cast<int>(v);
}

// The minus sign is split off only if a colon follows one letter later, as in "-b:DOOR"; "-12"
// reaches parseInt with its sign. Whether the name exists is not tested here, since a line may
// refer to a block defined further down.
Value parseValue(const std::string& where, const std::string& text) {
    Value v;
    std::string t = text;
    if (!t.empty() && t[0] == '-' && t.size() > 2 && t[2] == ':') {
        v.negate = true;
        t = t.substr(1);
    }
    if (t.size() > 2 && t[1] == ':' && (t[0] == 'b' || t[0] == 'c' || t[0] == 't')) {
        v.refKind = t[0];
        v.refName = t.substr(2);
        return v;
    }
    v.number = parseInt(where, t);
    return v;
}

// A name from the table wins and other text must be a plain number, so kind=6 and kind=switch mean
// the same.
int parseNamed(const std::string& where, const std::string& text, const std::map<std::string, int>& names) {
    auto it = names.find(text);
    return it != names.end() ? it->second : parseInt(where, text);
}

// "4..6,9" gives 4, 5, 6, 9. Empty items are skipped, so an empty text returns an empty list,
// which a block refuses but an animation accepts.
std::vector<int> parseList(const std::string& where, const std::string& text) {
    std::vector<int> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        auto dots = item.find("..");
        if (dots != std::string::npos) {  // a range "a..b" of sprite numbers
            int a = parseInt(where, item.substr(0, dots)), b = parseInt(where, item.substr(dots + 2));
            // Both ends belong to the range, and it may run downwards: "6..4" gives 6, 5, 4, and
            // "5..5" gives a single 5.
            for (int k = a; a <= b ? k <= b : k >= b; k += a <= b ? 1 : -1) out.push_back(k);
        } else if (!item.empty()) {
            out.push_back(parseInt(where, item));
        }
    }
    return out;
}

// Splits at the first separator, so "3,5" gives 3 and 5, while "3,5,7" fails in parseInt on the
// remaining "5,7".
std::pair<int, int> parsePair(const std::string& where, const std::string& text, char sep) {
    auto p = text.find(sep);
    if (p == std::string::npos) fail(where, "expected A" + std::string(1, sep) + "B: " + text);
    return {parseInt(where, text.substr(0, p)), parseInt(where, text.substr(p + 1))};
}

struct Words {
    std::vector<std::string> words;
    Props props;
};

// Splits "word key=value key=value" into the leading words and the key=value properties.
Words splitWords(const std::string& line) {
    Words out;
    std::stringstream ss(line);
    std::string w;
    // Extraction splits at white space, so neither a word nor a value can contain a blank.
    while (ss >> w) {
        auto eq = w.find('=');
        // The first '=' splits, and a repeated key keeps its last value. A bare word becomes a
        // flag only once a property has been seen; before that it counts as a leading word, and
        // block and creature then reject the line for having too many.
        if (eq != std::string::npos) out.props[w.substr(0, eq)] = w.substr(eq + 1);
        else if (out.props.empty()) out.words.push_back(w);
        else out.props[w] = "1";  // a bare flag after the properties, e.g. "tile"
    }
    return out;
}

// Works in two phases. readFile stores templates, legend, map rows and the blocks and creatures
// given by directives; compile then places the map, numbers the records and writes the text.
// Templates are copied where they are used, so they must be defined above that line, whereas b:,
// c: and t: references may point forward because write resolves them after numbering. Nothing is
// reset in between, so one object serves one level: readFile first, then compile once.
class Compiler {
public:
    explicit Compiler(fs::path sourceDir) : dir_(std::move(sourceDir)) {}

    // An include directive recurses into this method on the same object, so included files add to
    // the same map, legend and names. inMap is local, so each file has to close its own map.
    void readFile(const fs::path& path) {
        std::ifstream in(path);
        if (!in) throw Failure{path.string() + ": cannot open"};
        std::string line;
        int n = 0;
        bool inMap = false;
        while (std::getline(in, line)) {
            ++n;
            // Drops the carriage return of Windows line endings, which would otherwise count as
            // one more map character.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string where = path.filename().string() + ":" + std::to_string(n);
            // Map rows bypass the trimming and the comment test below: leading blanks are columns,
            // and '#' is an ordinary map character.
            if (inMap) {
                if (trim(line) == "end") inMap = false;
                else {
                    // Rows from several map sections or included files are stacked in map_, so the
                    // limit applies to their sum.
                    if (map_.size() >= ROWS) fail(where, "the map has more than 30 rows");
                    if (line.size() > COLS) fail(where, "a map row is longer than 80 characters");
                    map_.push_back(line);
                    mapLines_.push_back(where);
                }
                continue;
            }
            std::string t = trim(line);
            if (t.empty() || t[0] == '#') continue;
            auto sp = t.find_first_of(" \t");
            std::string key = t.substr(0, sp), rest = sp == std::string::npos ? "" : trim(t.substr(sp));
            if (key == "map") inMap = true;
            else directive(where, key, rest);
        }
        if (inMap) fail(path.string(), "map without end");
    }

    std::string compile(const std::string& where) {
        placeMapBlocks();
        // Directive blocks follow the map's blocks. A block's number is its place in this joined
        // list, counted from 1.
        for (auto& b : named_) blocks_.push_back(b);
        if (blocks_.size() > MAX_BLOCKS) fail(where, std::to_string(blocks_.size()) + " blocks, at most 512");
        if (creatures_.size() > MAX_CREATURES) fail(where, "more than 256 creatures");
        // Numbers can be given out only now that the list is complete: with 40 map blocks, the
        // first block directive becomes number 41.
        for (size_t k = 0; k < blocks_.size(); ++k)
            if (!blocks_[k].name.empty()) blockIndex_[blocks_[k].name] = static_cast<int>(k + 1);
        // Creatures from directives were added while reading, so they come before the map's
        // creatures wherever they stand in the source.
        for (size_t k = 0; k < creatures_.size(); ++k)
            if (!creatures_[k].name.empty()) creatureIndex_[creatures_[k].name] = static_cast<int>(k + 1);
        // Tested after placeMapBlocks, because a start given as a map character is found there.
        if (!startSet_) fail(where, "no player start");
        return write();
    }

private:
    static std::string trim(const std::string& s) {
        size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
        return a == std::string::npos ? "" : s.substr(a, b - a + 1);
    }

    void directive(const std::string& where, const std::string& key, const std::string& rest) {
        // Paths are taken relative to the main source's folder, even when the include stands in an
        // included file.
        if (key == "include") readFile(dir_ / rest);
        else if (key == "name") name_ = rest;
        else if (key == "next") leveldata_[15] = rest;
        else if (key == "music") leveldata_[16] = rest;
        else if (key == "far") far_ = rest;
        else if (key == "near") near_ = rest;
        else if (key == "background") background(where, rest);
        else if (key == "script") leveldata_[14] = rest;
        else if (key == "text") text(where, rest);
        else if (key == "start") start(where, rest);
        else if (key == "def") def(where, rest);
        else if (key == "ctype") ctype(where, rest);
        else if (key == "legend") legend(where, rest);
        else if (key == "block") block(where, rest);
        else if (key == "creature") creature(where, rest);
        else fail(where, "unknown directive " + key);
    }

    // An effect takes over both background fields: its word goes into far_ and its number into
    // near_. The far and near directives set the same members, so the last line read wins.
    void background(const std::string& where, const std::string& rest) {
        const std::vector<std::string> words = splitWords(rest).words;
        if (words.size() != 2 || (words[0] != "%RAIN" && words[0] != "%DARK" && words[0] != "%TILE"))
            fail(where, "background needs %RAIN, %DARK or %TILE and a number");
        far_ = words[0];
        near_ = std::to_string(parseInt(where, words[1]));
    }

    // Numbers texts from 1 in order of appearance. Only the name is split off, so the body keeps
    // its inner blanks and '=' signs, and its references in braces wait until write.
    void text(const std::string& where, const std::string& rest) {
        auto sp = rest.find_first_of(" \t");
        std::string name = rest.substr(0, sp), body = sp == std::string::npos ? "" : trim(rest.substr(sp));
        if (textIndex_.count(name)) fail(where, "text " + name + " defined twice");
        int index = static_cast<int>(textIndex_.size()) + 1;
        if (index >= FIRST_FIXED_TEXT) fail(where, "more than 13 texts");
        textIndex_[name] = index;
        leveldata_[index] = body;
    }

    // A start character is merely remembered here, so the line may stand before or after the map.
    // If the character occurs in the map, its cell replaces a position given by at= or px=.
    void start(const std::string& where, const std::string& rest) {
        auto [words, props] = splitWords(rest);
        if (words.size() == 1 && words[0].size() == 1) {
            startChar_ = words[0][0];  // placed where the character stands in the map
        } else if (props.count("at")) {
            auto [c, r] = parsePair(where, props["at"], ',');
            startInCell(c, r);
        } else if (props.count("px")) {
            std::tie(startX_, startY_) = parsePair(where, props["px"], ',');
            startSet_ = true;
        } else fail(where, "start needs a map character, at=COL,ROW or px=X,Y");
    }

    void startInCell(int col, int row) {
        // Cell 3,5 gives x = 3 * 32 + 8 = 104 and y = 5 * 32 + 16 = 176. A start given with px=
        // gets no such offset.
        startX_ = col * CELL + 8;
        startY_ = row * CELL + 16;
        startSet_ = true;
    }

    // Changes just the given properties on top of what d already holds. Props is a sorted map, so
    // keys are handled in alphabetical order, not as written: "auto" comes before "tile", and
    // tile=0 therefore turns merging off even beside auto=.
    void applyBlockProps(const std::string& where, BlockDef& d, const Props& props) {
        for (auto& [k, v] : props) {
            if (k == "solid") d.solidity = parseNamed(where, v, SOLIDITY_NAMES);
            else if (k == "moving") d.moving = parseInt(where, v);
            else if (k == "kind") d.effect = parseNamed(where, v, KIND_NAMES);
            else if (k.size() == 2 && k[0] == 'p' && k[1] >= '1' && k[1] <= '4') d.param[k[1] - '0'] = parseValue(where, v);
            else if (k == "sprites" || k == "sprite") d.sprites = parseList(where, v);
            else if (k == "size") std::tie(d.width, d.height) = parsePair(where, v, 'x');
            else if (k == "tile") d.tile = v != "0";
            else if (k == "auto") {
                d.autoBase = parseInt(where, v);
                d.tile = true;
            }
            else if (k == "at" || k == "px" || k == "name" || k == "creature") continue;
            else fail(where, "unknown block property " + k);
        }
        if (d.sprites.empty() || d.sprites.size() > 8) fail(where, "a block needs 1 to 8 sprites");
    }

    // Keys that no earlier branch takes are looked up in ANIM_KEYS. "name" is not accepted, so a
    // creature legend with name= is refused.
    void applyCreatureProps(const std::string& where, CreatureDef& d, const Props& props) {
        for (auto& [k, v] : props) {
            if (k == "kind") d.kind = parseNamed(where, v, CREATURE_NAMES);
            else if (k == "size") std::tie(d.width, d.height) = parsePair(where, v, 'x');
            else if (k == "health") d.health = parseValue(where, v);
            else if (k.size() == 2 && k[0] == 'p' && k[1] >= '1' && k[1] <= '8') d.param[k[1] - '0'] = parseValue(where, v);
            else if (k.size() == 2 && k[0] == 's' && k[1] >= '1' && k[1] <= '4') d.sound[k[1] - '0'] = parseInt(where, v);
            else if (k == "at" || k == "px") continue;
            else {
                // The init-capture gives the lambda a reference to k, because C++17 does not let a
                // lambda capture a structured binding directly.
                auto a = std::find_if(std::begin(ANIM_KEYS), std::end(ANIM_KEYS), [&key = k](const char* n) { return key == n; });
                if (a == std::end(ANIM_KEYS)) fail(where, "unknown creature property " + k);
                auto frames = parseList(where, v);
                if (frames.size() > 16) fail(where, "an animation holds at most 16 frames");
                d.anim[a - std::begin(ANIM_KEYS)] = frames;
            }
        }
    }

    BlockDef templateFor(const std::string& where, const std::string& name) {
        auto it = defs_.find(name);
        if (it == defs_.end()) fail(where, "unknown block template " + name);
        return it->second;
    }

    // "def wall stone solid=solid" starts from stone as it is at this point; redefining stone
    // later leaves wall unchanged.
    void def(const std::string& where, const std::string& rest) {
        auto [words, props] = splitWords(rest);
        if (words.empty()) fail(where, "def needs a name");
        BlockDef d = words.size() > 1 ? templateFor(where, words[1]) : BlockDef{};
        applyBlockProps(where, d, props);
        defs_[words[0]] = d;
    }

    void ctype(const std::string& where, const std::string& rest) {
        auto [words, props] = splitWords(rest);
        if (words.empty()) fail(where, "ctype needs a name");
        CreatureDef d = words.size() > 1 ? creatureTemplate(where, words[1]) : CreatureDef{};
        applyCreatureProps(where, d, props);
        ctypes_[words[0]] = d;
    }

    CreatureDef creatureTemplate(const std::string& where, const std::string& name) {
        auto it = ctypes_.find(name);
        if (it == ctypes_.end()) fail(where, "unknown creature type " + name);
        return it->second;
    }

    // legend C TEMPLATE [props]: map character C is a block of that template; with name=N all its
    // cells form one named block. legend C creature CTYPE [props]: each C is a creature.
    void legend(const std::string& where, const std::string& rest) {
        auto [words, props] = splitWords(rest);
        if (words.size() < 2 || words[0].size() != 1) fail(where, "legend needs a character and a template");
        Legend l;
        l.where = where;
        l.name = props.count("name") ? props["name"] : "";
        if (words[1] == "creature") {
            if (words.size() < 3) fail(where, "legend creature needs a creature type");
            l.isCreature = true;
            l.creature = creatureTemplate(where, words[2]);
            applyCreatureProps(where, l.creature, props);
        } else {
            l.block = templateFor(where, words[1]);
            applyBlockProps(where, l.block, props);
        }
        // Iterating legend_ would go by character code, so the order of the legend lines is kept
        // separately. Block numbers depend on it.
        legendOrder_.push_back(words[0][0]);
        legend_[words[0][0]] = l;
    }

    void block(const std::string& where, const std::string& rest) {
        auto [words, props] = splitWords(rest);
        if (words.size() != 2) fail(where, "block needs a name and a template");
        Block b;
        b.name = words[0];
        b.where = where;
        b.def = templateFor(where, words[1]);
        applyBlockProps(where, b.def, props);
        placeAt(where, props, b.x, b.y);
        // A size of 0 means not given and becomes one cell, 32 pixels.
        b.w = b.def.width ? b.def.width : CELL;
        b.h = b.def.height ? b.def.height : CELL;
        checkName(where, b.name);
        named_.push_back(b);
    }

    void creature(const std::string& where, const std::string& rest) {
        auto [words, props] = splitWords(rest);
        if (words.size() != 2) fail(where, "creature needs a name and a creature type");
        Creature c;
        c.name = words[0];
        c.where = where;
        c.def = creatureTemplate(where, words[1]);
        applyCreatureProps(where, c.def, props);
        // px= wins over at= and sets the corner exactly, while at= stands the creature in the
        // cell.
        if (props.count("px")) std::tie(c.x, c.y) = parsePair(where, props["px"], ',');
        else if (props.count("at")) {
            auto [col, row] = parsePair(where, props["at"], ',');
            standInCell(c, col, row);
        } else fail(where, "creature needs at=COL,ROW or px=X,Y");
        for (auto& other : creatures_)
            if (other.name == c.name) fail(where, "creature " + c.name + " defined twice");
        creatures_.push_back(c);
    }

    // Centres the creature in the cell and puts its feet on the cell's bottom edge. With size
    // 24x40 in cell 2,5, x = 64 + 4 = 68 and y = 160 + 32 - 40 = 152, so the feet are at 192. A
    // creature wider than 32 sticks out equally on both sides.
    static void standInCell(Creature& c, int col, int row) {
        c.x = col * CELL + (CELL - c.def.width) / 2;
        c.y = row * CELL + CELL - c.def.height;
    }

    void placeAt(const std::string& where, Props& props, int& x, int& y) {
        if (props.count("px")) std::tie(x, y) = parsePair(where, props["px"], ',');
        else if (props.count("at")) {
            auto [c, r] = parsePair(where, props["at"], ',');
            x = c * CELL;
            y = r * CELL;
        } else fail(where, "needs at=COL,ROW or px=X,Y");
    }

    void checkName(const std::string& where, const std::string& name) {
        for (auto& b : named_)
            if (b.name == name) fail(where, "block " + name + " defined twice");
        for (auto& [c, l] : legend_)
            if (l.name == name) fail(where, "block " + name + " defined twice");
    }

    // The edge piece for a cell of an edge-tiled character: the tile set holds 16 pieces, four rows
    // (top exposed, neither, bottom exposed, both) of four columns (left exposed, neither, right
    // exposed, both). A side is exposed where the neighbour is not of the same tile set; the map's
    // border counts as covered. 0 for characters without edge tiles.
    int edgeTile(int r, int c, int base) const {
        if (base < 0) return 0;
        auto same = [&](int rr, int cc) {
            // Beyond the left, right and bottom border the neighbour counts as the same; above row
            // 0 it counts as different, so cells in the first row get a top edge.
            if (rr < 0 || cc < 0 || cc >= COLS || rr >= static_cast<int>(map_.size())) return rr >= 0;
            // Rows may be shorter than 80 characters; the rest reads as blank.
            char ch = cc < static_cast<int>(map_[rr].size()) ? map_[rr][cc] : ' ';
            auto it = legend_.find(ch);
            // Compares the tile set rather than the character, so two legend characters with the
            // same auto= base join without an edge between them.
            return it != legend_.end() && !it->second.isCreature && it->second.block.autoBase == base;
        };
        bool top = !same(r - 1, c), bottom = !same(r + 1, c), left = !same(r, c - 1), right = !same(r, c + 1);
        // A cell with top and left exposed gets base + 0, one covered on all sides gets base + 5
        // (row 1, column 1), and a lone cell gets base + 15.
        int row = top && bottom ? 3 : top ? 0 : bottom ? 2 : 1;
        int col = left && right ? 3 : left ? 0 : right ? 2 : 1;
        return base + row * 4 + col;
    }

    // Map blocks, in legend order; each character's cells in row-major order. Tiled characters
    // merge horizontal runs, then stack runs of equal span on consecutive rows.
    void placeMapBlocks() {
        auto cell = [&](int r, int c) { return c < static_cast<int>(map_[r].size()) ? map_[r][c] : ' '; };
        // Checks the whole map before anything is placed, so an unknown character stops the level
        // early. Blanks and '.' are empty cells; if the start character occurs more than once, the
        // last one in reading order counts.
        for (int r = 0; r < static_cast<int>(map_.size()); ++r)
            for (int c = 0; c < COLS; ++c) {
                char ch = cell(r, c);
                if (ch == ' ' || ch == '.') continue;
                if (ch == startChar_) {
                    startInCell(c, r);
                    continue;
                }
                if (!legend_.count(ch)) fail(mapLines_[r], std::string("map character '") + ch + "' has no legend");
            }
        for (char ch : legendOrder_) {
            Legend& l = legend_[ch];
            // Marks cells already covered by a merged block, so that the row-major scan does not
            // start a second block inside it.
            std::vector<std::vector<bool>> used(map_.size(), std::vector<bool>(COLS, false));
            Block named;
            bool any = false;
            for (int r = 0; r < static_cast<int>(map_.size()); ++r)
                for (int c = 0; c < COLS; ++c) {
                    if (cell(r, c) != ch || used[r][c]) continue;
                    if (l.isCreature) {
                        Creature cr;
                        cr.def = l.creature;
                        cr.where = l.where;
                        standInCell(cr, c, r);
                        creatures_.push_back(cr);
                        continue;
                    }
                    if (!l.name.empty()) {  // one named block spanning every cell of this character
                        int x0 = c * CELL, y0 = r * CELL;
                        if (!any) named = Block{l.name, x0, y0, CELL, CELL, l.block, l.where};
                        // The old right and bottom edges must be taken before x and y are lowered.
                        // Cells in column 2, row 1 and column 4, row 3 give x = 64, y = 32, right
                        // edge 160 and bottom edge 128, so a block of 96 by 96.
                        int x1 = std::max(named.x + named.w, x0 + CELL), y1 = std::max(named.y + named.h, y0 + CELL);
                        named.x = std::min(named.x, x0);
                        named.y = std::min(named.y, y0);
                        named.w = x1 - named.x;
                        named.h = y1 - named.y;
                        any = true;
                        continue;
                    }
                    // cells merge when they hold the same character and, for edge tiles, the same piece
                    auto key = [&](int rr, int cc) {
                        // -1 stands for a cell that cannot join: off the map, another character,
                        // or already used. It also ends the run loop below at column 80.
                        if (rr >= static_cast<int>(map_.size()) || cc >= COLS || cell(rr, cc) != ch || used[rr][cc]) return -1;
                        return edgeTile(rr, cc, l.block.autoBase);
                    };
                    // Is never -1, because the cell was just found to hold ch and to be unused.
                    const int mine = key(r, c);
                    int run = 1;
                    if (l.block.tile)
                        while (key(r, c + run) == mine) ++run;
                    int rows = 1;
                    if (l.block.tile) {
                        // A lower row joins only if its run has exactly the same span. With "##"
                        // above "###" the test at c + run finds a further matching cell, so two
                        // blocks result and the wider run stays whole.
                        auto sameRun = [&](int rr) {
                            for (int k = 0; k < run; ++k)
                                if (key(rr, c + k) != mine) return false;
                            return (c == 0 || key(rr, c - 1) != mine) && key(rr, c + run) != mine;
                        };
                        while (sameRun(r + rows)) ++rows;
                    }
                    for (int rr = r; rr < r + rows; ++rr)
                        for (int k = 0; k < run; ++k) used[rr][c + k] = true;
                    Block b;
                    b.x = c * CELL;
                    b.y = r * CELL;
                    // A size from the template replaces the merged extent, while the position
                    // stays at the first cell.
                    b.w = l.block.width ? l.block.width : run * CELL;
                    b.h = l.block.height ? l.block.height : rows * CELL;
                    b.def = l.block;
                    // Characters without edge tiles have 0 here and keep the sprites of their
                    // template.
                    if (mine > 0) b.def.sprites = {mine};
                    b.where = l.where;
                    blocks_.push_back(b);
                }
            // The named block is added once, after its last cell has widened the box.
            if (any) {
                if (l.block.width) named.w = l.block.width;
                if (l.block.height) named.h = l.block.height;
                blocks_.push_back(named);
            }
        }
    }

    // Usable only after compile has filled blockIndex_ and creatureIndex_; earlier, those names
    // would be reported as unknown.
    int resolve(const std::string& where, const Value& v) {
        if (!v.refKind) return v.number;
        const std::map<std::string, int>& table =
            v.refKind == 'b' ? blockIndex_ : v.refKind == 'c' ? creatureIndex_ : textIndex_;
        auto it = table.find(v.refName);
        if (it == table.end()) fail(where, std::string("unknown ") + (v.refKind == 'b' ? "block " : v.refKind == 'c' ? "creature " : "text ") + v.refName);
        return v.negate ? -it->second : it->second;
    }

    // {b:NAME}, {c:NAME} and {t:NAME} inside texts (scripts) become numbers, right-aligned in four
    // characters as script fields expect.
    std::string substitute(const std::string& where, const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '{') {
                auto close = text.find('}', i);
                if (close == std::string::npos) fail(where, "unclosed { in a text");
                // Goes through parseValue, so "{-b:DOOR}" and a plain "{7}" work as well.
                int n = resolve(where, parseValue(where, text.substr(i + 1, close - i - 1)));
                char buf[16];
                // Block 12 becomes "  12", which fills the four-character field that the lint's
                // checkScript cuts out after a command character.
                std::snprintf(buf, sizeof buf, "%4d", n);
                out += buf;
                i = close;
            } else out += text[i];
        }
        return out;
    }

    // Puts a blank where the minus sign would stand: 5 becomes " 5" and -5 stays "-5".
    static std::string num(int v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, v < 0 ? "%d" : " %d", v);
        return buf;
    }

    // The order of the lines is the file format. checkLayout in the lint walks the same sequence,
    // so a field added or moved here must change there too.
    std::string write() {
        std::ostringstream o;
        auto line = [&](const std::string& s) { o << s << '\n'; };
        line("LEVEL");
        line(quoteField(name_));
        line(quoteField(far_));
        line(quoteField(near_));
        line(num(static_cast<int>(blocks_.size())));
        line(num(startX_));
        line(num(startY_));
        for (size_t k = 0; k < blocks_.size(); ++k) {
            const Block& b = blocks_[k];
            line("BLOCK: " + std::to_string(k + 1));
            for (int v : {b.x, b.y, b.w, b.h, b.def.solidity, b.def.moving, b.def.effect}) line(num(v));
            for (int p = 1; p <= 4; ++p) line(num(resolve(b.where, b.def.param[p])));
            line(num(static_cast<int>(b.def.sprites.size())));
            for (int s : b.def.sprites) line(num(s));
            line("--------");
        }
        line("LEVEL DATA");
        for (int k = 1; k <= 16; ++k) line(quoteField(substitute("text " + std::to_string(k), leveldata_[k])));
        line("--------");
        line(num(static_cast<int>(creatures_.size())));
        for (size_t k = 0; k < creatures_.size(); ++k) {
            const Creature& c = creatures_[k];
            line("--- ENTITY:  " + std::to_string(k + 1));
            for (int v : {c.x, c.y, c.def.width, c.def.height, c.def.kind, resolve(c.where, c.def.health)}) line(num(v));
            for (int p = 1; p <= 8; ++p) line(num(resolve(c.where, c.def.param[p])));
            for (int s = 1; s <= 4; ++s) line(num(c.def.sound[s]));
            for (auto& a : c.def.anim) {
                line(num(static_cast<int>(a.size())));
                for (int f : a) line(num(f));
            }
        }
        return o.str();
    }

    // isCreature tells which of block and creature is filled in; the other keeps its defaults.
    struct Legend {
        bool isCreature = false;
        BlockDef block;
        CreatureDef creature;
        std::string name, where;
    };

    fs::path dir_;
    std::string name_, far_, near_;
    // Slots 1 to 13 hold the named texts, 14 the script, 15 the next level and 16 the music; slot
    // 0 is unused.
    std::string leveldata_[17];
    std::map<std::string, int> textIndex_, blockIndex_, creatureIndex_;
    std::map<std::string, BlockDef> defs_;
    std::map<std::string, CreatureDef> ctypes_;
    std::map<char, Legend> legend_;
    std::vector<char> legendOrder_;
    std::vector<std::string> map_, mapLines_;
    std::vector<Block> blocks_, named_;
    std::vector<Creature> creatures_;
    char startChar_ = 0;
    bool startSet_ = false;
    int startX_ = 0, startY_ = 0;
};

}  // namespace

// Compiles each source on its own, so a failure is printed and the rest still run. Returns 2 for
// wrong usage and 1 if at least one source failed.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kobla-levelc OUTDIR SOURCE.level...\n");
        return 2;
    }
    fs::path out = argv[1];
    std::error_code ec;
    // The error code is not looked at: a folder that could not be made shows up below as "cannot
    // write".
    fs::create_directories(out, ec);
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        fs::path src = argv[i];
        try {
            Compiler c(src.parent_path());
            c.readFile(src);
            std::string text = c.compile(src.filename().string());
            fs::path dest = out / (src.stem().string() + ".lvl");
            // Opened only after compile has succeeded, so a source with errors leaves an existing
            // .lvl as it was. Binary mode keeps '\n' as a single byte on Windows too.
            std::ofstream f(dest, std::ios::binary);
            f << text;
            if (!f) throw Failure{dest.string() + ": cannot write"};
        } catch (const Failure& e) {
            std::fprintf(stderr, "kobla-levelc: %s\n", e.message.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
