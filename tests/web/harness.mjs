// The two games side by side for the web tests: the page in an engine's tab (opened through the
// drivers, drivers/index.mjs) and the desktop binary on the test X display, both at the same
// pinned start second and typed the same keys; and the scripts that set a page up before its
// own (the pinned clock, the frame and WebGL counters, gamepads), which every engine's driver
// runs.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { kKeys, keysOf } from "./drivers/keys.mjs";
import { pixelDifference } from "./drivers/pictures.mjs";

export { keysOf } from "./drivers/keys.mjs";
export { pixelDifference };

const run = promisify(execFile);

// Where the build put things; CTest passes them (tests/web/CMakeLists.txt).
export const env = {
  page: process.env.TUMBRIX_PAGE,
  binary: process.env.TUMBRIX_BINARY,
  faketime: process.env.FAKETIME_LIBRARY,
  xopenRetry: process.env.XOPEN_RETRY_LIBRARY,
  countFrames: process.env.COUNT_FRAMES_LIBRARY,
  artifacts: process.env.WEB_ARTIFACT_DIR ?? tmpdir(),
};

// The start second the desktop tests pin with faketime, "@2026-01-01 00:00:00 x0.01".
export const kStartMs = Date.UTC(2026, 0, 1);

// Runs in the page before its own scripts: the clock starts at the pinned second and runs at
// 1 %, so the pieces are the desktop's and no gravity step comes while a test types.
export function pinClock(startMs) {
  const realNow = Date.now.bind(Date);
  const realStart = realNow();
  Date.now = () => startMs + Math.floor((realNow() - realStart) / 100);
}

// Runs in the page before its own scripts: counts the game's frames in window.gameFrames, from
// the hook that the game calls after each one (Module.postMainLoop, as emscripten's main loop
// does), notes when the first was done, and keeps in window.frameCalls, for each game frame,
// how many WebGL calls it issued and how many of those were clears and draws (watchWebGL, which
// openGame puts in every page, counts them).
export function countGameFrames() {
  let module;
  let callsBefore = 0;
  let drawsBefore = 0;
  window.gameFrames = 0;
  window.frameCalls = [];
  Object.defineProperty(window, "Module", {
    configurable: true,
    get: () => module,
    set: (value) => {
      module = value;
      module.postMainLoop = () => {
        if (window.gameFrames++ === 0) window.firstFrameMs = performance.now();
        const { calls, draws } = window.webgl ?? { calls: 0, draws: 0 };
        window.frameCalls.push({ calls: calls - callsBefore, draws: draws - drawsBefore });
        [callsBefore, drawsBefore] = [calls, draws];
      };
    },
  });
}

// Runs in any page before its own scripts: counts every WebGL call in window.webgl.calls and
// the clears and draws among them in window.webgl.draws, and sets window.webgl.firstDrawMs to
// the time (from navigation start) at which the first animation frame that cleared or drew
// ended.
export function watchWebGL() {
  const webgl = { calls: 0, draws: 0, firstDrawMs: undefined };
  window.webgl = webgl;
  const drawing = new Set(["clear", "drawArrays", "drawElements"]);
  const proto = WebGLRenderingContext.prototype;
  for (const name of Object.getOwnPropertyNames(proto)) {
    const original = Object.getOwnPropertyDescriptor(proto, name).value;
    if (typeof original !== "function" || name === "constructor") continue;
    proto[name] = function (...args) {
      webgl.calls++;
      if (drawing.has(name)) webgl.draws++;
      return original.apply(this, args);
    };
  }
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const before = webgl.draws;
    try {
      return callback(time);
    } finally {
      if (webgl.firstDrawMs === undefined && webgl.draws > before) webgl.firstDrawMs = performance.now();
    }
  });
}

// Runs in the page after pinClock: the page's clock stands still until window.moveClock(ms)
// moves it on by `ms` at once, so that a watched game's events come due when a test says.
export function steerableClock() {
  const startMs = Date.now();
  let aheadMs = 0;
  Date.now = () => startMs + aheadMs;
  window.moveClock = (ms) => { aheadMs += ms; };
}

// A prepare entry that puts `storage` into the page's local storage at the tab's first load
// only. The tab's name, which outlives a reload, says it was done: the session's storage of a
// page opened from a file does not always outlive one in Chromium.
export function storedOnce(storage) {
  return [(given) => {
    if (window.name === "stored") return;
    window.name = "stored";
    for (const [key, value] of Object.entries(given)) localStorage.setItem(key, value);
  }, storage];
}

