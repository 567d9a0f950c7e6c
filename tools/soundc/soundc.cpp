// kobla-soundc: compiles sound sources into the game's files. An effect (.sfx) becomes a 22050 Hz
// 16-bit mono WAV, a song (.song) a stereo OGG Vorbis track; both are written to the folder given.
//
//   kobla-soundc OUTPUT-FOLDER SOURCE...
#include <cstdio>
#include <filesystem>

#include "soundc.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kobla-soundc OUTPUT-FOLDER SOURCE.sfx|SOURCE.song ...\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path source = argv[i];
        const std::string name = source.stem().string(), kind = source.extension().string();
        try {
            bool written = false;
            std::filesystem::path target;
            if (kind == ".sfx") {
                target = folder / (name + ".wav");
                written = writeWav(target.string(), compileEffect(source.string()));
            } else if (kind == ".song") {
                target = folder / (name + ".ogg");
                written = writeOgg(target.string(), compileSong(source.string()), name);
            } else {
                std::fprintf(stderr, "%s: not a .sfx or .song source\n", argv[i]);
                return 1;
            }
            if (!written) {
                std::fprintf(stderr, "%s: cannot write\n", target.string().c_str());
                return 1;
            }
        } catch (const SourceError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    return 0;
}
