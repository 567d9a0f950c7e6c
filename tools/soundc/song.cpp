// Songs: instruments, drum kits and step patterns arranged into one track that loops without a seam.
//
//   tempo 120                 beats a minute; a step is a sixteenth note
//   delay 3 0.3 0.25          the song's echo: delay in steps, feedback, level
//   level -4.5                peak of the finished track in dBFS
//   instrument lead           an instrument; the lines after it set its patch (see synth.h)
//   kit s snare body          drum lines sound instruments "snare" and "body" for the letter s
//   pattern verse             a pattern; the lines after it are its parts:
//     lead:  C5 - - E5 . G5 - -    one token a step: a note (C5, F#3, Bb4), a chord (C4+E4+G4),
//     drums: k . h . s . h .       '-' holds, '.' rests, '|' only marks bars; drums: kit letters
//   song intro verse verse    the order of patterns; lines add up
//
// A note may end in '^' (louder) or '_' (softer). A part's line may continue on further lines
// naming the same part. Every part of a pattern has the same number of steps. The track is the
// song played once; sounds still ringing at its end (and the echo) carry over into its start, so
// that the track repeats seamlessly.
#include <algorithm>
#include <cmath>
#include <map>

#include "soundc.h"
#include "synth.h"

namespace {

constexpr double MAX_MINUTES = 10;

struct Step {
    enum Kind { Rest, Hold, Play } kind = Rest;
    std::vector<double> pitches;  // Hz, or instrument indices for drum lines
    double velocity = 1;
};

struct Pattern {
    std::map<std::string, std::vector<Step>> parts;
    int line = 0;
};

struct Song {
    double tempo = 120;
    double delaySteps = 0, feedback = 0, delayLevel = 0;
    double peakDb = -4.5;
    std::vector<std::pair<std::string, Patch>> instruments;
    std::map<char, std::vector<size_t>> kit;  // letter: the instruments it sounds
    std::map<std::string, Pattern> patterns;
    std::vector<std::string> order;
};

int instrumentIndex(const Song& song, const std::string& name) {
    for (size_t i = 0; i < song.instruments.size(); ++i)
        if (song.instruments[i].first == name) return int(i);
    return -1;
}

// "C4" .. "B8", "F#3", "Bb2": the frequency, or 0 when the text is no note.
double noteFrequency(const std::string& text) {
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return 0;
    int semitone = semitones[text[0] - 'A'];
    size_t at = 1;
    if (text[at] == '#') { ++semitone; ++at; }
    else if (text[at] == 'b') { --semitone; ++at; }
    if (at + 1 != text.size() || text[at] < '0' || text[at] > '8') return 0;
    const int midi = 12 * (text[at] - '0' + 1) + semitone;
    return 440 * std::exp2((midi - 69) / 12.0);
}

Step parseStep(const Song& song, bool drums, std::string token, const std::string& path, int line) {
    Step step;
    if (token == ".") return step;
    if (token == "-") { step.kind = drums ? Step::Rest : Step::Hold; return step; }
    step.kind = Step::Play;
    if (token.back() == '^') { step.velocity = 1.3; token.pop_back(); }
    else if (token.back() == '_') { step.velocity = 0.5; token.pop_back(); }
    size_t start = 0;
    for (size_t plus = 0; plus != std::string::npos; start = plus + 1) {
        plus = token.find('+', start);
        const std::string part = token.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (drums) {
            auto hit = part.size() == 1 ? song.kit.find(part[0]) : song.kit.end();
            if (hit == song.kit.end()) sourceError(path, line, "'" + part + "' is no kit letter");
            for (size_t instrument : hit->second) step.pitches.push_back(double(instrument));
        } else {
            const double f = noteFrequency(part);
            if (f <= 0) sourceError(path, line, "'" + part + "' is no note");
            step.pitches.push_back(f);
        }
    }
    return step;
}

Song parseSong(const std::string& path) {
    Song song;
    Patch* instrument = nullptr;
    Pattern* pattern = nullptr;
    for (const SourceLine& line : readSource(path)) {
        const std::string& key = line.words[0];
        auto block = [&](Patch* i, Pattern* p) { instrument = i; pattern = p; };
        if (key == "tempo") {
            song.tempo = sourceNumber(path, line, 1);
            if (song.tempo < 20 || song.tempo > 400) sourceError(path, line.number, "tempo is 20..400");
            block(nullptr, nullptr);
        } else if (key == "delay") {
            song.delaySteps = sourceNumber(path, line, 1);
            song.feedback = sourceNumber(path, line, 2);
            song.delayLevel = sourceNumber(path, line, 3);
            if (song.delaySteps <= 0 || song.feedback < 0 || song.feedback >= 0.9)
                sourceError(path, line.number, "delay needs steps above 0 and a feedback in 0..0.9");
            block(nullptr, nullptr);
        } else if (key == "level") {
            song.peakDb = sourceNumber(path, line, 1);
            block(nullptr, nullptr);
        } else if (key == "instrument" || key == "pattern") {
            if (line.words.size() != 2) sourceError(path, line.number, key + " takes a name");
            if (key == "instrument") {
                if (instrumentIndex(song, line.words[1]) >= 0) sourceError(path, line.number, "instrument named twice");
                song.instruments.emplace_back(line.words[1], Patch{});
                block(&song.instruments.back().second, nullptr);
            } else {
                if (song.patterns.count(line.words[1])) sourceError(path, line.number, "pattern named twice");
                Pattern& p = song.patterns[line.words[1]];
                p.line = line.number;
                block(nullptr, &p);
            }
        } else if (key == "kit") {
            if (line.words.size() < 3 || line.words[1].size() != 1)
                sourceError(path, line.number, "kit takes a letter and instruments named before");
            auto& sounds = song.kit[line.words[1][0]];
            for (size_t i = 2; i < line.words.size(); ++i) {
                const int index = instrumentIndex(song, line.words[i]);
                if (index < 0) sourceError(path, line.number, "'" + line.words[i] + "' is no instrument");
                sounds.push_back(size_t(index));
            }
            block(nullptr, nullptr);
        } else if (key == "song") {
            song.order.insert(song.order.end(), line.words.begin() + 1, line.words.end());
            block(nullptr, nullptr);
        } else if (pattern && key.size() > 1 && key.back() == ':') {
            const std::string part = key.substr(0, key.size() - 1);
            const bool drums = part == "drums";
            if (!drums && instrumentIndex(song, part) < 0)
                sourceError(path, line.number, "'" + part + "' is no instrument");
            auto& steps = pattern->parts[part];
            for (size_t i = 1; i < line.words.size(); ++i)
                if (line.words[i] != "|") steps.push_back(parseStep(song, drums, line.words[i], path, line.number));
        } else if (instrument) {
            std::string error;
            std::vector<std::string> values(line.words.begin() + 1, line.words.end());
            if (!setPatchValue(*instrument, key, values, error)) sourceError(path, line.number, error);
        } else {
            sourceError(path, line.number, "'" + key + "' is not understood here");
        }
    }
    for (auto& [name, p] : song.patterns) {
        size_t length = 0;
        for (auto& [part, steps] : p.parts) {
            if (length != 0 && steps.size() != length)
                sourceError(path, p.line, "the parts of pattern " + name + " differ in length");
            length = steps.size();
        }
    }
    for (const std::string& name : song.order)
        if (!song.patterns.count(name)) sourceError(path, 1, "song names unknown pattern " + name);
    if (song.order.empty()) sourceError(path, 1, "no song line");
    return song;
}

// One sounding note (or drum hit) of the arranged song.
struct Note {
    size_t instrument;
    double frequency;  // 0 for drums: their own pitch curve
    size_t step, length;
    double velocity;
};

// Walks the song's parts step by step across its patterns; a hold at the start of a pattern
// carries the last note of the pattern before.
std::vector<Note> arrange(const Song& song, size_t& totalSteps) {
    std::vector<Note> notes;
    std::map<std::string, std::vector<size_t>> sounding;  // part: indices of its notes still held
    totalSteps = 0;
    for (const std::string& name : song.order) {
        const Pattern& p = song.patterns.at(name);
        size_t length = 0;
        for (const auto& [part, steps] : p.parts) {
            length = steps.size();
            const bool drums = part == "drums";
            auto& held = sounding[part];
            for (size_t i = 0; i < steps.size(); ++i) {
                const Step& s = steps[i];
                if (s.kind == Step::Hold) {
                    for (size_t n : held) ++notes[n].length;
                    continue;
                }
                held.clear();
                if (s.kind == Step::Rest) continue;
                for (double pitch : s.pitches) {
                    held.push_back(notes.size());
                    if (drums) notes.push_back({size_t(pitch), 0, totalSteps + i, 1, s.velocity});
                    else notes.push_back({size_t(instrumentIndex(song, part)), pitch, totalSteps + i, 1, s.velocity});
                }
            }
        }
        // Parts that this pattern lacks fall silent.
        for (auto& [part, held] : sounding)
            if (!p.parts.count(part)) held.clear();
        totalSteps += length;
    }
    return notes;
}

}  // namespace

