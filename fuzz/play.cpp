// Fuzzes the whole engine: a mutated level is loaded and played headless for up to a few hundred
// frames with keys taken from the input, in the compiled game folder's pictures and sounds.
//
// The input is the level file; when it holds a zero byte, the bytes after the last one are the
// keys, one byte for every four frames (bits: left, right, up, down, ctrl, space, shift, and Esc,
// or Enter with any other key), so that a corpus entry is an ordinary level file with keys after it.
// The run lasts as long as its keys, from 60 to 300 frames: short inputs run fast, long ones deep.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "fuzz_input.h"
#include "game/game.h"
#include "platform/headless.h"
#include "render/draw.h"
#include "shell/shell.h"
#include "world/levels.h"
#include "world/world.h"

namespace {

constexpr int64_t FEWEST_FRAMES = 60;
constexpr int64_t MOST_FRAMES = 300;
constexpr int32_t FRAMES_PER_KEY_BYTE = 4;
// Walking right with jumps and shots, for inputs without keys of their own.
const std::string DEFAULT_KEYS = "\x02\x02\x12\x02\x22\x02\x06\x12\x01\x01\x11\x41";

MemoryFile* input;

std::vector<DemoStep> keySteps(const std::string& keys) {
    static const int BITS[7] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::Ctrl, Key::Space, Key::LeftShift};
    std::vector<DemoStep> steps;
    for (unsigned char byte : keys) {
        DemoStep step;
        step.frames = FRAMES_PER_KEY_BYTE;
        for (int bit = 0; bit < 7; ++bit)
            if (byte & (1 << bit)) step.keys.push_back(BITS[bit]);
        if (byte & 0x80) step.keys.push_back(step.keys.empty() ? Key::Esc : Key::Enter);
        steps.push_back(step);
    }
    return steps;
}

}  // namespace

// A working folder of its own that sees the game folder's data: saves land there, not in the build.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* env = std::getenv("KOBLA_FUZZ_GAME_DIR");
    const std::filesystem::path game = env && *env ? env : KOBLA_FUZZ_GAME_DIR;
    enterScratchFolder();
    for (const char* data : {"lev", "pic", "snd"})
        if (std::filesystem::exists(game / data)) std::filesystem::create_directory_symlink(game / data, data);
    SETTING = SETTINGS{};
    SETTING.BGDETAIL = 2;
    startGame(false);
    input = new MemoryFile;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string keys = DEFAULT_KEYS;
    if (size_t zero = text.rfind('\0'); zero != std::string::npos) {
        keys = text.substr(zero + 1);
        text.resize(zero);
    }
    input->write(text);
    headlessReset();
    seedRandom(1);
    headlessSetDemo(keySteps(keys));
    const int64_t frames = std::clamp<int64_t>(int64_t(keys.size()) * FRAMES_PER_KEY_BYTE, FEWEST_FRAMES, MOST_FRAMES);
    headlessSetFrameHook([frames](int64_t frame) {
        if (frame >= frames) throw HeadlessStop{};
    });
    // Played again after a death, a restart or the exit, until the frames are used up.
    try {
        for (int attempt = 0; attempt < 8 && headlessFrame() < frames; ++attempt) {
            if (LEVELLOAD(input->path()) < 0) break;
            const int64_t before = headlessFrame();
            GAMELOOP();
            if (headlessFrame() == before) break;
        }
    } catch (const HeadlessStop&) {
    }
    headlessSetFrameHook(nullptr);
    return 0;
}
