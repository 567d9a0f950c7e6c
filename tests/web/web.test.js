// The web build in headless Chromium over a local server: the title, a campaign demo that gives
// kobla-replay's result and pages, a level started by a key, music and a jump reaching Web Audio,
// a saved game that survives a reload, and the message of a browser that cannot run it. Run by
// `make test-web` (KOBLA_WEB: the web build, KOBLA_GAME: the native game folder).
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs"), os = require("node:os"), path = require("node:path"), zlib = require("node:zlib");
const { chromium } = require("playwright-core");
const { serve } = require("../../web/serve.js");

const ROOT = path.resolve(__dirname, "../..");
const WEB = path.resolve(process.env.KOBLA_WEB || path.join(ROOT, "build-web"));
const GAME = path.resolve(process.env.KOBLA_GAME || path.join(ROOT, "build/game"));
const DEMO = "one", SEED = 1, HASHED_FRAMES = [1, 250, 600];

let server, browser, page, address, scratch;

// Chromium from PATH, as Debian installs it.
function chromiumPath() {
  for (const dir of (process.env.PATH || "").split(":"))
    for (const name of ["chromium", "chromium-browser"])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error("no chromium on PATH (scripts/deps web installs it)");
}

// FNV-1a over the red, green and blue bytes of a PNG that kobla-replay wrote (8-bit RGB, not
// interlaced), as the page hashes its own pages.
function pngHash(file) {
  const bytes = fs.readFileSync(file);
  const width = bytes.readUInt32BE(16), height = bytes.readUInt32BE(20);
  assert.deepStrictEqual([bytes[24], bytes[25], bytes[28]], [8, 2, 0], file + ": 8-bit RGB, not interlaced");
  const idat = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at), type = bytes.toString("latin1", at + 4, at + 8);
    if (type === "IDAT") idat.push(bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), rowBytes = width * 3;
  let previous = new Uint8Array(rowBytes), h = 2166136261;
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (rowBytes + 1)], row = raw.subarray(y * (rowBytes + 1) + 1, (y + 1) * (rowBytes + 1));
    const out = new Uint8Array(rowBytes);
    for (let i = 0; i < rowBytes; ++i) {  // the five row filters of PNG, undone
      const a = i >= 3 ? out[i - 3] : 0, b = previous[i], c = i >= 3 ? previous[i - 3] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[i] = (row[i] + predictor) & 0xFF;
      h = Math.imul(h ^ out[i], 16777619) >>> 0;
    }
    previous = out;
  }
  return h.toString(16).padStart(8, "0");
}

// Waits until fn (run in the page) is true, polling.
const until = (fn, arg, timeout = 60000) => page.waitForFunction(fn, arg, { timeout, polling: 50 });
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const frames = () => page.evaluate(() => kobla.frames);
const audioLog = () => page.evaluate(() => koblaAudio.log);

// kobla.cfg as IndexedDB holds it, or null.
const storedSettings = () => page.evaluate(() => new Promise((resolve) => {
  const open = indexedDB.open("/kobla");
  open.onerror = () => resolve(null);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains("FILE_DATA")) return resolve(null);
    const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/kobla/kobla.cfg");
    get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
    get.onerror = () => resolve(null);
  };
}));

// Loads the page and waits for the title's first frame; ms from the start of loading to it.
async function openTitle(query = "") {
  await page.goto(address + query);
  await until(() => kobla.frames > 0 && document.title === "~ Kobla ~");
  return page.evaluate(() => kobla.firstFrameAt);
}

// A key tapped as a player taps it: down and up at once, shorter than a frame.
const tap = (key) => page.keyboard.press(key);

