// Replays whose every shown page and final world must stay the same bit for bit while the engine is made faster.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "run_command.h"

namespace {

// kobla-bench --hash replays a level headless and prints the hash of every page shown and of the world left.
CommandRun hashReplay(const std::string& arguments) {
    return runCommand("cd '" KOBLA_GAME_DIR "' && ./kobla-bench --hash " + arguments + " 2>&1");
}

const std::string LEVELS = KOBLA_SOURCE_DIR "/tests/levels/";

}  // namespace

// The hashes were recorded from the engine before any of its passes was optimised. A change here
// means a frame now differs: an optimisation that is not exact, or a deliberate change of the game,
// which then records the new hashes with the command the failure shows.
TEST(FrameHash, ReplaysShowTheRecordedFrames) {
    struct Case {
        std::string arguments;
        std::string expected;
    } cases[] = {
        // background pictures at every detail, walking and jumping
        {"--frames 300 " + LEVELS + "walk.lvl " + LEVELS + "walk.demo",
         "frames: 300 page: 5553f43eb4eed97d world: aeac5779adae18ef\n"},
        {"--detail 0 --frames 150 " + LEVELS + "walk.lvl " + LEVELS + "walk.demo",
         "frames: 150 page: 3c60bec6bcc75e67 world: 2c8551ec998ddea1\n"},
        {"--detail 1 --frames 150 " + LEVELS + "walk.lvl " + LEVELS + "walk.demo",
         "frames: 150 page: 7be54b06eedaa87b world: 2c8551ec998ddea1\n"},
        // vials, the goal flash, the exit, the fade out and the level again
        {"--frames 700 " + LEVELS + "goal.lvl " + LEVELS + "goal.demo",
         "frames: 700 page: 502c9100c3bd382d world: 4e0b7c9234229a5b\n"},
        // every kind of creature left to itself
        {"--frames 600 " + LEVELS + "creatures.lvl", "frames: 600 page: 2a02ba7e976025cb world: 3c36b1eafecfafd4\n"},
        // the bench's stress level: full particle pool, darkness, fade, 256 creatures, 512 blocks
        {"--frames 300 stress", "frames: 300 page: 4d4a084b083b315e world: f330a44c51e22aa8\n"},
        {"--detail 0 --frames 150 stress", "frames: 150 page: 78854e1d0ed463e2 world: 858361997b983f82\n"},
        {"--detail 1 --frames 150 stress", "frames: 150 page: 20bbbe49d27bd1e8 world: 5bdd0aa4ac1963a1\n"},
    };
    for (const Case& c : cases) {
        const CommandRun run = hashReplay(c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments << "\n" << run.output;
        EXPECT_EQ(run.output, c.expected) << "kobla-bench --hash " << c.arguments;
    }
}

// The campaign, each level played through by its own demo and 100 frames more. A level or demo
// changed on purpose gives new hashes: record them again (the failure shows the command) with the
// engine as it was before the optimisation in doubt.
struct CampaignReplay {
    const char* level;
    const char* expected;  // page and world hashes
};

void PrintTo(const CampaignReplay& c, std::ostream* out) { *out << c.level; }

// The frames of a demo file: the sum of its counts, 0 when it does not read.
int demoFrames(const std::string& path) {
    std::vector<DemoStep> steps;
    std::string error;
    if (!loadDemoFile(path, steps, error)) return 0;
    int frames = 0;
    for (const DemoStep& step : steps) frames += step.frames;
    return frames;
}

class FrameHashCampaign : public testing::TestWithParam<CampaignReplay> {};

TEST_P(FrameHashCampaign, DemoShowsTheRecordedFrames) {
    const CampaignReplay& c = GetParam();
    const std::string demo = std::string(KOBLA_SOURCE_DIR "/assets/demos/") + c.level + ".demo";
    const int frames = demoFrames(demo) + 100;
    ASSERT_GT(frames, 100) << demo;
    const std::string arguments = "--frames " + std::to_string(frames) + " lev/" + c.level + ".lvl " + demo;
    const CommandRun run = hashReplay(arguments);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "frames: " + std::to_string(frames) + " " + c.expected + "\n")
        << "kobla-bench --hash " << arguments;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, FrameHashCampaign,
    testing::Values(CampaignReplay{"one", "page: fa986baaa2cf544b world: 857a1d320c679f0f"},
                    CampaignReplay{"two", "page: 38de7977b4425698 world: 608d21d0a5796f57"},
                    CampaignReplay{"three", "page: ea6869476a01fe19 world: 403d6c3126be96b3"},
                    CampaignReplay{"four", "page: f855553fcc36e437 world: 8aa3e88e7268fc8b"},
                    CampaignReplay{"five", "page: f40b2560f0702e32 world: 658e938180b37396"},
                    CampaignReplay{"six", "page: 8effae604b9cb682 world: afb8b4f40e73a212"},
                    CampaignReplay{"seven", "page: ffd3a1ce88c76278 world: 09d0e4dd7230d4ee"},
                    CampaignReplay{"eight", "page: 8691a52ba8b48b15 world: a06b12bce025d732"},
                    CampaignReplay{"nine", "page: 9b0cf49ac410e2d9 world: 6e3eb838be3692b5"},
                    CampaignReplay{"ten", "page: 0fcf650fac69bd01 world: 9cbc9b62531f34fc"},
                    CampaignReplay{"eleven", "page: caae82bb53837274 world: 7bc050731a30b2e0"},
                    CampaignReplay{"twelve", "page: 9d493da732e777a3 world: a440a24ab3c50be0"}),
    [](const testing::TestParamInfo<CampaignReplay>& info) { return std::string(info.param.level); });
