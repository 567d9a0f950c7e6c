// The page around the game: the data download with its loading bar, the canvas and its sharp
// scaling, keys by physical key, full screen, the start of audio on the first key or click.
"use strict";

const kobla = {
  keyCodes: {},        // KeyboardEvent.code -> PC set-1 scancode, filled by src/platform/web.cpp
  keys: [],            // scancode * 2 + 1 pressed, scancode * 2 released, -2 every key let go
  frames: 0,           // pages shown
  firstFrameAt: null,  // ms after the page began to load
  output: [],          // lines the game printed
  ended: null,         // the exit status once the game has ended
  wantFullscreen: false,
  game: document.getElementById("game"),
  canvas: document.getElementById("screen"),

  nextKey() { return this.keys.length ? this.keys.shift() : -1; },

  present(bytes, width, height) {
    if (!this.image) {
      this.context2d = this.canvas.getContext("2d", { alpha: false });
      this.image = this.context2d.createImageData(width, height);
    }
    this.image.data.set(bytes);
    this.context2d.putImageData(this.image, 0, 0);
    if (this.frames++ === 0) {
      this.firstFrameAt = performance.now();
      document.getElementById("loading").hidden = true;
    }
  },

  // The largest whole number of device pixels per game pixel that fits, else the largest size
  // that keeps the shape; centred, black around it.
  fit() {
    const ratio = window.devicePixelRatio || 1, rect = this.game.getBoundingClientRect();
    const w = rect.width * ratio, h = rect.height * ratio;
    let scale = Math.floor(Math.min(w / 640, h / 480));
    if (scale < 1) scale = Math.min(w / 640, h / 480);
    this.canvas.style.width = (640 * scale) / ratio + "px";
    this.canvas.style.height = (480 * scale) / ratio + "px";
  },

  // Browsers allow full screen only soon after a key or click: otherwise it waits for the next one.
  fullscreen(on) {
    this.wantFullscreen = on;
    if (on && !document.fullscreenElement && this.game.requestFullscreen)
      this.game.requestFullscreen().catch(() => {});
    else if (!on && document.fullscreenElement) document.exitFullscreen().catch(() => {});
  },

  gesture() {
    koblaAudio.start();
    if (this.wantFullscreen && !document.fullscreenElement) this.fullscreen(true);
  },

  setStatus(text, fraction) {
    document.getElementById("status").textContent = text;
    if (fraction !== undefined) document.getElementById("bar").value = fraction;
  },

  // The packed game folder, gzipped: fetched with progress, unpacked by the browser.
  async fetchData() {
    const response = await fetch("kobla.data.gz");
    if (!response.ok) throw new Error("kobla.data.gz: " + response.status);
    const total = Number(response.headers.get("Content-Length")) || 0;
    let loaded = 0;
    const counted = response.body.pipeThrough(new TransformStream({
      transform: (chunk, out) => {
        loaded += chunk.length;
        if (total) this.setStatus("Loading the game data... " + Math.round(loaded / 1e6) + " of " +
                                  Math.round(total / 1e6) + " MB", loaded / total);
        out.enqueue(chunk);
      },
    }));
    return new Response(counted.pipeThrough(new DecompressionStream("gzip"))).arrayBuffer();
  },

  // The game is built with WebAssembly's 128-bit vectors (SIMD), which its drawing needs to keep
  // pace: a module of one function that makes a vector, valid only where a browser has them.
  hasSimd() {
    const probe = [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0, 65, 0, 253, 15, 11];
    return typeof WebAssembly === "object" && WebAssembly.validate(new Uint8Array(probe));
  },

  async start() {
    if (!this.hasSimd()) {
      this.setStatus("This browser cannot run Kobla: it lacks WebAssembly SIMD " +
                     "(Chrome and Edge 91, Firefox 89, Safari 16.4 and later have it).");
      return;
    }
    this.fit();
    window.addEventListener("resize", () => this.fit());
    document.addEventListener("fullscreenchange", () => this.fit());
    window.addEventListener("keydown", (e) => {
      this.gesture();
      const scancode = this.keyCodes[e.code];
      if (scancode === undefined) return;
      if (!/^F\d/.test(e.code)) e.preventDefault();  // F5, F11 and F12 stay the browser's
      if (!e.repeat) this.keys.push(scancode * 2 + 1);
    });
    window.addEventListener("keyup", (e) => {
      const scancode = this.keyCodes[e.code];
      if (scancode !== undefined) this.keys.push(scancode * 2);
    });
    window.addEventListener("blur", () => this.keys.push(-2));
    window.addEventListener("pointerdown", () => this.gesture());
    let data;
    try {
      data = await this.fetchData();
    } catch (e) {
      this.setStatus("The game data could not be loaded: " + e.message);
      return;
    }
    this.setStatus("Starting...", 1);
    window.Module = {
      getPreloadedPackage: () => data,
      print: (text) => { this.output.push(text); console.log(text); },
      printErr: (text) => console.warn(text),
      onExit: (status) => {
        this.ended = status;
        document.getElementById("loading").hidden = false;
        this.setStatus("The game has ended. Reload the page to play again.");
      },
    };
    const script = document.createElement("script");
    script.src = "kobla.js";
    document.body.appendChild(script);
  },
};

kobla.start();
