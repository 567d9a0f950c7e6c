// kobla-bench in its quick mode: every case printed with its figures and page copies; the stress levels it builds; bad arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_command.h"
#include "scratch_dir.h"
#include "world/levels.h"
#include "world/world.h"

namespace {

CommandRun bench(const std::string& arguments) {
    return runCommand("cd '" KOBLA_GAME_DIR "' && ./kobla-bench " + arguments + " 2>/dev/null");
}

// The line that starts with `name` (after the indent), or empty.
std::string lineOf(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(' ') != std::string::npos && line.substr(line.find_first_not_of(' '), name.size()) == name)
            return line;
    return {};
}

// The three numbers after `name` in the line are there and above zero: median, 10th and 90th
// percentile, or ours, theirs and their ratio.
void expectFiguresAfter(const std::string& line, const std::string& name) {
    std::istringstream rest(line.substr(line.find(name) + name.size()));
    std::vector<double> figures;
    for (double v; figures.size() < 3 && rest >> v;) figures.push_back(v);
    ASSERT_EQ(figures.size(), 3u) << line;
    for (double v : figures) EXPECT_GT(v, 0) << line;
}

void expectFigures(const std::string& output, const std::string& name) {
    const std::string line = lineOf(output, name);
    ASSERT_FALSE(line.empty()) << "no line for " << name;
    expectFiguresAfter(line, name);
}

}  // namespace

TEST(Bench, QuickRunPrintsEveryCase) {
    const CommandRun run = bench("--quick");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* level : {"tests/levels/walk.lvl (demo)", "tests/levels/goal.lvl (demo)", "tests/levels/creatures.lvl"}) {
        expectFigures(run.output, level);
        EXPECT_NE(lineOf(run.output, level).find("0.00 allocations a frame"), std::string::npos)
            << "the frames allocate: " << lineOf(run.output, level);
    }
    expectFigures(run.output, "stress level");
    for (const char* step : {"keys, block collisions, player, camera", "background", "lifts, fountains, spawners",
                             "block pass", "creatures (drawn, and their frame)", "player, death veil, darkness",
                             "particles", "glow effects", "block effects", "panel and overlays (flash, banner, fade)",
                             "banner counter, sleep, timers"})
        ASSERT_FALSE(lineOf(run.output, step).empty()) << step;
    expectFigures(run.output, "whole frame");
    EXPECT_EQ(lineOf(run.output, "whole frame").find("differs"), std::string::npos) << "the breakdown plays other frames";
    for (const char* crowded : {"crowded view (512 large blocks)", "its background", "its block pass"})
        expectFigures(run.output, crowded);

    // every figure also in page copies, the page copy measured in the same run
    double pageCopy = 0;
    ASSERT_EQ(std::sscanf(lineOf(run.output, "page copy:").c_str(), "page copy: %lf", &pageCopy), 1) << run.output;
    EXPECT_GT(pageCopy, 0);
    for (const std::string name : {"stress level", "whole frame", "tests/levels/walk.lvl (demo)"}) {
        const std::string line = lineOf(run.output, name);
        std::istringstream rest(line.substr(line.find(name) + name.size()));
        double median = 0, p10 = 0, p90 = 0, pages = 0;
        ASSERT_TRUE(rest >> median >> p10 >> p90 >> pages) << name;
        EXPECT_NEAR(pages, median / pageCopy, 0.01 + 0.01 * pages) << name;
    }

    // every blit mode against its SDL2 operation on each source size, and Copy against memcpy
    std::istringstream lines(run.output);
    std::set<std::string> blits;
    for (std::string line; std::getline(lines, line);)
        for (const char* size : {"640x480", "64x64", "32x32"})
            if (line.find(std::string(" ") + size + " ") != std::string::npos) {
                blits.insert(line.substr(0, line.find("  ")) + " " + size);
                expectFiguresAfter(line, size);
            }
    for (const char* mode : {"Copy / no blending", "Transparent / colour key", "AlphaPerPixel / blend, pixel alpha",
                             "AlphaBlend / blend, surface alpha", "Additive / add", "Copy / memcpy of its rows"})
        for (const char* size : {"640x480", "64x64", "32x32"})
            EXPECT_EQ(blits.count(std::string(mode) + " " + size), 1u) << mode << " " << size;
    // the blend modes beside pixman's nearest operation: ours, pages, SDL2, ratio, pixman, ratio
    for (const char* mode : {"AlphaPerPixel / blend, pixel alpha", "AlphaBlend / blend, surface alpha 128", "Additive / add"}) {
        const std::string line = lineOf(run.output, mode);
        std::istringstream rest(line.substr(line.find("640x480") + 7));
        double figures[6] = {};
        for (double& f : figures) ASSERT_TRUE(rest >> f) << line;
        for (double f : figures) EXPECT_GT(f, 0) << line;
        EXPECT_NEAR(figures[5], figures[0] / figures[4], 0.01 + 0.01 * figures[5]) << line;
    }
    EXPECT_EQ(lineOf(run.output, "AlphaBlend / blend, surface alpha 128").find("within"), std::string::npos)
        << "SDL2 averages at alpha 128: the row has no goal";

    // level one's real frames through both present paths: work, show, sleep, fps, design rate, their ratio
    ASSERT_FALSE(lineOf(run.output, "real frames of lev/one.lvl (demo)").empty()) << run.output;
    for (const char* path : {"texture, ", "surface, "}) {
        const std::string line = lineOf(run.output, path);
        ASSERT_FALSE(line.empty()) << path << "\n" << run.output;
        std::istringstream words(line);
        std::vector<std::string> all{std::istream_iterator<std::string>(words), {}};
        ASSERT_GE(all.size(), 6u) << line;
        std::vector<double> figures;
        for (size_t w = all.size() - 6; w < all.size(); ++w) figures.push_back(std::stod(all[w]));
        for (double v : figures) EXPECT_GT(v, 0) << line;
        EXPECT_NEAR(figures[5], figures[3] / figures[4], 0.01) << "the ratio is fps / design rate: " << line;
        EXPECT_GE(figures[2], 1000.0 * GAMEDELAY) << "the sleep between frames was not real: " << line;
        EXPECT_LT(figures[3], 1000.0 / GAMEDELAY) << line;
    }
}

