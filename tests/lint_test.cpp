// kobla-lint: every planted fault of a level is reported once, a clean level gives no report.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include "level_text.h"
#include "run_command.h"
#include "scratch_dir.h"
#include "world/fields.h"

namespace {

// What one run of the tool gave: its exit status, -1 until the tool has run, and its reports, one
// line each.
struct LintRun {
    int status = -1;
    std::vector<std::string> lines;
};

// Takes the arguments as one piece of command line, so several files are given with blanks between
// them. Error output is thrown away and the reports are expected on standard output. The tests
// rely on three statuses: 0 for nothing to report, 1 for reports, 2 for a call without files.
LintRun lint(const std::string& arguments) {
    const CommandRun ran = runCommand(std::string(KOBLA_GAME_DIR) + "/kobla-lint " + arguments + " 2>/dev/null");
    LintRun run;
    run.status = ran.status;
    std::istringstream lines(ran.output);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    return run;
}

// A level that uses every kind of reference correctly.
LevelText cleanLevel() {
    // Texts are numbered from 1 in the reports, so text 3 is data[2] and the next level, text 15,
    // is data[14]. The tile background needs no picture file, just a sprite number up to 639.
    // Tests add their own faults to this level, so a rule added to the tool must still find
    // nothing here.
    LevelText level;
    level.far = "%TILE";
    level.near = "600";
    level.block({0, 448, 640, 32, 1, 0, 0, 0, 0, 0, 0}, {20, 21});
    level.block({64, 416, 32, 32, 0, 0, 1, 1, 0, 0, 0}, {30});         // sign with text 1
    level.block({96, 416, 32, 32, 0, 0, 2, 32, 2, 0, 0}, {31});        // note with text 2
    level.block({128, 416, 32, 32, 0, 0, 4, 1, 0, 0, 0}, {32});        // teleporter to block 1
    level.block({160, 416, 32, 32, 0, 0, 6, -1, 2, 0, 0}, {93});       // swap switch 1 with 2
    level.block({192, 416, 32, 32, 0, 0, 12, 1, 4, 3, 0}, {0});        // trigger: creature 1, script 3
    level.block({224, 416, 32, 32, 0, 0, 20, 2, 3, 4, 0}, {0});        // duplicator
    // 639 is the last sprite a block may use, so the upper limit itself must pass.
    level.block({256, 416, 32, 32, 0, 0, 18, 3, 2, 1, 0}, {639});      // chain to creature 2
    level.block({288, 416, 32, 32, 0, 0, 16, 4, 1040, 3, 0}, {0});     // fountain of missiles
    level.block({320, 416, 32, 32, 0, 0, 11, 0, 0, 0, 0}, {107});      // exit
    level.data[0] = "Hello/world";
    level.data[1] = "A note";
    // The script contains commas, which would split it into several fields without the quotes.
    level.data[2] = quoteField("!   9.~  32,   1.X   1,   3,   5.*   1,  -5,   8,   4, 1,10.");
    level.data[4] = "*   2.";
    level.data[13] = quoteField("~   1,   7.");
    level.data[14] = "lev/clean.lvl";
    level.creature({100, 100, 32, 32, 1, 3, 200, 0, 2, 1, 40, 0, -5, 2, 12, 3, 11, 8},
                   {{1, 2}, {3, 4}, {5}, {6}, {7}, {8}, {9}, {10}});
    // The walking and attack lists of this pendulum are empty and must not be reported; the idle
    // ones have frames.
    level.creature({200, 200, 32, 32, 7, 1, 1, 30, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {{}, {}, {1}, {1}, {2}, {2}, {}, {}});
    return level;
}

}  // namespace

TEST(Lint, CleanLevelHasNothingToReport) {
    ScratchDir dir;
    // The level names lev/clean.lvl as its next level, so it has to be saved under exactly that
    // path. Being its own successor is no fault.
    const std::string path = dir.write("lev/clean.lvl", cleanLevel().text());
    LintRun run = lint(path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines, std::vector<std::string>{});
}

// Each planted value is wrong in one way, and the whole list is compared, order included:
// unreadable and surplus fields first, then background and next level, blocks, creatures, and the
// scripts last. A new check in the tool may therefore need a new line in the middle of the list.
TEST(Lint, FindsEveryPlantedFault) {
    ScratchDir dir;
    LevelText level;
    level.far = "%TILE";
    level.near = "700";
    // The width 4321 is a marker that occurs once, so the replacement further down can find it and
    // put a word in its place.
    level.block({0, 900, 4321, 32, 1, 0, 0, 0, 0, 0, 0}, {700});
    level.block({0, 0, 32, 32, 0, 0, 4, 99, 0, 0, 0});
    level.block({0, 0, 32, 32, 0, 0, 1, 17, 0, 0, 0});
    // The sign of a switch target is not part of the block number: -50 is reported as block 50.
    // The script number -20 of the first creature is treated likewise.
    level.block({0, 0, 32, 32, 0, 0, 6, -50, -1, 0, 0});
    level.block({0, 0, 32, 32, 0, 0, 12, 9, 1, 3, 0});
    level.block({0, 0, 32, 32, 0, 0, 20, 1, 0, 2, 0});
    level.block({0, 0, 32, 32, 0, 0, 18, 3, 5, 1, 0});
    level.block({0, 0, 32, 32, 0, 0, 16, 0, -5, 3, 0});
    level.block({0, 0, 32, 32, 0, 0, 11, 0, 0, 0, 0});
    // Three commands, each with its own fault, and all three are expected: one bad command does
    // not end the check of the script.
    level.data[2] = quoteField("!  77.~  40,   1.q");
    level.data[13] = quoteField("x   9,   2,   5.");
    level.data[14] = "lev/nowhere.lvl";
    // Five faults in one creature: sprite 400 where enemies end at 383, an empty IDLEE, shot type
    // 5, script text 20 and sound 17.
    level.creature({0, 0, 32, 32, 1, 3, 100, 0, 2, 5, 0, 0, 0, -20, 17, 0, 0, 0}, {{400}, {1}, {}, {1}, {1}, {1}, {1}, {1}});
    level.creature({0, 0, 32, 32, 7, 1, 0, 30, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    level.creature({0, 0, 32, 32, 9, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Two more lines than the creature count accounts for; they are reported together as one line
    // with their number.
    std::string text = level.text() + "extra\nmore\n";
    text.replace(text.find(" 4321\n"), 6, "abc\n");
    const std::string f = dir.write("lev/faulty.lvl", text);
    // Nine blocks and three creatures are built above. Adding one there changes these two endings.
    const std::string blocks = "(the level has blocks 1..9)", creatures = "(the level has creatures 1..3)";
    const std::vector<std::string> expected = {
        f + ": block 1: width \"abc\" is not a number",
        f + ": 2 fields after the last creature",
        f + ": %TILE sprite 700 is outside 0..639",
        f + ": text 15: next level \"lev/nowhere.lvl\" not found",
        f + ": block 1: frame 0: sprite 700 is outside 0..639",
        f + ": block 2: teleporter target block 99 does not exist " + blocks,
        f + ": block 3: sign text 17 is outside 1..16",
        f + ": block 4: switch target block 50 does not exist " + blocks,
        f + ": block 5: trigger creature 9 does not exist " + creatures,
        f + ": block 6: duplicator model (touched) block 0 does not exist " + blocks,
        f + ": block 7: chain creature 5 does not exist " + creatures,
        f + ": block 8: fountain period 0 is below 1",
        f + ": creature 1: SOUNDPLAY(1) sound 17 is outside 0..16",
        f + ": creature 1: death script text 20 is outside 1..16",
        f + ": creature 1: WALKE frame 1: enemy sprite 400 is outside 0..383",
        f + ": creature 1: IDLEE has no frames but is shown",
        f + ": creature 1: shot type 5 fires nothing (0..4, 6, 32)",
        f + ": creature 2: pendulum block 0 does not exist " + blocks,
        f + ": creature 3: kind 9 is outside 1..8",
        f + ": text 3: command 1 (!): removes block 77 does not exist " + blocks,
        f + ": text 3: command 2 (~): flag 40 is outside 1..32",
        f + ": text 3: command 3 (q): unknown command",
        f + ": text 14: command 1 (x): shrapnel from creature 9 does not exist " + creatures,
    };
    LintRun run = lint(f);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lines, expected);
}

// A view of more than four screens of blocks is reported once, at the view where they add up to
// the most; four screens exactly are not.
TEST(Lint, WarnsOfAViewCrowdedWithBlocks) {
    ScratchDir dir;
    LevelText crowded = cleanLevel(), full = cleanLevel();
    // Each block is as large as the view, 640 by 480, so five on one spot make 5.0 screens. They
    // lie below the blocks of the clean level, which end at y 480 and add nothing.
    for (int k = 0; k < 5; ++k) crowded.block({992, 480, 640, 480, 0, 0, 0, 0, 0, 0, 0}, {20});
    for (int k = 0; k < 3; ++k) full.block({992, 480, 640, 480, 0, 0, 0, 0, 0, 0, 0}, {20});
    // This block spans x 900 to 1900 and y 400 to 1000. Its area is nearly two screens, but just
    // the part inside the view counts, which is one. With the three above that makes exactly 4,
    // which is still accepted; counting whole areas would report it.
    full.block({900, 400, 1000, 600, 0, 0, 0, 0, 0, 0, 0}, {20});  // over the whole of that view too
    const std::string c = dir.write("lev/crowded.lvl", crowded.text()), f = dir.write("lev/full.lvl", full.text());
    // Both levels name this file as their next level, and without it each would get a second
    // report.
    dir.write("lev/clean.lvl", cleanLevel().text());
    LintRun run = lint(c + " " + f);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             c + ": the blocks on the view from (992, 480) cover 5.0 screens of pixels, more than 4: "
                                 "every frame draws them",
                         }));
}

// One run over four unusable files: each gets its own reports and a bad one does not stop the tool
// from going on to the next. The frame count message has the same words as the loader's refusal.
TEST(Lint, FilesTheGameCannotLoad) {
    ScratchDir dir;
    LevelText refused;
    refused.block({0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    LevelText shortLevel = cleanLevel();
    std::string cut = shortLevel.text();
    // The creature count still says 2 while the second creature is gone from its label on. Its
    // fields then read as 0, and so kind 0 is reported as well as the early end.
    cut.resize(cut.find("--- ENTITY:  2"));
    const std::string missing = dir.file("missing.lvl"), header = dir.write("header.lvl", "level\n"),
                      tooMany = dir.write("refused.lvl", refused.text()), truncated = dir.write("lev/short.lvl", cut);
    dir.write("lev/clean.lvl", cleanLevel().text());
    LintRun run = lint(missing + " " + header + " " + tooMany + " " + truncated);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             missing + ": cannot be opened",
                             header + ": not a level file: the first field is not \"LEVEL\"",
                             tooMany + ": block 1: frame count 9 is outside 1..8",
                             truncated + ": creature 2: the file ends before its label (missing fields read as 0 or empty)",
                             truncated + ": creature 2: kind 0 is outside 1..8",
                         }));
    EXPECT_EQ(lint("").status, 2);
}

