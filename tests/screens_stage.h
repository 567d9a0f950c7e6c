// A stage for testing the shell's screens headless: a temporary working folder, plain pictures, keys from a demo.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <vorbis/vorbisenc.h>

#include "platform/headless.h"
#include "render/draw.h"
#include "sound/audiosystem.h"
#include "sound/sound.h"
#include "world/world.h"

// Colours of the stand-in pictures, chosen so that every blit mode leaves them recognisable.
constexpr uint32_t STAGE_MENU_CURSOR = 0xFF20C020;  // SPRITES(95)
constexpr uint32_t STAGE_ITEM_CURSOR = 0xFFC02020;  // SPRITES(96)
constexpr uint32_t STAGE_HIGHLIGHT = 0xFF0000FF;    // HIGHLIGHTIMG
constexpr uint32_t STAGE_HIGHLIGHT_SHOWN = 0x0000FE; // HIGHLIGHTIMG added onto black with factor 255
constexpr uint32_t STAGE_EMPTY = 0xFF00FF;          // what a missing picture shows

class ScreenStage : public ::testing::Test {
protected:
    void SetUp() override {
        resetWorld();
        headlessReset();
        initDrawing();
        setPages(1, 0);
        oldDir_ = std::filesystem::current_path();
        char name[] = "/tmp/kobla-screens-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        std::filesystem::current_path(dir_);
        FADEBLOCK = createImage(640, 480, 0x00000000u);
        SPRITES[95] = createImage(32, 32, STAGE_MENU_CURSOR);
        SPRITES[96] = createImage(32, 32, STAGE_ITEM_CURSOR);
        GAMEMENUIMG = createImage(320, 240, 0xFF000000u);
        HIGHLIGHTIMG = createImage(128, 16, STAGE_HIGHLIGHT);
        SAVELOADDLG = createImage(320, 128, 0xFF000000u);
    }

    void TearDown() override {
        for (Image** image : {&FADEBLOCK, &SPRITES[95], &SPRITES[96], &GAMEMENUIMG, &HIGHLIGHTIMG, &SAVELOADDLG})
            destroyImage(*image);
        headlessReset();
        std::filesystem::current_path(oldDir_);
        std::filesystem::remove_all(dir_);
    }

    // Plays demo from the next pass, calls watch after every frame shown, and runs body. A run that
    // shows more than limit frames is stopped and reported as false.
    bool play(const std::vector<DemoStep>& demo, int64_t limit, const std::function<void()>& body,
              const std::function<void(int64_t)>& watch = {}) {
        headlessSetDemo(demo);
        headlessSetFrameHook([watch, limit](int64_t frame) {
            if (watch) watch(frame);
            if (frame >= limit) throw HeadlessStop{};
        });
        try {
            body();
        } catch (const HeadlessStop&) {
            return false;
        }
        return true;
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path oldDir_;
};

// The colour shown at (x, y), without its alpha byte.
inline uint32_t shown(int32_t x, int32_t y) { return readPixel(visiblePage(), x, y) & 0xFFFFFFu; }

// Whether any pixel of the rectangle (corners inclusive) is shown in the colour.
inline bool shows(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    for (int32_t y = y1; y <= y2; y++)
        for (int32_t x = x1; x <= x2; x++)
            if (shown(x, y) == (colour & 0xFFFFFFu)) return true;
    return false;
}

// Demo steps: hold(3, {Key::Up}) holds Up for 3 passes; hold(5) holds nothing for 5 passes.
inline DemoStep hold(int32_t passes, std::vector<int> keys = {}) { return DemoStep{passes, std::move(keys)}; }

// One press of a key for a pass, then nothing for rest passes.
inline void tap(std::vector<DemoStep>& demo, int key, int32_t rest) {
    demo.push_back(hold(1, {key}));
    demo.push_back(hold(rest));
}

// A mono 16-bit WAV file of a quiet square wave, the given number of milliseconds long.
inline void writeWav(const std::filesystem::path& path, int32_t milliseconds) {
    const uint32_t rate = 22050, samples = rate * uint32_t(milliseconds) / 1000, bytes = samples * 2;
    std::string w = "RIFF";
    auto u32 = [&w](uint32_t v) { for (int i = 0; i < 4; i++) w += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&w](uint32_t v) { w += char(v & 0xFF); w += char((v >> 8) & 0xFF); };
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    w += "data";
    u32(bytes);
    for (uint32_t i = 0; i < samples; i++) u16((i / 50) % 2 ? 0x0400 : 0xFC00);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << w;
}

// An Ogg Vorbis file of a quiet mono tone, the given number of milliseconds long.
inline void writeOgg(const std::filesystem::path& path, int32_t milliseconds) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 1, 22050, 0.0f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_page page;
    auto writePages = [&](int (*next)(ogg_stream_state*, ogg_page*)) {
        while (next(&stream, &page)) {
            out.write(reinterpret_cast<const char*>(page.header), page.header_len);
            out.write(reinterpret_cast<const char*>(page.body), page.body_len);
        }
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    writePages(ogg_stream_flush);
    auto encode = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                writePages(ogg_stream_pageout);
            }
        }
    };
    const int32_t samples = 22050 * milliseconds / 1000;
    for (int32_t done = 0; done < samples; done += 1024) {
        const int32_t count = std::min(1024, samples - done);
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int32_t i = 0; i < count; i++) buffer[0][i] = ((done + i) / 50) % 2 ? 0.05f : -0.05f;
        vorbis_analysis_wrote(&dsp, count);
        encode();
    }
    vorbis_analysis_wrote(&dsp, 0);
    encode();
    writePages(ogg_stream_flush);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}

// Audio on SDL's dummy driver for one test, with a long click and a title song in the working folder.
class AudioOn {
public:
    AudioOn() {
        writeWav("snd/click.wav", 2000);
        writeOgg("snd/mus/kobla01.ogg", 5000);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        opened = openAudio();
        loadSounds();
    }
    ~AudioOn() {
        musicFree();
        freeSounds();
        closeAudio();
        quitSdl();
    }
    AudioOn(const AudioOn&) = delete;
    AudioOn& operator=(const AudioOn&) = delete;
    bool opened = false;
};