TEST(Bench, StressLevelHoldsWhatItPromises) {
    ScratchDir scratch;
    const std::string file = scratch.file("stress.lvl");
    ASSERT_EQ(bench("--stress-level '" + file + "'").status, 0);
    resetWorld();
    ASSERT_EQ(LEVELLOAD(file), 0);
    EXPECT_EQ(NUMBLOCKS, MAXBLOCKS);
    EXPECT_EQ(NUMENTITY, MAXENTITY);
    EXPECT_EQ(LEVEFFECT, 2);  // %DARK
    int32_t solid = 0, animated = 0, tiled = 0, big = 0, fountains = 0;
    for (int32_t b = 1; b <= NUMBLOCKS; ++b) {
        const OBJECT& o = BLOCKS[b];
        solid += o.SOLIDITY > 0;
        animated += o.ANIM > 1;
        big += o.SPR[0] >= 512;
        fountains += o.EFFECT == 16;
        const int32_t tile = o.SPR[0] >= 512 ? 64 : 32;
        tiled += o.WIDTH > tile || o.HEIGHT > tile;
    }
    EXPECT_EQ(solid, MAXBLOCKS / 2);
    EXPECT_GT(animated, MAXBLOCKS / 2);
    EXPECT_GT(tiled, MAXBLOCKS / 2);
    EXPECT_GT(big, 64);
    EXPECT_GE(fountains, 8);
    std::set<int32_t> kinds;
    for (int32_t e = 1; e <= NUMENTITY; ++e) kinds.insert(ENT[e].KINETIC);
    EXPECT_EQ(kinds, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Every one of the crowded level's blocks lies over the view round the player's start, so that the
// view holds hundreds of screens of them; the ground carries the player.
TEST(Bench, CrowdedLevelCrowdsTheView) {
    ScratchDir scratch;
    const std::string file = scratch.file("crowded.lvl");
    ASSERT_EQ(bench("--crowded-level '" + file + "'").status, 0);
    resetWorld();
    ASSERT_EQ(LEVELLOAD(file), 0);
    EXPECT_EQ(NUMBLOCKS, MAXBLOCKS);
    const int64_t left = PLAYER.ORIGIN.X - 320, top = PLAYER.ORIGIN.Y - 240;
    int64_t pixels = 0, uneven = 0;
    for (int32_t b = 2; b <= NUMBLOCKS; ++b) {
        const OBJECT& o = BLOCKS[b];
        const int64_t w = std::min<int64_t>(o.XPOS + o.WIDTH, left + 640) - std::max<int64_t>(o.XPOS, left);
        const int64_t h = std::min<int64_t>(o.YPOS + o.HEIGHT, top + 480) - std::max<int64_t>(o.YPOS, top);
        EXPECT_TRUE(w > 0 && h > 0) << "block " << b << " misses the view";
        pixels += std::max<int64_t>(w, 0) * std::max<int64_t>(h, 0);
        uneven += o.WIDTH % 32 != 0;
        EXPECT_EQ(o.SOLIDITY, 0) << b;
    }
    EXPECT_GT(pixels, 100 * 640 * 480);
    EXPECT_GT(uneven, MAXBLOCKS / 8);
    EXPECT_EQ(BLOCKS[1].SOLIDITY, 1);
    EXPECT_LT(BLOCKS[1].YPOS - PLAYER.ORIGIN.Y, 64);
}

// The stress level step by step: every step's figures, a whole frame that is the game loop's, and
// a level that does not load refused.
TEST(Bench, StepsOfTheStressLevel) {
    const CommandRun run = bench("--quick --steps --frames 20 stress");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* step : {"keys, block collisions, player, camera", "background", "block pass", "particles",
                             "panel and overlays (flash, banner, fade)", "whole frame"})
        expectFigures(run.output, step);
    EXPECT_EQ(run.output.find("differs"), std::string::npos) << run.output;
    EXPECT_EQ(bench("--quick --steps no-such-level.lvl").status, 1);
}

TEST(Bench, BadArgumentsAreRefused) {
    for (const char* arguments : {"--frames", "--frames 0 --hash stress", "--hash", "--detail 3", "--bogus", "level.lvl"})
        EXPECT_EQ(bench(arguments).status, 2) << arguments;
}
