// Fuzzes the settings reader: any "kobla.cfg" reads, and the settings it gives are written and read back unchanged.
#include <cstdint>
#include <string>
#include "fuzz_input.h"
#include "shell/shell.h"
#include "world/world.h"

namespace {

MemoryFile* input;

bool same(const SETTINGS& a, const SETTINGS& b) {
    if (a.FULLSCREEN != b.FULLSCREEN || a.BGDETAIL != b.BGDETAIL || a.SPEEDFIX != b.SPEEDFIX ||
        a.SVOLUME != b.SVOLUME || a.MVOLUME != b.MVOLUME)
        return false;
    for (int slot = 1; slot <= 3; ++slot)
        if (a.SAVEGAME[slot].LEVELFILE != b.SAVEGAME[slot].LEVELFILE ||
            a.SAVEGAME[slot].LEVELNAME != b.SAVEGAME[slot].LEVELNAME)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    input = new MemoryFile;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input->write(data, size);
    readSettings(input->path());
    const SETTINGS read = SETTING;
    for (int slot = 1; slot <= 3; ++slot) {
        FUZZ_CHECK(read.SAVEGAME[slot].LEVELNAME.size() <= 4096);
        FUZZ_CHECK(read.SAVEGAME[slot].LEVELFILE.size() <= 4096);
    }
    SAVESETTINGS();
    SETTING = SETTINGS{};
    readSettings("kobla.cfg");
    FUZZ_CHECK(same(SETTING, read));
    return 0;
}
