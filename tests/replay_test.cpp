// kobla-replay as a level designer runs it: the walk test level with its demo, pictures, bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_command.h"
#include "scratch_dir.h"

namespace {

const std::string LEVELS = KOBLA_SOURCE_DIR "/tests/levels/";

// Runs the tool from the game folder, or another; stderr is kept apart so that the summary is the only output.
CommandRun replay(const std::string& arguments, const std::string& folder = KOBLA_GAME_DIR) {
    return runCommand("cd '" + folder + "' && '" KOBLA_GAME_DIR "/kobla-replay' " + arguments + " 2>/dev/null");
}

}  // namespace

TEST(Replay, WalksJumpsOntoThePlatformAndStopsAtTheWall) {
    const CommandRun run = replay("--frames 150 '" + LEVELS + "walk.lvl' '" + LEVELS + "walk.demo'");
    EXPECT_EQ(run.status, 0);
    // stopped one pixel short of the wall at x 576, standing on the platform's top at y 384
    EXPECT_EQ(run.output, "result: 0 frames: 150 health: 5 vials: 0/0 x: 559 y: 368\n");
}

TEST(Replay, WithoutADemoThePlayerStands) {
    const CommandRun run = replay("--frames 40 '" + LEVELS + "walk.lvl'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "result: 0 frames: 40 health: 5 vials: 0/0 x: 200 y: 432\n");
}

TEST(Replay, ShotsAreWrittenAndRepeatBitForBit) {
    ScratchDir dir;
    const std::string args = "--seed 7 --frames 60 --shot 60:'" + dir.file("a.png") + "' '" + LEVELS +
                             "walk.lvl' '" + LEVELS + "walk.demo'";
    ASSERT_EQ(replay(args).status, 0);
    const std::string first = readFile(dir.file("a.png"));
    ASSERT_EQ(replay(args).status, 0);
    const std::string second = readFile(dir.file("a.png"));
    ASSERT_GT(first.size(), 8u);
    EXPECT_EQ(first.substr(1, 3), "PNG");
    EXPECT_EQ(first, second);
}

TEST(Replay, ExitStatus) {
    struct Case {
        std::string arguments;
        int status;
    } cases[] = {
        {"", 2},
        {"--frames", 2},
        {"--frames 0 '" + LEVELS + "walk.lvl'", 2},
        {"--frames ten '" + LEVELS + "walk.lvl'", 2},
        {"--shot 12 '" + LEVELS + "walk.lvl'", 2},
        {"--bogus '" + LEVELS + "walk.lvl'", 2},
        {"a.lvl b.demo c", 2},
        {"'" + LEVELS + "no-such-level.lvl'", 1},
        {"'" + LEVELS + "walk.lvl' '" + LEVELS + "no-such.demo'", 1},
        {"'" + LEVELS + "walk.demo'", 1},  // not a level
        {"'" + LEVELS + "'", 1},           // a directory, for level or demo
        {"'" + LEVELS + "walk.lvl' '" + LEVELS + "'", 1},
        {"/dev/zero", 1},
        {"'" + LEVELS + "walk.lvl' /dev/zero", 1},
    };
    for (const Case& c : cases) {
        const CommandRun run = replay(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.output, "") << c.arguments;
    }
}

// A demo saves the game to slot 1 from the in-game menu, then loads that slot: the load ends the
// run with result 1, so the save reached the slots, and yet no settings file was written.
TEST(Replay, SavingInADemoLeavesTheSettingsFileAlone) {
    ScratchDir dir;
    const std::string demo = dir.write("save.demo",
                                       "40 none\n1 esc\n20 none\n1 enter\n12 none\n1 enter\n"    // save to slot 1
                                       "10 none\n1 esc\n20 none\n1 down\n12 none\n1 enter\n"     // the load dialog
                                       "12 none\n1 enter\n");                                  // load slot 1
    const CommandRun run = replay("--frames 300 '" + LEVELS + "walk.lvl' '" + demo + "'", dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.substr(0, 10), "result: 1 ");
    EXPECT_FALSE(std::filesystem::exists(dir.file("kobla.cfg")));
}
