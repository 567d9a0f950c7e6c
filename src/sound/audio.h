// The audio backend under the sound code: SDL_mixer on the desktop, Web Audio in the browser, chosen at link time.
#pragma once

#include <cstdint>
#include <string>

#include "sound/sound.h"

// The device. Called by sound.cpp only while its own "opened" flag allows it.
bool audioOpenDevice(int32_t rate, uint16_t format, int32_t channels, int32_t buffers);
void audioCloseDevice();

// Effects, decoded from the whole file in memory (name: the file, for messages and the browser's log);
// null when the bytes do not decode.
AudioEffect* audioLoadEffect(const std::string& bytes, const std::string& name);
void audioFreeEffect(AudioEffect* effect);
int32_t audioEffectVolume(AudioEffect* effect);               // the effect's own volume, 0..128
void audioSetEffectVolume(AudioEffect* effect, int32_t volume);

// The mixing channels: 0..audioChannelCount()-1.
int32_t audioChannelCount();
void audioPlay(AudioEffect* effect, int32_t channel);  // once; channel -1: the first free one (none: no play)
bool audioChannelPlaying(int32_t channel);
void audioSetChannelVolume(int32_t volume);            // every channel, 0..128

// One music track at a time.
AudioMusic* audioLoadMusic(const std::string& bytes, const std::string& name);
void audioFreeMusic(AudioMusic* music);                // halts it first when it plays
void audioPlayMusic(AudioMusic* music, int32_t loops, int32_t fadeInMs);  // loops -1: forever; fade 0: at once
void audioFadeOutMusic(int32_t milliseconds);          // halts at the end of the fade
void audioPauseMusic();
void audioResumeMusic();
void audioHaltMusic();
bool audioMusicPlayingOrFading();
void audioSetMusicVolume(int32_t volume);              // 0..128
