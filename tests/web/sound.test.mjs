// The sound cues in Chromium, through its real Web Audio: none and no audio context until the
// player picks them in the menu; then the piece's column as pitch and place, a blocked move, a
// landing, a row cleared and the stack near the top; pitch only; the choice kept.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { after, before, test } from "node:test";
import { launchEngine } from "./drivers/index.mjs";
import { env, frames, kStartMs, pinClock, steerableClock, storedOnce, typeInPage, watchWebGL } from "./harness.mjs";
import { kDropsToTheTop } from "./scripts.mjs";

// Runs in the page before its scripts: window.audio counts the audio contexts made and lists
// each tone started, its wave, pitch and place (null: no panner).
function listenToAudio() {
  const audio = { contexts: 0, tones: [], panner: null };
  window.audio = audio;
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      audio.contexts++;
    }
    createStereoPanner() {
      audio.panner = super.createStereoPanner();
      return audio.panner;
    }
    createOscillator() {
      const oscillator = super.createOscillator();
      const start = oscillator.start.bind(oscillator);
      oscillator.start = (when) => {
        audio.tones.push({ wave: oscillator.type, hz: Math.round(oscillator.frequency.value),
          pan: audio.panner ? Math.round(audio.panner.pan.value * 100) / 100 : null });
        audio.panner = null;
        start(when);
      };
      return oscillator;
    }
  };
}

// The clock stands still: no piece falls but by the keys; the pieces are J J I I S T ...
const kPrepare = [[pinClock, kStartMs], [steerableClock], [watchWebGL], [listenToAudio]];

let engine;
before(async () => {
  assert.ok(env.page && existsSync(env.page), `no page at ${env.page}: build it with scripts/web --build`);
  engine = await launchEngine("chromium");
});
after(() => engine?.close());

async function openPage(prepare = []) {
  const tab = await engine.open(`file://${env.page}`, { prepare: [...kPrepare, ...prepare] });
  await tab.waitFor(() => window.webgl.draws > 0 && document.getElementById("sounds"));
  await frames(tab);
  return tab;
}

// The tones the keys started.
async function tonesOf(tab, keys) {
  await tab.evaluate(() => { window.audio.tones = []; });
  await typeInPage(tab, keys);
  return tab.evaluate(() => window.audio.tones);
}

const column = (n) => ({ wave: "sine", hz: Math.round(220 * 2 ** (n / 6)), pan: Math.round((n / 4.5 - 1) * 100) / 100 });
const kBlocked = { wave: "square", hz: 110, pan: 0 };
const kLanding = { wave: "triangle", hz: 90, pan: 0 };

test("chromium: no sound and no audio context until the player picks sounds, then each cue", async () => {
  const tab = await openPage();
  try {
    await typeInPage(tab, "Left Right Down");
    assert.deepEqual(await tab.evaluate(() => [window.audio.contexts, window.audio.tones.length,
      document.getElementById("sounds").value]), [0, 0, "off"]);
    await tab.page.select("#sounds", "stereo");
    assert.equal(await tab.evaluate(() => window.audio.contexts), 1);
    assert.equal(await tab.evaluate(() => localStorage.getItem("sounds")), "stereo");
    // The second J spawns over columns 3..5 (counted from 0).
    const cases = [
      { keys: "Left", tones: [column(2)] },
      { keys: "Left Left", tones: [column(1), column(0)] },
      { keys: "Left", tones: [kBlocked] },
      { keys: "Down", tones: [kLanding] },
      // The I, from columns 3..6 to 6..9, fills the bottom row beside the two J: the row's
      // notes in place of the landing's.
      { keys: "Right Right Right Down", tones: [column(4), column(5), column(6),
        { wave: "sine", hz: 660, pan: 0 }, { wave: "sine", hz: 880, pan: 0 }] },
    ];
    for (const { keys, tones } of cases) assert.deepEqual(await tonesOf(tab, keys), tones, keys);
    // The stack near the top: a warning after a landing.
    const stacked = await tonesOf(tab, kDropsToTheTop);
    assert.ok(stacked.some((t) => t.wave === "sawtooth" && t.hz === 440), JSON.stringify(stacked));
    await tab.page.select("#sounds", "off");
    assert.deepEqual(await tonesOf(tab, "r Left"), []);
  } finally {
    await tab.close();
  }
});

test("chromium: pitch only has no place, and the choice is kept for the next visit", async () => {
  const tab = await openPage([storedOnce({ sounds: "pitch" })]);
  try {
    assert.equal(await tab.evaluate(() => document.getElementById("sounds").value), "pitch");
    assert.equal(await tab.evaluate(() => window.audio.contexts), 0, "made before the player's first key");
    assert.deepEqual(await tonesOf(tab, "Left"), [{ ...column(2), pan: null }]);
    assert.equal(await tab.evaluate(() => window.audio.contexts), 1);
  } finally {
    await tab.close();
  }
});