Stereo compileSong(const std::string& path) {
    const Song song = parseSong(path);
    size_t totalSteps = 0;
    const std::vector<Note> notes = arrange(song, totalSteps);
    const double stepSeconds = 60 / song.tempo / 4;
    const size_t total = size_t(std::lround(double(totalSteps) * stepSeconds * SAMPLE_RATE));
    if (total == 0) sourceError(path, 1, "the song has no steps");
    if (total > size_t(MAX_MINUTES * 60 * SAMPLE_RATE)) sourceError(path, 1, "a song lasts at most 10 minutes");
    Stereo out{std::vector<float>(total, 0.0f), std::vector<float>(total, 0.0f)};
    std::vector<float> send(total, 0.0f), voice;

    uint32_t seed = 1;
    for (const Note& n : notes) {
        const Patch& patch = song.instruments[n.instrument].second;
        renderVoice(patch, n.frequency, double(n.length) * stepSeconds, n.velocity, seed++, voice);
        const size_t start = size_t(std::lround(double(n.step) * stepSeconds * SAMPLE_RATE));
        const double angle = (patch.pan + 1) * PI / 4;  // equal-power pan
        const float left = float(std::cos(angle)), right = float(std::sin(angle)), echo = float(patch.echoSend);
        for (size_t i = 0; i < voice.size(); ++i) {
            const size_t at = (start + i) % total;  // what rings past the end carries into the start
            out.left[at] += voice[i] * left;
            out.right[at] += voice[i] * right;
            send[at] += voice[i] * echo;
        }
    }
    if (song.delayLevel > 0) {
        // A feedback echo run twice round the loop: the first round fills the line with the end
        // of the song, so that the second, which is kept, is what the repeating track sounds like.
        const size_t d = std::max<size_t>(1, size_t(std::lround(song.delaySteps * stepSeconds * SAMPLE_RATE)));
        std::vector<float> line(d, 0.0f);
        const float feedback = float(song.feedback), level = float(song.delayLevel);
        for (size_t k = 0; k < 2 * total; ++k) {
            const size_t i = k % total;
            const float delayed = line[k % d];
            line[k % d] = send[i] + delayed * feedback;
            if (k >= total) {
                out.left[i] += delayed * level;
                out.right[i] += delayed * level;
            }
        }
    }
    removeOffset(out.left, true);
    removeOffset(out.right, true);
    limitPeaks({&out.left, &out.right}, song.peakDb);
    return out;
}
