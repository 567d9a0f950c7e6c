// kobla-edit [LEVEL.lvl]: the level editor in a window of the game's own engine: the level view with
// its overlays, palettes, the property panel, undo and redo, saving, play-testing and the help.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "lint.h"
#include "model.h"
#include "platform/driver.h"
#include "render/draw.h"
#include "render/layers.h"
#include "render/quit.h"
#include "game/game.h"
#include "shell/record.h"
#include "shell/settingsfile.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "view.h"
#include "world/world.h"

using namespace edit;

namespace {

// PC set-1 scancodes of the editor's keys beyond those the game names.
namespace Code {
// Edits a level in a window drawn by the game's own engine, with undo, lint findings and
// play-tests. Each turn of the main loop takes keys, then the mouse, then redraws, and input that
// alters the level goes through the document as a command that returns whether it did anything. An
// accepted command marks the game world stale, and the next redraw writes the level to a scratch
// file, lints it and so reloads the world that the view shows. Selection, drag, text entry and the
// two overlaid boxes are shared state that decides where the next key or click goes.
constexpr int Digit1 = 2, Digit2 = 3, Digit3 = 4, Minus = 12, Equals = 13, Backspace = 14, Tab = 15;
constexpr int Q = 16, Y = 21, P = 25, A = 30, S = 31, D = 32, G = 34, K = 37, Z = 44, C = 46, V = 47;
constexpr int RightShift = 54, F1 = 59, F5 = 63, Delete = 83;
}  // namespace Code

constexpr int32_t PANEL_X = VIEW_WIDTH, PANEL_WIDTH = SCREEN_WIDTH - VIEW_WIDTH;
constexpr int32_t ROW = 10;           // height of a panel row
constexpr int32_t LIST_TOP = 24;      // the first row of a panel's list
constexpr int32_t CELL = 16;          // a sprite of the palette, drawn at half size
constexpr uint32_t TEXT = 0xFFE0E0E0u, DIM = 0xFF909090u, HIGHLIGHT = 0xFF304060u, PANEL = 0xFF181818u;
constexpr uint32_t WARN = 0xFFFF6060u;

// The order must match PANEL_NAMES, which is indexed by the enum's value. Count is no panel: it is
// the modulus that makes Tab wrap from Creatures back to Properties, so it has to stay last.
enum class Panel { Properties, BlockKinds, Sprites, Creatures, Count };
const char* const PANEL_NAMES[] = {"Properties", "Block kinds", "Sprites", "Creatures"};

enum class Drag { None, Move, Resize, Band, Pan };
// Says what the typed text is for when Enter comes: an item's field, a header row or a file name.
// Any value but None sends keys to typing() instead of shortcut().
enum class Entry { None, Field, Header, SaveAs };

const char* const HELP[] = {
    "Kobla level editor: keys and mouse",
    "",
    "Left click      select (Shift: add or remove)",
    "Left drag       move the selection on the grid",
    "  with Shift    move by single pixels",
    "Drag a handle   resize (top-left, bottom-right)",
    "Drag on empty   select a rectangle",
    "Right click     place the palette's block or creature",
    "Middle drag     scroll; wheel scrolls (Shift: sideways)",
    "Arrows          scroll the view",
    "1, 2, 3         zoom 1x, 1/2, 1/4",
    "G               grid 8, 16, 32 or off",
    "Tab             panel: properties, block kinds,",
    "                sprites, creatures",
    "P               put the player's start at the mouse",
    "Delete          delete the selection",
    "Ctrl+C, Ctrl+V  copy, paste at the mouse",
    "Ctrl+D          duplicate    Ctrl+A  select all",
    "Ctrl+Z, Ctrl+Y  undo, redo (every change)",
    "Ctrl+S          save (the old file stays as FILE~)",
    "Ctrl+Shift+S    save as      Ctrl+Q  quit",
    "Properties      click a row, type a value, Enter;",
    "                +/- step it; Esc cancels",
    "                (nothing selected: the level header)",
    "Sprites         click: the block's sprite;",
    "                Shift+click: add a frame",
    "F5              play-test from the start",
    "Shift+F5        play-test from the mouse",
    "Esc (playing)   back to the editor",
    "Ctrl+K          keep the last F5 test as LEVEL.demo",
    "Lint panel      click a finding to go there",
    "F1              this help",
};

// The level header's rows in the property panel when nothing is selected.
constexpr int HEADER_ROWS = 5 + 16;
// Rows 0 to 4 are fixed and the rest are the level's data slots, shifted by 4: row 5 is slot 1 and
// the last row, 20, is slot 16. headerValue and commitEntry use the same shift, so the three must
// change together.
std::string headerLabel(int row) {
    switch (row) {
        case 0: return "level name";
        case 1: return "far background";
        case 2: return "near background";
        case 3: return "start x";
        case 4: return "start y";
        default: return dataLabel(row - 4);
    }
}
// Slot 0 of level.data is never reached from here, since row 4 is the start's y and row 5 already
// reads data[1]. The array therefore needs an element 16 for the last row.
std::string headerValue(const Level& level, int row) {
    switch (row) {
        case 0: return level.name;
        case 1: return level.farBackground;
        case 2: return level.nearBackground;
        case 3: return std::to_string(level.start.X);
        case 4: return std::to_string(level.start.Y);
        default: return level.data[size_t(row - 4)];
    }
}

// The whole text must be a decimal number: "-12" passes, "12x" fails because strtoll stops at the
// x. An empty text is refused first, as strtoll would stop at its terminator and make it look like
// a valid 0. A number beyond 64 bits comes back as the nearest int64_t limit and still counts as
// parsed, so the range of a field is left to setField.
bool parseInteger(const std::string& text, int64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0';
}

class Editor {
public:
    Editor(Level level, std::string path);
    void run();
    // Times the whole redraw of the editor's page at 1/4 over the level's left part, without presenting it.
    void measureRedraw(int32_t redraws);

private:
    // Input.
    void keys();
    void shortcut(int key, bool ctrl, bool shift);
    void typing(int key);
    void mouse();
    void viewPress(const MouseState& m, int32_t lx, int32_t ly, bool shift);
    void viewRelease(int32_t lx, int32_t ly, bool shift);
    Rect resized(int32_t lx, int32_t ly, bool shift) const;
    void panelClick(int32_t x, int32_t y, bool shift);
    void lintClick(int32_t y);
    // Commands.
    void change(const std::function<bool(Level&)>& command, const std::string& done);
    void place(int32_t lx, int32_t ly);
    void paste(int32_t dx, int32_t dy);
    void stepField(int32_t by);
    void commitEntry();
    void save(const std::string& path);
    void playTest(bool fromMouse);
    void keepDemo();
    void requestClose();
    // Drawing.
    void refreshWorld();
    void draw();
    void drawPanel(Image* page);
    void drawProperties(Image* page);
    void drawLint(Image* page);
    void drawHelp(Image* page);
    void drawConfirm(Image* page);

