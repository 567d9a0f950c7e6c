// Replays whose every shown page and final world must stay the same bit for bit while the engine is made faster.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct HashRun {
    int status = -1;
    std::string output;
};

// kobla-bench --hash replays a level headless and prints the hash of every page shown and of the world left.
HashRun hashReplay(const std::string& arguments) {
    HashRun run;
    const std::string command = "cd '" KOBLA_GAME_DIR "' && ./kobla-bench --hash " + arguments + " 2>&1";
    std::FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) run.output += buffer;
    const int status = pclose(out);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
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
        const HashRun run = hashReplay(c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments << "\n" << run.output;
        EXPECT_EQ(run.output, c.expected) << "kobla-bench --hash " << c.arguments;
    }
}

// The campaign, each level played through to its end by its own demo. A level changed on purpose
// gives new hashes: record them again from the engine before the optimisation that is in doubt.
struct CampaignReplay {
    const char* level;
    int frames;
    const char* expected;
};

class FrameHashCampaign : public testing::TestWithParam<CampaignReplay> {};

TEST_P(FrameHashCampaign, DemoShowsTheRecordedFrames) {
    const CampaignReplay& c = GetParam();
    const std::string arguments = "--frames " + std::to_string(c.frames) + " lev/" + c.level + ".lvl " +
                                  KOBLA_SOURCE_DIR "/assets/demos/" + c.level + ".demo";
    const HashRun run = hashReplay(arguments);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "frames: " + std::to_string(c.frames) + " " + c.expected + "\n")
        << "kobla-bench --hash " << arguments;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, FrameHashCampaign,
    testing::Values(CampaignReplay{"one", 700, "page: c573f223d248ec49 world: ac3220c4e1073b2f"},
                    CampaignReplay{"two", 1000, "page: 7f37b9f9738bc154 world: c48bc2c7a2f3e403"},
                    CampaignReplay{"three", 900, "page: 24872681cf476518 world: 71155f8bd25b5b71"},
                    CampaignReplay{"four", 1300, "page: 5a89066bb023c904 world: ab25732b250d1b89"},
                    CampaignReplay{"five", 1100, "page: 5a59be2cb1d3bbfd world: 901b88ca515fa7fe"},
                    CampaignReplay{"six", 1200, "page: 56f5a18f0d59d023 world: d90f5175250f8371"},
                    CampaignReplay{"seven", 1100, "page: 2e1d6b5dbf7e605a world: 69c473bb7b34f892"},
                    CampaignReplay{"eight", 1300, "page: 653c137a3d17d0c5 world: f1c9556212d6cad6"},
                    CampaignReplay{"nine", 1200, "page: 2e7afdb032c9c48e world: 11d2fb319c170227"},
                    CampaignReplay{"ten", 1100, "page: b918cfd0f3373ebf world: c44d92fdbbdccfca"},
                    CampaignReplay{"eleven", 1900, "page: 3ea96b4ca7736763 world: e5b54f76b793176a"},
                    CampaignReplay{"twelve", 1000, "page: eff172cde9d91acc world: 2a110f2b8b0302a8"}),
    [](const testing::TestParamInfo<CampaignReplay>& info) { return std::string(info.param.level); });