test.before(async () => {
  for (const file of ["index.html", "kobla.js", "kobla.wasm", "kobla.data.gz"])
    assert.ok(fs.existsSync(path.join(WEB, file)), WEB + "/" + file + " is missing: make web");
  server = await serve(WEB, 0);
  address = "http://127.0.0.1:" + server.address().port + "/";
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kobla-web-"));
  browser = await chromium.launchPersistentContext(path.join(scratch, "profile"), {
    executablePath: chromiumPath(), headless: true,
    args: ["--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
           "--disable-sync", "--no-first-run"],
  });
  page = browser.pages()[0] || await browser.newPage();
  page.on("pageerror", (error) => console.log("page error: " + error.message));
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

test("the title appears, drawn, under the game's window title", async () => {
  const firstFrameMs = await openTitle();
  const shown = await frames();
  await pause(1000);
  assert.ok(await frames() > shown, "the title keeps drawing");
  const sizes = ["kobla.wasm", "kobla.js", "kobla.data.gz"].map((f) => fs.statSync(path.join(WEB, f)).size);
  console.log(`figures: first title frame after ${Math.round(firstFrameMs)} ms; download ` +
              `${(sizes.reduce((a, b) => a + b) / 1e6).toFixed(1)} MB (wasm ${(sizes[0] / 1e6).toFixed(2)}, ` +
              `js ${(sizes[1] / 1e6).toFixed(2)}, data gzipped ${(sizes[2] / 1e6).toFixed(1)})`);
  // A real picture, not a blank canvas: many colours on the title.
  const colours = await page.evaluate(() => {
    const data = kobla.canvas.getContext("2d").getImageData(0, 0, 640, 480).data, seen = new Set();
    for (let i = 0; i < data.length; i += 4) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return seen.size;
  });
  assert.ok(colours > 50, `only ${colours} colours on the title`);
  // Sharp pixels: a whole number of pixels per game pixel where it fits, centred; else the shape kept.
  const canvasBox = async (width, height) => {
    await page.setViewportSize({ width, height });
    return page.evaluate(async () => {
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));  // past the resize
      const r = kobla.canvas.getBoundingClientRect(), g = kobla.game.getBoundingClientRect();
      return [r.left - g.left, r.top - g.top, r.width, r.height, g.width, g.height];
    });
  };
  const [left, top, width, height, areaWidth, areaHeight] = await canvasBox(1400, 1100);
  assert.deepStrictEqual([width, height], [1280, 960]);
  assert.deepStrictEqual([left, top], [(areaWidth - 1280) / 2, (areaHeight - 960) / 2]);
  const small = await canvasBox(600, 400);
  assert.ok(small[2] <= small[4] && small[3] <= small[5] && Math.abs(small[2] * 3 - small[3] * 4) < 1, String(small));
  assert.strictEqual(await page.evaluate(() => getComputedStyle(kobla.canvas).imageRendering), "pixelated");
  await page.setViewportSize({ width: 1280, height: 720 });
});

test("a campaign demo in the page gives kobla-replay's result and pages", async () => {
  const shots = HASHED_FRAMES.map((f) => ["--shot", `${f}:${path.join(scratch, f + ".png")}`]).flat();
  const demoFile = path.join(ROOT, "assets/demos", DEMO + ".demo"), level = `lev/${DEMO}.lvl`;
  const native = execFileSync("./kobla-replay", ["--seed", String(SEED), ...shots, level, demoFile],
                              { cwd: GAME, encoding: "utf8" }).trim();
  assert.match(native, /^result: 1 /, "the demo wins its level natively");
  const started = process.hrtime.bigint();
  execFileSync("./kobla-replay", ["--seed", String(SEED), level, demoFile], { cwd: GAME });
  const nativeSeconds = Number(process.hrtime.bigint() - started) / 1e9;

  await page.goto(address + `?demo=${DEMO}&seed=${SEED}&hash=${HASHED_FRAMES.join(",")}`);
  await until(() => kobla.frames > 0);
  const webStart = await page.evaluate(() => performance.now());
  await until(() => kobla.output.some((line) => line.startsWith("result:")), null, 300000);
  const webSeconds = (await page.evaluate(() => performance.now()) - webStart) / 1000;
  const output = await page.evaluate(() => kobla.output);
  assert.strictEqual(output.find((line) => line.startsWith("result:")), native);
  for (const f of HASHED_FRAMES)
    assert.ok(output.includes(`page ${f}: ${pngHash(path.join(scratch, f + ".png"))}`),
              `frame ${f} differs from the native one: ${output.join(" | ")}`);
  const count = Number(/frames: (\d+)/.exec(native)[1]);
  console.log(`figures: demo ${DEMO} (${count} frames) at ${Math.round(count / webSeconds)} pages/s in the ` +
              `page, ${Math.round(count / nativeSeconds)} natively headless: ` +
              `${(nativeSeconds / webSeconds).toFixed(2)} of native speed`);
});