    // With none or several selected this gives a Start item with index -1, a placeholder and not
    // the real start, which is written as index 0. Callers check oneSelected() first, or know the
    // selection holds one item.
    Item selectedItem() const { return selection_.size() == 1 ? selection_[0] : Item{ItemKind::Start, -1}; }
    bool oneSelected() const { return selection_.size() == 1; }
    // The rows of the property panel: the header's with nothing selected, one item's fields, or none.
    int32_t propertyRows() const {
        // Several selected items have no common rows, so the count is 0 and panelClick refuses
        // every row.
        return selection_.empty() ? HEADER_ROWS : oneSelected() ? int32_t(fieldsOf(doc_.level, selectedItem()).size()) : 0;
    }
    void dropInvalidSelection();

    Document doc_;
    View view_;
    // Items are named by kind and index into doc_.level, so an undo or a removal can leave entries
    // that point past the end; dropInvalidSelection takes them out. The order matters too: the
    // front item is the one a move snaps to the grid.
    Selection selection_;
    Clipboard clipboard_;
    Image* viewImage_ = nullptr;
    Panel panel_ = Panel::Properties;
    // Counted in rows, not pixels. A row is ROW high in the lists but CELL high in the sprite
    // palette, which is one reason it goes back to 0 when the panel changes.
    int32_t listScroll_ = 0;
    // What the right button places. Creature kinds count from 1, block kinds from 0, and a sprite_
    // of -1 leaves a new block with the sprite that defaultBlock gives it.
    int32_t blockKind_ = 0, creatureKind_ = 1, sprite_ = -1;
    bool placingCreature_ = false;
    // It indexes the header rows when nothing is selected and the item's fields when one item is,
    // with -1 for none. Its meaning thus depends on the selection at the time.
    int32_t field_ = -1;  // the property row chosen
    Entry entry_ = Entry::None;
    std::string entryText_;
    // worldStale_ starts true so that the first redraw loads the world. Whatever changes the
    // level, or uses the world for something else, must set it again.
    bool help_ = false, confirmClose_ = false, running_ = true, worldStale_ = true;
    std::string status_;
    std::vector<Mark> marks_;
    // The drag in progress.
    Drag drag_ = Drag::None;
    bool resizeTopLeft_ = false;  // which handle a resize drags
    int32_t dragX_ = 0, dragY_ = 0;  // where it began, on the level (the view's point for Pan)
    // The view as it was when a pan began. Each step of the pan is worked out from this and not
    // from the current view.
    View dragView_;
    Overlay overlay_;
    MouseState mouse_;
    DemoRecorder recorder_;
    bool testFromMouse_ = false;
};

Editor::Editor(Level level, std::string path) {
    // The path is tested and put in the message before the last line moves it into the document,
    // so these statements cannot trade places.
    help_ = path.empty() || !std::filesystem::exists(path);  // a new level: the keys first
    status_ = help_ ? "A new level: Ctrl+S saves it. F1 lists every key." : "Opened " + path + ". F1 lists every key.";
    doc_.reset(std::move(level), std::move(path));
}

// ---------------------------------------------------------------------------------------------
// Commands.

void Editor::change(const std::function<bool(Level&)>& command, const std::string& done) {
    // A command returns false when it did nothing or was refused, and then neither the message nor
    // the stale mark is touched; callers that want to report a refusal set status_ themselves
    // afterwards. The selection is checked in both cases.
    if (doc_.edit(command)) {
        worldStale_ = true;
        status_ = done;
    }
    dropInvalidSelection();
}

void Editor::dropInvalidSelection() {
    std::erase_if(selection_, [this](const Item& item) { return !validItem(doc_.level, item); });
}

void Editor::place(int32_t lx, int32_t ly) {
    // The new item's corner goes to the grid step at or before the mouse, so it covers the point
    // clicked. With a grid of 16 a click at 173 gives 160.
    const int32_t x = snapDown(lx, view_.grid), y = snapDown(ly, view_.grid);
    if (placingCreature_) {
        const ENTITY e = defaultCreature(creatureKind_, x, y);
        if (doc_.edit([&e](Level& l) { return addCreature(l, e); })) {
            // An added creature goes to the end of the list, so the last index selects it and the
            // property panel shows it at once. Blocks below work the same way.
            selection_ = {{ItemKind::Creature, int32_t(doc_.level.creatures.size()) - 1}};
            status_ = std::string("Placed a ") + creatureKindName(creatureKind_);
            worldStale_ = true;
        } else {
            status_ = "The level holds 256 creatures already";
        }
        return;
    }
    OBJECT b = defaultBlock(blockKind_, x, y);
    // A sprite picked from the palette replaces the kind's own picture by an animation of one
    // frame.
    if (sprite_ >= 0) {
        b.ANIM = 1;
        b.SPR[0] = sprite_;
    }
    if (doc_.edit([&b](Level& l) { return addBlock(l, b); })) {
        selection_ = {{ItemKind::Block, int32_t(doc_.level.blocks.size()) - 1}};
        status_ = std::string("Placed a block: ") + blockKindName(blockKind_);
        worldStale_ = true;
    } else {
        status_ = "The level holds 512 blocks already";
    }
}

void Editor::paste(int32_t dx, int32_t dy) {
    // pasteItems fills this with the new items' places in the level. It becomes the selection only
    // if the edit was accepted, so a refused paste leaves the old selection alone.
    Selection added;
    if (doc_.edit([&](Level& l) { return pasteItems(l, clipboard_, dx, dy, added); })) {
        selection_ = added;
        worldStale_ = true;
        status_ = "Pasted " + std::to_string(added.size()) + " items";
    } else {
        status_ = clipboard_.blocks.empty() && clipboard_.creatures.empty() ? "Nothing copied yet"
                                                                          : "They would not fit in the level";
    }
}

void Editor::stepField(int32_t by) {
    if (!oneSelected() || field_ < 0) return;
    const Item item = selectedItem();
    // The sum is made in 64 bits, so a step from the end of the 32-bit range reaches setField as
    // the true number and does not wrap round.
    const int64_t value = int64_t(fieldValue(doc_.level, item, size_t(field_))) + by;
    std::string error;
    // setField explains a refusal in error, and that replaces the status line. On success the
    // status stays as it was, which keeps repeated +/- presses quiet.
    if (!doc_.edit([&](Level& l) { return setField(l, item, size_t(field_), value, error); })) status_ = error;
    else worldStale_ = true;
}

void Editor::commitEntry() {
    // Text and kind are copied and the entry closed before anything else, so every return below
    // leaves the editor out of typing. Only a refused field value opens the entry again, at the
    // end.
    const std::string text = entryText_;
    const Entry entry = entry_;
    entry_ = Entry::None;
    if (entry == Entry::SaveAs) {
        if (!text.empty()) save(text);
        return;
    }
    if (entry == Entry::Header) {
        const int row = field_;
        int64_t number = 0;
        // The start's coordinates are numbers and go through setField as fields 0 and 1 of the
        // Start item, so they get the same checks as in the item panel. The other header rows are
        // plain text.
        if (row == 3 || row == 4) {
            std::string error;
            if (!parseInteger(text, number)) {
                status_ = "Not a whole number: " + text;
                return;
            }
            change([&](Level& l) { return setField(l, {ItemKind::Start, 0}, size_t(row - 3), number, error); },
                   "Moved the start");
            // This comes after change(), which writes the status only on success; a refusal puts
            // its reason in error and is shown here instead.
            if (!error.empty()) status_ = error;
            return;
        }
        change(
            [&](Level& l) {
                std::string& slot = row == 0 ? l.name : row == 1 ? l.farBackground : row == 2 ? l.nearBackground
                                                                                              : l.data[size_t(row - 4)];
                // Enter on an unchanged text counts as no change, so no message appears and the
                // world is not loaded again.
                if (slot == text) return false;
                slot = text;
                return true;
            },
            "Changed the " + headerLabel(row));
        return;
    }
    // A value refused stays in the entry to be mended.
    int64_t number = 0;
    if (text.empty()) return;  // nothing typed: the field stays
    const Item item = selectedItem();
    std::string error;
    // Both ways to fail, a text that is no number and a number that setField refuses, end in the
    // same error string, so the lines below treat them alike.
    if (!parseInteger(text, number)) error = "Not a whole number: " + text;
    else change([&](Level& l) { return setField(l, item, size_t(field_), number, error); }, "Changed a field");
    if (error.empty()) return;
    status_ = error;
    entry_ = Entry::Field;
    entryText_ = text;
}

void Editor::save(const std::string& path) {
    std::string error;
    // The path is taken over only after the file is written. A failed "save as" keeps the old
    // name, and the level stays marked as modified, which keys() relies on to decide whether it
    // may quit.
    if (!saveLevelFile(doc_.level, path, error)) {
        status_ = "Not saved: " + error;
        return;
    }
    doc_.path = path;
    doc_.markSaved();
    status_ = "Saved " + path;
}

// The game's own loop on the level in this window; Esc comes back with the level as it was.
void Editor::playTest(bool fromMouse) {
    // The test runs on a copy, so moving the start to the mouse never reaches the document or its
    // undo steps.
    Level test = doc_.level;
    if (fromMouse) {
        if (mouse_.x < 0 || mouse_.y < 0 || mouse_.x >= VIEW_WIDTH || mouse_.y >= VIEW_HEIGHT) {
            status_ = "Shift+F5 plays from the mouse: point into the level first";
            return;
        }
        test.start = {levelX(view_, mouse_.x) - 8, levelY(view_, mouse_.y) - 8};
    }
    // Keys still down from the editor, such as the F5 that began the test, must not act in the
    // game.
    clearKeys();
    recorder_.begin(doc_.path);  // seeds RND before the load, as kobla-replay will
    testFromMouse_ = fromMouse;
    if (loadIntoWorld(test) != 0) {
        status_ = "The level cannot be loaded for a test";
        return;
    }
    setWindowTitle("Kobla level editor: play-testing (Esc returns)");
    bool left = false;
    // The hook runs each time the game shows a page, which makes it the one place that can both
    // record a step and watch for Esc inside the game's loop. It refers to the local variable
    // left, so it has to be removed before this method returns.
    setPageShownHook([this, &left] {
        if (!keyDown(Key::Esc)) {
            recorder_.pageShown();
            return;
        }
        // Recording stops before Esc is wiped and the quit requested, so the page on which the
        // tester left is not recorded.
        recorder_.stop();
        left = true;
        setKeyState(Key::Esc, false);  // the game's menu must not open: the loop leaves at once
        requestQuit();
    });
    const int32_t result = GAMELOOP();
    setPageShownHook(nullptr);
    // A test that ended by itself gets its result recorded; one left with Esc was already closed
    // by stop() in the hook.
    if (!left) recorder_.end(result);
    musicHalt();
    clearKeys();
    // Text typed during the test is thrown away. keys() took its own text before the test began,
    // and a panel click later in the same turn could open an entry that would otherwise receive
    // the leftovers.
    driverTakeText();
    // The game has loaded its own copy and moved things about in the world, so the editor must
    // load the level again before drawing.
    worldStale_ = true;
    setWindowTitle("Kobla level editor");
    status_ = result == 1 ? "Play-test: the level was won" : result == -1 ? "Play-test: the player died" : "Back from the play-test";
}

void Editor::keepDemo() {
    if (recorder_.empty()) {
        status_ = "No play-test yet: F5 plays one";
        return;
    }
    // A mouse test starts from a place that the level file does not have, so its recorded keys
    // would not fit the level as loaded from disk.
    if (testFromMouse_) {
        status_ = "The last test began at the mouse: only an F5 test replays on the level";
        return;
    }
    const std::string level = doc_.path.empty() ? "play.lvl" : doc_.path;
    // "lev/a.lvl" becomes "lev/a.demo" and "lev/a" becomes "lev/a.demo" as well. The size test
    // keeps a file called just ".lvl" from losing its whole name.
    const std::string path = (level.size() > 4 && level.ends_with(".lvl") ? level.substr(0, level.size() - 4) : level) + ".demo";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const std::string text = recorder_.text();
    // If the file could not be opened, f is null and the write is skipped; a write cut short also
    // counts as a failure.
    const bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f) std::fclose(f);
    status_ = written ? "Kept the test's demo: kobla-replay " + level + " " + path : "Cannot write " + path;
}

