// Reading the sound compiler's text sources: lines of words, comments, errors naming file and line.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "soundc.h"

// Turns a text source into numbered lines of words, which the effect and song parsers walk in
// order. Blank and comment-only lines are counted but dropped, so callers may read words[0]
// unchecked and errors still name the right line. A missing or malformed value is thrown as a
// SourceError.
std::vector<SourceLine> readSource(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw SourceError(path + ": cannot open");
    std::vector<SourceLine> lines;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        std::istringstream words(text);
        SourceLine line{number, {}};
        for (std::string w; words >> w && w[0] != '#';) line.words.push_back(w);
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

void sourceError(const std::string& path, int line, const std::string& message) {
    throw SourceError(path + ":" + std::to_string(line) + ": " + message);
}

double sourceNumber(const std::string& path, const SourceLine& line, size_t index) {
    if (index >= line.words.size()) sourceError(path, line.number, line.words[0] + ": value missing");
    char* end = nullptr;
    const double v = std::strtod(line.words[index].c_str(), &end);
    // strtod stops at the first character it can't use, so "12x" leaves end on the x; it also
    // accepts "inf" and "nan", hence the finite check.
    if (*end != '\0' || !std::isfinite(v)) sourceError(path, line.number, "'" + line.words[index] + "' is not a number");
    return v;
}
