// The level chain that Play starts, from the first level until the game loop returns to the title.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Ends the program with exit status -1 when a level cannot be loaded.
void playLevels();
// Called around every attempt at a level of the chain (demo recording): before its file is loaded,
// and when its game loop has returned, with the loop's result. Null for none.
void setLevelAttemptHooks(std::function<void(const std::string& path)> starting,
                          std::function<void(int32_t result)> ended);
