// The sound compiler's synthesiser: patches (oscillator, envelopes, sweeps, filters) rendered into samples.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int SAMPLE_RATE = 22050;
constexpr double PI = 3.14159265358979323846;

// A value over time: straight lines between (seconds, value) points, or lines in the logarithm
// (for frequencies, so that a sweep moves evenly through the octaves). Before the first point
// and after the last the value holds.
struct Curve {
    std::vector<std::pair<double, double>> points;
    bool logarithmic = false;
    bool empty() const { return points.empty(); }
    double end() const { return points.empty() ? 0 : points.back().first; }
    double at(double t) const;
};

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// One sound-making voice: what it plays and how it is shaped.
struct Patch {
    Wave wave = Wave::Sine;
    double duty = 0.5;              // square: the part of a cycle spent high
    Curve pitch;                    // Hz; notes of a song override it. Noise: sample-and-hold rate
    Curve amp;                      // level 0..1 over time, for one-shot sounds; the sound ends with it
    bool adsr = false;              // notes: attack, decay, sustain level, release instead of amp
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    double tremoloRate = 0, tremoloDepth = 0;  // Hz, 0..1
    double fmRatio = 0, fmIndex = 0, fmDecay = 0;  // sine phase modulation; index falls by e every fmDecay s
    double ringFrequency = 0;       // multiplies the voice by a sine of this frequency
    double detuneCents = 0;         // a second oscillator this far above the first
    std::vector<double> arp;        // semitone steps, one every arpStep seconds, the last one held
    double arpStep = 0;
    Curve lowpass;                  // cutoff in Hz over time
    double resonance = 0.707;       // the low-pass filter's Q
    double highpass = 0;            // cutoff in Hz, 0 for none
    int crush = 0;                  // quantise to this many levels each side of zero, 0 for none
    double gain = 1;                // linear
    double pan = 0;                 // songs: -1 left .. 1 right
    double echoSend = 0;            // songs: share sent to the song's echo
};

// How long a voice of the patch sounds, for a note held gate seconds (ADSR) or its amp curve.
double voiceLength(const Patch& patch, double gate);

// Renders one voice into out (resized to voiceLength). frequency 0 uses the patch's pitch curve.
void renderVoice(const Patch& patch, double frequency, double gate, double velocity, uint32_t seed,
                 std::vector<float>& out);

// Sets one patch setting from a line of a sound source ("wave square", "pitch 0:300 0.2:700");
// false with a message when the keyword is unknown or its values are wrong.
bool setPatchValue(Patch& patch, const std::string& keyword, const std::vector<std::string>& values,
                   std::string& error);
