// Sound: the volume that falls with distance, the catalogue's shared effects, fixed channels, music, no audio.
#include <gtest/gtest.h>
#include <SDL_mixer.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "scratch_dir.h"
#include "sound/audiosystem.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

// A mono 16-bit WAV file of the given length, a quiet square wave.
std::string wavFile(int milliseconds) {
    // The length is worked out in unsigned whole numbers: 2000 ms gives 22050 * 2000 / 1000 =
    // 44100 samples, so 88200 bytes at two bytes each.
    const uint32_t rate = 22050, samples = rate * static_cast<uint32_t>(milliseconds) / 1000, bytes = samples * 2;
    std::string w;
    // The bytes are written low one first, as WAV needs, by shifting rather than copying memory,
    // so the host's byte order has no say.
    auto u32 = [&w](uint32_t v) { for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&w](uint16_t v) { w += static_cast<char>(v & 0xFF); w += static_cast<char>(v >> 8); };
    w += "RIFF";
    // The RIFF size leaves out the eight bytes written so far: 4 for WAVE, 24 for the fmt chunk
    // and 8 for the data header make 36, and the samples come on top.
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(bytes);
    // The sign flips every 50 samples, which makes a wave of 100 samples or 220.5 Hz. The two
    // levels are +1024 and -1024, about 1/32 of full scale.
    for (uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 0x0400 : 0xFC00);
    return w;
}

// The order counts: EveryHandleLoadsItsOwnFile gives each file a length by its place in this list
// and works the expected size out from the same place.
const char* const SOUND_FILES[] = {
    "jump", "vial", "flask", "key", "fly", "tele", "cyan", "teleport", "bounceblock", "click", "die", "pdeath",
    "hurt", "shoot", "burn", "switchon", "switchoff", "rock", "spring", "ether", "flipswitchon", "flipswitchoff",
    "foundall", "flaskfill", "laser", "crash", "robodie", "roboalert", "batawake",
};

// Audio opened on SDL's dummy driver, in a folder holding every sound file of the catalogue.
class SoundWithAudio : public testing::Test {
protected:
    // The steps depend on each other: the driver name must be set before SDL opens audio, and the
    // files must exist in the entered folder before loadSounds looks for them by relative path.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Two seconds outlast the checks, so a channel that was started still counts as playing
        // when a test asks about it.
        for (const char* name : SOUND_FILES) dir.write(std::string("snd/") + name + ".wav", wavFile(2000));
        dir.write("snd/mus/song.wav", wavFile(3000));
        dir.enter();
        ASSERT_TRUE(openAudio());
        loadSounds();
    }
    // Music and effects are released while the mixer is still open, then the device is closed, and
    // SDL itself goes last.
    void TearDown() override {
        musicFree();
        freeSounds();
        closeAudio();
        quitSdl();
    }
    // The folder is destroyed after TearDown has run, so its files outlive the music that may
    // still be read from them.
    ScratchDir dir;
};

}  // namespace

TEST(Sound, VolumeFallsWithDistance) {
    resetWorld();
    PLAYER.XPOS = 100;
    PLAYER.YPOS = 200;
    PLAYER.WIDTH = 16;
    PLAYER.HEIGHT = 16;  // centre (108, 208)
    // The volume expected is 127 less a third of the distance, rounded and never below 0. At 30 px
    // that is 127 - 10 = 117, at 378 px 127 - 126 = 1, and at 4 px 125.67 becomes 126. The last
    // case lies so far off that the difference in y does not fit 32 bits.
    struct { int x, y, volume; } cases[] = {
        {108, 208, 127}, {138, 208, 117}, {108, 178, 117}, {126, 232, 117},  // 30 px, also as 18, 24
        {408, 208, 27}, {108 - 300, 208, 27}, {108 + 381, 208, 0}, {108 + 382, 208, 0},
        {108 + 378, 208, 1}, {108 + 4, 208, 126}, {108 + 3, 208, 126}, {INT32_MAX, INT32_MIN, 0},
    };
    for (auto c : cases) EXPECT_EQ(soundVolumeAt(c.x, c.y), c.volume) << c.x - 108 << ", " << c.y - 208;
    // 1.5 px: 127 - 0.5 = 126.5, which rounds to the even 126.
    PLAYER.WIDTH = 3;
    PLAYER.HEIGHT = 0;  // centre (101.5, 200)
    EXPECT_EQ(soundVolumeAt(100, 200), 126);
    EXPECT_EQ(soundVolumeAt(103, 200), 126);
    // 4.5 px: 127 - 1.5 = 125.5, which rounds to the even 126.
    EXPECT_EQ(soundVolumeAt(106, 200), 126);
}

