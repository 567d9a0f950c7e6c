// The desktop's audio backend: SDL2_mixer, its eight default channels and one streamed music track.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

#include "sound/audio.h"
#include "sound/audiosystem.h"

namespace {

// SDL_mixer streams music from its file in memory: the bytes live as long as the music. Never
// destroyed: a tool that ends without closing the audio leaves the mixer's thread decoding a song
// while the process runs its exit.
std::map<Mix_Music*, std::string>& musicBytes = *new std::map<Mix_Music*, std::string>;

}  // namespace

void initAudioSubsystem() { SDL_InitSubSystem(SDL_INIT_AUDIO); }

void quitSdl() { SDL_Quit(); }

bool audioOpenDevice(int32_t rate, uint16_t format, int32_t channels, int32_t buffers) {
    return Mix_OpenAudio(rate, format, channels, buffers) == 0;
}

void audioCloseDevice() { Mix_CloseAudio(); }

AudioEffect* audioLoadEffect(const std::string& bytes, const std::string&) {
    if (bytes.empty()) return nullptr;
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
}

void audioFreeEffect(AudioEffect* effect) { Mix_FreeChunk(effect); }

int32_t audioEffectVolume(AudioEffect* effect) { return Mix_VolumeChunk(effect, -1); }

void audioSetEffectVolume(AudioEffect* effect, int32_t volume) { Mix_VolumeChunk(effect, volume); }

int32_t audioChannelCount() { return Mix_AllocateChannels(-1); }

void audioPlay(AudioEffect* effect, int32_t channel) { Mix_PlayChannel(channel, effect, 0); }

bool audioChannelPlaying(int32_t channel) { return Mix_Playing(channel) != 0; }

void audioSetChannelVolume(int32_t volume) { Mix_Volume(-1, volume); }

AudioMusic* audioLoadMusic(const std::string& bytes, const std::string&) {
    if (bytes.empty()) return nullptr;
    std::string kept = bytes;
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(kept.data(), int(kept.size())), 1);
    if (music) musicBytes[music] = std::move(kept);
    return music;
}

// Halted first: SDL_mixer would otherwise wait for a fade-out to end before freeing.
void audioFreeMusic(AudioMusic* music) {
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    musicBytes.erase(music);
}

void audioPlayMusic(AudioMusic* music, int32_t loops, int32_t fadeInMs) {
    if (fadeInMs > 0) Mix_FadeInMusic(music, loops, fadeInMs);
    else Mix_PlayMusic(music, loops);
}

void audioFadeOutMusic(int32_t milliseconds) { Mix_FadeOutMusic(milliseconds); }

void audioPauseMusic() { Mix_PauseMusic(); }

void audioResumeMusic() { Mix_ResumeMusic(); }

void audioHaltMusic() { Mix_HaltMusic(); }

bool audioMusicPlayingOrFading() { return Mix_PlayingMusic() != 0 || Mix_FadingMusic() != MIX_NO_FADING; }

void audioSetMusicVolume(int32_t volume) { Mix_VolumeMusic(volume); }
