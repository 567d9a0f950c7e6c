// Inputs that fuzzing found the game mishandling, kept so that they stay handled.
#include <gtest/gtest.h>
#include <string>
#include "level_text.h"
#include "scratch_dir.h"
#include "world/levels.h"
#include "world/world.h"

// A text holding a zero byte is written whole: cut at the zero, a far background "%rain" followed
// by zeros would come back as the rain keyword.
TEST(Reliability, LevelTextsWithZeroBytesWriteBackWhole) {
    ScratchDir dir;
    resetWorld();
    LevelText level;
    level.name = std::string("Name\t\0tail", 10);
    level.far = std::string("%rain\0\0", 7);
    ASSERT_EQ(LEVELLOAD(dir.write("a.lvl", level.text())), 0);
    ASSERT_EQ(LEVELSAVE(dir.file("b.lvl")), 0);
    ASSERT_EQ(LEVELLOAD(dir.file("b.lvl")), 0);
    EXPECT_EQ(LEVELNAME, level.name);
    EXPECT_EQ(BACKONEFILE, level.far);
    EXPECT_EQ(LEVEFFECT, 0);
}
