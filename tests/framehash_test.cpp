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
