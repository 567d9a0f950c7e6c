// The settings file "kobla.cfg": five numbers and three save slots, read at start-up and replaced whole.
#include <cstdio>
#include <string>
#include <unistd.h>
#include "shell/settingsfile.h"
#include "shell/shell.h"
#include "world/fields.h"
#include "world/world.h"

void readSettings(const std::string& path) {
    SETTING = SETTINGS{};
    FieldReader in;
    if (!in.open(path)) return;
    SETTING.FULLSCREEN = in.number();
    SETTING.BGDETAIL = in.number();
    SETTING.SPEEDFIX = in.number();
    SETTING.SVOLUME = in.number();
    SETTING.MVOLUME = in.number();
    for (int slot = 1; slot <= 3; ++slot) {
        SETTING.SAVEGAME[slot].LEVELNAME = in.text();
        SETTING.SAVEGAME[slot].LEVELFILE = in.text();
    }
}

// Writes a temporary file beside the settings file and renames it over the old one, so that
// a crash while saving leaves either the old settings or the new ones, never half of them.
bool writeSettings(const std::string& path) {
    std::string lines;
    for (int32_t v : {SETTING.FULLSCREEN, SETTING.BGDETAIL, SETTING.SPEEDFIX, SETTING.SVOLUME, SETTING.MVOLUME})
        lines += std::to_string(v) + "\n";
    for (int slot = 1; slot <= 3; ++slot) {
        lines += quoteField(SETTING.SAVEGAME[slot].LEVELNAME) + "\n";
        lines += quoteField(SETTING.SAVEGAME[slot].LEVELFILE) + "\n";
    }
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool written = std::fwrite(lines.data(), 1, lines.size(), f) == lines.size();
    written = std::fflush(f) == 0 && written;
    written = fsync(fileno(f)) == 0 && written;
    written = std::fclose(f) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

namespace {
bool settingsFileLeftAlone = false;
}

void leaveSettingsFileAlone() { settingsFileLeftAlone = true; }

void SAVESETTINGS() {
    if (!settingsFileLeftAlone) writeSettings("kobla.cfg");
}
