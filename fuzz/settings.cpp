// Fuzzes the settings reader: any "kobla.cfg" reads, and the settings it gives are written and read back unchanged.
#include <cstdint>
#include <string>
#include "fuzz_input.h"
#include "shell/shell.h"
#include "world/world.h"

namespace {

MemoryFile* input;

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
    FUZZ_CHECK(SETTING == read);
    return 0;
}
