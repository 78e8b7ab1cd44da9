// A gamepad on the page, a stand-in set up before the page's own scripts: each pad control gives
// the picture its key gives, on a standard-mapped pad and on one the browser cannot map; a held
// move repeats; a pad that goes during a hold stops it; the help names the pad.
import assert from "node:assert/strict";
import { existsSync, rmSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { engineName, launchEngine } from "./drivers/index.mjs";
import {
  assertNoDifference, env, frames, openGame, pixelDifference, scratchDir, standInGamepads, steerableClock, typeInPage,
} from "./harness.mjs";

let engine;
let work;
before(async () => {
  assert.ok(existsSync(env.page), `no page at ${env.page}: build it with scripts/web --build`);
  engine = await launchEngine(engineName);
  work = scratchDir("tumbrix-gamepad-");
});
after(async () => {
  await engine?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// The game's clock stands still in both pages, the one played by keys and the one by pads: a
// piece falls on its own at the same moments of neither, however far apart the two pages' steps
// come on a busy machine. A held move repeats on the page's timer clock, which runs.
const openKeyed = () => openGame(engine, { prepare: [[steerableClock]] });
async function openWithPads(early = []) {
  return openGame(engine, { prepare: [[steerableClock], [standInGamepads, early]] });
}

const kStandard = "standard";
const kUnmapped = "";
const button = (number) => ({ button: number, value: 1 });
const tilt = (axis, value) => ({ axis, value });
// The standard mapping's buttons and axes (the browser's names).
const A = button(0), B = button(1), X = button(2), Y = button(3), kShoulder = button(4), kTrigger = button(7);
const kBack = button(8), kStart = button(9), kStickPress = button(10);
const kUp = button(12), kDown = button(13), kLeft = button(14), kRight = button(15);

// Holds the inputs together on pad `index` for one reading of the game's, then lets them go, and
// lets the page draw what they did.
async function hold(tab, index, inputs) {
  await tab.evaluate(([i, all]) => window.testPads.tap(i, all), [index, inputs]);
  await frames(tab);
}

// Pad `index`'s input held, or let go.
const press = (tab, index, input) => tab.evaluate(([i, held]) => window.testPads.set(i, held), [index, input]);
const letGo = (tab, index, input) => tab.evaluate(([i, held]) => window.testPads.set(i, { ...held, value: 0 }), [index, input]);

// Each step: inputs held together, the keys that give the same picture, and whether the two
// pictures are compared after it.
const kDropsToTheTop = Array.from({ length: 30 }, (_, i) => ({ inputs: [B], keys: "Down", check: i === 29 }));
const kCases = [
  { name: "a standard-mapped pad", mapping: kStandard, steps: [
    { inputs: [kLeft], keys: "Left" },
    { inputs: [tilt(0, -1)], keys: "Left" },
    { inputs: [kRight], keys: "Right" },
    { inputs: [tilt(0, 1)], keys: "Right" },
    { inputs: [kUp], keys: "Up" },
    { inputs: [A], keys: "Up" },
    { inputs: [tilt(1, -1), X, Y, kShoulder, kTrigger, kBack, kStickPress, A], keys: "Up" },
    { inputs: [tilt(1, 1), tilt(0, -0.5), tilt(2, 1), kRight], keys: "Right" },
    { inputs: [kDown], keys: "Down" },
    { inputs: [B], keys: "Down" },
    { inputs: [kStart], keys: "p" },
    { inputs: [kLeft, A, B], keys: "Left Up Down" },
    { inputs: [kStart], keys: "r" },
    ...kDropsToTheTop,
    { inputs: [kStart], keys: "r" },
    { inputs: [kLeft], keys: "Left" },
  ] },
  { name: "a pad the browser cannot map: its first stick and buttons 0, 1 and 9", mapping: kUnmapped, steps: [
    { inputs: [tilt(0, -1)], keys: "Left" },
    { inputs: [button(0)], keys: "Up" },
    { inputs: [kUp, kDown, kLeft, kRight, button(2), tilt(1, 1), tilt(0, 1)], keys: "Right" },
    { inputs: [button(1)], keys: "Down" },
    { inputs: [button(9)], keys: "p" },
    { inputs: [button(9)], keys: "r" },
  ] },
];

async function assertSamePictures(padTab, keyTab, label) {
  const dir = scratchDir("pad-", work);
  const pad = await padTab.shot(join(dir, "pad.png"));
  const keys = await keyTab.shot(join(dir, "keys.png"));
  assertNoDifference(await pixelDifference(pad, keys), { pad, keys }, `gamepad ${label}`);
}

describe("each pad control gives the picture its key gives", () => {
  for (const { name, mapping, steps } of kCases) {
    test(name, async () => {
      const keyed = await openKeyed();
      const padded = await openWithPads();
      const index = await padded.evaluate((m) => window.testPads.connect(m, "Test pad"), mapping);
      for (const [i, step] of steps.entries()) {
        await typeInPage(keyed, step.keys);
        await hold(padded, index, step.inputs);
        if (step.check !== false) await assertSamePictures(padded, keyed, `${name} step ${i} ${step.keys}`);
      }
      await keyed.close();
      await padded.close();
      assert.deepEqual(padded.console.filter((line) => /error/i.test(line)), [], "the page reported errors");
    });
  }
});

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Held long enough, a move reaches the wall; let go, it stops there, and the next move is one.
describe("a held move repeats as a held button does", () => {
  for (const { name, input } of [{ name: "the d-pad", input: kLeft }, { name: "the stick", input: tilt(0, -1) }]) {
    test(name, async () => {
      const keyed = await openKeyed();
      const padded = await openWithPads();
      const index = await padded.evaluate(() => window.testPads.connect("standard", "Test pad"));
      // Eight presses reach the wall from where the first piece starts; more are refused. A slow
      // machine draws fewer frames, each repeating at most once, so the hold lasts until the
      // piece is there, and a while more.
      await typeInPage(keyed, "Left Left Left Left Left Left Left Left");
      const dir = scratchDir("held-", work);
      const wall = await keyed.shot(join(dir, "wall.png"));
      await press(padded, index, input);
      while (await pixelDifference(await padded.shot(join(dir, "held.png")), wall) !== 0) await sleep(100);
      await sleep(600);
      await letGo(padded, index, input);
      await hold(padded, index, [kRight]);
      await sleep(600);
      await frames(padded);
      await typeInPage(keyed, "Right");
      await assertSamePictures(padded, keyed, `held ${name}`);
      await keyed.close();
      await padded.close();
    });
  }
});

test("a pad that goes during a hold stops the move; the help names the pad while it is there", async () => {
  const tab = await openWithPads();
  const help = () => tab.evaluate(() => { const p = document.getElementById("gamepad"); return p.hidden ? "" : p.textContent; });
  assert.equal(await help(), "");
  const index = await tab.evaluate(() => window.testPads.connect("standard", "Test pad (STANDARD GAMEPAD)"));
  assert.match(await help(), /^Gamepad Test pad \(STANDARD GAMEPAD\): /);

  // From the left wall the piece needs over a second of repeats to reach the right one.
  await press(tab, index, kLeft);
  await sleep(1500);
  await letGo(tab, index, kLeft);
  await frames(tab);
  const atWall = await tab.shot(join(scratchDir("gone-", work), "wall.png"));
  await press(tab, index, kRight);
  await frames(tab);
  await tab.evaluate((i) => window.testPads.disconnect(i), index);
  await frames(tab);
  const gone = await tab.shot(join(scratchDir("gone-", work), "gone.png"));
  assert.notEqual(await pixelDifference(gone, atWall), 0, "the held move did not act before the pad went");
  await sleep(1000);
  await frames(tab);
  const later = await tab.shot(join(scratchDir("gone-", work), "later.png"));
  assert.equal(await pixelDifference(later, gone), 0, "the move went on after its pad went");
  assert.equal(await help(), "");
  await tab.close();
});

test("a pad connected before the page opened plays", async () => {
  const keyed = await openKeyed();
  const padded = await openWithPads([{ mapping: kStandard, id: "Early pad" }]);
  await hold(padded, 0, [kStart]);
  await typeInPage(keyed, "p");
  await assertSamePictures(padded, keyed, "early pad");
  await keyed.close();
  await padded.close();
});