TEST(Lint, NamedFilesStayInTheFolderAndAreRegularFiles) {
    ScratchDir dir;
    // Empty files that bring the two folders into being.
    dir.write("pic/keep", "");
    dir.write("snd/mus/keep", "");
    // Opening a pipe for reading normally waits until something opens it for writing. The tool has
    // to look at the type of the file before it opens it, or this test would hang.
    mkfifo(dir.file("pic/fifo.bmp").c_str(), 0644);
    std::filesystem::create_directory(dir.file("pic/folder.bmp"));
    std::filesystem::create_directories(dir.file("lev/folder.lvl"));
    LevelText level = cleanLevel();
    level.far = "fifo.bmp";
    level.near = "folder.bmp";
    level.data[14] = "lev/folder.lvl";
    // The name is taken from within snd/mus: two steps up reach the game folder and the third
    // leaves it.
    level.data[15] = "../../../outside.ogg";
    const std::string file = dir.write("lev/names.lvl", level.text());
    LevelText away = cleanLevel();
    // An absolute path has to be caught too, not just one that climbs out with dots.
    away.data[14] = "/etc/passwd";
    const std::string second = dir.write("lev/away.lvl", away.text());
    // The last argument is a folder given as the level itself, which is reported as impossible to
    // open, unlike a folder that a level refers to.
    const LintRun run = lint(file + " " + second + " " + dir.file("lev/folder.lvl"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             file + ": text 15: next level \"lev/folder.lvl\" is not a regular file (the game refuses it)",
                             file + ": text 16: music \"snd/mus/../../../outside.ogg\" leaves the game folder",
                             file + ": background \"pic/fifo.bmp\" is not a regular file (the game refuses it)",
                             file + ": background \"pic/folder.bmp\" is not a regular file (the game refuses it)",
                             second + ": text 15: next level \"/etc/passwd\" leaves the game folder",
                             dir.file("lev/folder.lvl") + ": cannot be opened",
                         }));
}