// A failed open must leave every later call harmless to the program: handles stay null, queries
// answer false or 0, and plays, volumes and music commands return without effect.
TEST(Sound, WithoutAudioEverythingIsQuiet) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ScratchDir dir;
    dir.write("snd/jump.wav", wavFile(100));
    dir.enter();
    // Capturing starts right before the open, so the comparison below covers exactly what
    // openAudio prints.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(openAudio());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to initialise audio.\n");
    EXPECT_FALSE(audioOpen());
    loadSounds();
    EXPECT_EQ(BOUNCE, nullptr);
    EXPECT_EQ(ENTSOUND[14], nullptr);
    // PLAYSOUND takes its effect from the global ENTPLAY, so the handle is set first; here it is
    // null because nothing was loaded.
    ENTPLAY = BOUNCE;
    PLAYSOUND(0, 0);
    playSound(BOUNCE);
    playSoundOnChannel(FLYING, FLYINGCHANNEL);
    EXPECT_FALSE(channelPlaying(FLYINGCHANNEL));
    EXPECT_EQ(soundEffectVolume(nullptr), 0);
    setSoundVolume(64);
    setMusicVolume(64);
    musicLoad("snd/mus/song.wav");
    EXPECT_EQ(MUSICA, nullptr);
    musicPlay();
    musicFadeIn(100);
    musicPause();
    musicResume();
    musicFadeOut(100);
    musicHalt();
    EXPECT_FALSE(musicPlayingOrFading());
    closeAudio();
    quitSdl();
}

TEST_F(SoundWithAudio, CatalogueSharesAndSeparatesEffects) {
    for (SoundHandle h : {BOUNCE, COLLECTVIAL, COLLECTFLASK, COLLECTKEY, FLYING, TELEPORTING, SHOOTING, UNLOCKING,
                          BOUNCEBLOCK, CLICKSOUND, DIESOUND, PDIESOUND, HURTSOUND, SHOOTSOUND, BURNSOUND, SWITCHON,
                          SWITCHOFF, ROCKSOUND, SPRINGSOUND, ETHERSOUND, FLIPSWITCHON, FLIPSWITCHOFF, PLAYERHURTSOUND,
                          FOUNDALLSOUND, FLASKFILL})
        EXPECT_NE(h, nullptr);
    for (int k = 1; k <= 16; ++k) EXPECT_NE(ENTSOUND[k], nullptr) << k;
    // Equal pointers mean one shared effect, so a volume set through either name is heard through
    // both.
    EXPECT_EQ(ENTSOUND[2], SHOOTSOUND);
    EXPECT_EQ(ENTSOUND[3], HURTSOUND);
    EXPECT_EQ(ENTSOUND[4], DIESOUND);
    EXPECT_EQ(ENTSOUND[5], UNLOCKING);
    EXPECT_EQ(ENTSOUND[6], SWITCHON);
    EXPECT_EQ(ENTSOUND[7], SWITCHOFF);
    EXPECT_EQ(ENTSOUND[14], BOUNCE);
    EXPECT_EQ(ENTSOUND[15], BOUNCE);
    EXPECT_EQ(ENTSOUND[16], BOUNCE);
    // Separate loads of the same files are separate effects.
    EXPECT_NE(ENTSOUND[1], BOUNCEBLOCK);
    EXPECT_NE(ENTSOUND[9], BOUNCE);
    EXPECT_NE(PLAYERHURTSOUND, HURTSOUND);
    // 128 is the mixer's full volume, which an effect keeps until a positional play changes it.
    EXPECT_EQ(soundEffectVolume(BOUNCE), 128);
}

