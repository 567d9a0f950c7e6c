// The bytes of a song as the mixer gets them: read as music files are, an Ogg stream cut after its last whole page.
#pragma once

#include <string>

// Empty when the path names no file (it ends in "/": a level without music) or the file cannot be
// read (missing, not a regular file, too large: see readRegularFile).
// Bytes after the last whole Ogg page are dropped: the Ogg decoder searches such a tail for pages
// in a time that grows with the square of its length, and the game would stand still meanwhile.
std::string readSong(const std::string& path);
