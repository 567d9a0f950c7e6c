// The level editor's model: a level as its file holds it, the editing commands, undo and redo, field
// meanings and ranges, and saving through LEVELSAVE with a backup. No window is needed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "world/world.h"

namespace edit {

// A level exactly as its file holds it: nothing derived at load (no hidden switch targets, no
// pendulum radius, background keywords and the drifting dot kept as written).
struct Level {
    std::string name;
    std::string farBackground;   // field 3: a picture or a keyword such as "%RAIN"
    std::string nearBackground;  // field 4: a picture, maybe with a leading ".", or the keyword's number
    COORD start;
    std::vector<OBJECT> blocks;      // block n is blocks[n - 1]
    std::array<std::string, 17> data;  // LEVELDATA(1..16); 0 unused
    std::vector<ENTITY> creatures;   // creature n is creatures[n - 1]
};

// A new level: a floor along the bottom, the start above it, an exit at the right.
Level templateLevel();
// Reads a level file; false with the reason (on a bad header or counts beyond the game's arrays).
bool readLevelFile(const std::string& path, Level& level, std::string& error);
// Loads the level into the world as the game loads its file: written to a scratch file, then
// LEVELLOAD. Returns LEVELLOAD's result.
int32_t loadIntoWorld(const Level& level);
// The scratch file of this process (in the temporary folder) that loadIntoWorld and levelText use.
std::string scratchPath();
// Writes the level through LEVELSAVE into a temporary file beside path, keeps the previous file as
// path + "~", then renames the new file over path. False with the reason; the old file is untouched.
bool saveLevelFile(const Level& level, const std::string& path, std::string& error);
// Writes the level to path through LEVELSAVE, as it is (no backup, not atomic); false when it cannot.
bool writeLevel(const Level& level, const std::string& path);
// The text LEVELSAVE writes for the level.
std::string levelText(const Level& level);

// ---------------------------------------------------------------------------------------------
// Items and selections.

enum class ItemKind { Block, Creature, Start };
struct Item {
    ItemKind kind = ItemKind::Block;
    int32_t index = 0;  // 0-based into blocks or creatures; 0 for the start
    bool operator==(const Item&) const = default;
};
using Selection = std::vector<Item>;

struct Rect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};
Rect itemRect(const Level& level, const Item& item);  // the start is the player's 16x16 box
bool validItem(const Level& level, const Item& item);
// Items whose box overlaps r (or contains its point when r is empty), topmost last: blocks in
// order, then creatures, then the start.
Selection itemsIn(const Level& level, const Rect& r);

// The item a linter finding names by its place ("block 12", "creature 3"); {Start, -1}, which is
// no item, for the others ("text 15", the whole file).
Item findingItem(const std::string& where);

// The nearest multiple of grid (ties upwards); grid 0 or 1 leaves v as it is.
int32_t snap(int32_t v, int32_t grid);
// The multiple of grid at or below v.
int32_t snapDown(int32_t v, int32_t grid);

// ---------------------------------------------------------------------------------------------
// Commands: each changes the level and returns false (leaving it unchanged) when it cannot.

struct Clipboard {
    std::vector<OBJECT> blocks;
    std::vector<ENTITY> creatures;
};

bool addBlock(Level& level, const OBJECT& block);       // at the end; false at 512 blocks
bool addCreature(Level& level, const ENTITY& creature);  // at the end; false at 256 creatures
bool moveItems(Level& level, const Selection& items, int32_t dx, int32_t dy);
bool setRect(Level& level, const Item& item, const Rect& r);  // a block's or creature's box
// Removes blocks and creatures; references to later ones are renumbered, references to removed
// ones become 0.
bool removeItems(Level& level, const Selection& items);
Clipboard copyItems(const Level& level, const Selection& items);
// Adds the clipboard's records moved by (dx, dy); fills added with the new items. False when they
// would not fit.
bool pasteItems(Level& level, const Clipboard& clip, int32_t dx, int32_t dy, Selection& added);

// Defaults of a new block of a kind (its sprite, solidity, parameters), 32x32 at (x, y).
OBJECT defaultBlock(int32_t kind, int32_t x, int32_t y);
// Defaults of a new creature of kind 1..8 (its box, health, parameters, sounds, animations).
ENTITY defaultCreature(int32_t kind, int32_t x, int32_t y);

// ---------------------------------------------------------------------------------------------
// Fields: every number of a record, named after its meaning for the record's kind, with its range.

enum class Ref { None, Block, SignedBlock, Creature, Text, Sprite, EnemySprite, Sound };
struct Field {
    std::string label;  // "target block" for a teleporter's PARAMETER(1)
    std::string name;   // the record's field: "PARAMETER(1)"
    int32_t low = INT32_MIN, high = INT32_MAX;
    Ref ref = Ref::None;
};
// The fields of an item, in file order. For a creature the animations come as "WALKE frames" and
// their sprites.
std::vector<Field> fieldsOf(const Level& level, const Item& item);
int32_t fieldValue(const Level& level, const Item& item, size_t field);
// Sets a field after checking its range; false with the reason (nothing changed).
bool setField(Level& level, const Item& item, size_t field, int64_t value, std::string& error);

const char* blockKindName(int32_t kind);     // "plain" .. "dial switch"; "plain (unknown)" beyond 21
const char* creatureKindName(int32_t kind);  // "hunter" .. "stalker"; "no kind" otherwise
constexpr int32_t BLOCK_KINDS = 22;          // 0..21
constexpr int32_t CREATURE_KINDS = 8;        // 1..8
// The meaning of LEVELDATA(k) where the game fixes it ("start script", "next level", "music"), else "text k".
std::string dataLabel(int32_t k);

// ---------------------------------------------------------------------------------------------
// The document: a level with unlimited undo and redo of every change.

class Document {
public:
    Level level;
    std::string path;  // empty for a new level

    // Runs a command on the level; when it changes something, the level before it can be restored.
    bool edit(const std::function<bool(Level&)>& command);
    bool undo();
    bool redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    bool modified() const { return state_ != saved_; }
    void markSaved() { saved_ = state_; }
    // A fresh history on a new level.
    void reset(Level fresh, std::string file);

private:
    struct Step {
        Level level;
        int64_t state;
    };
    std::vector<Step> undo_, redo_;
    bool travel(std::vector<Step>& from, std::vector<Step>& to);
    int64_t state_ = 0, saved_ = 0, next_ = 1;
};

}  // namespace edit
