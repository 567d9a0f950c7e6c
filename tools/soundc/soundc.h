// The sound compiler's parts: reading sources, effects and songs into samples, WAV and OGG Vorbis files.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// One line of a source: its number and its words. A word starting with '#' begins a comment
// that runs to the end of the line (so that F#3 is a note).
struct SourceLine {
    int number = 0;
    std::vector<std::string> words;
};

// A problem in a source file, its message naming the file and the line.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<SourceLine> readSource(const std::string& path);
[[noreturn]] void sourceError(const std::string& path, int line, const std::string& message);
// The number in word index of the line, or an error naming the line.
double sourceNumber(const std::string& path, const SourceLine& line, size_t index);

struct Stereo {
    std::vector<float> left, right;
};

std::vector<float> compileEffect(const std::string& path);  // mono, peak at the effect's level
Stereo compileSong(const std::string& path);                // one seamless loop, peak at the song's level

// 16-bit PCM; false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<float>& samples);
// Vorbis at a fixed quality with a serial number taken from the title, so the bytes repeat.
bool writeOgg(const std::string& path, const Stereo& music, const std::string& title);

// Takes away any offset from zero: from a track that loops with a gentle high-pass, filtered as the
// track sounds when repeated so that its end still runs smoothly into its start; from a short
// sound by its mean, taken out where the sound is loud rather than at its silent ends.
void removeOffset(std::vector<float>& samples, bool loops);
// Rounds the highest peaks off with a soft knee and scales the samples so that their peak is at
// the given level in dBFS.
void limitPeaks(std::vector<std::vector<float>*> channels, double peakDb);
