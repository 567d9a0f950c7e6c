// Faults the game must survive: killed while saving its settings, no sound device, files missing from its folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/headless.h"
#include "render/draw.h"
#include "scratch_dir.h"
#include "shell/levelchain.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "world/levels.h"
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

// Which of the two settings "kobla.cfg" in the working directory holds: 0, 1, or -1 for neither.
int settingsOnDisk() {
    readSettings("kobla.cfg");
    for (int which : {0, 1})
        if (SETTING == settingsNumber(which)) return which;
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
    // Each child is a game that read the file just before (a save writes what it changed).
    for (int k = 0; k < 5; ++k) {
        const int before = settingsOnDisk();
        auto start = Clock::now();
        ASSERT_FALSE(saveAndKill(1 - before, std::chrono::seconds(5)));
        whole = std::max(whole, Clock::now() - start);
    }
    ASSERT_EQ(settingsOnDisk(), 1);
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
        dir.write("kobla.cfg.a1B2c3.tmp", longer.substr(0, written));  // a temporary name of the kind a save makes
        ASSERT_EQ(readFile("kobla.cfg"), older) << written << " bytes";
        ASSERT_EQ(settingsOnDisk(), 0);
        saveNumber(1);
        ASSERT_EQ(settingsOnDisk(), 1) << written << " bytes";
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
    }
}

namespace {

// The game folder's data seen from a scratch folder, one link a file, less the files named.
void linkGameFolder(const ScratchDir& dir, const std::vector<std::string>& missing) {
    const fs::path game = KOBLA_GAME_DIR;
    for (const char* top : {"lev", "pic", "snd"}) {
        fs::create_directories(dir.file(top));
        for (const auto& entry : fs::recursive_directory_iterator(game / top)) {
            const fs::path relative = fs::relative(entry.path(), game);
            if (entry.is_directory()) {
                fs::create_directories(dir.file(relative.string()));
            } else if (std::find(missing.begin(), missing.end(), relative.string()) == missing.end()) {
                fs::create_symlink(entry.path(), dir.file(relative.string()));
            }
        }
    }
}

// The goal test level with its music and its next level named, and a demo that jumps once
// before it walks through the three vials into the exit.
void writeGoalLevel(const ScratchDir& dir, const std::string& music, const std::string& next) {
    std::string level = readFile(std::string(KOBLA_SOURCE_DIR) + "/tests/levels/goal.lvl");
    const size_t data = level.find("LEVEL DATA\n");
    ASSERT_NE(data, std::string::npos);
    size_t line = data;
    for (int k = 0; k <= 14; ++k) line = level.find('\n', line) + 1;  // start of LEVELDATA(15)
    const size_t end = level.find('\n', level.find('\n', line) + 1);   // end of LEVELDATA(16)
    level.replace(line, end - line, next + "\n" + music);
    fs::remove(dir.file("lev/one.lvl"));  // a link into the real game folder: never write through it
    dir.write("lev/one.lvl", level);
}

const char* const GOAL_DEMO = "40 none\n1 ctrl\n60 none\n240 right\n60 none\n";

struct Attempt {
    int32_t result = 0;
    int64_t frames = 0;
    int32_t health = 0, vials = 0, x = 0, y = 0;
    bool musicLoaded = false;
};

// One attempt at "lev/one.lvl" in the working directory, started as the replay tool starts.
Attempt playGoalLevel() {
    resetWorld();
    SETTING.BGDETAIL = 2;
    startGame(false);
    std::vector<DemoStep> demo;
    std::string error;
    EXPECT_TRUE(parseDemo(GOAL_DEMO, demo, error)) << error;
    Attempt attempt;
    EXPECT_EQ(LEVELLOAD("lev/one.lvl"), 0);
    headlessReset();
    seedRandom(3);
    headlessSetDemo(demo);
    headlessSetFrameHook([&attempt](int64_t frame) {
        if (frame == 100) attempt.musicLoaded = MUSICA != nullptr;
        if (frame >= 600) throw HeadlessStop{};
    });
    try {
        attempt.result = GAMELOOP();
    } catch (const HeadlessStop&) {
    }
    headlessSetFrameHook(nullptr);
    attempt.frames = headlessFrame();
    attempt.health = PLAYER.HEALTH;
    attempt.vials = PLAYERFILL;
    attempt.x = PLAYER.XPOS;
    attempt.y = PLAYER.YPOS;
    return attempt;
}

bool allTransparent(const Image* image) {
    for (uint32_t p : image->pixels)
        if (p != 0xFFFF00FFu) return false;
    return true;
}

// The scratch folders link to the game folder's files; the game folder itself stays as it was.
class FaultsInGameFolder : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        firstLevel = readFile(FIRST_LEVEL);
    }
    void TearDown() override {
        freeGameResources();
        EXPECT_EQ(readFile(FIRST_LEVEL), firstLevel);
    }
    const std::string FIRST_LEVEL = std::string(KOBLA_GAME_DIR) + "/lev/one.lvl";
    std::string firstLevel;
};

}  // namespace

