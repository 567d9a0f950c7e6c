// Sound effects and music over the audio backend: the catalogue, fixed channels, positional sound, music.
#include "sound/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include "sound/audio.h"
#include "sound/audiosystem.h"
#include "sound/songbytes.h"
#include "world/regularfile.h"
#include "world/world.h"

// Loads the sound effects into global handles and plays them, along with one music track, through
// the audio backend. openAudio has to succeed before loadSounds, because the opened flag gates
// loading and playing; without it the handles stay null and the play calls do nothing. Several
// handles can name one effect, so loadedEffects, not the handles, records what has to be freed.
// For a sound with a place, the caller sets ENTPLAY and then calls PLAYSOUND, which derives the
// volume from the distance to the player.
int32_t AUDIO_RATE = 22050;
uint16_t AUDIO_FORMAT = 0x8010;  // SDL's AUDIO_S16LSB
int32_t AUDIO_CHANNELS = 2;
// SDL_mixer counts this in sample frames: 512 at 22050 a second is about 23 ms of sound per
// buffer.
int32_t AUDIO_BUFFERS = 512;

// Each of these has to lie below audioChannelCount(), or playSoundOnChannel ignores the call.
int32_t FLYINGCHANNEL = 1;
int32_t CLICKCHANNEL = 2;
int32_t BURNCHANNEL = 3;
int32_t ROCKCHANNEL = 4;
int32_t SPRINGCHANNEL = 5;

SoundHandle BOUNCE, COLLECTVIAL, COLLECTFLASK, COLLECTKEY, FLYING, TELEPORTING, SHOOTING, UNLOCKING,
    BOUNCEBLOCK, CLICKSOUND, DIESOUND, PDIESOUND, HURTSOUND, SHOOTSOUND, BURNSOUND, SWITCHON, SWITCHOFF,
    ROCKSOUND, SPRINGSOUND, ETHERSOUND, FLIPSWITCHON, FLIPSWITCHOFF, PLAYERHURTSOUND, FOUNDALLSOUND, FLASKFILL;
// Entry 0 is never loaded and stays null.
SoundHandle ENTSOUND[17];
SoundHandle ENTPLAY;
AudioMusic* MUSICA;

namespace {

bool opened = false;
std::vector<AudioEffect*> loadedEffects;  // every effect loaded, each once, to be freed once

// The catalogue, in loading order.
struct CatalogueEntry {
    SoundHandle* handle;
    const char* file;
};
// A file listed twice, such as hurt.wav or jump.wav, is loaded twice on purpose of the table: each
// row is an effect with its own volume, so setting one leaves the other alone.
const CatalogueEntry CATALOGUE[] = {
    {&BOUNCE, "snd/jump.wav"},          {&COLLECTVIAL, "snd/vial.wav"},
    {&COLLECTFLASK, "snd/flask.wav"},   {&COLLECTKEY, "snd/key.wav"},
    {&FLYING, "snd/fly.wav"},           {&TELEPORTING, "snd/tele.wav"},
    {&SHOOTING, "snd/cyan.wav"},        {&UNLOCKING, "snd/teleport.wav"},
    {&BOUNCEBLOCK, "snd/bounceblock.wav"}, {&CLICKSOUND, "snd/click.wav"},
    {&DIESOUND, "snd/die.wav"},         {&PDIESOUND, "snd/pdeath.wav"},
    {&HURTSOUND, "snd/hurt.wav"},       {&SHOOTSOUND, "snd/shoot.wav"},
    {&BURNSOUND, "snd/burn.wav"},       {&SWITCHON, "snd/switchon.wav"},
    {&SWITCHOFF, "snd/switchoff.wav"},  {&ROCKSOUND, "snd/rock.wav"},
    {&SPRINGSOUND, "snd/spring.wav"},   {&ETHERSOUND, "snd/ether.wav"},
    {&FLIPSWITCHON, "snd/flipswitchon.wav"}, {&FLIPSWITCHOFF, "snd/flipswitchoff.wav"},
    {&PLAYERHURTSOUND, "snd/hurt.wav"}, {&FOUNDALLSOUND, "snd/foundall.wav"},
    {&FLASKFILL, "snd/flaskfill.wav"},
    // The creature sounds that are loads of their own.
    {&ENTSOUND[1], "snd/bounceblock.wav"}, {&ENTSOUND[8], "snd/laser.wav"},
    {&ENTSOUND[9], "snd/jump.wav"},     {&ENTSOUND[10], "snd/crash.wav"},
    {&ENTSOUND[11], "snd/robodie.wav"}, {&ENTSOUND[12], "snd/roboalert.wav"},
    {&ENTSOUND[13], "snd/batawake.wav"},
};

// One effect, loaded whole from its file; null when audio is off or the file does not load.
SoundHandle loadEffect(const char* path) {
    std::string bytes;
    // opened is tested first, so no file is read when there is no audio.
    if (!opened || readRegularFile(path, FileKind::Sound, bytes) != 0) return nullptr;
    AudioEffect* effect = audioLoadEffect(bytes, path);
    if (effect) loadedEffects.push_back(effect);
    return effect;
}

// Only the mixing channels themselves, while audio is open: the backend reads -1 (and other
// negatives) as "any channel".
bool mixingChannel(int32_t channel) { return opened && channel >= 0 && channel < audioChannelCount(); }

}  // namespace

