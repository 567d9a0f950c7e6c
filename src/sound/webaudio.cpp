// The browser's audio backend: Web Audio through web/audio.js (the global `koblaAudio`), which
// lets the browser decode the WAV and OGG files and keeps a log of what it plays.
#include <emscripten.h>

#include "sound/audio.h"
#include "sound/audiosystem.h"

// Passes the audio calls on to the script object koblaAudio and keeps only buffer numbers and
// effect volumes on this side. Effects and music come in the same way: decode hands the file's
// bytes to the browser, waits for a number and has it wrapped in a new object. Freeing releases
// the script's buffer first and the wrapper after it. Channels, channel volume and the music's
// state are asked of or set in koblaAudio. The wait in decoding suspends the C++ code, so the
// build needs Emscripten's support for that, such as Asyncify.
struct AudioEffect {
    int id;              // the decoded buffer in koblaAudio
    int32_t volume = 128;
};

// Has no volume of its own: music volume is one setting in koblaAudio.
struct AudioMusic {
    int id;
};

namespace {

EM_JS(int, jsOpen, (), { return koblaAudio.open() ? 1 : 0; });
EM_JS(void, jsClose, (), { koblaAudio.close(); });
// slice makes a copy, so the bytes stay valid for the decoder whatever happens to the program's
// memory during the wait. The C++ caller goes on only when the promise settles.
EM_ASYNC_JS(int, jsDecode, (const char* bytes, int size, const char* name), {
    return await koblaAudio.decode(HEAPU8.slice(bytes, bytes + size), UTF8ToString(name));
});
EM_JS(void, jsFree, (int id), { koblaAudio.free(id); });
EM_JS(int, jsChannels, (), { return koblaAudio.channels.length; });
EM_JS(void, jsPlay, (int id, int channel, int volume), { koblaAudio.play(id, channel, volume); });
EM_JS(int, jsChannelPlaying, (int channel), { return koblaAudio.channelPlaying(channel) ? 1 : 0; });
EM_JS(void, jsChannelVolume, (int volume), { koblaAudio.setChannelVolume(volume); });
EM_JS(void, jsPlayMusic, (int id, int loops, int fadeMs), { koblaAudio.playMusic(id, loops, fadeMs); });
EM_JS(void, jsFadeOutMusic, (int ms), { koblaAudio.fadeOutMusic(ms); });
EM_JS(void, jsPauseMusic, (), { koblaAudio.pauseMusic(); });
EM_JS(void, jsResumeMusic, (), { koblaAudio.resumeMusic(); });
EM_JS(void, jsHaltMusic, (), { koblaAudio.haltMusic(); });
EM_JS(int, jsMusicPlaying, (), { return koblaAudio.musicPlayingOrFading() ? 1 : 0; });
EM_JS(void, jsMusicVolume, (int volume), { koblaAudio.setMusicVolume(volume); });

// Empty input gives -1 without a call to the script; the loaders treat any negative number as
// failure, while 0 is a valid one.
int decode(const std::string& bytes, const std::string& name) {
    return bytes.empty() ? -1 : jsDecode(bytes.data(), int(bytes.size()), name.c_str());
}

}  // namespace

// Nothing to start or end beside the audio context itself.
void initAudioSubsystem() {}
void quitSdl() {}

// The rate, format, channel and buffer settings have no effect here.
bool audioOpenDevice(int32_t, uint16_t, int32_t, int32_t) { return jsOpen() != 0; }

void audioCloseDevice() { jsClose(); }

AudioEffect* audioLoadEffect(const std::string& bytes, const std::string& name) {
    const int id = decode(bytes, name);
    // The volume takes its default of 128, full loudness.
    return id < 0 ? nullptr : new AudioEffect{id};
}

void audioFreeEffect(AudioEffect* effect) {
    // The number is read from the wrapper, so this has to precede the delete. The effect must not
    // be null.
    jsFree(effect->id);
    delete effect;
}

int32_t audioEffectVolume(AudioEffect* effect) { return effect->volume; }

// As SDL_mixer's chunk volume: above 128 is 128, a negative one changes nothing.
void audioSetEffectVolume(AudioEffect* effect, int32_t volume) {
    if (volume >= 0) effect->volume = volume > 128 ? 128 : volume;
}

int32_t audioChannelCount() { return jsChannels(); }

// The volume is handed over at the start of the play; a later audioSetEffectVolume counts from the
// next play on.
void audioPlay(AudioEffect* effect, int32_t channel) { jsPlay(effect->id, channel, effect->volume); }

bool audioChannelPlaying(int32_t channel) { return jsChannelPlaying(channel) != 0; }

void audioSetChannelVolume(int32_t volume) { jsChannelVolume(volume); }

AudioMusic* audioLoadMusic(const std::string& bytes, const std::string& name) {
    const int id = decode(bytes, name);
    return id < 0 ? nullptr : new AudioMusic{id};
}

void audioFreeMusic(AudioMusic* music) {
    // Only one track plays at a time, so halting stops this one before its buffer goes.
    jsHaltMusic();
    jsFree(music->id);
    delete music;
}

// One call serves both cases: a fade of 0 is passed on as it is, as is -1 for endless loops.
void audioPlayMusic(AudioMusic* music, int32_t loops, int32_t fadeInMs) { jsPlayMusic(music->id, loops, fadeInMs); }

void audioFadeOutMusic(int32_t milliseconds) { jsFadeOutMusic(milliseconds); }

void audioPauseMusic() { jsPauseMusic(); }

void audioResumeMusic() { jsResumeMusic(); }

void audioHaltMusic() { jsHaltMusic(); }

bool audioMusicPlayingOrFading() { return jsMusicPlaying() != 0; }

void audioSetMusicVolume(int32_t volume) { jsMusicVolume(volume); }