// A sheet, a sound, the level's music and the next level missing: the sprites of that sheet are
// transparent, the sound and the music silent, the level plays exactly as in the whole folder, and
// the chain ends at the missing level with status -1 and the reason on standard error.
TEST_F(FaultsInGameFolder, MissingFilesLeaveHolesButTheLevelPlaysOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the audio thread runs
    Attempt whole;
    {
        ScratchDir dir;
        linkGameFolder(dir, {});
        writeGoalLevel(dir, "meadow.ogg", "lev/two.lvl");
        dir.enter();
        whole = playGoalLevel();
        freeGameResources();
    }
    ASSERT_EQ(whole.result, 1);
    ASSERT_EQ(whole.vials, 3);

    ScratchDir dir;
    linkGameFolder(dir, {"pic/sprites.bmp", "snd/jump.wav", "lev/one.lvl", "lev/two.lvl"});
    writeGoalLevel(dir, "gone.ogg", "lev/gone.lvl");
    dir.enter();
    testing::internal::CaptureStderr();
    const Attempt holes = playGoalLevel();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(holes.result, whole.result);
    EXPECT_EQ(holes.frames, whole.frames);
    EXPECT_EQ(holes.health, whole.health);
    EXPECT_EQ(holes.vials, whole.vials);
    EXPECT_EQ(holes.x, whole.x);
    EXPECT_EQ(holes.y, whole.y);
    EXPECT_TRUE(whole.musicLoaded || !audioOpen());
    EXPECT_FALSE(holes.musicLoaded);

    EXPECT_TRUE(std::all_of(&SPRITES[0], &SPRITES[512], allTransparent));
    // The other sheets are there.
    EXPECT_FALSE(std::all_of(&SPRITES[512], &SPRITES[640], allTransparent));
    EXPECT_FALSE(std::all_of(&ENEMYSPRITES[0], &ENEMYSPRITES[384], allTransparent));
    EXPECT_EQ(BOUNCE, nullptr);
    EXPECT_EQ(ENTSOUND[9], nullptr);   // its own load of the same file
    EXPECT_EQ(ENTSOUND[14], nullptr);  // the same effect as BOUNCE
    EXPECT_TRUE(COLLECTVIAL != nullptr || !audioOpen());
    playSound(BOUNCE);
    playSoundOnChannel(BOUNCE, FLYINGCHANNEL);
    ENTPLAY = BOUNCE;
    PLAYSOUND(0, 0);

    // The chain: the level is left by its exit for the level it names, which is not there.
    std::vector<DemoStep> demo;
    std::string error;
    ASSERT_TRUE(parseDemo(GOAL_DEMO, demo, error));
    headlessReset();
    headlessSetDemo(demo);
    EXPECT_EXIT(playLevels(), testing::ExitedWithCode(255), "^kobla: cannot load level lev/gone.lvl\n$");
}

