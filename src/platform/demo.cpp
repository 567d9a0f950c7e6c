// Demo scripts: parsing their text, and holding their keys frame by frame.
#include "platform/demo.h"

#include <cctype>
#include <sstream>

#include "render/draw.h"
#include "world/regularfile.h"

namespace {

// Turns demo text into steps, each a frame count with the scancodes held for it, and plays them by
// sending key changes through setKeyState. loadDemoFile reads a file and hands its text to
// parseDemo, which uses parseKeys for the part after the count. A DemoPlayer needs start first,
// then nextFrame once per frame shown; both lead to applyKeys, which compares the wanted keys with
// held.
struct KeyName {
    const char* name;
    int scancode;
};
constexpr KeyName KEY_NAMES[] = {
    {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up}, {"down", Key::Down},
    {"ctrl", Key::Ctrl}, {"space", Key::Space}, {"shift", Key::LeftShift}, {"esc", Key::Esc},
    {"enter", Key::Enter}, {"pageup", Key::PageUp}, {"pagedown", Key::PageDown},
};

// Reads "KEY+KEY" or "none" (any letter case, blanks ignored) into keys, or says what is wrong.
bool parseKeys(const std::string& text, std::vector<int>& keys, std::string& problem) {
    std::string names;
    for (char c : text)
        if (c != ' ' && c != '\t') names += char(std::tolower(static_cast<unsigned char>(c)));
    if (names.empty()) { problem = "keys missing after the frame count"; return false; }
    if (names == "none") return true;
    std::istringstream parts(names);
    for (std::string name; std::getline(parts, name, '+');) {
        const KeyName* found = nullptr;
        for (const KeyName& k : KEY_NAMES)
            if (name == k.name) found = &k;
        if (!found) { problem = "unknown key '" + name + "'"; return false; }
        keys.push_back(found->scancode);
    }
    // getline yields no empty last part, so "right+" passes the loop as just "right" and the
    // trailing plus has to be caught here.
    if (names.back() == '+') { problem = "key missing after '+'"; return false; }
    return true;
}

}  // namespace

bool parseDemo(const std::string& text, std::vector<DemoStep>& steps, std::string& error) {
    std::vector<DemoStep> parsed;
    std::istringstream lines(text);
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        line = line.substr(0, line.find('#'));
        size_t pos = line.find_first_not_of(" \t\r");
        if (pos == std::string::npos) continue;
        size_t end = line.find_first_not_of("0123456789", pos);
        if (end == std::string::npos) end = line.size();
        std::string problem;
        DemoStep step;
        if (end == pos) problem = "a line must start with a frame count";
        else if (end - pos > 9) problem = "frame count too large";
        else if (end < line.size() && line[end] != ' ' && line[end] != '\t') problem = "blank expected after the frame count";
        if (problem.empty()) {
            step.frames = std::stoi(line.substr(pos, end - pos));
            std::string keys = line.substr(end);
            // parseKeys drops blanks and tabs but not the carriage return of a CRLF line, which
            // would make the last key name unknown.
            if (!keys.empty() && keys.back() == '\r') keys.pop_back();
            parseKeys(keys, step.keys, problem);
        }
        if (!problem.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        parsed.push_back(std::move(step));
    }
    // The caller's steps change only here, so a bad line leaves them as they were.
    steps = std::move(parsed);
    return true;
}

bool loadDemoFile(const std::string& path, std::vector<DemoStep>& steps, std::string& error) {
    std::string text;
    if (const int failure = readRegularFile(path, FileKind::Demo, text); failure != 0) {
        error = path + ": cannot read the demo file: " + fileFailure(failure, FileKind::Demo);
        return false;
    }
    if (!parseDemo(text, steps, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// held is not cleared, so applyKeys can release the keys an earlier demo still holds and the new
// first step does not want.
void DemoPlayer::start(const std::vector<DemoStep>& demo) {
    steps = demo;
    step = 0;
    framesUsed = 0;
    applyKeys();
}

void DemoPlayer::nextFrame() {
    if (!playing()) return;
    ++framesUsed;
    applyKeys();
}

// Holds the keys of the current demo frame (none after the end), pressing and releasing changes only.
void DemoPlayer::applyKeys() {
    // A loop, not a single test, so that steps of 0 frames are passed over: with counts 2, 0, 1
    // the second nextFrame brings framesUsed to 2, skips the 0 step and lands on the third.
    while (step < steps.size() && framesUsed >= steps[step].frames) {
        ++step;
        framesUsed = 0;
    }
    bool want[256] = {};
    if (step < steps.size())
        for (int key : steps[step].keys)
            if (key >= 0 && key < 256) want[key] = true;
    for (int key = 0; key < 256; ++key)
        if (want[key] != held[key]) {
            held[key] = want[key];
            setKeyState(key, want[key]);
        }
}
