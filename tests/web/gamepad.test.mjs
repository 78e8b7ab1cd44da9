// A gamepad on the page, a stand-in set up before the page's own scripts: each pad control gives
// the picture its key gives, on a standard-mapped pad and on one the browser cannot map; a held
// move repeats; a pad that goes during a hold stops it; the help names the pad.
import assert from "node:assert/strict";
import { existsSync, rmSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import {
  assertNoDifference, canvasShot, env, frames, launchBrowser, openGame, pixelDifference, scratchDir, standInGamepads,
  typeInPage,
} from "./harness.mjs";

let browser;
let work;
before(async () => {
  assert.ok(existsSync(env.page), `no page at ${env.page}: build it with scripts/web --build`);
  browser = await launchBrowser();
  work = scratchDir("tumbrix-gamepad-");
});
after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function openWithPads(early = []) {
  return openGame(browser, { prepare: standInGamepads, prepareArgument: early });
}

const kStandard = "standard";
const kUnmapped = "";
const press = (button) => ({ button, value: 1 });
const tilt = (axis, value) => ({ axis, value });
// The standard mapping's buttons and axes (the browser's names).
const A = press(0), B = press(1), X = press(2), Y = press(3), kShoulder = press(4), kTrigger = press(7);
const kBack = press(8), kStart = press(9), kStickPress = press(10);
const kUp = press(12), kDown = press(13), kLeft = press(14), kRight = press(15);

// Holds the inputs together on pad `index` until the game has read them, then lets them go.
async function hold(page, index, inputs) {
  await page.evaluate((i, all) => all.forEach((input) => window.testPads.set(i, input)), index, inputs);
  await frames(page);
  await page.evaluate((i, all) => all.forEach((input) => window.testPads.set(i, { ...input, value: 0 })), index, inputs);
  await frames(page);
}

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
    { inputs: [press(0)], keys: "Up" },
    { inputs: [kUp, kDown, kLeft, kRight, press(2), tilt(1, 1), tilt(0, 1)], keys: "Right" },
    { inputs: [press(1)], keys: "Down" },
    { inputs: [press(9)], keys: "p" },
    { inputs: [press(9)], keys: "r" },
  ] },
];

async function assertSamePictures(padPage, keyPage, label) {
  const dir = scratchDir("pad-", work);
  const pad = await canvasShot(padPage, join(dir, "pad.png"));
  const keys = await canvasShot(keyPage, join(dir, "keys.png"));
  assertNoDifference(await pixelDifference(pad, keys), { pad, keys }, `gamepad ${label}`);
}

describe("each pad control gives the picture its key gives", () => {
  for (const { name, mapping, steps } of kCases) {
    test(name, async () => {
      const keyed = await openGame(browser);
      const padded = await openWithPads();
      const { page } = padded;
      const index = await page.evaluate((m) => window.testPads.connect(m, "Test pad"), mapping);
      for (const [i, step] of steps.entries()) {
        await typeInPage(keyed.page, step.keys);
        await hold(page, index, step.inputs);
        if (step.check !== false) await assertSamePictures(page, keyed.page, `${name} step ${i} ${step.keys}`);
      }
      await keyed.context.close();
      await padded.context.close();
      assert.deepEqual(padded.console.filter((line) => /error/i.test(line)), [], "the page reported errors");
    });
  }
});

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Held long enough, a move reaches the wall; let go, it stops there, and the next move is one.
describe("a held move repeats as a held button does", () => {
  for (const { name, input } of [{ name: "the d-pad", input: kLeft }, { name: "the stick", input: tilt(0, -1) }]) {
    test(name, async () => {
      const keyed = await openGame(browser);
      const { page, context } = await openWithPads();
      const index = await page.evaluate(() => window.testPads.connect("standard", "Test pad"));
      await page.evaluate((i, held) => window.testPads.set(i, held), index, input);
      await sleep(1500);
      await page.evaluate((i, held) => window.testPads.set(i, { ...held, value: 0 }), index, input);
      await hold(page, index, [kRight]);
      await sleep(600);
      await frames(page);
      // Eight presses reach the wall from where the first piece starts; more are refused.
      await typeInPage(keyed.page, "Left Left Left Left Left Left Left Left Right");
      await assertSamePictures(page, keyed.page, `held ${name}`);
      await keyed.context.close();
      await context.close();
    });
  }
});

test("a pad that goes during a hold stops the move; the help names the pad while it is there", async () => {
  const { page, context } = await openWithPads();
  const help = () => page.$eval("#gamepad", (p) => (p.hidden ? "" : p.textContent));
  assert.equal(await help(), "");
  const index = await page.evaluate(() => window.testPads.connect("standard", "Test pad (STANDARD GAMEPAD)"));
  assert.match(await help(), /^Gamepad Test pad \(STANDARD GAMEPAD\): /);

  // From the left wall the piece needs over a second of repeats to reach the right one.
  await page.evaluate((i, held) => window.testPads.set(i, held), index, kLeft);
  await sleep(1500);
  await page.evaluate((i, held) => window.testPads.set(i, { ...held, value: 0 }), index, kLeft);
  await frames(page);
  const atWall = await canvasShot(page, join(scratchDir("gone-", work), "wall.png"));
  await page.evaluate((i, held) => window.testPads.set(i, held), index, kRight);
  await frames(page);
  await page.evaluate((i) => window.testPads.disconnect(i), index);
  await frames(page);
  const gone = await canvasShot(page, join(scratchDir("gone-", work), "gone.png"));
  assert.notEqual(await pixelDifference(gone, atWall), 0, "the held move did not act before the pad went");
  await sleep(1000);
  await frames(page);
  const later = await canvasShot(page, join(scratchDir("gone-", work), "later.png"));
  assert.equal(await pixelDifference(later, gone), 0, "the move went on after its pad went");
  assert.equal(await help(), "");
  await context.close();
});

test("a pad connected before the page opened plays", async () => {
  const keyed = await openGame(browser);
  const { page, context } = await openWithPads([{ mapping: kStandard, id: "Early pad" }]);
  await hold(page, 0, [kStart]);
  await typeInPage(keyed.page, "p");
  await assertSamePictures(page, keyed.page, "early pad");
  await keyed.context.close();
  await context.close();
});
