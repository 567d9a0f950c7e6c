// The settings file: its eleven-line layout, texts that need quotes, short and broken files.
#include <gtest/gtest.h>
#include <climits>
#include <filesystem>
#include <string>
#include "scratch_dir.h"
#include "shell/shell.h"
#include "world/world.h"

namespace {

// Writes the global SETTING to a scratch directory, reads it back and compares, then feeds the
// reader hand-made files that are short, malformed or out of range. sample() supplies values that
// differ from the defaults and texts with commas, quotes and a leading blank, and expectSame()
// compares two sets field by field. SETTING outlives each test, so where leftovers could hide a
// fault it is first filled with values the read must replace.
SETTINGS sample() {
    SETTINGS s;
    s.FULLSCREEN = 1;
    s.BGDETAIL = 2;
    s.SPEEDFIX = 0;
    s.SVOLUME = -5;
    s.MVOLUME = 128;
    s.SAVEGAME[1] = {"lev/two.lvl", "Caves, deep ones"};
    s.SAVEGAME[2] = {"lev/a,b.lvl", "\"Quoted\" name"};
    s.SAVEGAME[3] = {"", " leading blank"};
    return s;
}

void expectSame(const SETTINGS& a, const SETTINGS& b) {
    EXPECT_EQ(a.FULLSCREEN, b.FULLSCREEN);
    EXPECT_EQ(a.BGDETAIL, b.BGDETAIL);
    EXPECT_EQ(a.SPEEDFIX, b.SPEEDFIX);
    EXPECT_EQ(a.SVOLUME, b.SVOLUME);
    EXPECT_EQ(a.MVOLUME, b.MVOLUME);
    // Slot 0 is not compared; the file holds five numbers and two lines for each of slots 1 to 3,
    // 5 + 3 * 2 = 11.
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_EQ(a.SAVEGAME[slot].LEVELFILE, b.SAVEGAME[slot].LEVELFILE) << "slot " << slot;
        EXPECT_EQ(a.SAVEGAME[slot].LEVELNAME, b.SAVEGAME[slot].LEVELNAME) << "slot " << slot;
    }
}

}  // namespace

