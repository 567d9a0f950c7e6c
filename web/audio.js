// The Web Audio half of the browser's audio backend (src/sound/webaudio.cpp): decoded buffers, eight
// mixing channels, one music track with fades, pause and loop counts, and a log of every play.
"use strict";

const LOG_LENGTH = 1000;

const koblaAudio = {
  context: null,
  buffers: [],      // id -> {buffer, name}
  channels: [],     // 0..7 -> {gain, source, end}
  output: null,     // every sound meets here, then the analyser, then the speakers
  analyser: null,
  music: null,      // the track playing, paused or fading: see playMusic
  musicGain: null,
  channelVolume: 128,
  log: [],          // the last LOG_LENGTH of {kind: "effect", name, channel, volume, state} and
                    // {kind: "music", action, name, state}

  open() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return false;
    try {
      this.context = new Context();
    } catch (e) {
      return false;
    }
    this.analyser = this.context.createAnalyser();
    this.analyser.connect(this.context.destination);
    this.output = this.context.createGain();
    this.output.connect(this.analyser);
    this.channels = [];
    for (let c = 0; c < 8; ++c) {
      const gain = this.context.createGain();
      gain.connect(this.output);
      this.channels.push({ gain, source: null, end: 0 });
    }
    this.musicGain = this.context.createGain();
    this.musicGain.connect(this.output);
    this.setChannelVolume(128);
    return true;
  },

  close() {
    this.haltMusic();
    if (this.context) this.context.close();
    this.context = null;
    this.channels = [];
  },

  // Browsers start audio only after the player's first key or click.
  start() {
    if (this.context && this.context.state === "suspended") this.context.resume();
  },

  now() { return this.context ? this.context.currentTime : 0; },

  // The id of the decoded sound, or -1 when the browser cannot decode the bytes.
  async decode(bytes, name) {
    if (!this.context) return -1;
    try {
      const buffer = await this.context.decodeAudioData(bytes.buffer);
      this.buffers.push({ buffer, name });
      return this.buffers.length - 1;
    } catch (e) {
      console.warn("kobla: " + name + ": the browser cannot decode it");
      return -1;
    }
  },

  free(id) { if (this.buffers[id]) this.buffers[id] = null; },

  channelPlaying(c) {
    const channel = this.channels[c];
    return !!channel && channel.source !== null && this.now() < channel.end;
  },

  // Once on channel c, or on the first free channel when c is -1 (none free: no play); a busy
  // channel given by number stops what it played.
  play(id, c, volume) {
    const sound = this.buffers[id];
    if (!sound || !this.context) return;
    if (c < 0) c = this.channels.findIndex((_, k) => !this.channelPlaying(k));
    const channel = this.channels[c];
    if (!channel) return;
    if (channel.source) channel.source.stop();
    const source = this.context.createBufferSource(), gain = this.context.createGain();
    source.buffer = sound.buffer;
    gain.gain.value = volume / 128;
    source.connect(gain);
    gain.connect(channel.gain);
    source.start();
    channel.source = source;
    channel.end = this.now() + sound.buffer.duration;
    this.record({ kind: "effect", name: sound.name, channel: c, volume, state: this.context.state });
  },

  setChannelVolume(volume) {
    this.channelVolume = volume;
    for (const channel of this.channels) channel.gain.gain.value = volume / 128;
  },

  setMusicVolume(volume) { if (this.musicGain) this.musicGain.gain.value = volume / 128; },

  record(entry) {
    if (this.log.length >= LOG_LENGTH) this.log.shift();
    this.log.push(entry);
  },

  logMusic(action) {
    const m = this.music;
    this.record({ kind: "music", action, name: m ? m.name : "", state: this.context ? this.context.state : "none" });
  },

  // The fade's level at time t: from `from` at `start` to `to` at `stop`, in a straight line.
  fadeLevel(m, t) {
    if (t >= m.fade.stop) return m.fade.to;
    return m.fade.from + (m.fade.to - m.fade.from) * Math.max(0, (t - m.fade.start) / (m.fade.stop - m.fade.start));
  },

  setFade(m, to, seconds) {
    const t = this.now(), from = this.fadeLevel(m, t);
    m.fade = { from, to, start: t, stop: t + seconds };
    m.gain.gain.cancelScheduledValues(t);
    m.gain.gain.setValueAtTime(from, t);
    m.gain.gain.linearRampToValueAtTime(to, t + seconds);
  },

  // Plays from `offset` seconds into the whole run of loops.
  startMusicAt(m, offset) {
    const source = this.context.createBufferSource(), duration = m.buffer.duration;
    source.buffer = m.buffer;
    source.loop = m.loops !== 1;
    source.connect(m.gain);
    source.start(0, offset % duration);
    m.source = source;
    m.started = this.now() - offset;
    if (m.loops > 0) source.stop(m.started + m.loops * duration);
  },

  // loops: -1 forever, else the number of times through (0 as 1); fadeMs 0: at full level at once.
  playMusic(id, loops, fadeMs) {
    const track = this.buffers[id];
    if (!track || !this.context) return;
    this.haltMusic();
    const gain = this.context.createGain();
    gain.connect(this.musicGain);
    const m = { name: track.name, buffer: track.buffer, loops: loops === 0 ? 1 : loops, gain, source: null,
                started: 0, pausedAt: null, fade: { from: 1, to: 1, start: 0, stop: 0 }, fadingOut: false };
    this.music = m;
    this.setFade(m, fadeMs > 0 ? 0 : 1, 0);
    if (fadeMs > 0) this.setFade(m, 1, fadeMs / 1000);
    this.startMusicAt(m, 0);
    this.logMusic(fadeMs > 0 ? "fade in" : "play");
  },

  // Ends the track when the fade is over; halts at once when 0 or less.
  fadeOutMusic(ms) {
    const m = this.music;
    if (!this.musicPlayingOrFading()) return;
    if (ms <= 0) return this.haltMusic();
    if (m.pausedAt === null) this.setFade(m, 0, ms / 1000);
    else m.fade = { from: m.fade.from, to: 0, start: 0, stop: ms / 1000 };  // taken up by resumeMusic
    m.fadingOut = true;
    this.logMusic("fade out");
  },

  pauseMusic() {
    const m = this.music;
    if (!this.musicPlayingOrFading() || m.pausedAt !== null) return;
    const t = this.now(), level = this.fadeLevel(m, t);
    m.pausedAt = t - m.started;
    m.fade = { from: level, to: m.fade.to, start: 0, stop: Math.max(0, m.fade.stop - t) };  // what is left
    m.source.stop();
    m.source = null;
    this.logMusic("pause");
  },

  resumeMusic() {
    const m = this.music;
    if (!m || m.pausedAt === null) return;
    const left = m.fade.stop, to = m.fade.to;
    m.fade = { from: m.fade.from, to: m.fade.from, start: 0, stop: 0 };
    this.setFade(m, to, left);
    this.startMusicAt(m, m.pausedAt);
    m.pausedAt = null;
    this.logMusic("resume");
  },

  haltMusic() {
    const m = this.music;
    if (!m) return;
    if (m.source) m.source.stop();
    m.gain.disconnect();
    this.logMusic("halt");
    this.music = null;
  },

  // As SDL_mixer: true while a track plays, fades or is paused; the end of a fade-out or of the
  // last loop halts it.
  musicPlayingOrFading() {
    const m = this.music;
    if (!m) return false;
    if (m.pausedAt !== null) return true;
    const t = this.now();
    if ((m.fadingOut && t >= m.fade.stop) || (m.loops > 0 && t >= m.started + m.loops * m.buffer.duration)) {
      this.haltMusic();
      return false;
    }
    return true;
  },

  // The loudest sample now leaving for the speakers, 0..1: the test's proof that sound is heard.
  level() {
    if (!this.analyser) return 0;
    const samples = new Float32Array(this.analyser.fftSize);
    this.analyser.getFloatTimeDomainData(samples);
    return samples.reduce((most, s) => Math.max(most, Math.abs(s)), 0);
  },
};