void Editor::requestClose() {
    if (doc_.modified()) confirmClose_ = true;
    else running_ = false;
}

// ---------------------------------------------------------------------------------------------
// Input.

void Editor::keys() {
    const bool ctrl = keyDown(Key::Ctrl);
    const bool shift = keyDown(Key::LeftShift) || keyDown(Code::RightShift);
    // The text is taken every turn, even with no entry open, so characters of shortcut keys do not
    // pile up. It is added before the key codes are handled: digits and an Enter that arrive in
    // one turn commit the full number, and the key that opens an entry does not type itself into
    // it.
    const std::string typed = driverTakeText();
    if (entry_ != Entry::None) entryText_ += typed;
    for (int key; (key = readKey()) != 0;) {
        // The tests run from the most to the least urgent: the quit question, then the help, then
        // a text entry, then shortcuts. While the question stands, keys other than Y, Ctrl+S and
        // Esc do nothing.
        if (confirmClose_) {
            if (key == Code::Y) running_ = false;
            if (key == Code::S && ctrl) {
                if (doc_.path.empty()) {  // a new level needs its name first
                    confirmClose_ = false;
                    entry_ = Entry::SaveAs;
                    entryText_ = "new.lvl";
                    continue;
                }
                save(doc_.path);
                // A failed save leaves the document modified, so the editor stays open with the
                // question still up and the error in the status line.
                if (!doc_.modified()) running_ = false;
            }
            if (key == Key::Esc) confirmClose_ = false;
        } else if (help_ && (key == Key::Esc || key == Code::F1)) {
            help_ = false;
        } else if (entry_ != Entry::None) {
            typing(key);
        } else {
            // With the help showing and no entry open, any key other than Esc and F1 closes it and
            // also does its usual work, so a shortcut can be tried straight from the list.
            help_ = false;
            shortcut(key, ctrl, shift);
        }
    }
}

