// Sound effects: layers of synthesiser voices placed in time, an optional echo, without offset, limited to a peak.
//
//   level -4              peak of the finished effect in dBFS (default -4)
//   delay 0.08 0.3        an echo of the whole effect: delay in seconds, feedback
//   layer                 starts a voice; the lines after it set its patch (see synth.h), and
//   at 0.05               when it starts,
//   repeat 3 0.1          how often it sounds and how far apart,
//   seed 4                and where its noise starts.
#include <algorithm>
#include <cmath>

#include "soundc.h"
#include "synth.h"

namespace {

struct Layer {
    Patch patch;
    double at = 0;
    int repeats = 1;
    double interval = 0;
    uint32_t seed = 1;
    int line = 0;
};

constexpr double FADE_OUT = 0.005;  // every effect ends with this fade, so it never stops on a click

}  // namespace

std::vector<float> compileEffect(const std::string& path) {
    double peakDb = -4, delay = 0, feedback = 0;
    std::vector<Layer> layers;
    for (const SourceLine& line : readSource(path)) {
        const std::string& key = line.words[0];
        if (key == "layer") {
            layers.push_back(Layer{});
            layers.back().seed = uint32_t(layers.size());
            layers.back().line = line.number;
        } else if (layers.empty()) {
            if (key == "level") peakDb = sourceNumber(path, line, 1);
            else if (key == "delay") {
                delay = sourceNumber(path, line, 1);
                feedback = sourceNumber(path, line, 2);
                if (delay <= 0 || feedback < 0 || feedback >= 0.9)
                    sourceError(path, line.number, "delay needs a time above 0 and a feedback in 0..0.9");
            } else sourceError(path, line.number, "'" + key + "' before the first layer");
        } else if (key == "at") {
            layers.back().at = std::max(0.0, sourceNumber(path, line, 1));
        } else if (key == "repeat") {
            layers.back().repeats = int(std::clamp(sourceNumber(path, line, 1), 1.0, 64.0));
            layers.back().interval = std::max(0.0, sourceNumber(path, line, 2));
        } else if (key == "seed") {
            layers.back().seed = uint32_t(std::clamp(sourceNumber(path, line, 1), 0.0, 4294967295.0));
        } else {
            std::string error;
            const std::vector<std::string> values(line.words.begin() + 1, line.words.end());
            if (!setPatchValue(layers.back().patch, key, values, error)) sourceError(path, line.number, error);
        }
    }
    if (layers.empty()) sourceError(path, 1, "an effect needs at least one layer");
    double length = 0;
    for (const Layer& l : layers) {
        if (l.patch.amp.empty()) sourceError(path, l.line, "a layer needs an amp curve");
        length = std::max(length, l.at + (l.repeats - 1) * l.interval + l.patch.amp.end());
    }
    if (feedback > 0) length += std::min(2.0, delay * std::ceil(std::log(0.001) / std::log(feedback)));
    std::vector<float> mix(size_t(std::ceil(length * SAMPLE_RATE)) + 1, 0.0f), voice;
    for (const Layer& l : layers)
        for (int r = 0; r < l.repeats; ++r) {
            renderVoice(l.patch, 0, 0, 1, l.seed + uint32_t(r) * 7919, voice);
            const size_t start = size_t(std::lround((l.at + r * l.interval) * SAMPLE_RATE));
            for (size_t i = 0; i < voice.size() && start + i < mix.size(); ++i) mix[start + i] += voice[i];
        }
    if (feedback > 0) {
        const size_t d = size_t(std::lround(delay * SAMPLE_RATE));
        for (size_t i = d; i < mix.size(); ++i) mix[i] += float(feedback) * mix[i - d];
    }
    removeOffset(mix, false);
    const size_t fade = size_t(FADE_OUT * SAMPLE_RATE);
    for (size_t i = 0; i < fade && i < mix.size(); ++i) mix[mix.size() - 1 - i] *= float(i) / float(fade);
    limitPeaks({&mix}, peakDb);
    return mix;
}
