// The sound compiler's synthesiser: band-limited oscillators, noise, envelopes, filters, modulation.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Builds one mono voice from a Patch: setPatchValue fills the patch one source line at a time, and
// renderVoice then turns it into samples. A sample passes through a fixed chain: frequency,
// oscillator or noise, ring, low-pass, high-pass, crush, then loudness. Oscillator phases, filter
// memory and the noise state live for one call, so equal arguments give equal samples. Settings
// are checked when parsed, and rendering relies on that, for instance when it divides by arpStep
// or the resonance.
constexpr double MAX_SECONDS = 60;  // the longest curve, envelope stage or note

// The logarithmic form moves by equal ratios, so halfway from 400 to 100 lies 200, not 250. Both
// ends must be above 0, which parseCurve ensures for such curves.
double interpolate(double a, double b, double f, bool logarithmic) {
    if (logarithmic) return std::exp(std::log(a) + (std::log(b) - std::log(a)) * f);
    return a + (b - a) * f;
}

// The correction that takes the step out of a naive saw or square near a jump (poly-BLEP).
double blep(double phase, double step) {
    // Just after the wrap the correction climbs from -1 to 0, and just before it, from 0 to 1.
    // Subtracted from the saw, it brings both sides of the jump to 0. A step of at most 0.5 keeps
    // the two windows apart, and a step of 0 enters neither, so nothing divides by zero.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1;
    }
    if (phase > 1 - step) {
        const double t = (phase - 1) / step;
        return t * t + t + t + 1;
    }
    return 0;
}

// One oscillator: a phase in 0..1 turned into a waveform.
struct Oscillator {
    double phase = 0;
    double sample(Wave wave, double duty, double step) const {
        switch (wave) {
        case Wave::Sine: return std::sin(2 * PI * phase);
        case Wave::Saw: return 2 * phase - 1 - blep(phase, step);
        case Wave::Square: {
            // The square rises at phase 0 and falls at duty, so the fall needs a phase of its own
            // that is 0 there: with duty 0.25, phase 0.25 gives 1, wrapped to 0.
            double second = phase + 1 - duty;
            if (second >= 1) second -= 1;
            return (phase < duty ? 1.0 : -1.0) + blep(phase, step) - blep(second, step);
        }
        case Wave::Triangle: return 4 * std::abs(phase - 0.5) - 1;
        case Wave::Noise: return 0;
        }
        return 0;
    }
    // Advances by step cycles; true when a cycle ended.
    bool advance(double step) {
        phase += step;
        if (phase < 1) return false;
        phase -= std::floor(phase);
        return true;
    }
};

// A two-pole state-variable filter (trapezoidal form, stable up to the Nyquist frequency).
struct Filter {
    double ic1 = 0, ic2 = 0;
    // Returns the low-pass (high = false) or high-pass output.
    double run(double input, double cutoff, double q, bool high) {
        cutoff = std::clamp(cutoff, 10.0, SAMPLE_RATE * 0.49);
        const double g = std::tan(PI * cutoff / SAMPLE_RATE), k = 1 / q;
        const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = input - ic2, v1 = a1 * ic1 + a2 * v3, v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return high ? input - k * v1 - v2 : v2;
    }
};

// The note's loudness at time t: attack, decay to the sustain level, held, then released.
double adsrLevel(const Patch& p, double t, double gate) {
    auto held = [&](double u) {
        if (u < p.attack) return u / p.attack;
        if (u < p.attack + p.decay) {
            const double f = 1 - (u - p.attack) / p.decay;
            return p.sustain + (1 - p.sustain) * f * f;
        }
        return p.sustain;
    };
    if (t < gate) return held(t);
    if (p.release <= 0 || t >= gate + p.release) return 0;
    const double f = 1 - (t - gate) / p.release;
    // The release starts from the level reached at the gate, so a note let go early doesn't jump:
    // attack 0.1, gate 0.05 and release 0.2 give 0.5 at the gate and 0.5 * 0.25 = 0.125 at 0.15 s.
    return held(gate) * f * f;
}

bool parseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

bool parseCurve(const std::vector<std::string>& values, bool logarithmic, Curve& curve, std::string& error) {
    curve = Curve{{}, logarithmic};
    for (const std::string& v : values) {
        const size_t colon = v.find(':');
        double t = 0, x = 0;
        if (colon == std::string::npos || !parseNumber(v.substr(0, colon), t) || !parseNumber(v.substr(colon + 1), x)) {
            error = "'" + v + "' is not TIME:VALUE";
            return false;
        }
        // Equal times are allowed and make a jump: after 0.1:1 0.1:0, Curve::at gives 0 from 0.1
        // on.
        if (t < 0 || t > MAX_SECONDS || (!curve.points.empty() && t < curve.points.back().first)) {
            error = "curve times go forward from 0 to at most 60 s";
            return false;
        }
        if (logarithmic && x <= 0) {
            error = "frequencies must be above 0";
            return false;
        }
        curve.points.emplace_back(t, x);
    }
    if (curve.points.empty()) error = "a curve needs at least one TIME:VALUE point";
    return !curve.points.empty();
}

}  // namespace

