// Reading a file named by a level, the settings or a save slot: a regular file only, whole, within a size limit.
#pragma once

#include <cstddef>
#include <string>

// What a file is read as, which sets how large it may be.
enum class FileKind { Level, Demo, Settings, Picture, Sound, Music };

// The largest file of a kind that is read; larger ones are refused.
size_t fileSizeLimit(FileKind kind);

// Reads the whole file into bytes. It is opened without blocking and read only when the opened
// file is a regular file (no FIFO, device or directory) no larger than its kind's limit. Returns
// 0 when read; ENOENT for a missing file, without a word; any other failure is told on standard
// error with the file's name and the reason, and returns an errno value (EFBIG for too large a
// file, ENODEV for what is not a regular file). bytes is empty unless 0 is returned.
int readRegularFile(const std::string& path, FileKind kind, std::string& bytes);

// The reason readRegularFile gives for a failure, as it is told ("not a regular file", ...).
std::string fileFailure(int error, FileKind kind);
