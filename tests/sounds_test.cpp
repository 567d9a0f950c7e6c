// The compiled sounds: every catalogue effect and music track, and the sound compiler's behaviour on its sources.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "run_command.h"
#include "scratch_dir.h"
#include "shell/shell.h"
#include "world/world.h"

namespace {

// The compiled sounds, the sound compiler and kobla.cfg are all taken from this one folder, so the
// game must be built before these tests can pass.
const std::string GAME = KOBLA_GAME_DIR;

const char* const EFFECTS[] = {
    "jump", "vial", "flask", "key", "fly", "tele", "cyan", "teleport", "bounceblock", "click",
    "die", "pdeath", "hurt", "shoot", "burn", "switchon", "switchoff", "rock", "spring", "ether",
    "flipswitchon", "flipswitchoff", "foundall", "flaskfill", "laser", "crash", "robodie", "roboalert", "batawake",
};
const char* const TRACKS[] = {"kobla01", "meadow", "cave", "factory", "ruins", "finale"};

// Reading starts at the highest byte and shifts towards the lowest: the bytes 0x22 0x56 give
// 0x5622, which is 22050. At most four bytes fit the result.
uint32_t le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

struct Wav {
    uint32_t format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<float> samples;  // channels interleaved, -1..1
};

// The fmt and data chunks of a RIFF WAVE file; false when they are missing or cut short.
bool parseWav(const std::string& file, Wav& wav) {
    const std::vector<uint8_t> b(file.begin(), file.end());
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return false;
    bool haveFormat = false;
    // The walk goes from chunk to chunk, and the condition ensures that a whole eight-byte chunk
    // header is left to read. Chunks of other kinds are stepped over.
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        const size_t size = le(&b[at + 4], 4);
        // A chunk that claims more bytes than the file has left means the file was cut short.
        if (at + 8 + size > b.size()) return false;
        const uint8_t* body = &b[at + 8];
        if (id == "fmt " && size >= 16) {
            wav.format = le(body, 2);
            wav.channels = le(body + 2, 2);
            wav.rate = le(body + 4, 4);
            wav.bits = le(body + 14, 2);
            haveFormat = true;
        } else if (id == "data" && haveFormat && wav.bits == 16) {
            // The cast to 16 bits brings the sign back: 0xFC00 becomes -1024 and then -0.03125. An
            // odd byte at the end is left out.
            for (size_t i = 0; i + 1 < size; i += 2) wav.samples.push_back(int16_t(le(body + i, 2)) / 32768.0f);
            // The first data chunk after a 16-bit format ends the search, and what follows it is
            // ignored.
            return true;
        }
        // RIFF pads a chunk of odd size with one byte that its size does not count; without this
        // step the next header would be read one byte too early.
        at += 8 + size + (size & 1);
    }
    return false;
}

// Full scale, 1.0, is 0 dB, and a tenth of it is -20 dB. Silence gives minus infinity and so fails
// any lower limit.
double dB(double level) { return 20 * std::log10(level); }

TEST(Sounds, EveryCatalogueEffectIsAShortCleanWavAtAHealthyLevel) {
    for (const char* name : EFFECTS) {
        SCOPED_TRACE(name);
        Wav wav;
        ASSERT_TRUE(parseWav(readFile(GAME + "/snd/" + name + ".wav"), wav));
        EXPECT_EQ(wav.format, 1u);
        EXPECT_EQ(wav.rate, 22050u);
        EXPECT_EQ(wav.bits, 16u);
        // The channel count is a divisor just below, so a zero has to end the test here.
        ASSERT_GE(wav.channels, 1u);
        // The samples of all channels lie in one vector: 44100 values in two channels at 22050 Hz
        // last one second.
        const double seconds = double(wav.samples.size()) / wav.channels / wav.rate;
        EXPECT_GT(seconds, 0.02);
        EXPECT_LT(seconds, 3.0);
        float peak = 0;
        for (float s : wav.samples) peak = std::max(peak, std::abs(s));
        // As plain levels, the peak must lie between 0.1 and about 0.94 of full scale.
        EXPECT_GT(dB(peak), -20.0) << "too quiet";
        EXPECT_LT(dB(peak), -0.5) << "too close to clipping";
        // Silence surrounds an effect, so a first or last sample far from zero would be heard as a
        // sudden step.
        EXPECT_LT(std::abs(wav.samples.front()), 0.02f) << "starts with a click";
        EXPECT_LT(std::abs(wav.samples.back()), 0.02f) << "stops with a click";
    }
}