double Curve::at(double t) const {
    if (points.empty()) return 0;
    if (t <= points.front().first) return points.front().second;
    // The first point later than t ends the segment, so t1 is above t0 even where two points share
    // a time, and the division below never meets a zero.
    for (size_t i = 1; i < points.size(); ++i)
        if (t < points[i].first) {
            const auto& [t0, v0] = points[i - 1];
            const auto& [t1, v1] = points[i];
            return interpolate(v0, v1, (t - t0) / (t1 - t0), logarithmic);
        }
    return points.back().second;
}

// The gate matters only with adsr; otherwise the amp curve alone sets the length, however long the
// note is held.
double voiceLength(const Patch& patch, double gate) {
    return patch.adsr ? gate + patch.release : patch.amp.end();
}

// A frequency above 0 overrides the pitch curve; drums and effects pass 0 and so use the curve.
// The gate is how long the note is held, in seconds. What out held before is replaced, so callers
// can reuse one buffer for many voices.
void renderVoice(const Patch& p, double frequency, double gate, double velocity, uint32_t seed,
                 std::vector<float>& out) {
    const size_t length = size_t(std::ceil(voiceLength(p, gate) * SAMPLE_RATE));
    out.assign(length, 0.0f);
    Oscillator main, second, modulator;
    Filter low, high;
    uint32_t noise = seed * 2654435761u + 12345;
    double held = 0;  // the noise value of the current sample-and-hold step
    auto nextNoise = [&] {
        noise = noise * 1664525u + 1013904223u;
        return double(noise >> 8) / double(1 << 23) - 1;
    };
    for (size_t i = 0; i < length; ++i) {
        const double t = double(i) / SAMPLE_RATE;
        double f = frequency > 0 ? frequency : p.pitch.at(t);
        if (!p.arp.empty()) {
            // The last offset holds once the list is used up: "arp 0.1 0 4 7" stays 7 semitones up
            // from 0.2 s on.
            const size_t step = std::min(p.arp.size() - 1, size_t(t / p.arpStep));
            f *= std::exp2(p.arp[step] / 12);
        }
        if (p.vibratoDepth > 0) f *= std::exp2(p.vibratoDepth / 12 * std::sin(2 * PI * p.vibratoRate * t));
        const double step = std::min(f / SAMPLE_RATE, 0.5);

        double v;
        if (p.wave == Wave::Noise) {
            // Without any pitch, each sample gets a fresh value. With one, a value is held for a
            // whole cycle, so a pitch of a tenth of the sample rate holds it for about ten
            // samples. The i == 0 test gives the first cycle a value instead of silence.
            if (p.pitch.empty() && frequency <= 0) held = nextNoise();
            else if (main.advance(step) || i == 0) held = nextNoise();
            v = held;
        } else {
            double phaseShift = 0;
            if (p.fmIndex > 0) {
                const double index = p.fmDecay > 0 ? p.fmIndex * std::exp(-t / p.fmDecay) : p.fmIndex;
                // The index is in radians and the phase in cycles, hence the division. Only the
                // copy in shifted is displaced; main.phase runs on evenly, so the modulation
                // doesn't make the pitch drift.
                phaseShift = index * std::sin(2 * PI * modulator.phase) / (2 * PI);
                modulator.advance(step * p.fmRatio);
            }
            Oscillator shifted{main.phase + phaseShift - std::floor(main.phase + phaseShift)};
            v = shifted.sample(p.wave, p.duty, step);
            main.advance(step);
            if (p.detuneCents != 0) {
                // At 440 Hz, 12 cents put the second oscillator at about 443 Hz, so the two beat
                // about three times a second. Averaging them keeps the level of one.
                const double step2 = std::min(step * std::exp2(p.detuneCents / 1200), 0.5);
                v = 0.5 * (v + second.sample(p.wave, p.duty, step2));
                second.advance(step2);
            }
        }
        if (p.ringFrequency > 0) v *= std::sin(2 * PI * p.ringFrequency * t);
        if (!p.lowpass.empty()) v = low.run(v, p.lowpass.at(t), p.resonance, false);
        if (p.highpass > 0) v = high.run(v, p.highpass, 0.707, true);
        // Rounding comes before the loudness, so a quiet voice keeps as many steps as a loud one:
        // with crush 4, 0.3 becomes 0.25.
        if (p.crush > 0) v = std::round(v * p.crush) / p.crush;
        double level = p.adsr ? adsrLevel(p, t, gate) : p.amp.at(t);
        if (p.tremoloDepth > 0) level *= 1 - p.tremoloDepth * 0.5 * (1 - std::cos(2 * PI * p.tremoloRate * t));
        out[i] = float(v * level * p.gain * velocity);
    }
}

