// A minute of the soak: the first campaign levels' demos replayed round after round in one process, the memory watched.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "run_command.h"

namespace {

// Under the address sanitizer freed memory is held back for a while, so the resident memory grows
// by design; there the soak checks only that every round runs, and the leak check at its end
// looks for memory that was lost.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* MAX_GROWTH_KB = "10000000";
#else
constexpr const char* MAX_GROWTH_KB = "1024";
#endif

}  // namespace

TEST(Soak, AMinuteOfDemosKeepsItsMemory) {
    const std::string demos = std::string(KOBLA_SOURCE_DIR) + "/assets/demos/";
    std::string command = std::string("cd '") + KOBLA_GAME_DIR + "' && ./kobla-soak --minutes 1 --max-growth " +
                          MAX_GROWTH_KB;
    for (const char* name : {"one", "two", "three"}) command += std::string(" lev/") + name + ".lvl '" + demos + name + ".demo'";
    const CommandRun run = runCommand(command + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    std::smatch summary;
    ASSERT_TRUE(std::regex_search(run.output, summary, std::regex("soak: ([0-9]+) s of game time, ([0-9]+) rounds")))
        << run.output;
    EXPECT_GE(std::stoi(summary[1]), 60) << run.output;
    EXPECT_GE(std::stoi(summary[2]), 2) << run.output;  // the memory is compared across rounds
}
