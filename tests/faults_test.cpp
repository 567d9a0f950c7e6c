// Faults the game must survive: killed while saving its settings, no sound device, files missing from its folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "shell/shell.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Two settings that differ in every value, with long slot texts so that a save takes many writes.
SETTINGS settingsNumber(int which) {
    SETTINGS s;
    s.FULLSCREEN = which;
    s.BGDETAIL = 1 + which;
    s.SPEEDFIX = which;
    s.SVOLUME = 64 + which;
    s.MVOLUME = 100 - which;
    for (int slot = 1; slot <= 3; ++slot) {
        s.SAVEGAME[slot].LEVELNAME = std::string(4000, static_cast<char>('a' + which)) + ", slot " + std::to_string(slot);
        s.SAVEGAME[slot].LEVELFILE = "lev/" + std::string(4000, static_cast<char>('m' + which)) + ".lvl";
    }
    return s;
}

bool sameSettings(const SETTINGS& a, const SETTINGS& b) {
    if (a.FULLSCREEN != b.FULLSCREEN || a.BGDETAIL != b.BGDETAIL || a.SPEEDFIX != b.SPEEDFIX ||
        a.SVOLUME != b.SVOLUME || a.MVOLUME != b.MVOLUME)
        return false;
    for (int slot = 1; slot <= 3; ++slot)
        if (a.SAVEGAME[slot].LEVELFILE != b.SAVEGAME[slot].LEVELFILE ||
            a.SAVEGAME[slot].LEVELNAME != b.SAVEGAME[slot].LEVELNAME)
            return false;
    return true;
}

// Which of the two settings "kobla.cfg" in the working directory holds: 0, 1, or -1 for neither.
int settingsOnDisk() {
    readSettings("kobla.cfg");
    for (int which : {0, 1})
        if (sameSettings(SETTING, settingsNumber(which))) return which;
    return -1;
}

void saveNumber(int which) {
    SETTING = settingsNumber(which);
    SAVESETTINGS();
}

// A child process that saves the given settings, killed after delay unless it ended before.
// Returns whether the kill came before the child had finished.
bool saveAndKill(int which, Clock::duration delay) {
    pid_t child = fork();
    if (child == 0) {
        saveNumber(which);
        _exit(0);
    }
    const auto until = Clock::now() + delay;
    int status = 0;
    while (Clock::now() < until)
        if (waitpid(child, &status, WNOHANG) == child) return false;
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

}  // namespace

TEST(Faults, SettingsKilledWhileSavingReadAsOldOrNew) {
    ScratchDir dir;
    dir.enter();
    saveNumber(0);
    // How long a child takes from the fork to the end of its save.
    Clock::duration whole{};
    for (int k = 0; k < 5; ++k) {
        auto start = Clock::now();
        ASSERT_FALSE(saveAndKill(k % 2, std::chrono::seconds(5)));
        whole = std::max(whole, Clock::now() - start);
    }
    ASSERT_EQ(settingsOnDisk(), 0);
    // Kills spread over that whole time and a little beyond, each against the file the last left.
    const int KILLS = 150;
    int killedEarly = 0, killedLate = 0;
    for (int k = 0; k <= KILLS; ++k) {
        const int before = settingsOnDisk();
        ASSERT_NE(before, -1);
        const bool killed = saveAndKill(1 - before, whole * k * 6 / (KILLS * 5));
        const int after = settingsOnDisk();
        ASSERT_NE(after, -1) << "kill " << k << " left a file that is neither the old nor the new settings:\n"
                             << readFile("kobla.cfg").substr(0, 200);
        if (killed) ++(after == before ? killedEarly : killedLate);
    }
    std::printf("kills before the new file was in place: %d, after: %d\n", killedEarly, killedLate);
}

// What a crash leaves after each byte written to the temporary file: the old settings still read,
// and the next save replaces them whole, though the stale temporary file may be longer.
TEST(Faults, SettingsCrashAfterEachPartialWriteKeepsTheOldFile) {
    ScratchDir dir;
    dir.enter();
    saveNumber(0);
    const std::string older = readFile("kobla.cfg");
    SETTING = settingsNumber(1);
    SETTING.SAVEGAME[3].LEVELFILE += std::string(5000, 'z');
    SAVESETTINGS();
    const std::string longer = readFile("kobla.cfg");
    for (size_t written = 0; written <= longer.size(); written += written < 64 ? 1 : 89) {
        saveNumber(0);
        dir.write("kobla.cfg.tmp", longer.substr(0, written));
        ASSERT_EQ(readFile("kobla.cfg"), older) << written << " bytes";
        ASSERT_EQ(settingsOnDisk(), 0);
        saveNumber(1);
        ASSERT_EQ(settingsOnDisk(), 1) << written << " bytes";
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
    }
}
