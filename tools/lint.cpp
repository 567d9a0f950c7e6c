// kobla-lint LEVEL...: checks level files against the format and the numbers the game relies on.
#include <cstdio>

#include "lint.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kobla-lint LEVEL...\n");
        return 2;
    }
    size_t problems = 0;
    for (int i = 1; i < argc; ++i) {
        resetWorld();
        for (const lint::Finding& f : lint::Lint(argv[i]).run()) {
            std::printf("%s: %s%s\n", argv[i], f.where.empty() ? "" : (f.where + ": ").c_str(), f.what.c_str());
            ++problems;
        }
    }
    return problems > 0 ? 1 : 0;
}
