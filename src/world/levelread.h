// The level reader behind LEVELLOAD, for tools that report a refused file their own way.
#pragma once

#include <cstdint>
#include <string>

// LEVELLOAD without its message: a file refused for breaking the limits of the arrays returns -2
// with the reason in refusal ("block 3: frame count 9 is outside 1..8"); otherwise refusal is empty.
int32_t readLevel(const std::string& FILENAME, std::string& refusal);
