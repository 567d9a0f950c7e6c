// Saving the settings file under faults: a read-only folder, a full disk, a file that cannot be read,
// links where the file or its temporary name should be, and two games saving at once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "shell/shell.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

SETTINGS older() {
    SETTINGS s;
    s.FULLSCREEN = 0;
    s.BGDETAIL = 2;
    s.SVOLUME = 100;
    s.MVOLUME = 90;
    s.SAVEGAME[1] = {"lev/two.lvl", "Two"};
    s.SAVEGAME[3] = {"lev/three.lvl", "Three"};
    return s;
}

// The eleven lines of a settings file holding s (plain texts only).
std::string fileText(const SETTINGS& s) {
    std::string text;
    for (int32_t v : {s.FULLSCREEN, s.BGDETAIL, s.SPEEDFIX, s.SVOLUME, s.MVOLUME}) text += std::to_string(v) + "\n";
    for (int slot = 1; slot <= 3; ++slot) text += s.SAVEGAME[slot].LEVELNAME + "\n" + s.SAVEGAME[slot].LEVELFILE + "\n";
    return text;
}

// Writes the settings file at path, as another game would have left it.
std::string writeFileOf(const std::string& path, const SETTINGS& s) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const std::string text = fileText(s);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return text;
}
std::string writeOlder(const std::string& path) { return writeFileOf(path, older()); }

// The change every failing save below tries to make.
void changeSomething() {
    SETTING.SVOLUME = 7;
    SETTING.SAVEGAME[2] = {"lev/five.lvl", "Five"};
}

// The names in a folder.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ChildRun {
    int status = -1;      // the exit status; -1 when the child was killed (by the alarm: it hung)
    std::string stderrText;
};

// Runs body in a child process with its standard error captured and ten seconds to finish. With
// privateMounts the child has mounts of its own, which vanish with it; status 77 when it cannot.
ChildRun inChild(const std::function<int()>& body, bool privateMounts = false) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], 2);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        alarm(10);
        if (privateMounts && (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0))
            _exit(77);
        std::fflush(stderr);
        _exit(body());
    }
    close(pipeEnds[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.stderrText.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// A check inside a child: told on its standard error, counted in its exit status.
int failures = 0;
void check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "CHECK FAILED: %s\n", what.c_str());
    ++failures;
}

// What every failed save must leave: the old file byte for byte (when it is a file), no temporary
// file, the change kept in memory and the reason given.
void checkFailedSave(const std::string* oldBytes, const std::string& reason, size_t filesBefore) {
    changeSomething();
    const SETTINGS wanted = SETTING;
    const auto start = Clock::now();
    check(!SAVESETTINGS(), "the save is reported as failed");
    check(Clock::now() - start < std::chrono::seconds(2), "the save gives up at once");
    check(settingsSaveFailure().find(reason) != std::string::npos, "the reason \"" + settingsSaveFailure() + "\" holds \"" + reason + "\"");
    if (oldBytes) check(readFile("kobla.cfg") == *oldBytes, "the old file is left as it was");
    check(namesIn(".").size() == filesBefore, "no temporary file is left");
    check(SETTING == wanted, "the settings stay in memory");
}

}  // namespace