TEST(Sounds, EveryEffectLoadsInTheMixer) {
    // SDL reads this variable when audio starts, so it must be set before SDL_Init; the dummy
    // driver needs no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The device is opened before any load because the mixer converts each effect to the open
    // device's format. Every chunk and song is likewise freed before it is closed.
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 512), 0) << Mix_GetError();
    for (const char* name : EFFECTS) {
        Mix_Chunk* chunk = Mix_LoadWAV((GAME + "/snd/" + name + ".wav").c_str());
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        if (chunk) Mix_FreeChunk(chunk);
    }
    for (const char* name : TRACKS) {
        Mix_Music* music = Mix_LoadMUS((GAME + "/snd/mus/" + name + ".ogg").c_str());
        EXPECT_NE(music, nullptr) << name << ": " << Mix_GetError();
        if (music) Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
    SDL_Quit();
}

// A music file decoded: one vector of samples (-1..1) for each channel.
struct Decoded {
    long rate = 0;
    double seconds = 0;
    std::vector<std::vector<float>> channels;
};

// Returns false only when the file cannot be opened as Vorbis. Otherwise out receives the samples
// split by channel, and its old channels are replaced.
bool decodeOgg(const std::string& path, Decoded& out) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return false;
    const vorbis_info* info = ov_info(&file, -1);
    // The info belongs to the open file, so what is needed of it is copied out before ov_clear.
    out.rate = info->rate;
    out.seconds = ov_time_total(&file, -1);
    out.channels.assign(size_t(info->channels), {});
    float** pcm = nullptr;
    int section = 0;
    // Each call yields up to 4096 samples for each channel, and n says how many. The buffers
    // belong to the decoder and are reused, so they are appended to the result before the next
    // call.
    for (long n; (n = ov_read_float(&file, &pcm, 4096, &section)) > 0;)
        for (size_t c = 0; c < out.channels.size(); ++c) out.channels[c].insert(out.channels[c].end(), pcm[c], pcm[c] + n);
    ov_clear(&file);
    return true;
}

// The step from a track's last sample back to its first is a click when it is larger than any
// step between neighbouring samples near the end.
TEST(Sounds, MusicTracksLastMinutesAndLoopWithoutAClick) {
    for (const char* name : TRACKS) {
        SCOPED_TRACE(name);
        Decoded track;
        ASSERT_TRUE(decodeOgg(GAME + "/snd/mus/" + name + ".ogg", track));
        EXPECT_EQ(track.rate, 22050);
        EXPECT_GE(track.seconds, 40.0);
        EXPECT_LE(track.seconds, 120.0);
        for (const auto& samples : track.channels) {
            // More than a second of samples makes sure that the last 2205, and the one before
            // them, exist for the loop below.
            ASSERT_GT(samples.size(), 22050u);
            float peak = 0, largestStep = 0;
            for (float s : samples) peak = std::max(peak, std::abs(s));
            // 2205 samples are the last tenth of a second, whose steps show how fast the music
            // itself moves there.
            for (size_t i = samples.size() - 2205; i < samples.size(); ++i)
                largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
            EXPECT_GT(dB(peak), -6.0) << "too quiet";
            // If the largest step near the end is 0.05, the step across the loop may be up to
            // 0.06.
            EXPECT_LE(std::abs(samples.back() - samples.front()), largestStep + 0.01f) << "clicks at the loop";
        }
    }
}