bool openAudio() {
    if (!audioOpenDevice(AUDIO_RATE, AUDIO_FORMAT, AUDIO_CHANNELS, AUDIO_BUFFERS)) {
        std::printf("Unable to initialise audio.\n");
        std::fflush(stdout);
        opened = false;
        return false;
    }
    opened = true;
    return true;
}

bool audioOpen() { return opened; }

void loadSounds() {
    // Makes a second call possible without losing the effects of the first.
    freeSounds();
    for (const CatalogueEntry& e : CATALOGUE) *e.handle = loadEffect(e.file);
    // The creature sounds that name effects already loaded.
    ENTSOUND[2] = SHOOTSOUND;
    // These entries copy handles, so the catalogue has to be loaded before them. They share the
    // effect's volume too: PLAYSOUND with ENTSOUND[3] also changes how loud HURTSOUND is.
    ENTSOUND[3] = HURTSOUND;
    ENTSOUND[4] = DIESOUND;
    ENTSOUND[5] = UNLOCKING;
    ENTSOUND[6] = SWITCHON;
    ENTSOUND[7] = SWITCHOFF;
    ENTSOUND[14] = ENTSOUND[15] = ENTSOUND[16] = BOUNCE;
}

// Goes through loadedEffects because BOUNCE and ENTSOUND[14] to [16] are one effect, which freeing
// by handle would free four times. The handles are then cleared so that later play calls find
// null.
void freeSounds() {
    for (AudioEffect* effect : loadedEffects) audioFreeEffect(effect);
    loadedEffects.clear();
    for (const CatalogueEntry& e : CATALOGUE) *e.handle = nullptr;
    for (SoundHandle& h : ENTSOUND) h = nullptr;
    ENTPLAY = nullptr;
}

void closeAudio() {
    if (!opened) return;
    audioCloseDevice();
    opened = false;
}

// Measured from the player's centre, losing 1 for every 3 pixels: at 30 across and 40 down the
// distance is 50, and 127 - 16.67 gives 110. From about 381 pixels on it is 0.
int32_t soundVolumeAt(int32_t WHEREX, int32_t WHEREY) {
    long double dx = WHEREX - (PLAYER.XPOS + PLAYER.WIDTH / 2.0L);
    long double dy = WHEREY - (PLAYER.YPOS + PLAYER.HEIGHT / 2.0L);
    int32_t D = CINT(127 - std::sqrt(dx * dx + dy * dy) / 3);
    // The backends take a negative volume as no change, which would leave a far sound at its
    // previous loudness.
    return D < 0 ? 0 : D;
}

void PLAYSOUND(int32_t WHEREX, int32_t WHEREY) {
    if (!ENTPLAY) return;
    // The volume is stored in the effect, so a later playSound of the same handle keeps it until
    // it is set again.
    audioSetEffectVolume(ENTPLAY, soundVolumeAt(WHEREX, WHEREY));
    playSound(ENTPLAY);
}

void playSound(SoundHandle sound) {
    if (opened && sound) audioPlay(sound, -1);
}

// A sound already running on the channel is not restarted, so this can be called on every frame.
void playSoundOnChannel(SoundHandle sound, int32_t channel) {
    if (sound && mixingChannel(channel) && !audioChannelPlaying(channel)) audioPlay(sound, channel);
}

bool channelPlaying(int32_t channel) { return mixingChannel(channel) && audioChannelPlaying(channel); }

int32_t soundEffectVolume(SoundHandle sound) { return sound ? audioEffectVolume(sound) : 0; }

void setSoundVolume(int32_t volume) {
    // A volume set while audio is closed is dropped, not remembered, so it has to be set after
    // openAudio.
    if (opened) audioSetChannelVolume(std::clamp(volume, 0, 128));
}

void setMusicVolume(int32_t volume) {
    if (opened) audioSetMusicVolume(std::clamp(volume, 0, 128));
}

void musicLoad(const std::string& path) {
    // The old track goes first, so MUSICA is null on each way out that loads nothing: audio
    // closed, an empty song or a failed decode.
    musicFree();
    if (!opened) return;
    const std::string bytes = readSong(path);
    if (!bytes.empty()) MUSICA = audioLoadMusic(bytes, path);
}

void musicPlay() {
    if (opened && MUSICA) audioPlayMusic(MUSICA, -1, 0);
}

void musicFadeIn(int32_t milliseconds) {
    if (opened && MUSICA) audioPlayMusic(MUSICA, -1, milliseconds);
}

void musicFadeOut(int32_t milliseconds) {
    if (opened) audioFadeOutMusic(milliseconds);
}

void musicPause() {
    if (opened) audioPauseMusic();
}

void musicResume() {
    if (opened) audioResumeMusic();
}

void musicHalt() {
    if (opened) audioHaltMusic();
}

void musicFree() {
    // Depends on MUSICA alone and not on opened; setting it to null afterwards makes a repeated
    // call harmless.
    if (MUSICA) audioFreeMusic(MUSICA);
    MUSICA = nullptr;
}

// False while audio is closed, so the title menu then calls musicLoad each time, which returns
// without reading a file.
bool musicPlayingOrFading() { return opened && audioMusicPlayingOrFading(); }