// Without a sound device the game says so on standard output, once, and plays on in silence.
TEST_F(FaultsInGameFolder, NoSoundDevicePlaysSilently) {
    ScratchDir dir;
    linkGameFolder(dir, {"lev/one.lvl"});
    writeGoalLevel(dir, "meadow.ogg", "lev/two.lvl");
    dir.enter();
    setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    testing::internal::CaptureStdout();
    const Attempt silent = playGoalLevel();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to initialise audio.\n");
    EXPECT_FALSE(audioOpen());
    EXPECT_EQ(silent.result, 1);
    EXPECT_EQ(silent.vials, 3);
    EXPECT_FALSE(silent.musicLoaded);
    EXPECT_EQ(BOUNCE, nullptr);
    EXPECT_EQ(FOUNDALLSOUND, nullptr);
}

// The game itself, under SDL's dummy video and an audio driver that does not exist: the message,
// nothing on standard error, and the title menu runs until the game is asked to end.
TEST(Faults, GameWithoutSoundDeviceRunsUntilAskedToEnd) {
    ScratchDir dir;
    linkGameFolder(dir, {});
    dir.write("kobla.cfg", "0\n2\n0\n100\n100\n");
    const pid_t game = fork();
    if (game == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "no-such-device", 1);
        if (!freopen("out.txt", "w", stdout) || !freopen("err.txt", "w", stderr)) _exit(126);
        execl(KOBLA_GAME_DIR "/kobla", "kobla", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Up to 20 s for the message (a sanitizer build starts slowly), then a while on the title.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && readFile(dir.file("out.txt")).empty()) usleep(20000);
    usleep(500000);
    int status = 0;
    EXPECT_EQ(waitpid(game, &status, WNOHANG), 0) << "the game ended by itself";
    kill(game, SIGTERM);
    waitpid(game, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(readFile(dir.file("out.txt")), "Unable to initialise audio.\n");
    EXPECT_EQ(readFile(dir.file("err.txt")), "");
}

namespace {

// The largest resident size the process has had, in bytes.
long peakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

// Each kind of thing that is not a level file, put where a level names its next level.
struct NoFile {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* reason;
};
const NoFile NO_FILES[] = {
    {"directory", [](const std::string& p) { fs::create_directory(p); }, "not a regular file"},
    {"FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, "not a regular file"},
    {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
    {"1 GiB file", [](const std::string& p) { std::ofstream(p) << "LEVEL\n"; fs::resize_file(p, size_t(1) << 30); },
     "larger than the 8 MiB such a file may be"},
};

}  // namespace

// Music, a sound, a sprite sheet and a background that are FIFOs, directories or /dev/zero, and a
// next level of every such kind: each is refused at once with a message naming it, then treated as
// missing (silence, a transparent picture, the chain's end with status -1), in bounded memory.
TEST_F(FaultsInGameFolder, NamedFilesThatAreNoFilesAreRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the audio thread runs
    ScratchDir dir;
    linkGameFolder(dir, {"lev/one.lvl", "snd/jump.wav", "pic/saveloaddialogue.bmp"});
    writeGoalLevel(dir, "fifo.ogg", "lev/next.lvl");
    dir.enter();
    mkfifo("snd/mus/fifo.ogg", 0644);
    mkfifo("snd/jump.wav", 0644);
    fs::create_directory("pic/saveloaddialogue.bmp");

    testing::internal::CaptureStderr();
    auto start = Clock::now();
    const Attempt played = playGoalLevel();
    const auto took = Clock::now() - start;
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ(played.result, 1);
    EXPECT_EQ(played.vials, 3);
    EXPECT_FALSE(played.musicLoaded);
    EXPECT_EQ(BOUNCE, nullptr);
    EXPECT_TRUE(allTransparent(SAVELOADDLG));
    for (const char* name : {"snd/mus/fifo.ogg", "pic/saveloaddialogue.bmp"})
        EXPECT_NE(told.find(std::string("kobla: ") + name + ": not a regular file\n"), std::string::npos) << told;
    if (audioOpen()) {
        EXPECT_NE(told.find("kobla: snd/jump.wav: not a regular file\n"), std::string::npos) << told;
    }

    // Backgrounds: a FIFO and /dev/zero leave the images as missing pictures do.
    mkfifo("pic/fifo.bmp", 0644);
    fs::create_symlink("/dev/zero", "pic/zero.bmp");
    SETTING.BGDETAIL = 2;
    auto backgroundsOf = [](const std::string& far, const std::string& near) {
        fillBox(BACKGROUNDSRC, 0, 0, 1279, 479, 0xFFFF00FFu);
        fillBox(BACKGROUNDDOS, 0, 0, 2559, 479, 0xFFFF00FFu);
        std::ofstream("lev/back.lvl") << "LEVEL\nname\n" << far << "\n" << near << "\n 0\n 1\n 2\n";
        EXPECT_EQ(LEVELLOAD("lev/back.lvl"), 0);
        return BACKGROUNDSRC->pixels == BACKGROUNDDOS->pixels ? 0 : BACKGROUNDSRC->pixels.size() + BACKGROUNDDOS->pixels.size();
    };
    const auto missing = backgroundsOf("gone.bmp", "gone.bmp");
    testing::internal::CaptureStderr();
    start = Clock::now();
    EXPECT_EQ(backgroundsOf("fifo.bmp", "zero.bmp"), missing);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "kobla: pic/fifo.bmp: not a regular file\nkobla: pic/zero.bmp: not a regular file\n");

    // The next level, loaded directly, then at the end of the chain.
    const long memoryBefore = peakMemory();
    for (const NoFile& n : NO_FILES) {
        SCOPED_TRACE(n.what);
        fs::remove("lev/next.lvl");
        n.make("lev/next.lvl");
        testing::internal::CaptureStderr();
        start = Clock::now();
        EXPECT_EQ(LEVELLOAD("lev/next.lvl"), -1);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("kobla: lev/next.lvl: ") + n.reason + "\n");
        std::vector<DemoStep> demo;
        std::string error;
        ASSERT_TRUE(parseDemo(GOAL_DEMO, demo, error));
        headlessReset();
        headlessSetDemo(demo);
        start = Clock::now();
        EXPECT_EXIT(playLevels(), testing::ExitedWithCode(255),
                    std::string("kobla: lev/next.lvl: ") + n.reason + "\nkobla: cannot load level lev/next.lvl\n$");
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    }
    EXPECT_LT(peakMemory() - memoryBefore, 16L << 20) << "bytes more at the peak";
}

// A song with a long tail that is no Ogg page opens as fast as the song alone: the Ogg decoder
// would search 7 MiB of "O" bytes for pages for seconds; a song beyond the size limit is refused.
TEST_F(FaultsInGameFolder, SongsWithLongTailsOpenWithinAFrame) {
    ScratchDir dir;
    dir.enter();
    if (!openAudio()) GTEST_SKIP() << "no audio, not even SDL's dummy driver";
    const std::string song = readFile(std::string(KOBLA_GAME_DIR) + "/snd/mus/meadow.ogg");
    dir.write("snd/mus/plain.ogg", song);
    dir.write("snd/mus/tail.ogg", song + std::string(7 << 20, 'O'));
    dir.write("snd/mus/zeros.ogg", song + std::string(40 << 20, '\0'));
    auto opening = [](const char* name) {
        const auto start = Clock::now();
        musicLoad(std::string("snd/mus/") + name);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const double plain = opening("plain.ogg");
    EXPECT_NE(MUSICA, nullptr);
    testing::internal::CaptureStderr();
    const double tail = opening("tail.ogg");
    EXPECT_NE(MUSICA, nullptr);
    const double zeros = opening("zeros.ogg");
    EXPECT_EQ(MUSICA, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "kobla: snd/mus/tail.ogg: 7340032 bytes after the last whole Ogg page left out\n"
              "kobla: snd/mus/zeros.ogg: larger than the 8 MiB such a file may be\n");
    std::printf("opening the song: %.2f ms alone, %.2f ms with 7 MiB of tail, %.2f ms refused at 40 MiB\n", plain, tail, zeros);
    EXPECT_LT(tail, 60.0);  // a frame or two of the game's 10 ms and more
    EXPECT_LT(zeros, 60.0);
    musicFree();
    closeAudio();
}