// Every sound and song the game folder holds, whatever its name: centred on zero (an offset makes
// the output jump when the music pauses or a sound stops) and never at full scale (the mixer adds
// them up, and a sample at full scale already clips).
TEST(Sounds, EverySoundAndSongInTheGameFolderIsCentredAndBelowFullScale) {
    std::vector<std::pair<std::string, std::vector<std::vector<float>>>> files;
    for (const auto& [folder, extension] : {std::pair{"/snd", ".wav"}, std::pair{"/snd/mus", ".ogg"}})
        for (const auto& entry : std::filesystem::directory_iterator(GAME + folder)) {
            // The listing does not go into subfolders, so the mus folder turns up among the
            // effects as an entry without the extension and is passed over here.
            if (entry.path().extension() != extension) continue;
            const std::string path = entry.path().string();
            std::vector<std::vector<float>> channels;
            if (std::string(extension) == ".wav") {
                Wav wav;
                ASSERT_TRUE(parseWav(readFile(path), wav)) << path;
                ASSERT_GE(wav.channels, 1u) << path;
                channels.assign(wav.channels, {});
                // Interleaved samples are dealt out in turn: in a stereo file, 0, 2, 4 go to the
                // first channel and 1, 3, 5 to the second.
                for (size_t i = 0; i < wav.samples.size(); ++i) channels[i % wav.channels].push_back(wav.samples[i]);
            } else {
                Decoded track;
                ASSERT_TRUE(decodeOgg(path, track)) << path;
                channels = std::move(track.channels);
            }
            files.emplace_back(path, std::move(channels));
        }
    // The folder may hold more files than the two lists name, but an empty or half-filled one must
    // not pass just because nothing was checked.
    EXPECT_GE(files.size(), std::size(EFFECTS) + std::size(TRACKS));
    float loudestEffect = 0, loudestSong = 0;
    for (const auto& [path, channels] : files) {
        SCOPED_TRACE(path);
        for (const auto& samples : channels) {
            ASSERT_FALSE(samples.empty());
            double sum = 0;
            size_t atFullScale = 0;
            float peak = 0;
            for (float s : samples) {
                sum += s;
                // The limit is the largest positive 16-bit sample, 32767; the lowest, -32768,
                // counts too because the sign is dropped. The comparison adds 1 or 0.
                atFullScale += std::abs(s) >= 32767.0f / 32768.0f;
                peak = std::max(peak, std::abs(s));
            }
            // The mean of all samples is the offset, and 0.002 allows about 65 of the 32768 steps
            // on either side.
            EXPECT_LE(std::abs(sum / double(samples.size())), 0.002) << "offset from zero";
            EXPECT_EQ(atFullScale, 0u) << "samples at full scale";
            // The reference picks the running maximum of the file's own kind, so the next line
            // updates the right one.
            float& loudest = path.ends_with(".ogg") ? loudestSong : loudestEffect;
            loudest = std::max(loudest, peak);
        }
    }
    // The loudest effect over the loudest song, at the volumes of the kobla.cfg the game comes
    // with (of 128), still stays below full scale.
    const SETTINGS before = SETTING;
    readSettings(GAME + "/kobla.cfg");
    const float sound = float(SETTING.SVOLUME) / 128, music = float(SETTING.MVOLUME) / 128;
    SETTING = before;
    // A volume of 0 would make the sum below small for any file and prove nothing.
    EXPECT_GT(sound, 0.0f);
    EXPECT_GT(music, 0.0f);
    // With an effect peak of 0.9 and a song peak of 0.8, both at volume 64, the sum is 0.45 + 0.4
    // = 0.85.
    EXPECT_LT(loudestEffect * sound + loudestSong * music, 1.0f)
        << "effect peak " << loudestEffect << " at " << sound << ", song peak " << loudestSong << " at " << music;
}

// ---------------------------------------------------------------------------------------------
// The compiler itself, on small sources written here.

// Runs the compiler: its exit status and what it printed.
CommandRun compile(const std::string& output, const std::string& source) {
    // The quotes keep paths with spaces whole, and error output is joined to the normal output so
    // that a test can search the messages.
    return runCommand(GAME + "/kobla-soundc '" + output + "' '" + source + "' 2>&1");
}