TEST_F(SoundWithAudio, PositionalVolumeBelongsToTheEffect) {
    // The distances below count on the reset leaving the player at (0, 0), which puts the centre
    // of a 16 by 16 player at (8, 8).
    resetWorld();
    PLAYER.WIDTH = 16;
    PLAYER.HEIGHT = 16;
    ENTPLAY = ENTSOUND[2];
    PLAYSOUND(38, 8);  // 30 px from the player's centre
    // A volume of -1 asks the mixer for the current value without changing it.
    EXPECT_EQ(Mix_VolumeChunk(SHOOTSOUND, -1), 117);
    EXPECT_EQ(soundEffectVolume(ENTSOUND[2]), 117);
    EXPECT_EQ(soundEffectVolume(BOUNCE), 128);
    // The volume stays with the effect for its direct plays too.
    playSound(SHOOTSOUND);
    EXPECT_EQ(Mix_VolumeChunk(SHOOTSOUND, -1), 117);
    ENTPLAY = ENTSOUND[14];
    PLAYSOUND(308, 8);
    EXPECT_EQ(soundEffectVolume(BOUNCE), 27);
    // ENTSOUND[16] is the same effect as BOUNCE and follows it to 27, while ENTSOUND[9], loaded
    // separately from the same file, stays at 128.
    EXPECT_EQ(soundEffectVolume(ENTSOUND[16]), 27);
    EXPECT_EQ(soundEffectVolume(ENTSOUND[9]), 128);
    ENTPLAY = nullptr;
    PLAYSOUND(8, 8);
}

TEST_F(SoundWithAudio, FixedChannelsPlayOnlyWhenSilent) {
    EXPECT_FALSE(channelPlaying(BURNCHANNEL));
    playSoundOnChannel(BURNSOUND, BURNCHANNEL);
    EXPECT_TRUE(channelPlaying(BURNCHANNEL));
    EXPECT_EQ(Mix_GetChunk(BURNCHANNEL), BURNSOUND);
    // The channel is busy, so this request is dropped rather than cutting off the burning sound;
    // the chunk on the channel proves it.
    playSoundOnChannel(FLYING, BURNCHANNEL);
    EXPECT_EQ(Mix_GetChunk(BURNCHANNEL), BURNSOUND);
    playSoundOnChannel(nullptr, SPRINGCHANNEL);
    EXPECT_FALSE(channelPlaying(SPRINGCHANNEL));
    EXPECT_FALSE(channelPlaying(99));
    EXPECT_FALSE(channelPlaying(-5));
    // Plain plays take the first free channel, which may be a fixed one.
    playSound(COLLECTVIAL);
    EXPECT_EQ(Mix_GetChunk(0), COLLECTVIAL);
    playSound(COLLECTKEY);
    EXPECT_EQ(Mix_GetChunk(1), COLLECTKEY);
    // Settings outside 0 to 128 are clamped: 300 becomes 128 and -4 becomes 0. A different channel
    // is asked each time because the setting is meant for more than one.
    setSoundVolume(300);
    EXPECT_EQ(Mix_Volume(0, -1), 128);
    setSoundVolume(-4);
    EXPECT_EQ(Mix_Volume(7, -1), 0);
    setSoundVolume(50);
    EXPECT_EQ(Mix_Volume(4, -1), 50);
}

