// The game's pixels, every one, at any window size and density in the engine of TUMBRIX_ENGINE:
// the canvas as the engine paints it equals the desktop game's start screen, or its multiple,
// at widths and heights odd and even, from a phone's to a large screen's, at 1, 2 and 3 device
// pixels a CSS pixel, each size reached by resizing the window the page is open in.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync, rmSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { promisify } from "node:util";
import { engineName, launchEngine } from "./drivers/index.mjs";
import { canvasBox, pixelDifference } from "./drivers/pictures.mjs";
import {
  assertNoDifference, env, frames, kStartMs, pinClock, scratchDir, steerableClock, watchWebGL,
} from "./harness.mjs";

const run = promisify(execFile);

// Viewports in CSS pixels and the density; a size narrower than 447 px is a phone's, which
// WebKit's window cannot take (its phones are iPhones, which the layout test of the phone
// suite stands in for).
const kSizes = [
  { width: 447, height: 561, ratio: 1 }, { width: 448, height: 560, ratio: 1 },
  { width: 601, height: 767, ratio: 1 }, { width: 1279, height: 1023, ratio: 1 },
  { width: 1920, height: 1080, ratio: 1 }, { width: 2559, height: 1439, ratio: 1 },
  { width: 360, height: 640, ratio: 2 }, { width: 447, height: 560, ratio: 2 },
  { width: 449, height: 641, ratio: 2 }, { width: 1366, height: 767, ratio: 2 },
  { width: 390, height: 844, ratio: 3 }, { width: 453, height: 901, ratio: 3 },
  { width: 600, height: 700, ratio: 3 }, { width: 1279, height: 799, ratio: 3 },
];
const kMinWebKitWidth = 447;
// The pinned start second, the clock then standing still: no piece falls however long it takes.
const kPrepare = [[pinClock, kStartMs], [steerableClock], [watchWebGL]];

let work;
before(() => {
  assert.ok(env.page, "TUMBRIX_PAGE is not set");
  assert.ok(existsSync(env.page), `no page at ${env.page}: build it with scripts/web --build`);
  work = scratchDir("tumbrix-sizes-");
});
after(() => { if (work) rmSync(work, { recursive: true, force: true }); });

// The engine's sizes, by density: WebKit's density is fixed when it starts, so each density is
// a browser of its own there; the other engines change it with the viewport.
function sizesByRatio() {
  const sizes = engineName === "webkit" ? kSizes.filter((size) => size.width >= kMinWebKitWidth) : kSizes;
  if (engineName !== "webkit") return [[undefined, sizes]];
  return [1, 2, 3].map((ratio) => [ratio, sizes.filter((size) => size.ratio === ratio)]);
}

let startScreen;

// The start screen as Chromium shows it in its default window (600 x 560 at 1x), which the play
// suite holds to the desktop game's, pixel for pixel: so no desktop game runs here, and the
// suites of all engines run beside the desktop games of others.
async function chromiumsStartScreen() {
  const chromium = await launchEngine("chromium");
  try {
    const tab = await chromium.open(`file://${env.page}`, { prepare: kPrepare });
    await tab.waitFor(() => window.webgl.draws > 0);
    await frames(tab);
    return await tab.shot(join(work, "start-screen.png"));
  } finally {
    await chromium.close();
  }
}

test(`${engineName}: the canvas shows the game's pixels exactly at every size`, async () => {
  for (const [ratio, sizes] of sizesByRatio()) {
    const engine = await launchEngine(engineName, { ratio });
    try {
      const tab = await engine.open(`file://${env.page}`, { prepare: kPrepare });
      await tab.waitFor(() => window.webgl.draws > 0);
      startScreen ??= await chromiumsStartScreen();
      for (const size of sizes) {
        const where = `${size.width} x ${size.height} at ${size.ratio}x`;
        await tab.setViewport(size);
        // The page fits the game on the resize; then two animation frames show it.
        await frames(tab);
        const box = await tab.evaluate(canvasBox);
        assert.equal(box.ratio, size.ratio, `${where}: the page sees ${box.ratio}x`);
        // Layout keeps places and sizes in fractions of a pixel (1/60 in Firefox, 1/64 in the
        // others): a 66.67 px wide canvas at 3x is 200 device pixels within such a fraction.
        const near = (value) => Math.abs(value - Math.round(value)) < 0.05;
        const scale = Math.round(box.width / 200);
        assert.ok(scale >= 1 && near(box.width) && near(box.height) && Math.round(box.height) === 400 * scale,
          `${where}: the canvas is ${box.width} x ${box.height} device pixels`);
        assert.ok(near(box.x) && near(box.y), `${where}: the canvas is at ${box.x}, ${box.y}, off whole device pixels`);
        const stem = join(work, `${size.width}x${size.height}@${size.ratio}`);
        const shown = await tab.shot(`${stem}.png`);
        const expected = `${stem}.expected.png`;
        await run("convert", [startScreen, "-scale", `${scale * 100}%`, `PNG24:${expected}`]);
        assertNoDifference(await pixelDifference(shown, expected), { shown, expected, viewport: `${shown}.viewport.png` },
          `${engineName} ${where}`);
      }
      await tab.close();
    } finally {
      await engine.close();
    }
  }
});
