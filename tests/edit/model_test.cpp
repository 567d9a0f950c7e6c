// The level editor's model without a window: reading and saving byte for byte, every command with its
// undo and redo, grid snapping, the fields' meanings and ranges, and saving with a backup.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../level_text.h"
#include "../run_command.h"
#include "../scratch_dir.h"
#include "edit/model.h"
#include "lint.h"
#include "edit/view.h"
#include "render/draw.h"
#include "render/layers.h"
#include "render/render.h"
#include "shell/settingsfile.h"
#include "shell/shell.h"
#include "world/world.h"

using namespace edit;

namespace {

// A small level: ground, a teleporter to block 3, a pad, a switch hiding block 3, a trigger for
// creature 2, a pendulum hanging from block 1.
Level sample() {
    Level level = templateLevel();
    level.blocks.clear();
    level.blocks.push_back(defaultBlock(0, 0, 896));          // 1
    level.blocks.push_back(defaultBlock(4, 100, 864));        // 2 teleporter
    level.blocks.push_back(defaultBlock(0, 400, 800));        // 3
    level.blocks[1].PARAMETER[1] = 3;
    level.blocks.push_back(defaultBlock(6, 200, 864));        // 4 switch
    level.blocks[3].PARAMETER[1] = -3;
    level.blocks.push_back(defaultBlock(12, 300, 864));       // 5 trigger
    level.blocks[4].PARAMETER[1] = 2;
    level.creatures.push_back(defaultCreature(1, 500, 500));  // 1
    level.creatures.push_back(defaultCreature(7, 600, 500));  // 2
    level.creatures[1].PARAMETER[1] = 1;
    return level;
}

class EditModel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::filesystem::current_path(KOBLA_GAME_DIR);  // the sprite sheets and pictures
        SETTING = SETTINGS{};
        leaveSettingsFileAlone();
        startGame(false);
    }
};

TEST_F(EditModel, EveryCampaignLevelReadsAndSavesBackByteForByte) {
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KOBLA_GAME_DIR) + "/lev")) {
        if (entry.path().extension() != ".lvl") continue;
        ++levels;
        const std::string original = readFile(entry.path().string());
        Level level;
        std::string error;
        ASSERT_TRUE(readLevelFile(entry.path().string(), level, error)) << entry.path() << ": " << error;
        EXPECT_EQ(levelText(level), original) << entry.path();

        ScratchDir dir;
        const std::string copy = dir.write("level.lvl", original);
        ASSERT_TRUE(saveLevelFile(level, copy, error)) << error;
        EXPECT_EQ(readFile(copy), original) << entry.path();
    }
    EXPECT_GE(levels, 12);
}