void Editor::typing(int key) {
    if (key == Key::Enter) commitEntry();
    else if (key == Key::Esc) entry_ = Entry::None;
    else if (key == Code::Backspace && !entryText_.empty()) entryText_.pop_back();
}

void Editor::shortcut(int key, bool ctrl, bool shift) {
    // The mouse is held to the view's edges, so paste and P land on a visible part of the level
    // even when the pointer is over the panel.
    const int32_t lx = levelX(view_, std::clamp(mouse_.x, 0, VIEW_WIDTH - 1));
    const int32_t ly = levelY(view_, std::clamp(mouse_.y, 0, VIEW_HEIGHT - 1));
    // The zoom is the number of level pixels to one view pixel, so a key press scrolls 64 pixels
    // on the screen at each zoom: 64 level pixels at 1, 256 at 4.
    const int32_t scroll = 64 * view_.zoom;
    if (ctrl) {
        switch (key) {
            case Code::Z:
                if (doc_.undo()) status_ = "Undone";
                worldStale_ = true;
                dropInvalidSelection();
                break;
            case Code::Y:
                if (doc_.redo()) status_ = "Redone";
                worldStale_ = true;
                dropInvalidSelection();
                break;
            case Code::S:
                if (shift || doc_.path.empty()) {
                    entry_ = Entry::SaveAs;
                    // An installed game's lev/ is read-only: then the player's own folder.
                    entryText_ = !doc_.path.empty() ? doc_.path : access("lev", W_OK) == 0 ? "lev/new.lvl" : "new.lvl";
                } else {
                    save(doc_.path);
                }
                break;
            case Code::C:
                clipboard_ = copyItems(doc_.level, selection_);
                status_ = "Copied " + std::to_string(clipboard_.blocks.size() + clipboard_.creatures.size()) + " items";
                break;
            case Code::V: {
                // The copied items' top-left corner goes to the mouse, on the grid.
                int32_t left = INT32_MAX, top = INT32_MAX;
                // Copied items at (40, 64) and (72, 48) give the corner (40, 48). If the mouse
                // snaps to (160, 96), everything moves by 120 and 48 and keeps its spacing.
                for (const OBJECT& b : clipboard_.blocks) left = std::min(left, b.XPOS), top = std::min(top, b.YPOS);
                for (const ENTITY& e : clipboard_.creatures) left = std::min(left, e.XPOS), top = std::min(top, e.YPOS);
                // An empty clipboard leaves both at INT32_MAX. They are set to 0 so the
                // subtraction below stays in range, and paste() then reports that nothing was
                // copied.
                if (left == INT32_MAX) left = top = 0;
                paste(snapDown(lx, view_.grid) - left, snapDown(ly, view_.grid) - top);
                break;
            }
            case Code::D:
                // Duplicating goes through the clipboard and replaces what was copied before. The
                // copies are moved by the grid step but at least 8 pixels, so with the grid off
                // they do not lie exactly on the originals.
                clipboard_ = copyItems(doc_.level, selection_);
                paste(std::max(view_.grid, 8), std::max(view_.grid, 8));
                break;
            case Code::A:
                selection_ = itemsIn(doc_.level, {-100000, -100000, 200000, 200000});
                break;
            case Code::Q: requestClose(); break;
            case Code::K: keepDemo(); break;
            default: break;
        }
        return;
    }
    switch (key) {
        case Code::Delete:
            // The selection must be emptied afterwards: the indices that remain valid now name the
            // items that moved up into the gaps, and a second Delete would remove those.
            change([this](Level& l) { return removeItems(l, selection_); }, "Deleted");
            selection_.clear();
            break;
        // The grid goes 8, 16, 32, off and back to 8. Off is stored as 0, which is why 0 and 32
        // need cases of their own beside the doubling.
        case Code::G: view_.grid = view_.grid == 0 ? 8 : view_.grid == 32 ? 0 : view_.grid * 2; break;
        case Code::Digit1:
        case Code::Digit2:
        case Code::Digit3: {
            // Zoom about the view's centre.
            const int32_t cx = levelX(view_, VIEW_WIDTH / 2), cy = levelY(view_, VIEW_HEIGHT / 2);
            view_.zoom = key == Code::Digit1 ? 1 : key == Code::Digit2 ? 2 : 4;
            view_.x = cx - VIEW_WIDTH / 2 * view_.zoom;
            view_.y = cy - VIEW_HEIGHT / 2 * view_.zoom;
            break;
        }
        case Code::Tab:
            panel_ = Panel((int(panel_) + 1) % int(Panel::Count));
            listScroll_ = 0;
            break;
        case Code::P:
            // The start is moved by a difference, not set: from 100, with the mouse at 173 and a
            // grid of 16, the move is 160 - 100 = 60.
            change([&](Level& l) { return moveItems(l, {{ItemKind::Start, 0}}, snapDown(lx, view_.grid) - l.start.X,
                                                    snapDown(ly, view_.grid) - l.start.Y); },
                   "Moved the start");
            break;
        case Code::F1: help_ = true; break;
        case Code::F5: playTest(shift); break;
        case Key::Left: view_.x -= scroll; break;
        case Key::Right: view_.x += scroll; break;
        case Key::Up: view_.y -= scroll; break;
        case Key::Down: view_.y += scroll; break;
        // With no row chosen (-1) either key takes row 0. PageDown is also held to the last row,
        // and when several items are selected there are no rows, so it gives -1 again.
        case Key::PageUp: field_ = std::max(0, field_ - 1); break;
        case Key::PageDown: field_ = std::min(field_ + 1, propertyRows() - 1); break;
        // Shift steps by the grid, so a position that was on the grid stays on it. With the grid
        // off the step is still 1, not 0.
        case Code::Equals: stepField(shift ? std::max(view_.grid, 1) : 1); break;
        case Code::Minus: stepField(shift ? -std::max(view_.grid, 1) : -1); break;
        case Key::Enter:
            // Enter starts from the present value so that it can be amended, while a click on an
            // item's field in the panel starts with an empty text.
            if (field_ >= 0 && (oneSelected() || selection_.empty())) {
                entry_ = selection_.empty() ? Entry::Header : Entry::Field;
                entryText_ = selection_.empty() ? headerValue(doc_.level, field_)
                                                : std::to_string(fieldValue(doc_.level, selectedItem(), size_t(field_)));
            }
            break;
        case Key::Esc: selection_.clear(); break;
        default: break;
    }
    // Scrolling and zooming above change the view freely, and this one call brings it back within
    // its limits.
    clampView(view_);
}