// A read-only folder and a full disk (a small tmpfs mounted over the scratch folder in a mount
// namespace of the test's own; without the right to mount, a folder without write permission
// stands in for the read-only one).
TEST(Saves, ReadOnlyFolderAndFullDiskKeepTheOldFile) {
    struct Case {
        const char* what;
        bool full;
        const char* reason;
    } cases[] = {{"read-only folder", false, "Read-only file system"}, {"full disk", true, "No space left on device"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string folder = dir.path();
        const bool root = geteuid() == 0;
        ChildRun run = inChild(
            [&] {
                if (!root && c.full) return 77;  // never fill a real disk
                if (root && mount("kobla", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) return 77;
                if (chdir(folder.c_str()) != 0) return 78;
                const std::string oldBytes = writeOlder("kobla.cfg");
                readSettings("kobla.cfg");
                if (c.full) {
                    const int fd = open("filler", O_WRONLY | O_CREAT, 0644);
                    const std::string block(4096, 'x');
                    while (write(fd, block.data(), block.size()) > 0) {
                    }
                    close(fd);
                } else if (root) {
                    if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return 79;
                } else {
                    chmod(".", 0555);
                }
                checkFailedSave(&oldBytes, root || c.full ? c.reason : "Permission denied", namesIn(".").size());
                if (!root) chmod(".", 0755);
                return failures;
            },
            root);
        if (run.status == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
        EXPECT_EQ(run.status, 0) << run.stderrText;
        EXPECT_NE(run.stderrText.find("kobla: could not save kobla.cfg: "), std::string::npos) << run.stderrText;
    }
}

// A settings file that exists but cannot be read is never written over; the game says so at
// start-up and keeps its settings in memory. Root reads every file, so the game runs as the user
// "nobody" in a child process; another user runs it as itself.
TEST(Saves, UnreadableFileIsNeverOverwritten) {
    ScratchDir dir;
    dir.enter();
    const std::string oldBytes = writeOlder("kobla.cfg");
    chmod(dir.path().c_str(), 0777);  // the game could write here: its refusal is its own
    chmod("kobla.cfg", 0);
    ChildRun run = inChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 77;
        readSettings("kobla.cfg");
        check(SETTING == SETTINGS{}, "nothing is read");
        checkFailedSave(nullptr, "kobla.cfg cannot be read (Permission denied)", namesIn(".").size());  // compared below
        return failures;
    });
    if (run.status == 77) GTEST_SKIP() << "cannot run as another user";
    EXPECT_EQ(run.status, 0) << run.stderrText;
    EXPECT_NE(run.stderrText.find("kobla: kobla.cfg: Permission denied\n"
                                  "kobla: kobla.cfg is left as it is while it cannot be read; the settings stay in memory\n"),
              std::string::npos)
        << run.stderrText;
    chmod("kobla.cfg", 0644);
    EXPECT_EQ(readFile("kobla.cfg"), oldBytes);
}

// Not a regular file where the settings file should be: read as missing with a message, never written over.
TEST(Saves, SettingsFileThatIsNoFileIsLeftAlone) {
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"directory", [] { fs::create_directory("kobla.cfg"); }},
        {"FIFO", [] { mkfifo("kobla.cfg", 0644); }},
        {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "kobla.cfg"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        dir.enter();
        c.make();
        const auto type = fs::symlink_status("kobla.cfg").type();
        ChildRun run = inChild([&] {
            const auto start = Clock::now();
            readSettings("kobla.cfg");
            check(SETTING == SETTINGS{}, "read as a missing file");
            check(Clock::now() - start < std::chrono::seconds(2), "read at once");
            checkFailedSave(nullptr, "kobla.cfg cannot be read (not a regular file)", namesIn(".").size());
            return failures;
        });
        EXPECT_EQ(run.status, 0) << run.stderrText;
        EXPECT_NE(run.stderrText.find("kobla: kobla.cfg: not a regular file\n"), std::string::npos) << run.stderrText;
        EXPECT_EQ(fs::symlink_status("kobla.cfg").type(), type);
    }
}