// Returns false with error filled in, which the callers turn into a source error. Except for
// curves and wave, the values are parsed into n before the keyword is matched, so a branch must
// call count before it touches n[0]. A repeated keyword replaces the earlier setting.
bool setPatchValue(Patch& p, const std::string& keyword, const std::vector<std::string>& values, std::string& error) {
    std::vector<double> n;
    const bool isCurve = keyword == "pitch" || keyword == "amp" || keyword == "lowpass";
    if (!isCurve && keyword != "wave")
        for (const std::string& v : values) {
            double x = 0;
            if (!parseNumber(v, x)) {
                error = "'" + v + "' is not a number";
                return false;
            }
            n.push_back(x);
        }
    auto count = [&](size_t least, size_t most) {
        if (n.size() >= least && n.size() <= most) return true;
        error = keyword + " takes " + std::to_string(least) + (least == most ? "" : " to " + std::to_string(most)) +
                " values";
        return false;
    };
    auto positive = [&](double x) {
        if (x > 0) return true;
        error = keyword + " needs values above 0";
        return false;
    };
    if (keyword == "wave") {
        const std::pair<const char*, Wave> waves[] = {{"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw},
                                                      {"triangle", Wave::Triangle}, {"noise", Wave::Noise}};
        for (auto [name, wave] : waves)
            if (values.size() == 1 && values[0] == name) {
                p.wave = wave;
                return true;
            }
        error = "wave is one of sine, square, saw, triangle, noise";
        return false;
    }
    if (keyword == "pitch") return parseCurve(values, true, p.pitch, error);
    if (keyword == "lowpass") return parseCurve(values, true, p.lowpass, error);
    if (keyword == "amp") return parseCurve(values, false, p.amp, error);
    if (keyword == "duty") {
        if (!count(1, 1)) return false;
        p.duty = std::clamp(n[0], 0.05, 0.95);
    } else if (keyword == "adsr") {
        if (!count(4, 4) || !positive(n[0]) || !positive(n[1])) return false;
        if (n[0] > MAX_SECONDS || n[1] > MAX_SECONDS || n[3] > MAX_SECONDS) {
            error = "adsr times are at most 60 s";
            return false;
        }
        // From here on the envelope takes the place of any amp curve in renderVoice; no keyword
        // switches it off again.
        p.adsr = true;
        p.attack = n[0];
        p.decay = n[1];
        p.sustain = std::clamp(n[2], 0.0, 1.0);
        p.release = std::max(n[3], 0.0);
    } else if (keyword == "vibrato") {
        if (!count(2, 2)) return false;
        p.vibratoRate = n[0];
        p.vibratoDepth = n[1];
    } else if (keyword == "tremolo") {
        if (!count(2, 2)) return false;
        p.tremoloRate = n[0];
        p.tremoloDepth = std::clamp(n[1], 0.0, 1.0);
    } else if (keyword == "fm") {
        if (!count(2, 3) || !positive(n[0])) return false;
        p.fmRatio = n[0];
        p.fmIndex = n[1];
        // Without a third value the decay is 0, which renderVoice takes as an index that stays
        // constant.
        p.fmDecay = n.size() > 2 ? n[2] : 0;
    } else if (keyword == "ring") {
        if (!count(1, 1) || !positive(n[0])) return false;
        p.ringFrequency = n[0];
    } else if (keyword == "detune") {
        if (!count(1, 1)) return false;
        p.detuneCents = n[0];
    } else if (keyword == "arp") {
        if (!count(2, 64) || !positive(n[0])) return false;
        p.arpStep = n[0];
        p.arp.assign(n.begin() + 1, n.end());
    } else if (keyword == "resonance") {
        if (!count(1, 1) || !positive(n[0])) return false;
        p.resonance = n[0];
    } else if (keyword == "highpass") {
        if (!count(1, 1) || !positive(n[0])) return false;
        p.highpass = n[0];
    } else if (keyword == "crush") {
        if (!count(1, 1) || !positive(n[0])) return false;
        p.crush = int(std::min(n[0], 32768.0));
    } else if (keyword == "gain") {  // in decibels
        if (!count(1, 1)) return false;
        // Every 20 dB is a factor of 10, so -6 gives about 0.5.
        p.gain = std::pow(10.0, n[0] / 20);
    } else if (keyword == "pan") {
        if (!count(1, 1)) return false;
        p.pan = std::clamp(n[0], -1.0, 1.0);
    } else if (keyword == "echo") {
        if (!count(1, 1)) return false;
        p.echoSend = std::clamp(n[0], 0.0, 1.0);
    } else {
        error = "unknown setting '" + keyword + "'";
        return false;
    }
    return true;
}
