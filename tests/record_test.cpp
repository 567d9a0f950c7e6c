// Recorded demos: an attempt whose slow tick stepped at frames of a real clock's choosing, recorded as
// the game records it, replays in kobla-replay to the same page and place; demos without the record
// replay as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/headless.h"
#include "render/draw.h"
#include "run_command.h"
#include "scratch_dir.h"
#include "shell/record.h"
#include "shell/settingsfile.h"
#include "shell/shell.h"
#include "world/levels.h"
#include "world/world.h"

namespace {

const std::string LEVEL = KOBLA_SOURCE_DIR "/tests/levels/walk.lvl";
const std::string DEMO = KOBLA_SOURCE_DIR "/tests/levels/walk.demo";
constexpr int64_t LAST_FRAME = 75;  // walking on the platform: the player's pose follows the slow tick

// Plays the walk level with its demo in this process, the slow tick stepping in every third frame
// (the headless clock would step it in every fifth), recording as the game does; the last page is
// written to shot. Returns the demo and the summary.
std::pair<std::string, std::string> recordWalk(const std::string& shot) {
    // In the game folder, where the sprite sheets are, as kobla-replay runs.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(KOBLA_GAME_DIR);
    resetWorld();
    SETTING = SETTINGS{};
    SETTING.BGDETAIL = 2;
    leaveSettingsFileAlone();
    startGame(false);
    std::vector<DemoStep> steps;
    std::string error;
    EXPECT_TRUE(loadDemoFile(DEMO, steps, error)) << error;

    DemoRecorder recorder;
    headlessReset();
    headlessSetDemo(steps);  // the first frame's keys are held before the attempt begins, as in a window
    recorder.begin(LEVEL);
    EXPECT_EQ(LEVELLOAD(LEVEL), 0);
    setPageShownHook([&recorder] { recorder.pageShown(); });
    headlessSetFrameHook([&shot](int64_t frame) {
        TIMETICK = (frame + 1) % 3 == 0 ? timerSeconds() - 1.0 : timerSeconds() + 1e9;
        if (frame == LAST_FRAME) {
            EXPECT_TRUE(writeImageFile(*visiblePage(), shot));
            throw HeadlessStop{};
        }
    });
    try {
        GAMELOOP();
    } catch (const HeadlessStop&) {
    }
    headlessSetFrameHook(nullptr);
    setPageShownHook(nullptr);
    // The attempt is cut after its last page, which the recorder has not counted yet.
    recorder.pageShown();
    recorder.end(0);
    std::filesystem::current_path(previous);
    return {recorder.text(), attemptSummary(0, headlessFrame())};
}

CommandRun replay(const std::string& demo, const std::string& shot) {
    return runCommand("cd '" KOBLA_GAME_DIR "' && ./kobla-replay --frames " + std::to_string(LAST_FRAME) + " --shot " +
                      std::to_string(LAST_FRAME) + ":'" + shot + "' '" + LEVEL + "' '" + demo + "' 2>&1");
}

TEST(RecordedDemo, ReplaysToTheSamePageAndPlace) {
    ScratchDir dir;
    const auto [text, summary] = recordWalk(dir.file("recorded.png"));
    EXPECT_NE(text.find("# level: " + LEVEL + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# ticks: 3 6 9 12"), std::string::npos) << text;
    EXPECT_NE(text.find("# end: " + summary + "\n"), std::string::npos) << text;
    // The keys of frames 1 to the last and of the frame after it, which the loop would begin.
    EXPECT_TRUE(std::regex_search(text, std::regex("\n20 right\n1 right\\+ctrl\n" + std::to_string(LAST_FRAME - 20) +
                                                   " right\n$"))) << text;

    const std::string demo = dir.write("walk.demo", text);
    const CommandRun run = replay(demo, dir.file("replayed.png"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, summary + "\n");
    EXPECT_TRUE(readFile(dir.file("replayed.png")) == readFile(dir.file("recorded.png")));

    // Without its tick record the same keys replay with the headless clock's ticks: another page.
    const std::string untimed = std::regex_replace(text, std::regex("# ticks:[^\n]*\n"), "");
    ASSERT_EQ(replay(dir.write("untimed.demo", untimed), dir.file("untimed.png")).status, 0);
    EXPECT_FALSE(readFile(dir.file("untimed.png")) == readFile(dir.file("recorded.png")));
}

TEST(RecordedDemo, RecordLinesAreReadAndOthersIgnored) {
    const DemoRecord none = readDemoRecord("# Walk right\n20 right\n");
    EXPECT_FALSE(none.hasSeed || none.hasDetail || none.hasTicks);
    const DemoRecord all = readDemoRecord("# seed: 42\n# detail: 1\n# ticks: 3 7\n# ticks: 11\n# end: result: 1\n5 none\n");
    EXPECT_TRUE(all.hasSeed && all.hasDetail && all.hasTicks);
    EXPECT_EQ(all.seed, 42u);
    EXPECT_EQ(all.detail, 1);
    EXPECT_EQ(all.ticks, (std::vector<int64_t>{3, 7, 11}));
    const DemoRecord empty = readDemoRecord("# ticks:\n# detail: 7\n");
    EXPECT_TRUE(empty.hasTicks);  // a record of no ticks at all: the slow tick never steps
    EXPECT_TRUE(empty.ticks.empty());
    EXPECT_FALSE(empty.hasDetail);  // out of 0..2: the replay's own detail stays
}

}  // namespace