TEST_F(SoundWithAudio, MusicCommands) {
    // A load that fails leaves MUSICA null, and playing then does nothing.
    musicLoad("snd/mus/missing.ogg");
    EXPECT_EQ(MUSICA, nullptr);
    musicPlay();
    EXPECT_FALSE(musicPlayingOrFading());
    musicLoad("snd/mus/song.wav");
    ASSERT_NE(MUSICA, nullptr);
    // The fade is long enough to be still under way when its state is read a moment later.
    musicFadeIn(2000);
    EXPECT_TRUE(musicPlayingOrFading());
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
    musicPause();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    musicResume();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    musicHalt();
    EXPECT_FALSE(musicPlayingOrFading());
    // Halting only stops the song; it stays loaded, so it can be played again without another
    // load.
    musicPlay();
    EXPECT_TRUE(musicPlayingOrFading());
    musicFadeOut(1000);
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
    setMusicVolume(40);
    EXPECT_EQ(Mix_VolumeMusic(-1), 40);
    musicFree();
    EXPECT_EQ(MUSICA, nullptr);
    EXPECT_FALSE(musicPlayingOrFading());
}

// Each handle holds the effect of its own file: every file has a length of its own here.
TEST_F(SoundWithAudio, EveryHandleLoadsItsOwnFile) {
    int milliseconds = 100;
    // The length grows before each file is written, so the first gets 110 ms, the second 120 ms
    // and so on.
    for (const char* name : SOUND_FILES) dir.write(std::string("snd/") + name + ".wav", wavFile(milliseconds += 10));
    // SetUp has already loaded the files of two seconds, so the handles must be loaded again to
    // show the new lengths.
    loadSounds();
    auto bytesOf = [](const char* name) {  // as mixed: 16-bit stereo at the file's own rate
        int k = 0;
        while (std::string(SOUND_FILES[k]) != name) ++k;
        // Each mono sample becomes two 16-bit ones, hence four bytes. For "vial", k is 1: 120 ms
        // make 2646 samples and 10584 bytes.
        const uint32_t samples = 22050u * static_cast<uint32_t>(110 + 10 * k) / 1000;
        return samples * 4;
    };
    struct { SoundHandle handle; const char* file; } catalogue[] = {
        {BOUNCE, "jump"}, {COLLECTVIAL, "vial"}, {COLLECTFLASK, "flask"}, {COLLECTKEY, "key"}, {FLYING, "fly"},
        {TELEPORTING, "tele"}, {SHOOTING, "cyan"}, {UNLOCKING, "teleport"}, {BOUNCEBLOCK, "bounceblock"},
        {CLICKSOUND, "click"}, {DIESOUND, "die"}, {PDIESOUND, "pdeath"}, {HURTSOUND, "hurt"}, {SHOOTSOUND, "shoot"},
        {BURNSOUND, "burn"}, {SWITCHON, "switchon"}, {SWITCHOFF, "switchoff"}, {ROCKSOUND, "rock"},
        {SPRINGSOUND, "spring"}, {ETHERSOUND, "ether"}, {FLIPSWITCHON, "flipswitchon"},
        {FLIPSWITCHOFF, "flipswitchoff"}, {PLAYERHURTSOUND, "hurt"}, {FOUNDALLSOUND, "foundall"},
        {FLASKFILL, "flaskfill"}, {ENTSOUND[1], "bounceblock"}, {ENTSOUND[2], "shoot"}, {ENTSOUND[3], "hurt"},
        {ENTSOUND[4], "die"}, {ENTSOUND[5], "teleport"}, {ENTSOUND[6], "switchon"}, {ENTSOUND[7], "switchoff"},
        {ENTSOUND[8], "laser"}, {ENTSOUND[9], "jump"}, {ENTSOUND[10], "crash"}, {ENTSOUND[11], "robodie"},
        {ENTSOUND[12], "roboalert"}, {ENTSOUND[13], "batawake"}, {ENTSOUND[14], "jump"}, {ENTSOUND[15], "jump"},
        {ENTSOUND[16], "jump"},
    };
    for (const auto& c : catalogue) {
        // The test has to stop at a null handle, since the next line reads through it.
        ASSERT_NE(c.handle, nullptr) << c.file;
        EXPECT_EQ(c.handle->alen, bytesOf(c.file)) << c.file;
    }
}
