// Writing the compiled sounds: 16-bit WAV effects and OGG Vorbis music, byte for byte repeatable.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "soundc.h"
#include "synth.h"

namespace {

constexpr float VORBIS_QUALITY = 0.4f;
constexpr double OFFSET_CORNER_HZ = 10;  // below the lowest bass note, above any drift
constexpr float KNEE = 0.8f;             // of the peak: where the limiter starts to bend

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) { put16(out, v & 0xFFFF); put16(out, v >> 16); }

bool writePage(FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, size_t(page.header_len), f) == size_t(page.header_len) &&
           std::fwrite(page.body, 1, size_t(page.body_len), f) == size_t(page.body_len);
}

// FNV-1a of the title: the stream's serial number.
int serialOf(const std::string& title) {
    uint32_t h = 2166136261u;
    for (unsigned char c : title) h = (h ^ c) * 16777619u;
    return int(h & 0x7FFFFFFF);
}

}  // namespace

void removeOffset(std::vector<float>& samples, bool loops) {
    if (samples.empty()) return;
    if (!loops) {
        // A short sound: less a raised-cosine bump holding its mean, which is zero at both ends
        // and so leaves the silent start and end alone.
        const size_t n = samples.size();
        std::vector<double> bump(n);
        double sum = 0, bumpSum = 0;
        for (size_t i = 0; i < n; ++i) {
            bump[i] = 0.5 - 0.5 * std::cos(2 * PI * double(i) / double(std::max<size_t>(n - 1, 1)));
            sum += samples[i];
            bumpSum += bump[i];
        }
        if (bumpSum > 0)
            for (size_t i = 0; i < n; ++i) samples[i] -= float(sum / bumpSum * bump[i]);
        return;
    }
    // A track: y[n] = x[n] - x[n-1] + R y[n-1], a one-pole high-pass with its corner near 10 Hz,
    // run twice round the loop; the second round, which is kept, starts from the state the end
    // of the track leaves, as it does when the track repeats.
    const float R = float(std::exp(-2 * PI * OFFSET_CORNER_HZ / SAMPLE_RATE));
    float previousIn = samples.back(), previousOut = 0;
    std::vector<float> out(samples.size());
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < samples.size(); ++i) {
            previousOut = samples[i] - previousIn + R * previousOut;
            previousIn = samples[i];
            out[i] = previousOut;
        }
    samples = std::move(out);
}

void limitPeaks(std::vector<std::vector<float>*> channels, double peakDb) {
    float peak = 0;
    for (auto* c : channels)
        for (float s : *c) peak = std::max(peak, std::abs(s));
    if (peak <= 0) return;
    // Above the knee a sample is bent towards the peak along a tanh curve, so that the few highest
    // peaks give way and the rest keeps its level.
    const float knee = KNEE * peak, room = peak - knee;
    for (auto* c : channels)
        for (float& s : *c) {
            const float a = std::abs(s);
            if (a > knee) s = std::copysign(knee + room * std::tanh((a - knee) / room), s);
        }
    peak = knee + room * std::tanh(1.0f);
    const float scale = float(std::pow(10.0, peakDb / 20) / peak);
    for (auto* c : channels)
        for (float& s : *c) s *= scale;
}

bool writeWav(const std::string& path, const std::vector<float>& samples) {
    const uint32_t dataSize = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    auto tag = [&](const char* name) { out.insert(out.end(), name, name + 4); };
    tag("RIFF");
    put32(out, 36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, SAMPLE_RATE);
    put32(out, SAMPLE_RATE * 2);
    put16(out, 2);
    put16(out, 16);
    tag("data");
    put32(out, dataSize);
    for (float s : samples) put16(out, uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    File f(std::fopen(path.c_str(), "wb"), std::fclose);
    return f && std::fwrite(out.data(), 1, out.size(), f.get()) == out.size();
}

bool writeOgg(const std::string& path, const Stereo& music, const std::string& title) {
    File f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, SAMPLE_RATE, VORBIS_QUALITY) != 0) return false;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    // The whole track is the loop, so that the mixer can repeat it without a gap.
    const std::string total = std::to_string(music.left.size());
    vorbis_comment_add_tag(&comment, "LOOPSTART", "0");
    vorbis_comment_add_tag(&comment, "LOOPLENGTH", total.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serialOf(title));

    bool ok = true;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) ok = ok && writePage(f.get(), page);

    // Feeds the encoder in pieces, then an empty piece to end the stream, writing pages as they fill.
    const size_t chunk = 4096;
    for (size_t at = 0;; at += chunk) {
        const size_t n = at < music.left.size() ? std::min(chunk, music.left.size() - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            std::copy_n(music.left.begin() + long(at), n, buffer[0]);
            std::copy_n(music.right.begin() + long(at), n, buffer[1]);
        }
        vorbis_analysis_wrote(&dsp, int(n));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) ok = ok && writePage(f.get(), page);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&stream, &page)) ok = ok && writePage(f.get(), page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok;
}