TEST_F(EditModel, KeywordsDriftingDotsAndSwitchHeightsAreKeptAsWritten) {
    // A file written by hand: a lower-case keyword, a dotted number, a switch whose target starts hidden.
    LevelText text;
    text.far = "%rain";
    text.near = ".12";
    text.block({0, 896, 640, 64, 1, 0, 0, 0, 0, 0, 0}, {133})
        .block({200, 700, 32, 32, 1, 0, 0, 0, 0, 0, 0}, {92})
        .block({100, 864, 32, 32, 0, 0, 6, -2, -1, 700, 0}, {94});
    text.creature({300, 600, 32, 32, 7, -1, 1, 60, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ScratchDir dir;
    const std::string path = dir.write("hand.lvl", text.text());
    Level level;
    std::string error;
    ASSERT_TRUE(readLevelFile(path, level, error)) << error;
    EXPECT_EQ(level.farBackground, "%rain");
    EXPECT_EQ(level.nearBackground, ".12");
    EXPECT_EQ(level.blocks[1].YPOS, 700);  // the switch's target at its real height, not hidden
    EXPECT_EQ(levelText(level), text.text());

    // The game loads what the editor shows: the target hidden, the pendulum's radius derived.
    ASSERT_EQ(loadIntoWorld(level), 0);
    EXPECT_EQ(LEVEFFECT, 1);
    EXPECT_EQ(BLOCKS[2].YPOS, -1000);
    EXPECT_EQ(BLOCKS[3].PARAMETER[3], 700);
    EXPECT_NE(ENT[1].PARAMETER[5], 0);
}

TEST_F(EditModel, FilesBeyondTheArraysAreRefusedWithTheReason) {
    struct Case {
        std::string text, reason;
    };
    LevelText manyBlocks;
    manyBlocks.blockCount = "513";
    LevelText badFrames;
    badFrames.block({0, 0, 32, 32, 1, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    LevelText manyCreatures;
    manyCreatures.creatureCount = "257";
    const Case cases[] = {
        {"LEVL\nname\n", "not a level file"},
        {manyBlocks.text(), "block count 513 is outside 0..512"},
        {badFrames.text(), "block 1: frame count 9 is outside 1..8"},
        {manyCreatures.text(), "creature count 257 is outside 0..256"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        Level level = sample();
        std::string error;
        EXPECT_FALSE(readLevelFile(dir.write("bad.lvl", c.text), level, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(level.blocks.size(), sample().blocks.size());  // the level in hand is kept
    }
    Level level;
    std::string error;
    EXPECT_FALSE(readLevelFile(dir.file("missing.lvl"), level, error));
    EXPECT_EQ(error, "cannot be opened");
}

// Each command changes the level as it says; undo gives back the level before, byte for byte, and
// redo the level after.
TEST_F(EditModel, EveryCommandUndoesAndRedoes) {
    struct Case {
        const char* name;
        std::function<bool(Level&)> command;
        std::function<void(const Level&)> check;
    };
    const Clipboard clip = copyItems(sample(), {{ItemKind::Block, 1}, {ItemKind::Creature, 0}});
    const Case cases[] = {
        {"add block", [](Level& l) { return addBlock(l, defaultBlock(2, 64, 64)); },
         [](const Level& l) {
             ASSERT_EQ(l.blocks.size(), 6u);
             EXPECT_EQ(l.blocks[5].EFFECT, 2);
             EXPECT_EQ(l.blocks[5].PARAMETER[1], 1);  // a red vial
         }},
        {"add creature", [](Level& l) { return addCreature(l, defaultCreature(4, 64, 64)); },
         [](const Level& l) {
             ASSERT_EQ(l.creatures.size(), 3u);
             EXPECT_EQ(l.creatures[2].WIDTH, 32);
             EXPECT_EQ(l.creatures[2].HEIGHT, 28);
             EXPECT_EQ(l.creatures[2].IDLEE.SPR[1], 116);
         }},
        {"move", [](Level& l) { return moveItems(l, {{ItemKind::Block, 0}, {ItemKind::Creature, 1}, {ItemKind::Start, 0}}, 16, -8); },
         [](const Level& l) {
             EXPECT_EQ(l.blocks[0].XPOS, 16);
             EXPECT_EQ(l.blocks[0].YPOS, 888);
             EXPECT_EQ(l.creatures[1].XPOS, 616);
             EXPECT_EQ(l.creatures[1].ORIGIN.Y, 492);
             EXPECT_EQ(l.start.X, 80);
         }},
        {"resize", [](Level& l) { return setRect(l, {ItemKind::Block, 2}, {400, 800, 96, 64}); },
         [](const Level& l) {
             EXPECT_EQ(l.blocks[2].WIDTH, 96);
             EXPECT_EQ(l.blocks[2].HEIGHT, 64);
         }},
        {"remove", [](Level& l) { return removeItems(l, {{ItemKind::Block, 0}, {ItemKind::Creature, 0}}); },
         [](const Level& l) {
             ASSERT_EQ(l.blocks.size(), 4u);
             EXPECT_EQ(l.blocks[0].EFFECT, 4);
             EXPECT_EQ(l.blocks[0].PARAMETER[1], 2);   // the teleporter still names its target, now block 2
             EXPECT_EQ(l.blocks[2].PARAMETER[1], -2);  // the switch too, keeping its sign
             EXPECT_EQ(l.blocks[3].PARAMETER[1], 1);   // the trigger's creature, now creature 1
             EXPECT_EQ(l.creatures[0].PARAMETER[1], 0);  // the pendulum's block is gone
         }},
        {"paste", [&clip](Level& l) { Selection added; return pasteItems(l, clip, 32, 0, added) && added.size() == 2; },
         [](const Level& l) {
             ASSERT_EQ(l.blocks.size(), 6u);
             ASSERT_EQ(l.creatures.size(), 3u);
             EXPECT_EQ(l.blocks[5].XPOS, 132);
             EXPECT_EQ(l.blocks[5].PARAMETER[1], 3);
             EXPECT_EQ(l.creatures[2].XPOS, 532);
         }},
        {"set field", [](Level& l) { std::string e; return setField(l, {ItemKind::Block, 1}, 7, 5, e); },
         [](const Level& l) { EXPECT_EQ(l.blocks[1].PARAMETER[1], 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        doc.reset(sample(), "");
        const std::string before = levelText(doc.level);
        ASSERT_TRUE(doc.edit(c.command));
        c.check(doc.level);
        const std::string after = levelText(doc.level);
        EXPECT_NE(after, before);
        EXPECT_TRUE(doc.modified());
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(levelText(doc.level), before);
        EXPECT_FALSE(doc.modified());
        ASSERT_TRUE(doc.redo());
        EXPECT_EQ(levelText(doc.level), after);
        EXPECT_FALSE(doc.redo());
    }
}

TEST_F(EditModel, HistoryIsUnlimitedAndAFailedCommandLeavesNoStep) {
    Document doc;
    doc.reset(sample(), "");
    const std::string start = levelText(doc.level);
    for (int n = 0; n < 1000; ++n) ASSERT_TRUE(doc.edit([](Level& l) { return moveItems(l, {{ItemKind::Start, 0}}, 1, 0); }));
    EXPECT_EQ(doc.level.start.X, 64 + 1000);
    // A move that would leave the allowed positions changes nothing and is not an undo step.
    EXPECT_FALSE(doc.edit([](Level& l) { return moveItems(l, {{ItemKind::Start, 0}}, 100000, 0); }));
    EXPECT_EQ(doc.level.start.X, 64 + 1000);
    doc.markSaved();
    EXPECT_FALSE(doc.modified());
    int undone = 0;
    while (doc.undo()) ++undone;
    EXPECT_EQ(undone, 1000);
    EXPECT_EQ(levelText(doc.level), start);
    EXPECT_TRUE(doc.modified());
    // A new edit after undoing drops the steps that could have been redone.
    ASSERT_TRUE(doc.edit([](Level& l) { return moveItems(l, {{ItemKind::Start, 0}}, 0, 1); }));
    EXPECT_FALSE(doc.canRedo());
}

TEST_F(EditModel, LimitsOfTheArraysHold) {
    Level level = sample();
    while (level.blocks.size() < 512) ASSERT_TRUE(addBlock(level, defaultBlock(0, 0, 0)));
    EXPECT_FALSE(addBlock(level, defaultBlock(0, 0, 0)));
    Selection added;
    EXPECT_FALSE(pasteItems(level, copyItems(level, {{ItemKind::Block, 0}}), 0, 0, added));
    while (level.creatures.size() < 256) ASSERT_TRUE(addCreature(level, defaultCreature(1, 0, 0)));
    EXPECT_FALSE(addCreature(level, defaultCreature(1, 0, 0)));
}

TEST_F(EditModel, GridSnapping) {
    struct Case {
        int32_t v, grid, nearest, down;
    };
    const Case cases[] = {
        {0, 16, 0, 0},   {7, 16, 0, 0},     {8, 16, 16, 0},     {15, 16, 16, 0},  {16, 16, 16, 16},
        {-1, 16, 0, -16}, {-8, 16, 0, -16}, {-9, 16, -16, -16}, {37, 32, 32, 32}, {37, 8, 40, 32},
        {37, 0, 37, 37}, {37, 1, 37, 37},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(snap(c.v, c.grid), c.nearest) << c.v << " on " << c.grid;
        EXPECT_EQ(snapDown(c.v, c.grid), c.down) << c.v << " on " << c.grid;
    }
}

TEST_F(EditModel, FieldsCarryTheirMeaningAndRange) {
    const Level level = sample();
    struct Case {
        Item item;
        size_t field;
        const char* label;
        int64_t low, high;
    };
    const Case cases[] = {
        {{ItemKind::Block, 1}, 7, "target block", 0, 5},                             // teleporter P1
        {{ItemKind::Block, 3}, 7, "target block (negative: hidden at start)", -5, 5},  // switch P1
        {{ItemKind::Block, 3}, 8, "action: 0 solid, -1 show, n swap with block n", -1, 5},
        {{ItemKind::Block, 4}, 7, "creature", 0, 2},                                 // trigger P1
        {{ItemKind::Block, 4}, 9, "script text", 0, 16},
        {{ItemKind::Block, 0}, 4, "solidity: 0 none, 1 solid, 2 platform", 0, 2},
        {{ItemKind::Block, 0}, 11, "frame count", 1, 8},
        {{ItemKind::Block, 0}, 12, "frame 1 sprite", 0, 639},
        {{ItemKind::Creature, 1}, 6, "block it hangs from", 0, 5},                   // pendulum P1
        {{ItemKind::Creature, 0}, 6, "sight range, px", 0, 5000},                    // hunter P1
        {{ItemKind::Creature, 0}, 14, "action sound", 0, 16},
        {{ItemKind::Creature, 0}, 18, "WALKE frames", 0, 16},
        {{ItemKind::Start, 0}, 0, "start x", 0, 2544},
    };
    for (const Case& c : cases) {
        const std::vector<Field> fields = fieldsOf(level, c.item);
        ASSERT_LT(c.field, fields.size());
        const Field& f = fields[c.field];
        EXPECT_EQ(f.label, c.label);
        EXPECT_EQ(f.low, c.low) << c.label;
        EXPECT_EQ(f.high, c.high) << c.label;
        // Both ends are accepted, one beyond either end is refused and changes nothing.
        for (int64_t v : {c.low, c.high}) {
            Level copy = level;
            std::string error;
            EXPECT_TRUE(setField(copy, c.item, c.field, v, error)) << c.label << " " << v << ": " << error;
            EXPECT_EQ(fieldValue(copy, c.item, c.field), v);
        }
        for (int64_t v : {c.low - 1, c.high + 1}) {
            Level copy = level;
            std::string error;
            EXPECT_FALSE(setField(copy, c.item, c.field, v, error)) << c.label << " " << v;
            EXPECT_NE(error.find("is outside"), std::string::npos);
            EXPECT_EQ(levelText(copy), levelText(level));
        }
    }
    // Every field of a block is listed: the box, solidity, moving, kind, four parameters, the frames.
    EXPECT_EQ(fieldsOf(level, {ItemKind::Block, 1}).size(), 12u + 4u);
    // A creature: box, kind, health, eight parameters, four sounds, eight animations of two frames.
    EXPECT_EQ(fieldsOf(level, {ItemKind::Creature, 0}).size(), 18u + 8u * 3u);
}

TEST_F(EditModel, SavingKeepsABackupAndNeverHalfWrites) {
    ScratchDir dir;
    const std::string path = dir.file("made.lvl");
    Level level = sample();
    std::string error;
    ASSERT_TRUE(saveLevelFile(level, path, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path + "~"));  // nothing was there to keep
    const std::string first = readFile(path);
    EXPECT_EQ(first, levelText(level));

    level.name = "Second";
    ASSERT_TRUE(saveLevelFile(level, path, error)) << error;
    EXPECT_EQ(readFile(path + "~"), first);
    EXPECT_EQ(readFile(path), levelText(level));
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    Level back;
    ASSERT_TRUE(readLevelFile(path, back, error));
    EXPECT_EQ(back.name, "Second");

    // A folder that does not exist: a failure with the reason.
    EXPECT_FALSE(saveLevelFile(level, dir.file("no/such/folder.lvl"), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    // A file that cannot be replaced (a folder in its way) stays as it is, and so does its backup.
    std::filesystem::create_directory(dir.file("taken.lvl"));
    EXPECT_FALSE(saveLevelFile(level, dir.file("taken.lvl"), error));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.lvl")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("taken.lvl.new")));
}

TEST_F(EditModel, LinterFindingsNameTheirItems) {
    struct Case {
        const char* where;
        Item item;
    };
    const Case cases[] = {
        {"block 12", {ItemKind::Block, 11}},   {"creature 3", {ItemKind::Creature, 2}},
        {"block 0", {ItemKind::Start, -1}},    {"text 15", {ItemKind::Start, -1}},
        {"", {ItemKind::Start, -1}},           {"text 14: command 2 (!)", {ItemKind::Start, -1}},
        {"block 3x", {ItemKind::Start, -1}},
    };
    for (const Case& c : cases) EXPECT_EQ(findingItem(c.where), c.item) << c.where;
    // What kobla-lint finds in a level names the block it is about.
    Level level = sample();
    level.blocks[1].PARAMETER[1] = 9;  // the teleporter's target is past the last block
    ScratchDir dir;
    ASSERT_TRUE(writeLevel(level, dir.file("bad.lvl")));
    std::vector<Item> named;
    for (const lint::Finding& f : lint::Lint(dir.file("bad.lvl")).run()) named.push_back(findingItem(f.where));
    EXPECT_NE(std::find(named.begin(), named.end(), Item{ItemKind::Block, 1}), named.end());
}

TEST_F(EditModel, ItemsArePickedTopmostLast) {
    const Level level = sample();
    Selection at = itemsIn(level, {110, 870, 0, 0});
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0], (Item{ItemKind::Block, 1}));
    at = itemsIn(level, {64, 864, 1, 1});  // the start stands on the ground: only the start's box
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at.back().kind, ItemKind::Start);
    at = itemsIn(level, {0, 850, 640, 100});
    EXPECT_EQ(at.size(), 5u);  // ground, teleporter, switch, trigger and the start
}

// The view shows the game's own frame: at 1x its pixels away from the overlays are those of the
// game's background and block passes at the same camera, and at 1/2 every other pixel of them.
TEST_F(EditModel, TheViewShowsTheGamesOwnPasses) {
    SETTING.BGDETAIL = 2;  // both background layers
    Level level;
    std::string error;
    ASSERT_TRUE(readLevelFile("lev/one.lvl", level, error)) << error;
    ASSERT_EQ(loadIntoWorld(level), 0);
    Image* target = createImage(VIEW_WIDTH, VIEW_HEIGHT);
    for (int32_t zoom : {1, 2}) {
        View view{320, 480, zoom, 0};
        drawLevelView(target, view, level, Overlay{});
        // The game's frame at the camera of the view's first tile.
        SCROLL = COORD{view.x, view.y};
        DRAWBACKGROUND();
        blockPass();
        const Image* game = workPage();
        // Pixels inside the blocks' outlines and away from the start: compare where no overlay lies.
        int32_t compared = 0, same = 0;
        for (int32_t vy = 0; vy < VIEW_HEIGHT; vy += 7)
            for (int32_t vx = 0; vx < VIEW_WIDTH; vx += 7) {
                const int32_t lx = levelX(view, vx), ly = levelY(view, vy);
                if (lx - view.x >= SCREEN_WIDTH || ly - view.y >= SCREEN_HEIGHT) continue;
                // Near an edge of a box (its outline), or on the start's box and its letter.
                bool onOverlay = false;
                for (const Item& item : itemsIn(level, {lx - 2 * zoom, ly - 2 * zoom, 4 * zoom + 1, 4 * zoom + 1})) {
                    const Rect r = itemRect(level, item);
                    onOverlay = onOverlay || item.kind == ItemKind::Start || std::abs(lx - r.x) <= 2 * zoom ||
                                std::abs(lx - (r.x + r.w)) <= 2 * zoom || std::abs(ly - r.y) <= 2 * zoom ||
                                std::abs(ly - (r.y + r.h)) <= 2 * zoom;
                }
                if (onOverlay) continue;
                ++compared;
                same += target->pixels[size_t(vy * VIEW_WIDTH + vx)] ==
                        game->pixels[size_t((ly - view.y) * SCREEN_WIDTH + (lx - view.x))];
            }
        EXPECT_GT(compared, 1000) << "zoom " << zoom;
        EXPECT_EQ(same, compared) << "zoom " << zoom;
    }
    destroyImage(target);
}

// The real editor redraws a level of 512 blocks at 1/4 (on SDL's dummy video: no window needed)
// and gives the figure.
TEST_F(EditModel, TheEditorTimesItsRedrawOfAFullLevel) {
    Level level = templateLevel();
    for (int32_t n = 0; level.blocks.size() < 512; ++n) {
        const int32_t kinds[] = {0, 2, 3, 4, 8, 10, 17, 18, 19};
        OBJECT b = defaultBlock(kinds[n % 9], n % 32 * 80, n / 32 * 60);
        b.WIDTH = 32 * (1 + n % 3);
        ASSERT_TRUE(addBlock(level, b));
    }
    ScratchDir dir;
    std::string error;
    ASSERT_TRUE(saveLevelFile(level, dir.file("full.lvl"), error)) << error;
    const CommandRun run = runCommand("cd '" KOBLA_GAME_DIR "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./kobla-edit "
                                      "--measure-redraw '" + dir.file("full.lvl") + "' 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    double median = -1;
    ASSERT_EQ(std::sscanf(run.output.c_str(), "redraw at 1/4 of 512 blocks and 0 creatures: median %lf ms", &median), 1)
        << run.output;
    EXPECT_GT(median, 0.0);
    std::printf("%s", run.output.c_str());
}

}  // namespace