// Runs in the page before its own scripts: navigator.getGamepads shows the pads of
// window.testPads, which connects them (with a gamepadconnected event), presses their buttons,
// moves their axes and takes them away (with gamepaddisconnected), as a browser shows them.
// `early` pads are there before the page opens, as the browser shows a pad it already knows.
// testPads.tap shows inputs held in one reading of the pads only, however slowly the machine
// runs: held across two of the game's frames a quarter of a second apart, a move would rightly
// repeat.
export function standInGamepads(early) {
  const pads = [];
  const taps = [];  // [index, inputs, done] waiting for a reading of their own
  let shown;        // the tap held in the last reading, let go at the next one
  const announce = (type, pad) => {
    const event = new Event(type);
    Object.defineProperty(event, "gamepad", { value: pad });
    window.dispatchEvent(event);
  };
  const add = (mapping, id) => {
    const pad = { id, index: pads.length, mapping, connected: true, timestamp: 0, axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    pads.push(pad);
    return pad;
  };
  const read = () => {
    if (shown) {
      const [index, inputs] = shown;
      shown = undefined;
      if (pads[index]) inputs.forEach((input) => window.testPads.set(index, { ...input, value: 0 }));
    } else if (taps.length > 0) {
      shown = taps.shift();
      const [index, inputs, done] = shown;
      inputs.forEach((input) => window.testPads.set(index, input));
      queueMicrotask(done);
    }
    return pads.slice();
  };
  Object.defineProperty(Navigator.prototype, "getGamepads", { configurable: true, value: read });
  window.testPads = {
    connect(mapping, id) { announce("gamepadconnected", add(mapping, id)); return pads.length - 1; },
    disconnect(index) {
      const pad = pads[index];
      pads[index] = null;  // a browser keeps the other pads' places
      pad.connected = false;
      announce("gamepaddisconnected", pad);
    },
    set(index, { button, axis, value }) {
      const pad = pads[index];
      if (axis !== undefined) pad.axes[axis] = value;
      else Object.assign(pad.buttons[button], { pressed: value !== 0, touched: value !== 0, value });
    },
    // Holds `inputs` together on pad `index` in the next reading of the pads that follows a
    // reading with none held, and lets them go at the one after; settles once they were read.
    tap(index, inputs) {
      return new Promise((done) => taps.push([index, inputs, done]));
    },
  };
  for (const { mapping, id } of early) add(mapping, id);
}

// Sets of fonts that give the page's texts other widths, each seen by a browser of its own
// whatever the machine has: DejaVu alone, as where Chromium came without the fonts it
// recommends, and Liberation beside it, which then takes the page's sans-serif. `sans` is the
// family the page's texts are then drawn in.
const kFontFolder = "/usr/share/fonts/truetype";
export const kFontSets = [
  { name: "DejaVu fonts alone", folders: [`${kFontFolder}/dejavu`], sans: "DejaVu Sans" },
  { name: "Liberation and DejaVu fonts", folders: [`${kFontFolder}/liberation`, `${kFontFolder}/dejavu`],
    sans: "Liberation Sans" },
];

// Why a font set cannot be shown on this machine (a folder of it is not installed), else false:
// a test in that set is skipped with this reason rather than failed for what the machine lacks.
export function fontsMissing(fonts) {
  const missing = (fonts.folders ?? []).filter((folder) => !existsSync(folder));
  return missing.length > 0 && `not installed: ${missing.join(", ")} (scripts/deps.sh --tests installs it)`;
}

// The page in `engine`, in a tab of its own (with storage of its own unless `options` say
// otherwise: engine.open's), opened at the pinned second, waiting for the game's first frames
// (the first has drawn, then two more animation frames), or for what `until` waits for in the
// page. `prepare` ([script, argument] pairs) runs in the page after the pinned clock and the
// WebGL counter, before the program starts. The page is the built file unless `url` names
// another copy.
export async function openGame(engine, { url = `file://${env.page}`, prepare = [], until = () => window.webgl.draws > 0,
  ...options } = {}) {
  const tab = await engine.open(url, { prepare: [[pinClock, kStartMs], [watchWebGL], ...prepare], ...options });
  await tab.waitFor(until);
  await frames(tab);
  return tab;
}

// Lets the page draw: two animation frames after the last key.
export function frames(tab) {
  return tab.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// Types the keys of `script`, each followed by the frames that take it, as a player's keys are:
// the game takes keys between its frames, and two keys in one frame's time (a dropped piece and
// the next one's drop, before the full rows go) play a different game.
export async function typeInPage(tab, script) {
  for (const name of keysOf(script)) {
    await tab.type(name);
    await frames(tab);
  }
  await frames(tab);
}

// Runs in the page: what it says where the game cannot run, in the game's place, read as the
// player reads it.
export function shownInGamesPlace() {
  const shown = (element) => element.checkVisibility();
  const title = document.querySelector("h1").getBoundingClientRect();
  const notices = [...document.querySelectorAll("main .notice")].filter(shown);
  return {
    canvas: shown(document.getElementById("canvas")),
    buttons: [...document.querySelectorAll("button")].filter(shown).length,
    notices: notices.map((notice) => notice.innerText.replaceAll(/\s+/g, " ").trim()),
    belowTitle: notices.every((notice) => notice.getBoundingClientRect().top >= title.bottom),
  };
}

// Where the game's canvas is, in device pixels of the page: a box on whole pixels has whole
// numbers here.
export function gameBoxInDevicePixels(tab) {
  return tab.evaluate(() => {
    const box = document.getElementById("canvas").getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    return { x: (box.x + window.scrollX) * ratio, y: (box.y + window.scrollY) * ratio,
      width: box.width * ratio, height: box.height * ratio };
  });
}

// Fails with `what` unless `difference` (from pixelDifference) is 0, and then keeps the pictures
// `files` ({ side: file }) in the artifacts folder as WHAT.SIDE.png, for a look at the failure.
export function assertNoDifference(difference, files, what) {
  if (difference === 0) return;
  const stem = join(env.artifacts, what.replaceAll(/\W+/g, "-"));
  for (const [side, file] of Object.entries(files)) copyFileSync(file, `${stem}.${side}.png`);
  assert.fail(`${what}: ${difference} pixels differ; pictures kept in ${stem}.*.png`);
}

// A fresh directory: under `parent` when given, else under the system's temporary one.
export function scratchDir(prefix, parent = tmpdir()) {
  return mkdtempSync(join(parent, prefix));
}

// The desktop game at the pinned second in its own directory, given `args` (a recording to
// watch, one to make), and the X tools that type and look, each riding out a display that turns
// a new client away. A recording is watched on the real clock, at its own pace. The game counts
// the frames it shows, so that a test types its next key only after the frame that took the last.
export class NativeGame {
  static async start(dir, args = []) {
    const game = new NativeGame(dir);
    const watches = args.includes("--replay");
    const counted = { TUMBRIX_FRAME_COUNT: game.frameCountFile };
    game.process = spawn(env.binary, args, {
      cwd: dir,
      env: watches ? { ...process.env, ...counted, LD_PRELOAD: env.countFrames }
        : { ...process.env, ...counted, LD_PRELOAD: `${env.faketime} ${env.countFrames}`,
          FAKETIME: "@2026-01-01 00:00:00 x0.01" },
      stdio: ["ignore", "ignore", "pipe"],
    });
    game.stderr = "";
    game.process.stderr.on("data", (chunk) => { game.stderr += chunk; });
    // A game whose window is not found is ended, not left holding the suite open.
    try {
      const found = await game.x("xdotool", ["search", "--sync", "--name", "^Tumbrix( - [0-9].*)?$"], 30000);
      game.window = found.stdout.trim().split("\n")[0];
      await game.waitForFrameAfter(0);
    } catch (error) {
      await game.stop();
      throw error;
    }
    return game;
  }

  constructor(dir) {
    this.dir = dir;
    this.frameCountFile = join(dir, "frames.count");
  }

  // The frames the game has shown so far (its first count in the file the preloaded counter
  // maps); 0 before it has made the file.
  framesShown() {
    if (!existsSync(this.frameCountFile)) return 0;
    const count = readFileSync(this.frameCountFile);
    return count.length >= 8 ? Number(count.readBigInt64LE(0)) : 0;
  }

  async waitForFrameAfter(framesBefore, limitMs = 30000) {
    const until = Date.now() + limitMs;
    while (this.framesShown() <= framesBefore) {
      if (Date.now() > until) throw new Error(`the desktop game showed no frame in ${limitMs} ms after a key`);
      await new Promise((done) => setTimeout(done, 10));
    }
  }

  x(tool, args, timeout = 15000) {
    return run(tool, args, { timeout, env: { ...process.env, LD_PRELOAD: env.xopenRetry } });
  }

  // Types the keys of `script` one at a time, each after the frame that took the one before it
  // (the game draws a frame after every key, even one that changes nothing).
  async type(script) {
    for (const name of keysOf(script)) {
      const before = this.framesShown();
      await this.x("xdotool", ["key", "--window", this.window, kKeys[name].x]);
      await this.waitForFrameAfter(before);
    }
  }

  async shot(file) {
    await this.x("import", ["-window", this.window, `PNG24:${file}`]);
    return file;
  }

  // Screenshots until one equals `expected` (the keys are taken between frames, a moment after
  // they are typed); the last difference when none does within the limit.
  async waitForPicture(expected, file, limitMs = 10000) {
    const until = Date.now() + limitMs;
    let difference;
    do {
      difference = await pixelDifference(await this.shot(file), expected);
      if (difference === 0) return 0;
      await new Promise((done) => setTimeout(done, 100));
    } while (Date.now() < until);
    return difference;
  }

  // Asks the game to end, as a logout does, and waits for it.
  async terminate() {
    await this.end("SIGTERM");
  }

  async stop() {
    await this.end("SIGKILL");
  }

  // Ends the game and waits until the display no longer lists its window: the X server may list
  // an ended game's window for a moment, and the next game's search would take it for its own.
  async end(signal) {
    if (this.process.exitCode === null && this.process.signalCode === null) {
      const ended = new Promise((done) => this.process.once("exit", done));
      this.process.kill(signal);
      await ended;
    }
    const until = Date.now() + 10000;
    while (Date.now() < until && await this.windowListed()) {
      await new Promise((done) => setTimeout(done, 50));
    }
  }

  async windowListed() {
    try {
      const found = await this.x("xdotool", ["search", "--name", "^Tumbrix( - [0-9].*)?$"]);
      return found.stdout.trim().split("\n").includes(this.window);
    } catch (error) {
      if (error.code === 1) return false; // no window of that name at all
      throw error;
    }
  }
}