test("keys start a level, music and a jump reach Web Audio, a save survives a reload", async () => {
  await openTitle();
  assert.strictEqual(await storedSettings(), null, "a new player has nothing stored");
  await pause(1500);  // the title's fade in
  await tap("Enter");  // Play
  await until(() => koblaAudio.log.some((e) => e.kind === "music" && e.action === "play" && e.state === "running"));
  const level = (await audioLog()).find((e) => e.action === "play").name;
  assert.notStrictEqual(level, "snd/mus/kobla01.ogg", "the level's own music, not the title's");
  await until(() => koblaAudio.level() > 0.001, null, 10000);  // heard: samples leave for the speakers

  const before = await frames(), t0 = Date.now();
  await pause(2000);
  console.log(`figures: ${Math.round(((await frames()) - before) / ((Date.now() - t0) / 1000))} pages/s in play`);

  const jumps = () => koblaAudio.log.filter((e) => e.kind === "effect" && e.name === "snd/jump.wav" &&
                                                  e.state === "running").length;
  assert.strictEqual(await page.evaluate(jumps), 0, "no jump before the key");
  await tap("Control");  // a tap shorter than a frame still jumps
  await until(jumps, null, 5000);

  await tap("Escape");                 // the in-game menu, its first item Save
  await until(() => koblaAudio.log.some((e) => e.action === "pause"), null, 5000);
  await pause(800);                    // the menu's keys act from its 16th pass on
  await tap("Enter");                  // the save dialog, slot 1 highlighted
  await pause(800);
  await tap("Enter");                  // saved
  await until(() => koblaAudio.log.some((e) => e.action === "resume"), null, 5000);
  let stored = null;
  for (let i = 0; i < 100 && !(stored && stored.split("\n")[6]); ++i) {
    await pause(100);
    stored = await storedSettings();
  }
  assert.ok(stored, "slot 1 reaches IndexedDB");
  const lines = stored.split("\n");
  assert.match(lines[6], /\.lvl$/, "slot 1 names its level file: " + JSON.stringify(lines));

  await page.reload();
  await until(() => kobla.frames > 0 && document.title === "~ Kobla ~");
  assert.strictEqual(await storedSettings(), stored, "kept over the reload");
  // The game itself read it: loading slot 1 starts that level (an empty slot would end the game).
  await pause(1500);
  await tap("Enter");
  await until(() => koblaAudio.log.some((e) => e.action === "play"));
  await pause(500);
  await tap("Escape");
  await pause(800);
  await tap("ArrowDown");              // Load
  await pause(300);
  await tap("Enter");
  await pause(800);
  await tap("Enter");                  // slot 1
  await until(() => koblaAudio.log.filter((e) => e.action === "play").length >= 2, null, 10000);
  assert.strictEqual(await page.evaluate(() => kobla.ended), null, "the game goes on");
});