void Editor::mouse() {
    const MouseState m = driverMouse();
    mouse_ = m;
    const bool shift = keyDown(Key::LeftShift) || keyDown(Code::RightShift);
    const bool inView = m.x >= 0 && m.y >= 0 && m.x < VIEW_WIDTH && m.y < VIEW_HEIGHT;
    // Clamping lets a drag go on when the pointer leaves the view: the point then stays at the
    // nearest edge.
    const int32_t lx = levelX(view_, std::clamp(m.x, 0, VIEW_WIDTH - 1));
    const int32_t ly = levelY(view_, std::clamp(m.y, 0, VIEW_HEIGHT - 1));
    // While a box covers the editor the mouse does nothing beneath it. A press closes the help,
    // but the quit question can only be answered with keys.
    if (help_ || confirmClose_) {
        if (m.pressed) help_ = false;
        return;
    }
    if (m.wheel != 0) {
        // The scroll has no upper limit here; the drawing and click code cope with rows past the
        // end of a list.
        if (m.x >= PANEL_X) listScroll_ = std::max(0, listScroll_ - m.wheel * 3);
        else if (shift) view_.x -= m.wheel * 64 * view_.zoom;
        else view_.y -= m.wheel * 64 * view_.zoom;
        clampView(view_);
    }
    // The bits of pressed and held are 1 for the left button, 2 for the middle and 4 for the
    // right. A new press is looked at only when no drag is running, so two buttons cannot start
    // two drags.
    if (drag_ == Drag::None && (m.pressed & 1)) {
        if (inView) viewPress(m, lx, ly, shift);
        else if (m.x >= PANEL_X) panelClick(m.x - PANEL_X, m.y, shift);
        else if (m.y >= VIEW_HEIGHT) lintClick(m.y);
    }
    if (drag_ == Drag::None && (m.pressed & 4) && inView) place(lx, ly);
    if (drag_ == Drag::None && (m.pressed & 2) && inView) {
        drag_ = Drag::Pan;
        dragX_ = m.x;
        dragY_ = m.y;
        dragView_ = view_;
    }
    // The drag follows the mouse while its button is held and ends when it is let go; a key that
    // emptied the selection meanwhile (undo, delete) ends it.
    if ((drag_ == Drag::Move || drag_ == Drag::Resize) && selection_.empty()) drag_ = Drag::None;
    switch (drag_) {
        case Drag::Move: {
            // The check above ended the drag if the selection was empty, so front() exists here.
            const Rect first = itemRect(doc_.level, selection_.front());
            const int32_t grid = shift ? 1 : view_.grid;
            // Only the front item is snapped and the others move by the same amount, so their
            // spacing is kept. With the item at 10, the mouse moved by 9 and a grid of 8, 19 snaps
            // to 16 and the move is 6. Until the button is released this lives only in the
            // overlay, and the level is unchanged.
            overlay_.dx = snap(first.x + lx - dragX_, grid) - first.x;
            overlay_.dy = snap(first.y + ly - dragY_, grid) - first.y;
            if (!(m.held & 1)) viewRelease(lx, ly, shift);
            break;
        }
        case Drag::Resize:
        case Drag::Band:
            if (drag_ == Drag::Resize) overlay_.resized = resized(lx, ly, shift);
            if (drag_ == Drag::Band) {
                // The band is ordered so that it works when dragged in any direction. The added 1
                // counts both end pixels: from 50 to 40 gives x 40 and width 11.
                overlay_.band = {std::min(dragX_, lx), std::min(dragY_, ly), std::abs(lx - dragX_) + 1,
                                 std::abs(ly - dragY_) + 1};
            }
            if (!(m.held & 1)) viewRelease(lx, ly, shift);
            break;
        case Drag::Pan:
            // The level follows the hand: 10 pixels to the right at zoom 2 move the view 20 level
            // pixels to the left. Starting from the saved view means that clamping on the way
            // loses nothing when the mouse comes back.
            view_.x = dragView_.x - (m.x - dragX_) * view_.zoom;
            view_.y = dragView_.y - (m.y - dragY_) * view_.zoom;
            clampView(view_);
            if (!(m.held & 2)) drag_ = Drag::None;
            break;
        case Drag::None: break;
    }
}

// The selected item's box with the dragged corner at the mouse, on the grid, at least a grid step wide.
Rect Editor::resized(int32_t lx, int32_t ly, bool shift) const {
    const Rect r = itemRect(doc_.level, selectedItem());
    const int32_t grid = shift ? 1 : view_.grid, least = std::max(grid, 1);
    // For the bottom-right handle the corner at x, y stays and only the size changes. Dragging
    // past that corner stops at the least size, so width and height never reach 0.
    if (!resizeTopLeft_)
        return {r.x, r.y, std::max(snap(lx, grid) - r.x, least), std::max(snap(ly, grid) - r.y, least)};
    const int32_t right = r.x + r.w, bottom = r.y + r.h;
    // For the top-left handle the right and bottom edges stay. A box at 32 with width 32, dragged
    // to 80 on a grid of 16, has its right edge at 64, so x stops at 48 and the width at 16.
    const int32_t x = std::min(snap(lx, grid), right - least), y = std::min(snap(ly, grid), bottom - least);
    return {x, y, right - x, bottom - y};
}

void Editor::viewPress(const MouseState& m, int32_t lx, int32_t ly, bool shift) {
    // Handles take the press before any item does, and exist only for a single block or creature,
    // as the start has no size to drag.
    if (oneSelected() && selectedItem().kind != ItemKind::Start) {
        // The handles at the top-left and bottom-right corners.
        const Rect r = itemRect(doc_.level, selectedItem());
        // The bottom-right handle is tried first and wins where the two overlap on a small box.
        // The distance is measured in view pixels, so a handle is as easy to hit at 1/4 as at full
        // size.
        for (const bool topLeft : {false, true}) {
            const int32_t hx = viewX(view_, int64_t(r.x) + (topLeft ? 0 : r.w));
            const int32_t hy = viewY(view_, int64_t(r.y) + (topLeft ? 0 : r.h));
            if (std::abs(m.x - hx) <= 3 && std::abs(m.y - hy) <= 3) {
                drag_ = Drag::Resize;
                resizeTopLeft_ = topLeft;
                return;
            }
        }
    }
    // A rectangle of no size asks for what lies under a single point. When items overlap, the last
    // one found is taken.
    const Selection hits = itemsIn(doc_.level, {lx, ly, 0, 0});
    if (hits.empty()) {
        // With Shift the old selection stays and the band adds to it when the button is released.
        if (!shift) selection_.clear();
        drag_ = Drag::Band;
        dragX_ = lx;
        dragY_ = ly;
        overlay_.band = {lx, ly, 1, 1};
        return;
    }
    const Item top = hits.back();
    const auto at = std::find(selection_.begin(), selection_.end(), top);
    // Shift on an item toggles it and begins no drag. To move by single pixels, Shift therefore
    // has to go down after the press, since mouse() reads it anew every turn.
    if (shift) {
        if (at != selection_.end()) selection_.erase(at);
        else selection_.push_back(top);
        return;
    }
    if (at == selection_.end()) {
        selection_ = {top};
        // The row chosen belonged to the former item and could mean another field here, or none.
        field_ = -1;
    } else {
        std::rotate(selection_.begin(), at, at + 1);  // the item under the mouse leads the snapping
    }
    drag_ = Drag::Move;
    dragX_ = lx;
    dragY_ = ly;
    overlay_.dx = overlay_.dy = 0;
}