TEST(Settings, PlainValuesKeepTheElevenLineLayout) {
    ScratchDir dir;
    SETTING = SETTINGS{};
    SETTING.FULLSCREEN = 0;
    SETTING.BGDETAIL = 1;
    SETTING.SPEEDFIX = 1;
    SETTING.SVOLUME = 100;
    SETTING.MVOLUME = -3;
    SETTING.SAVEGAME[1] = {"lev/two.lvl", "The Caves"};
    ASSERT_TRUE(writeSettings(dir.file("kobla.cfg")));
    // The name is written before the level file, the reverse of the initialiser order. Empty slots
    // still take two lines each, which keeps later lines at fixed positions.
    EXPECT_EQ(readFile(dir.file("kobla.cfg")), "0\n1\n1\n100\n-3\nThe Caves\nlev/two.lvl\n\n\n\n\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("kobla.cfg.tmp")));
}

TEST(Settings, RoundTripWithCommasAndQuotes) {
    ScratchDir dir;
    SETTING = sample();
    ASSERT_TRUE(writeSettings(dir.file("kobla.cfg")));
    // Cleared so that the comparison can succeed only through what the file held.
    SETTING = SETTINGS{};
    readSettings(dir.file("kobla.cfg"));
    expectSame(SETTING, sample());
    // A second write replaces the whole file.
    SETTING.SAVEGAME[1].LEVELNAME = "x";
    // The new name is shorter than the old one, so remains of the longer file would show up in the
    // lines after it.
    ASSERT_TRUE(writeSettings(dir.file("kobla.cfg")));
    readSettings(dir.file("kobla.cfg"));
    EXPECT_EQ(SETTING.SAVEGAME[1].LEVELNAME, "x");
    EXPECT_EQ(SETTING.SAVEGAME[2].LEVELNAME, "\"Quoted\" name");
}

TEST(Settings, SaveSettingsWritesTheWorkingDirectory) {
    ScratchDir dir;
    dir.enter();
    SETTING = sample();
    // Takes no path, so the file lands in the directory entered above.
    SAVESETTINGS();
    SETTING = SETTINGS{};
    readSettings(dir.file("kobla.cfg"));
    expectSame(SETTING, sample());
    // A default-built iterator is the end, so the distance is the number of entries: kobla.cfg
    // alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(Settings, WriteFailsWhereNoFileCanBeMade) {
    SETTING = sample();
    // The parent directory does not exist, and the failure must come back as false.
    EXPECT_FALSE(writeSettings("/nonexistent/kobla/kobla.cfg"));
}

TEST(Settings, NumberLines) {
    ScratchDir dir;
    // Halves round to even, letters after a number are dropped, and 1e999 stops at the largest
    // int32. SPEEDFIX comes out as 4, so reading does not limit it to 0 or 1.
    readSettings(dir.write("kobla.cfg", "1\n2.5\n3.5\n128abc\n1e999\nname\nfile\n"));
    EXPECT_EQ(SETTING.FULLSCREEN, 1);
    EXPECT_EQ(SETTING.BGDETAIL, 2);
    EXPECT_EQ(SETTING.SPEEDFIX, 4);
    EXPECT_EQ(SETTING.SVOLUME, 128);
    EXPECT_EQ(SETTING.MVOLUME, INT32_MAX);
    EXPECT_EQ(SETTING.SAVEGAME[1].LEVELNAME, "name");
    EXPECT_EQ(SETTING.SAVEGAME[1].LEVELFILE, "file");
    EXPECT_EQ(SETTING.SAVEGAME[2].LEVELNAME, "");
}

TEST(Settings, MissingAndShortFiles) {
    ScratchDir dir;
    // Filled with other values first, so a missing file must put the defaults back rather than
    // leave SETTING as it was.
    SETTING = sample();
    readSettings(dir.file("missing.cfg"));
    expectSame(SETTING, SETTINGS{});

    SETTING = sample();
    // Ends its lines with CR LF, which must not disturb the numbers, and stops before the save
    // slots.
    readSettings(dir.write("five.cfg", "1\r\n2\r\n0\r\n64\r\n32\r\n"));
    SETTINGS five;
    five.FULLSCREEN = 1;
    five.BGDETAIL = 2;
    five.SVOLUME = 64;
    five.MVOLUME = 32;
    expectSame(SETTING, five);

    SETTING = sample();
    // The last line has no newline and still counts; what follows it takes the defaults.
    readSettings(dir.write("two.cfg", "1\n2"));
    SETTINGS two;
    two.FULLSCREEN = 1;
    two.BGDETAIL = 2;
    expectSame(SETTING, two);
}

TEST(Settings, GarbageReadsWithoutHarm) {
    ScratchDir dir;
    std::string binary;
    // 7919 is odd, so its multiples run through all 256 byte values in every 256 steps, zero
    // bytes, newlines and quotes among them.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
    // The last entry needs its explicit length, since a bare literal would end at its first zero
    // byte.
    const std::string files[] = {
        binary,
        std::string(5000, '7') + "\n" + std::string(5000, 'n') + "\n",
        "&HFFFFFFFFFFFF\n-1e99999\nnan\ninf\n\"\n\"\"\"\n,,,,,,,,,,,,\n",
        std::string("\0\0\0\0\0", 5),
    };
    for (const auto& content : files) {
        readSettings(dir.write("bad.cfg", content));
        for (int slot = 1; slot <= 3; ++slot) {
            EXPECT_LE(SETTING.SAVEGAME[slot].LEVELNAME.size(), 4096u);
            EXPECT_LE(SETTING.SAVEGAME[slot].LEVELFILE.size(), 4096u);
        }
    }
    readSettings(dir.write("bad.cfg", std::string(5000, '7') + "\n" + std::string(5000, 'n') + "\n"));
    EXPECT_EQ(SETTING.FULLSCREEN, INT32_MAX);
    // The second line is 5000 letters in a number's place, which reads as 0.
    EXPECT_EQ(SETTING.BGDETAIL, 0);
    // Twelve hex digits stop at INT32_MAX instead of wrapping to -1, and "inf" reads as 0, not as
    // the largest value.
    readSettings(dir.write("bad.cfg", "&HFFFFFFFFFFFF\n-1e99999\nnan\ninf\n"));
    EXPECT_EQ(SETTING.FULLSCREEN, INT32_MAX);
    EXPECT_EQ(SETTING.BGDETAIL, INT32_MIN);
    EXPECT_EQ(SETTING.SPEEDFIX, 0);
    EXPECT_EQ(SETTING.SVOLUME, 0);
}