test("the Web Audio backend: first free channels, loop counts, pause, fades", async () => {
  await page.goto("about:blank");
  await page.addScriptTag({ path: path.join(WEB, "audio.js") });
  const seen = await page.evaluate(async () => {
    const a = koblaAudio;
    a.open();
    await a.context.resume();
    const rate = a.context.sampleRate, tone = a.context.createBuffer(1, rate / 2, rate);  // half a second
    tone.getChannelData(0).fill(0.25);
    a.buffers.push({ buffer: tone, name: "tone" });
    const id = a.buffers.length - 1, at = (t) => new Promise((done) => {
      const poll = () => (a.now() >= t ? done() : setTimeout(poll, 5));
      poll();
    });
    const seen = {};
    for (let k = 0; k < 10; ++k) a.play(id, -1, 10 * k);
    a.play(id, 3, 128);  // a busy channel given by number is taken over
    seen.plays = a.log.filter((e) => e.kind === "effect").map((e) => [e.channel, e.volume]);
    seen.busy = [0, 7].map((c) => a.channelPlaying(c));
    await at(a.now() + 0.6);
    seen.afterEnd = a.channelPlaying(0);

    let start = a.now();
    a.playMusic(id, 2, 0);                   // twice through
    await at(start + 0.7);
    seen.secondLoop = a.musicPlayingOrFading();
    await at(start + 1.05);
    seen.afterLoops = a.musicPlayingOrFading();

    start = a.now();
    a.playMusic(id, 1, 0);
    await at(start + 0.1);
    a.pauseMusic();
    await at(start + 0.8);
    seen.pausedPastItsEnd = a.musicPlayingOrFading();
    const resumed = a.now();
    a.resumeMusic();
    await at(resumed + 0.3);
    seen.restAfterResume = a.musicPlayingOrFading();
    await at(resumed + 0.45);
    seen.endAfterResume = a.musicPlayingOrFading();

    start = a.now();
    a.playMusic(id, -1, 400);                // fades in over 0.4 s
    await at(start + 0.2);
    seen.fadeInHalf = a.fadeLevel(a.music, a.now());
    await at(start + 0.45);
    seen.fadeInDone = a.fadeLevel(a.music, a.now());
    a.fadeOutMusic(300);
    start = a.now();
    await at(start + 0.15);
    seen.fadingOut = a.musicPlayingOrFading();
    await at(start + 0.35);
    seen.fadedOut = a.musicPlayingOrFading();
    seen.music = a.log.filter((e) => e.kind === "music").map((e) => e.action);
    return seen;
  });
  // Ten plays on the eight channels: the first free each time, then none left.
  assert.deepStrictEqual(seen.plays, [[0, 0], [1, 10], [2, 20], [3, 30], [4, 40], [5, 50], [6, 60], [7, 70], [3, 128]]);
  assert.deepStrictEqual(seen.busy, [true, true]);
  assert.strictEqual(seen.afterEnd, false);
  assert.deepStrictEqual([seen.secondLoop, seen.afterLoops], [true, false]);
  assert.deepStrictEqual([seen.pausedPastItsEnd, seen.restAfterResume, seen.endAfterResume], [true, true, false]);
  assert.ok(seen.fadeInHalf > 0.2 && seen.fadeInHalf < 0.8 && seen.fadeInDone === 1, JSON.stringify(seen));
  assert.deepStrictEqual([seen.fadingOut, seen.fadedOut], [true, false]);
  assert.deepStrictEqual(seen.music, ["play", "halt", "play", "pause", "resume", "halt", "fade in", "fade out", "halt"]);
});

test("a browser without WebAssembly SIMD is told so and starts nothing", async () => {
  const other = await browser.newPage();
  try {
    await other.addInitScript(() => { WebAssembly.validate = () => false; });
    await other.goto(address);
    const status = await other.evaluate(() => document.getElementById("status").textContent);
    assert.match(status, /^This browser cannot run Kobla: it lacks WebAssembly SIMD/);
    await pause(500);
    assert.deepStrictEqual(await other.evaluate(() => [kobla.frames, typeof Module]), [0, "undefined"]);
  } finally {
    await other.close();
  }
});

test("the settings screen's full screen is the browser's", async () => {
  await openTitle();
  await pause(1500);
  for (const key of ["ArrowDown", "ArrowDown", "Enter"]) {  // Settings
    await tap(key);
    await pause(400);
  }
  await pause(800);                        // its fade in
  await tap("Enter");                      // item 1: full screen on
  await until(() => document.fullscreenElement === kobla.game, null, 5000);
  const box = await page.evaluate(() => [kobla.canvas.getBoundingClientRect().height, screen.height]);
  assert.ok(box[0] <= box[1] && box[0] >= box[1] / 2, "the page fills the screen: " + box);
  await pause(400);
  await tap("Enter");                      // and off
  await until(() => document.fullscreenElement === null, null, 5000);
});
