// Runs a shell command for the tests (the game's tools, mostly) and gives back its exit status and output.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct CommandRun {
    int status = -1;     // the exit status, -1 when the command did not end normally or could not start
    std::string output;  // what it printed on the streams the command line sends to the pipe
};

inline CommandRun runCommand(const std::string& command) {
    CommandRun run;
    std::FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) run.output.append(buffer, n);
    const int status = pclose(out);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