const char* const TINY_EFFECT = "layer\nwave noise\nlowpass 0:2000 0.1:300\namp 0:0 0.01:1 0.1:0\n";
// Both lines of the pattern have 16 steps, the bar sign not being one, and the song plays the
// pattern twice.
const char* const TINY_SONG =
    "tempo 150\ndelay 2 0.3 0.2\n"
    "instrument lead\nwave square\nadsr 0.01 0.1 0.5 0.1\necho 0.5\n"
    "instrument kick\nwave sine\npitch 0:150 0.05:50\namp 0:0 0.002:1 0.2:0\nkit k kick\n"
    "pattern a\nlead: C5 - E5 . G5 - - - | C6 - - - . . . .\ndrums: k . . . k . . . | k . k . k . k k\n"
    "song a a\n";

TEST(Sounds, TheCompilerGivesTheSameBytesForTheSameSources) {
    ScratchDir folder;
    const std::string effect = folder.write("tick.sfx", TINY_EFFECT), song = folder.write("tune.song", TINY_SONG);
    for (const char* out : {"one", "two"})
        for (const std::string& source : {effect, song}) {
            const CommandRun run = compile(folder.file(out), source);
            ASSERT_EQ(run.status, 0) << run.output;
        }
    for (const char* file : {"tick.wav", "tune.ogg"}) {
        const std::string one = readFile(folder.file(std::string("one/") + file));
        // Two empty files would also be equal, so each result must first have some content.
        EXPECT_GT(one.size(), 100u) << file;
        EXPECT_EQ(one, readFile(folder.file(std::string("two/") + file))) << file;
    }
    // Two patterns of 16 steps, a tenth of a second each at 150 beats a minute: 3.2 s exactly.
    OggVorbis_File ogg;
    ASSERT_EQ(ov_fopen(folder.file("one/tune.ogg").c_str(), &ogg), 0);
    // In whole numbers this is 66150 + 4410 = 70560 samples, the same as 3.2 * 22050, so nothing
    // is lost to rounding.
    EXPECT_EQ(ov_pcm_total(&ogg, -1), 3 * 22050 + 22050 / 5);
    ov_clear(&ogg);
}

TEST(Sounds, BadSourcesAreRefusedNamingTheLine) {
    ScratchDir folder;
    // Each text holds one mistake, and the last column says where it must be reported. That can be
    // the line that opens the faulty part: d.sfx has a layer without amp and names the layer's
    // line, and g.song has voices of four and two steps and names the pattern's line.
    struct Case { const char* file; const char* text; const char* where; } cases[] = {
        {"a.sfx", "layer\nwave sine\nwobble 3\namp 0:0 0.1:0\n", "a.sfx:3"},
        {"b.sfx", "layer\nwave hum\namp 0:0 0.1:0\n", "b.sfx:2"},
        {"c.sfx", "layer\nwave sine\npitch 0:440 0.1:-3\namp 0:0 0.1:0\n", "c.sfx:3"},
        {"d.sfx", "layer\nwave sine\n", "d.sfx:1"},
        {"e.song", "instrument lead\nwave sine\nadsr 0.01 0.1 0.5 0.1\npattern a\nlead: C5 H5\nsong a\n", "e.song:5"},
        {"f.song", "instrument lead\nwave sine\nadsr 0.01 0.1 0.5 0.1\npattern a\nlead: C5 -\nbass: C3 -\nsong a\n",
         "f.song:6"},
        {"g.song",
         "instrument lead\nwave sine\nadsr 0.01 0.1 0.5 0.1\ninstrument bass\nwave saw\nadsr 0.01 0.1 0.5 0.1\n"
         "pattern a\nlead: C5 - - -\nbass: C3 -\nsong a\n",
         "g.song:7"},
        {"h.song", "instrument lead\nwave sine\nadsr 0.01 0.1 0.5 0.1\npattern a\nlead: C5 -\nsong a b\n", "h.song:1"},
        {"i.song", "instrument lead\nwave sine\nkit q drum\n", "i.song:3"},
    };
    for (const Case& c : cases) {
        const CommandRun run = compile(folder.file("out"), folder.write(c.file, c.text));
        // The status must be exactly 1, so a compiler that crashed would not pass as one that
        // refused the source.
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_NE(run.output.find(c.where), std::string::npos) << c.file << " said: " << run.output;
    }
}

}  // namespace
