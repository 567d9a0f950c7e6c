// Fuzzes LEVELLOAD: any file loads within the limits or is refused, and a loaded level written by
// LEVELSAVE and loaded again writes the very same file.
#include <cstdint>
#include <string>
#include "fuzz_input.h"
#include "platform/headless.h"
#include "shell/shell.h"
#include "world/levels.h"
#include "world/world.h"

namespace {

MemoryFile* input;
MemoryFile* written;

void checkLimits() {
    FUZZ_CHECK(NUMBLOCKS >= 0 && NUMBLOCKS <= MAXBLOCKS);
    FUZZ_CHECK(NUMENTITY >= 0 && NUMENTITY <= MAXENTITY);
    for (int32_t n = 1; n <= NUMBLOCKS; ++n) {
        FUZZ_CHECK(BLOCKS[n].ANIM >= 1 && BLOCKS[n].ANIM <= 8);
        FUZZ_CHECK(BLOCKS[n].ANIMOFFSET >= 0 && BLOCKS[n].ANIMOFFSET <= 7);
    }
    for (int32_t n = 1; n <= NUMENTITY; ++n) {
        const ENTITY& e = ENT[n];
        for (const ANIMATION* a : {&e.WALKE, &e.WALKW, &e.IDLEE, &e.IDLEW, &e.HURTE, &e.HURTW, &e.ATTACKE, &e.ATTACKW})
            FUZZ_CHECK(a->NUMANIM >= 0 && a->NUMANIM <= 16);
    }
}

std::string fileText(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    FUZZ_CHECK(f);
    std::string text;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

}  // namespace

// The game's images exist (without picture files: all transparent), as when a level is loaded in play.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchFolder();
    startGame(false);
    input = new MemoryFile;
    written = new MemoryFile;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    headlessReset();
    input->write(data, size);
    int32_t result = LEVELLOAD(input->path());
    FUZZ_CHECK(result == 0 || result == -2);
    if (result != 0) return 0;
    checkLimits();

    // The writer's file is the format: loading it again and writing it gives the same text.
    FUZZ_CHECK(LEVELSAVE(written->path()) == 0);
    const std::string first = fileText(written->path());
    FUZZ_CHECK(LEVELLOAD(written->path()) == 0);
    checkLimits();
    FUZZ_CHECK(LEVELSAVE(written->path()) == 0);
    FUZZ_CHECK(fileText(written->path()) == first);
    return 0;
}
