// Level files: the reader and the writer.
#pragma once

#include <cstdint>
#include <string>

int32_t LEVELLOAD(const std::string& FILENAME);  // 0 loaded, -1 cannot open, -2 not a level or refused
int32_t LEVELSAVE(const std::string& FILENAME);  // 0 written, -1 cannot open