void Editor::viewRelease(int32_t lx, int32_t ly, bool shift) {
    // The drag is ended and its overlay cleared before the command runs, so the next redraw shows
    // the level itself and not a preview on top of it. The whole drag becomes one command, so one
    // undo takes it back.
    const Drag drag = drag_;
    drag_ = Drag::None;
    if (drag == Drag::Move) {
        const int32_t dx = overlay_.dx, dy = overlay_.dy;
        overlay_.dx = overlay_.dy = 0;
        change([&](Level& l) { return moveItems(l, selection_, dx, dy); }, "Moved");
    } else if (drag == Drag::Resize) {
        const Item item = selectedItem();
        const Rect r = resized(lx, ly, shift);
        overlay_.resized = {};
        change([&](Level& l) { return setRect(l, item, r); }, "Resized");
    } else if (drag == Drag::Band) {
        const Rect band = overlay_.band;
        overlay_.band = {};
        // Items already selected are skipped, so none is listed twice; a double entry would be
        // moved or copied as two.
        for (const Item& item : itemsIn(doc_.level, band))
            if (std::find(selection_.begin(), selection_.end(), item) == selection_.end()) selection_.push_back(item);
        status_ = std::to_string(selection_.size()) + " selected";
    }
}

void Editor::panelClick(int32_t x, int32_t y, bool shift) {
    if (y < LIST_TOP) {  // the title row switches the panel
        panel_ = Panel((int(panel_) + 1) % int(Panel::Count));
        listScroll_ = 0;
        return;
    }
    // A click at y 47 is 23 pixels into the list, which is row 2; scrolled by 3 rows it means
    // entry 5. The sprite palette does not use this number, as its rows have another height.
    const int32_t row = (y - LIST_TOP) / ROW + listScroll_;
    switch (panel_) {
        case Panel::Properties: {
            if (row < 0 || row >= propertyRows()) return;
            // The row is edited at once: a header text from its value, a number typed afresh.
            field_ = row;
            entry_ = selection_.empty() ? Entry::Header : Entry::Field;
            entryText_ = selection_.empty() ? headerValue(doc_.level, row) : "";
            break;
        }
        case Panel::BlockKinds:
            if (row >= 0 && row < BLOCK_KINDS) {
                blockKind_ = row;
                // Choosing a kind drops the palette's sprite, so new blocks show the kind's
                // default picture again.
                sprite_ = -1;
                placingCreature_ = false;
                status_ = std::string("Right click places a block: ") + blockKindName(row);
            }
            break;
        case Panel::Creatures:
            if (row >= 0 && row < CREATURE_KINDS) {
                creatureKind_ = row + 1;
                placingCreature_ = true;
                status_ = std::string("Right click places a ") + creatureKindName(row + 1);
            }
            break;
        case Panel::Sprites: {
            // Cells are numbered from left to right and then down, with as many to a line as
            // drawPanel puts there, and run from 0 to 639.
            const int32_t cell = ((y - LIST_TOP) / CELL + listScroll_) * (PANEL_WIDTH / CELL) + x / CELL;
            if (cell < 0 || cell > 639) return;
            sprite_ = cell;
            placingCreature_ = false;
            Selection blocks;
            // Creatures and the start in the selection are passed over. With no block selected the
            // command returns false, and the click only sets the sprite for blocks placed later.
            for (const Item& item : selection_)
                if (item.kind == ItemKind::Block) blocks.push_back(item);
            change(
                [&](Level& l) {
                    for (const Item& item : blocks) {
                        OBJECT& b = l.blocks[item.index];
                        // ANIM is the number of frames in use. A plain click cuts it to one and
                        // writes SPR[0]; with Shift a block of 3 frames gets a fourth in SPR[3].
                        // The limit of 8 keeps the index at 7 or below.
                        if (!shift) b.ANIM = 1;
                        else if (b.ANIM >= 8) return false;
                        else ++b.ANIM;
                        b.SPR[b.ANIM - 1] = cell;
                    }
                    return !blocks.empty();
                },
                shift ? "Added a frame" : "Set the sprite");
            break;
        }
        case Panel::Count: break;
    }
}

