// Sound effects and music: the catalogue of handles, fixed channels, positional sound, music commands.
#pragma once

#include <cstdint>
#include <string>

// The audio backend's own effect and music (sound/audio.h): SDL_mixer's chunk and music on the desktop.
#ifdef __EMSCRIPTEN__
struct AudioEffect;
struct AudioMusic;
#else
struct Mix_Chunk;
struct _Mix_Music;
using AudioEffect = Mix_Chunk;
using AudioMusic = _Mix_Music;
#endif

using SoundHandle = AudioEffect*;  // null: a sound that failed to load; playing it does nothing

// Audio format, set at start-up.
extern int32_t AUDIO_RATE;      // 22050
extern uint16_t AUDIO_FORMAT;   // signed 16-bit little-endian
extern int32_t AUDIO_CHANNELS;  // 2
extern int32_t AUDIO_BUFFERS;   // 512

// Fixed channels.
extern int32_t FLYINGCHANNEL;   // 1
extern int32_t CLICKCHANNEL;    // 2
extern int32_t BURNCHANNEL;     // 3
extern int32_t ROCKCHANNEL;     // 4
extern int32_t SPRINGCHANNEL;   // 5

// The catalogue, in loading order.
extern SoundHandle BOUNCE, COLLECTVIAL, COLLECTFLASK, COLLECTKEY, FLYING, TELEPORTING, SHOOTING, UNLOCKING,
    BOUNCEBLOCK, CLICKSOUND, DIESOUND, PDIESOUND, HURTSOUND, SHOOTSOUND, BURNSOUND, SWITCHON, SWITCHOFF,
    ROCKSOUND, SPRINGSOUND, ETHERSOUND, FLIPSWITCHON, FLIPSWITCHOFF, PLAYERHURTSOUND, FOUNDALLSOUND, FLASKFILL;
extern SoundHandle ENTSOUND[17];  // 1..16 creature sounds
extern SoundHandle ENTPLAY;       // the effect the next PLAYSOUND plays
extern AudioMusic* MUSICA;        // the current music track, null when none

// Start-up and shutdown.
bool openAudio();       // prints "Unable to initialise audio." and returns false when it fails
bool audioOpen();       // whether audio is open
void loadSounds();      // the whole catalogue and ENTSOUND, in order
void closeAudio();

// Effects.
void PLAYSOUND(int32_t WHEREX, int32_t WHEREY);       // ENTPLAY at a volume falling with the distance
int32_t soundVolumeAt(int32_t WHEREX, int32_t WHEREY); // the volume PLAYSOUND would store
void playSound(SoundHandle sound);                    // once, first free channel
void playSoundOnChannel(SoundHandle sound, int32_t channel);  // once, only while that channel is silent
bool channelPlaying(int32_t channel);
int32_t soundEffectVolume(SoundHandle sound);         // the effect's own volume, 0..128
void setSoundVolume(int32_t volume);                  // all mixing channels
void setMusicVolume(int32_t volume);

// Music.
void musicLoad(const std::string& path);  // frees the old track; MUSICA null when it fails
void musicPlay();                         // at once, repeating forever
void musicFadeIn(int32_t milliseconds);   // repeating forever
void musicFadeOut(int32_t milliseconds);
void musicPause();
void musicResume();
void musicHalt();
void musicFree();
bool musicPlayingOrFading();
