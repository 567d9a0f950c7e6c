// The settings file "kobla.cfg": five numbers and three save slots, read at start-up and replaced whole.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include "shell/settingsfile.h"
#include "shell/shell.h"
#include "world/fields.h"
#include "world/world.h"

namespace {

// The settings as this game last read them from a file or wrote them there, and that file: what
// differs from them in SETTING is what this game changed, and only that is written over what the
// file holds. Into another file all of SETTING is written.
SETTINGS fileSettings;
std::string fileSeen;
std::string failure;  // why the last save failed; empty when it worked
bool settingsFileLeftAlone = false;

// Reads a settings file into into; a missing one reads as all 0 and empty. Returns readRegularFile's error.
int readFile(const std::string& path, SETTINGS& into) {
    into = SETTINGS{};
    FieldReader in;
    const int error = in.open(path, FileKind::Settings);
    if (error != 0) return error;
    into.FULLSCREEN = in.number();
    into.BGDETAIL = in.number();
    into.SPEEDFIX = in.number();
    into.SVOLUME = in.number();
    into.MVOLUME = in.number();
    for (int slot = 1; slot <= 3; ++slot) {
        into.SAVEGAME[slot].LEVELNAME = in.text();
        into.SAVEGAME[slot].LEVELFILE = in.text();
    }
    return 0;
}

std::string fileText(const SETTINGS& s) {
    std::string lines;
    for (int32_t v : {s.FULLSCREEN, s.BGDETAIL, s.SPEEDFIX, s.SVOLUME, s.MVOLUME}) lines += std::to_string(v) + "\n";
    for (int slot = 1; slot <= 3; ++slot) {
        lines += quoteField(s.SAVEGAME[slot].LEVELNAME) + "\n";
        lines += quoteField(s.SAVEGAME[slot].LEVELFILE) + "\n";
    }
    return lines;
}

// What the file holds with this game's changes on top: each number and each slot that SETTING
// holds otherwise than when the file was last read or written here.
SETTINGS merged(const SETTINGS& onDisk, const std::string& file) {
    if (file != fileSeen) return SETTING;
    SETTINGS out = onDisk;
    for (int32_t SETTINGS::*field : {&SETTINGS::FULLSCREEN, &SETTINGS::BGDETAIL, &SETTINGS::SPEEDFIX,
                                      &SETTINGS::SVOLUME, &SETTINGS::MVOLUME})
        if (SETTING.*field != fileSettings.*field) out.*field = SETTING.*field;
    for (int slot = 1; slot <= 3; ++slot)
        if (!(SETTING.SAVEGAME[slot] == fileSettings.SAVEGAME[slot])) out.SAVEGAME[slot] = SETTING.SAVEGAME[slot];
    return out;
}

// The file a path names once its symbolic links are followed, so that a linked settings file is
// written where the link points and the link stays; a loop of links is left as it is.
std::string linkTarget(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n < 0) break;
        std::string next(target, static_cast<size_t>(n));
        const size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        path = next;
    }
    return path;
}

// The file a path names, as one text for every way of naming it from here.
std::string fileKey(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::absolute(linkTarget(path), ignored).lexically_normal().string();
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The temporary files of a save are "NAME.XXXXXX.tmp", the X's chosen by mkostemps.
constexpr const char* TEMPORARY_END = ".tmp";

// Removes what saves killed before their rename left: under the lock no save is under way, so
// every "NAME.XXXXXX.tmp" beside the settings file is such a leftover (a link is removed, never followed).
void removeLeftovers(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string prefix = target.substr(target.rfind('/') + 1) + ".";
    const std::string end = TEMPORARY_END;
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (const dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + 6 + end.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - end.size(), end.size(), end) == 0)
            unlink((folder + "/" + name).c_str());
    }
    closedir(d);
}

bool fail(const std::string& why) {
    failure = why;
    return false;
}

bool writeAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes text to a new file beside target, made exclusively under a name of its own (so that
// neither a planted link nor another game's save is ever written through), synced, then renamed
// over target: a crash leaves the old file or the new one, never part of either.
bool replaceFile(const std::string& target, const std::string& text) {
    std::string temporary = target + ".XXXXXX" + TEMPORARY_END;
    const int fd = mkostemps(temporary.data(), static_cast<int>(std::strlen(TEMPORARY_END)), O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat old {};
    mode_t mode = 0;
    if (stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode = umask(0);
        umask(mode);
        mode = 0666 & ~mode;
    }
    bool written = fchmod(fd, mode) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    const int writeError = errno;
    written = close(fd) == 0 && written;
    if (written && rename(temporary.c_str(), target.c_str()) == 0) return true;
    const int error = written ? errno : writeError;
    unlink(temporary.c_str());
    return fail(std::strerror(error));
}

}  // namespace

void readSettings(const std::string& path) {
    const int error = readFile(path, SETTING);
    fileSettings = SETTING;
    fileSeen = fileKey(path);
    if (error != 0 && error != ENOENT)
        std::fprintf(stderr, "kobla: %s is left as it is while it cannot be read; the settings stay in memory\n",
                     path.c_str());
}

// Under an exclusive lock on the file's folder, so that two games saving at once take turns: the
// file is read again, this game's changes are put over it, and the whole is written back. A file
// that exists but cannot be read is never written over.
bool writeSettings(const std::string& path) {
    failure.clear();
    const std::string target = linkTarget(path);
    const int folder = open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool saved = false;
    if (folder < 0) {
        fail(std::strerror(errno));
    } else {
        while (flock(folder, LOCK_EX) != 0 && errno == EINTR) {
        }
        SETTINGS onDisk;
        const int error = readFile(target, onDisk);
        if (error != 0 && error != ENOENT) {
            fail(path + " cannot be read (" + fileFailure(error, FileKind::Settings) + ")");
        } else {
            removeLeftovers(target);
            const SETTINGS next = merged(onDisk, fileKey(target));
            saved = replaceFile(target, fileText(next));
            if (saved) {
                fsync(folder);  // the rename itself reaches the disk
                SETTING = next;
                fileSettings = next;
                fileSeen = fileKey(target);
            }
        }
        close(folder);  // and with it the lock
    }
    if (!saved) std::fprintf(stderr, "kobla: could not save %s: %s\n", path.c_str(), failure.c_str());
    return saved;
}

const std::string& settingsSaveFailure() { return failure; }

void leaveSettingsFileAlone() { settingsFileLeftAlone = true; }

bool SAVESETTINGS() {
    if (settingsFileLeftAlone) return true;
    return writeSettings("kobla.cfg");
}