void Editor::lintClick(int32_t y) {
    // The rows lie as drawLint puts them, from two pixels below the view's edge. A click on those
    // two pixels divides to 0 and so counts as the first row.
    const size_t row = size_t((y - VIEW_HEIGHT - 2) / ROW);
    // A finding need not name an item that exists, for instance one about the level as a whole,
    // and there is then nowhere to go.
    if (row >= marks_.size() || !validItem(doc_.level, marks_[row].item)) return;
    const Rect r = itemRect(doc_.level, marks_[row].item);
    // The item's top-left corner is put at the middle of the view, unless the clamp below holds
    // the view back.
    view_.x = r.x - VIEW_WIDTH / 2 * view_.zoom;
    view_.y = r.y - VIEW_HEIGHT / 2 * view_.zoom;
    clampView(view_);
    selection_ = {marks_[row].item};
    panel_ = Panel::Properties;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void Editor::refreshWorld() {
    // Loading and linting are done once after a change and not on every redraw, since draw() calls
    // this each turn.
    if (!worldStale_) return;
    worldStale_ = false;
    // The linter loads the level into the world as the game does, then checks it.
    const std::string scratch = scratchPath();
    marks_.clear();
    // If the scratch file cannot be written there is no lint and the world is not loaded, and the
    // list of marks stays empty. The file is removed in either case.
    if (writeLevel(doc_.level, scratch)) {
        for (const lint::Finding& f : lint::Lint(scratch).run()) {
            const std::string text = f.where.empty() ? f.what : f.where + ": " + f.what;
            marks_.push_back({findingItem(f.where), text});  // blocks and creatures are marked on the map
        }
    }
    std::remove(scratch.c_str());
    // The editor shows the blocks where the file has them, the hidden targets of switches too.
    for (size_t n = 0; n < doc_.level.blocks.size(); ++n) BLOCKS[n + 1].YPOS = doc_.level.blocks[n].YPOS;
}

// The world is refreshed first because the view and the marks both come from it. The help and the
// quit question are drawn last so that they cover everything else.
void Editor::draw() {
    refreshWorld();
    overlay_.selection = selection_;
    overlay_.marks = marks_;
    drawLevelView(viewImage_, view_, doc_.level, overlay_);
    Image* page = workPage();
    blit(page, 0, 0, viewImage_, 0, 0, VIEW_WIDTH - 1, VIEW_HEIGHT - 1, BlitMode::Copy);
    drawPanel(page);
    drawLint(page);
    if (help_) drawHelp(page);
    if (confirmClose_) drawConfirm(page);
}

void Editor::drawPanel(Image* page) {
    fillBox(page, PANEL_X, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, PANEL);
    drawLine(page, PANEL_X, 0, PANEL_X, SCREEN_HEIGHT - 1, DIM);
    drawText(page, PANEL_X + 4, 4, std::string(PANEL_NAMES[int(panel_)]) + "  (Tab)", TEXT);
    drawLine(page, PANEL_X, 16, SCREEN_WIDTH - 1, 16, DIM);
    const int32_t rows = (SCREEN_HEIGHT - LIST_TOP) / ROW;
    switch (panel_) {
        case Panel::Properties: drawProperties(page); break;
        case Panel::BlockKinds:
            for (int32_t r = 0; r < rows && r + listScroll_ < BLOCK_KINDS; ++r) {
                const int32_t kind = r + listScroll_, y = LIST_TOP + r * ROW;
                // Only one palette shows its choice: the block kind here or the creature kind
                // below, whichever the right button would place now.
                if (kind == blockKind_ && !placingCreature_) fillBox(page, PANEL_X + 1, y - 1, SCREEN_WIDTH - 1, y + 8, HIGHLIGHT);
                fillBox(page, PANEL_X + 4, y, PANEL_X + 10, y + 6, kindColour(kind));
                drawText(page, PANEL_X + 14, y, std::to_string(kind) + " " + blockKindName(kind), TEXT);
            }
            break;
        case Panel::Creatures:
            for (int32_t r = 0; r < rows && r + listScroll_ < CREATURE_KINDS; ++r) {
                const int32_t kind = r + listScroll_ + 1, y = LIST_TOP + r * ROW;
                if (kind == creatureKind_ && placingCreature_) fillBox(page, PANEL_X + 1, y - 1, SCREEN_WIDTH - 1, y + 8, HIGHLIGHT);
                drawText(page, PANEL_X + 4, y, std::to_string(kind) + " " + creatureKindName(kind), TEXT);
            }
            break;
        case Panel::Sprites: {
            const int32_t perRow = PANEL_WIDTH / CELL;
            // One small image serves all the sprites in turn and is freed after the loops. The
            // break at the last cell leaves only the inner loop, so that line is reached.
            Image* half = createImage(CELL, CELL);
            for (int32_t r = 0; LIST_TOP + r * CELL + CELL <= SCREEN_HEIGHT; ++r) {
                for (int32_t c = 0; c < perRow; ++c) {
                    const int32_t cell = (r + listScroll_) * perRow + c;
                    if (cell > 639) break;
                    const Image* sprite = spriteAt(cell);
                    const int32_t x = PANEL_X + c * CELL, y = LIST_TOP + r * CELL;
                    if (sprite) {
                        // Every other pixel of the 32x32 cell (every fourth of a 64x64 one).
                        const int32_t step = std::max(1, sprite->width / CELL);
                        for (int32_t py = 0; py < CELL; ++py)
                            for (int32_t px = 0; px < CELL; ++px)
                                half->pixels[size_t(py * CELL + px)] =
                                    readPixel(sprite, std::min(px * step, sprite->width - 1), std::min(py * step, sprite->height - 1));
                        blit(page, x, y, half, BlitMode::Transparent);
                    }
                    if (cell == sprite_) drawBox(page, x, y, x + CELL - 1, y + CELL - 1, 0xFFFFFF00u);
                }
            }
            destroyImage(half);
            break;
        }
        case Panel::Count: break;
    }
}

void Editor::drawProperties(Image* page) {
    const int32_t rows = (VIEW_HEIGHT + 80 - LIST_TOP) / ROW;
    auto row = [&](int32_t r, const std::string& label, const std::string& value, bool chosen) {
        const int32_t y = LIST_TOP + (r - listScroll_) * ROW;
        if (r < listScroll_ || r - listScroll_ >= rows) return;
        if (chosen) fillBox(page, PANEL_X + 1, y - 1, SCREEN_WIDTH - 1, y + 8, HIGHLIGHT);
        // The value takes at most 8 of the row's 19 characters; the chosen row shows in full below.
        std::string shown = chosen && entry_ != Entry::None && entry_ != Entry::SaveAs ? entryText_ + "_" : value;
        // While typing, the end of the text is kept so that the cursor stays in sight:
        // "123456789_" shows as "3456789_". A value at rest keeps its beginning instead, and
        // "background" shows as "backgro~".
        if (shown.size() > 8) shown = chosen && entry_ != Entry::None ? shown.substr(shown.size() - 8) : shown.substr(0, 7) + "~";
        // The label gets what the value leaves of the row, less one character as a gap. As the
        // value has at most 8 characters, the subtraction cannot fall below 10.
        drawText(page, PANEL_X + 4, y, label.substr(0, 18 - shown.size()), DIM);
        drawText(page, SCREEN_WIDTH - 4 - 8 * int32_t(shown.size()), y, shown, TEXT);
    };
    // The chosen row in full: what, where it lives, its value or range, in lines of 19 characters.
    auto detail = [&](const std::vector<std::pair<std::string, uint32_t>>& texts) {
        std::vector<std::pair<std::string, uint32_t>> lines;
        // Each text is cut into pieces of 19 characters, an empty one gives no line, and the box
        // stops at 6 lines in all. The box is then built upwards from the panel's foot, so it is
        // only as high as it needs to be.
        for (const auto& [text, colour] : texts)
            for (size_t at = 0; at < text.size() && lines.size() < 6; at += 19) lines.push_back({text.substr(at, 19), colour});
        const int32_t top = SCREEN_HEIGHT - 4 - ROW * int32_t(lines.size());
        fillBox(page, PANEL_X + 1, top - 3, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 0xFF202830u);
        for (size_t n = 0; n < lines.size(); ++n) drawText(page, PANEL_X + 4, top + ROW * int32_t(n), lines[n].first, lines[n].second);
    };
    if (selection_.empty()) {
        // All rows are passed on, and the lambda drops those scrolled out of the list.
        for (int r = 0; r < HEADER_ROWS; ++r) row(r, headerLabel(r), headerValue(doc_.level, r), r == field_);
        if (field_ >= 0 && field_ < HEADER_ROWS)
            detail({{headerLabel(field_), TEXT}, {entry_ == Entry::Header ? entryText_ + "_" : headerValue(doc_.level, field_), DIM}});
        return;
    }
    if (!oneSelected()) {
        drawText(page, PANEL_X + 4, LIST_TOP, std::to_string(selection_.size()) + " items selected", TEXT);
        return;
    }
    const Item item = selectedItem();
    const std::vector<Field> fields = fieldsOf(doc_.level, item);
    // Items are shown counting from 1, as the world numbers its blocks, though the selection holds
    // them from 0.
    const std::string title = item.kind == ItemKind::Start    ? "player start"
                              : item.kind == ItemKind::Block ? "block " + std::to_string(item.index + 1)
                                                              : "creature " + std::to_string(item.index + 1);
    for (size_t f = 0; f < fields.size(); ++f)
        row(int32_t(f), fields[f].label, std::to_string(fieldValue(doc_.level, item, f)), int32_t(f) == field_);
    if (field_ >= 0 && size_t(field_) < fields.size()) {
        const Field& f = fields[size_t(field_)];
        // A field whose limits are the full 32-bit range has no real limit and is shown as taking
        // any number.
        const bool bounded = f.low != INT32_MIN || f.high != INT32_MAX;
        detail({{title, TEXT}, {f.name, TEXT}, {f.label, DIM},
                {bounded ? "range " + std::to_string(f.low) + ".." + std::to_string(f.high) : "any number", DIM}});
    }
}

void Editor::drawLint(Image* page) {
    fillBox(page, 0, VIEW_HEIGHT, VIEW_WIDTH - 1, SCREEN_HEIGHT - 1, 0xFF101010u);
    drawLine(page, 0, VIEW_HEIGHT, VIEW_WIDTH - 1, VIEW_HEIGHT, DIM);
    int32_t y = VIEW_HEIGHT + 2;
    // The findings stop short of the bottom to leave room for the two status lines. Texts are cut
    // at 59 characters to stay within the width of the view.
    for (size_t n = 0; n < marks_.size() && y + ROW < SCREEN_HEIGHT - 22; ++n, y += ROW)
        drawText(page, 4, y, marks_[n].text.substr(0, 59), WARN);
    if (marks_.empty()) drawText(page, 4, y, "Lint: no problems found", DIM);
    // The status lines: the file, the view, the mouse; the last message or the text being typed.
    const std::string file = (doc_.path.empty() ? std::string("(new level)") : doc_.path) + (doc_.modified() ? " *" : "");
    const int32_t lx = levelX(view_, std::clamp(mouse_.x, 0, VIEW_WIDTH - 1));
    const int32_t ly = levelY(view_, std::clamp(mouse_.y, 0, VIEW_HEIGHT - 1));
    const std::string where = "1/" + std::to_string(view_.zoom) + " grid " +
                              (view_.grid ? std::to_string(view_.grid) : std::string("off")) + "  " +
                              std::to_string(lx) + "," + std::to_string(ly) + "  " +
                              std::to_string(doc_.level.blocks.size()) + " blocks " +
                              std::to_string(doc_.level.creatures.size()) + " creatures";
    drawText(page, 4, SCREEN_HEIGHT - 20, (file + "  " + where).substr(0, 59), TEXT);
    // A file name being typed takes the place of the last message, while field and header entries
    // show in the property panel instead.
    const std::string message = entry_ == Entry::SaveAs ? "Save as: " + entryText_ + "_" : status_;
    drawText(page, 4, SCREEN_HEIGHT - 10, message.substr(0, 59), entry_ == Entry::SaveAs ? 0xFFFFFF00u : DIM);
}

void Editor::drawHelp(Image* page) {
    // The box takes its height from the table, so a line added to HELP needs no change here.
    const int32_t lines = int32_t(std::size(HELP));
    const int32_t top = 8, bottom = top + 8 + lines * ROW;
    fillBox(page, 40, top, 600, bottom, 0xFF101828u);
    drawBox(page, 40, top, 600, bottom, TEXT);
    for (int32_t n = 0; n < lines; ++n) drawText(page, 52, top + 6 + n * ROW, HELP[n], n == 0 ? 0xFFFFFF00u : TEXT);
}

void Editor::drawConfirm(Image* page) {
    fillBox(page, 100, 180, 540, 260, 0xFF301010u);
    drawBox(page, 100, 180, 540, 260, TEXT);
    drawText(page, 116, 194, "The level has unsaved changes.", 0xFFFFFF00u);
    drawText(page, 116, 214, "Ctrl+S  save, then quit", TEXT);
    drawText(page, 116, 226, "Y       quit without saving", TEXT);
    drawText(page, 116, 238, "Esc     back to the editor", TEXT);
}

// Sets up what run() would, but takes no input. The world is loaded and linted before the clock
// starts, so only drawing is timed. redraws must be at least 1, because the median is read from
// the list of times.
void Editor::measureRedraw(int32_t redraws) {
    viewImage_ = createImage(VIEW_WIDTH, VIEW_HEIGHT, 0xFF000000u);
    view_.zoom = 4;
    help_ = false;
    refreshWorld();
    std::vector<double> ms;
    for (int32_t n = 0; n < redraws; ++n) {
        const double start = timerSeconds();
        draw();
        ms.push_back((timerSeconds() - start) * 1000);
        ++INTERVAL;  // the animations go on
    }
    // With 200 times in order, the median is read at index 100 and the 90th percentile at 180.
    std::sort(ms.begin(), ms.end());
    std::printf("redraw at 1/4 of %zu blocks and %zu creatures: median %.2f ms, 90th percentile %.2f ms (%d redraws)\n",
                doc_.level.blocks.size(), doc_.level.creatures.size(), ms[ms.size() / 2], ms[ms.size() * 9 / 10], redraws);
    destroyImage(viewImage_);
}

// Input comes before drawing, so a page shows the effects of the keys and clicks of its own turn.
// The view's image lives just as long as the loop, and draw() needs it.
void Editor::run() {
    viewImage_ = createImage(VIEW_WIDTH, VIEW_HEIGHT, 0xFF000000u);
    setWindowTitle("Kobla level editor");
    while (running_) {
        keys();
        mouse();
        if (quitRequested()) {  // the window's close button
            clearKeys();
            // The close button takes the same way as Ctrl+Q, so unsaved changes bring up the
            // question instead of ending the loop.
            requestClose();
        }
        draw();
        showPage();
        sleep(10);
    }
    destroyImage(viewImage_);
}

}  // namespace

