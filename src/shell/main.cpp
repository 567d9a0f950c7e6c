// The program's entry: start-up, the title menu loop, shutdown; `--record-demo FILE` keeps a demo
// of every level attempt.
#include <cstdio>
#include <fstream>
#include <string>

#include "render/draw.h"
#include "shell/levelchain.h"
#include "shell/record.h"
#include "shell/shell.h"

namespace {

DemoRecorder recorder;

// Attempt n of FILE goes to FILE with "-n" before its ".demo" ("game.demo": "game-1.demo").
std::string attemptFile(const std::string& file, int attempt) {
    const std::string suffix = ".demo";
    const bool demo = file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
    const std::string stem = demo ? file.substr(0, file.size() - suffix.size()) : file;
    return stem + "-" + std::to_string(attempt) + (demo ? suffix : "");
}

void recordDemos(const std::string& file) {
    static int attempts = 0;
    setLevelAttemptHooks([](const std::string& level) { recorder.begin(level); },
                         [file](int32_t result) {
                             recorder.end(result);
                             const std::string path = attemptFile(file, ++attempts);
                             std::ofstream out(path, std::ios::binary | std::ios::trunc);
                             out << recorder.text();
                             if (!out) std::fprintf(stderr, "kobla: %s: cannot write the demo\n", path.c_str());
                         });
    setPageShownHook([] { recorder.pageShown(); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--record-demo") {
        recordDemos(argv[2]);
    } else if (argc != 1) {
        std::fputs("usage: kobla [--record-demo FILE]   (attempt n is written to FILE-n.demo)\n", stderr);
        return 2;
    }
    startGame(true);
    menuLoop();
    SHUTDOWNSTUFF();
}
