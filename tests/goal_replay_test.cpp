// The goal level played to its end by the replay tool: every vial taken, the exit opened and walked into.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "render/draw.h"
#include "run_command.h"
#include "scratch_dir.h"

namespace {

CommandRun replay(const std::string& arguments) {
    return runCommand(std::string("cd '") + KOBLA_GAME_DIR + "' && ./kobla-replay " + arguments + " 2>&1");
}

TEST(GoalReplay, TheDemoTakesEveryVialAndLeavesByTheOpenExit) {
    ScratchDir scratch;
    const std::string levels = std::string(KOBLA_SOURCE_DIR) + "/tests/levels/";
    // Frame 183 takes the last vial and shows the flash at full strength.
    const CommandRun run = replay("--seed 7 --frames 600 --shot 183:'" + scratch.file("flash.bmp") + "' '" + levels +
                                  "goal.lvl' '" + levels + "goal.demo'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: 1 "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("health: 5 "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("vials: 3/3 "), std::string::npos) << run.output;
    Image* shot = createImage(640, 480, 0);
    loadBitmap(scratch.file("flash.bmp"), shot);
    for (auto [x, y] : {std::pair{320, 100}, std::pair{600, 300}, std::pair{320, 400}})
        EXPECT_EQ(readPixel(shot, x, y) & 0xFFFFFFu, 0x400020u) << x << "," << y;  // red 64, blue 32
    destroyImage(shot);
}

}  // namespace