// A linked settings file is written where the link points, the link kept; links planted at
// temporary names are never written through.
TEST(Saves, LinksAreKeptAndNeverWrittenThrough) {
    ScratchDir dir, outside;
    dir.enter();
    fs::create_directory("real");
    fs::create_symlink("real/settings.cfg", "kobla.cfg");
    const std::string victim = outside.write("victim", "keep me\n");
    fs::create_symlink(victim, "kobla.cfg.tmp");     // the fixed name the game once used
    fs::create_symlink(victim, "kobla.cfg.Ab12Cd.tmp");  // a name of the kind the game makes now
    fs::create_symlink(victim, "real/settings.cfg.Xy34Zw.tmp");
    const std::string backup = dir.write("real/settings.cfg.backup", "a copy the player made\n");

    // The link points at nothing yet: the first save makes the file it names.
    SETTING = older();
    ASSERT_TRUE(SAVESETTINGS()) << settingsSaveFailure();
    EXPECT_TRUE(fs::is_symlink("kobla.cfg"));
    EXPECT_EQ(fs::read_symlink("kobla.cfg"), "real/settings.cfg");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("real/settings.cfg")));
    readSettings("kobla.cfg");
    EXPECT_EQ(SETTING, older());

    changeSomething();
    const SETTINGS changed = SETTING;
    ASSERT_TRUE(SAVESETTINGS()) << settingsSaveFailure();
    EXPECT_TRUE(fs::is_symlink("kobla.cfg"));
    readSettings("real/settings.cfg");
    EXPECT_EQ(SETTING, changed);
    EXPECT_EQ(readFile(victim), "keep me\n");
    // The links at names of the game's own kind are leftovers beside the file written, removed; the rest stays.
    EXPECT_EQ(namesIn("."), (std::vector<std::string>{"kobla.cfg", "kobla.cfg.Ab12Cd.tmp", "kobla.cfg.tmp", "real"}));
    EXPECT_EQ(namesIn("real"), (std::vector<std::string>{"settings.cfg", "settings.cfg.backup"}));
    EXPECT_EQ(readFile(backup), "a copy the player made\n");
    EXPECT_EQ(fs::status("real/settings.cfg").permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

// Two games in one folder: what one saved the other keeps, whichever saves last.
TEST(Saves, EachGameWritesOnlyWhatItChanged) {
    ScratchDir dir;
    dir.enter();
    writeOlder("kobla.cfg");
    readSettings("kobla.cfg");  // this game starts
    // The other game, started at the same time, saves slot 2 and a louder sound.
    SETTINGS other = older();
    other.SVOLUME = 128;
    other.SAVEGAME[2] = {"lev/six.lvl", "Six"};
    writeFileOf("kobla.cfg", other);

    // This one saves slot 3 and a quieter music.
    SETTING.SAVEGAME[3] = {"lev/seven.lvl", "Seven"};
    SETTING.MVOLUME = 10;
    ASSERT_TRUE(SAVESETTINGS());
    SETTINGS both = other;
    both.SAVEGAME[3] = {"lev/seven.lvl", "Seven"};
    both.MVOLUME = 10;
    EXPECT_EQ(SETTING, both);  // the load dialog shows the other game's slot too
    readSettings("kobla.cfg");
    EXPECT_EQ(SETTING, both);
}

// Two processes saving 300 times at once, each its own slot and volume: no save fails, every file
// read meanwhile is a whole one, and every run ends with the merge of both games' last saves.
TEST(Saves, TwoGamesSavingAtOnceLoseNothing) {
    constexpr int SAVES = 300;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ScratchDir dir;
        dir.enter();
        writeOlder("kobla.cfg");
        auto slotOf = [](int game, int k) { return SAVERY{"lev/game" + std::to_string(game) + ".lvl", "save " + std::to_string(k)}; };
        std::vector<pid_t> games;
        for (int game : {1, 2}) {
            const pid_t child = fork();
            if (child == 0) {
                alarm(20);
                readSettings("kobla.cfg");
                for (int k = 1; k <= SAVES; ++k) {
                    SETTING.SAVEGAME[game] = slotOf(game, k);
                    (game == 1 ? SETTING.SVOLUME : SETTING.MVOLUME) = 1000 + k;
                    if (!SAVESETTINGS()) _exit(1);
                }
                _exit(0);
            }
            games.push_back(child);
        }
        // Meanwhile every file read holds each game's slot with the volume it saved with it.
        int reads = 0, running = 2, status = 0;
        bool whole = true;
        while (running > 0) {
            readSettings("kobla.cfg");
            ++reads;
            for (int game : {1, 2}) {
                const int32_t volume = game == 1 ? SETTING.SVOLUME : SETTING.MVOLUME;
                const SAVERY expected = volume < 1000 ? older().SAVEGAME[game] : slotOf(game, volume - 1000);
                whole = whole && SETTING.SAVEGAME[game] == expected;
            }
            whole = whole && SETTING.SAVEGAME[3] == older().SAVEGAME[3];
            for (pid_t& g : games)
                if (g > 0 && waitpid(g, &status, WNOHANG) == g) {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed or hung";
                    g = 0;
                    --running;
                }
        }
        EXPECT_TRUE(whole) << "a file read while the games saved was neither's";
        SETTINGS merged = older();
        merged.SAVEGAME[1] = slotOf(1, SAVES);
        merged.SAVEGAME[2] = slotOf(2, SAVES);
        merged.SVOLUME = 1000 + SAVES;
        merged.MVOLUME = 1000 + SAVES;
        readSettings("kobla.cfg");
        EXPECT_EQ(SETTING, merged);
        EXPECT_EQ(namesIn("."), std::vector<std::string>{"kobla.cfg"});
        std::printf("round %d: %d reads while the games saved\n", round, reads);
    }
}