int main(int argc, char** argv) {
    const bool measure = argc == 3 && std::string(argv[1]) == "--measure-redraw";
    if (!measure && (argc > 2 || (argc == 2 && argv[1][0] == '-'))) {
        std::fputs("usage: kobla-edit [LEVEL.lvl]   (run it in the game folder, beside lev/ and pic/)\n"
                   "       kobla-edit --measure-redraw LEVEL.lvl\n",
                   stderr);
        return 2;
    }
    // The editor's own settings: full detail, sound on; the player's kobla.cfg is never touched.
    SETTING = SETTINGS{};
    SETTING.BGDETAIL = 2;
    SETTING.SVOLUME = 100;
    SETTING.MVOLUME = 100;
    leaveSettingsFileAlone();
    // A level named but missing is a new one, from the template.
    const std::string path = argc >= 2 ? argv[argc - 1] : "";
    Level level = templateLevel();
    std::string error;
    // A missing file is passed over so that the template stays as the new level. When measuring it
    // is read regardless, so a wrong name ends with an error instead of timing the template.
    if (!path.empty() && (std::filesystem::exists(path) || measure) && !readLevelFile(path, level, error)) {
        std::fprintf(stderr, "kobla-edit: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    startGame(false);
    Editor editor(std::move(level), path);
    if (measure) editor.measureRedraw(200);
    else editor.run();
    // This comes after the editor's loop or measurement has finished, as both draw with the
    // engine's pages and sprites up to their end.
    freeGameResources();
    return 0;
}
