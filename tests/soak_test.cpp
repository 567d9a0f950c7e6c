// A minute of the soak: the first campaign levels' demos replayed round after round in one process, the memory watched.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <sys/wait.h>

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
    std::FILE* out = popen((command + " 2>&1").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    const int status = pclose(out);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    std::smatch summary;
    ASSERT_TRUE(std::regex_search(text, summary, std::regex("soak: ([0-9]+) s of game time, ([0-9]+) rounds"))) << text;
    EXPECT_GE(std::stoi(summary[1]), 60) << text;
    EXPECT_GE(std::stoi(summary[2]), 2) << text;  // the memory is compared across rounds
}
