// The page in a real browser against the desktop game: the same key scripts give the same
// pictures, pixel for pixel; keys outside the game's set do nothing; the best score is kept.
import assert from "node:assert/strict";
import { copyFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import {
  NativeGame, canvasShot, env, launchBrowser, openGame, pixelDifference, scratchDir, typeInPage,
} from "./harness.mjs";

// The pieces at the pinned second are J J I I S T ...: two J and an I fill the bottom row.
const kDropsToTheTop = Array(30).fill("Down").join(" ");
const kScripts = [
  { name: "start screen", keys: "" },
  { name: "moves with wall refusals",
    keys: "Left Left Left Left Left Up Right Right Right Right Right Right Right Right Up Up" },
  { name: "row clear", keys: "Left Left Left Down Down Right Right Right Down" },
  { name: "pause", keys: "Right Up Down Left p Left Up Down" },
  { name: "pause and resume", keys: "Right Up p r Left" },
  { name: "game over", keys: kDropsToTheTop },
  { name: "game over and restart", keys: `${kDropsToTheTop} r Left` },
  { name: "keys outside the set", keys: "P R Escape F1 space Home Left" },
];

let browser;
let work;
before(async () => {
  for (const [name, value] of Object.entries(env)) assert.ok(value, `${name} is not set`);
  browser = await launchBrowser();
  work = scratchDir("tumbrix-web-");
});
after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// On a failure both pictures stay beside the build for a look.
function keep(files, name) {
  const stem = name.replaceAll(" ", "-");
  for (const [side, file] of Object.entries(files)) copyFileSync(file, join(env.artifacts, `${stem}.${side}.png`));
  return `pictures kept in ${env.artifacts}/${stem}.*.png`;
}

describe("the page draws what the desktop game draws", () => {
  for (const script of kScripts) {
    test(script.name, async () => {
      const dir = scratchDir("game-", work);
      const { page, console: log, context } = await openGame(browser);
      await typeInPage(page, script.keys);
      const web = await canvasShot(page, join(dir, "web.png"));
      await context.close();
      assert.deepEqual(log.filter((line) => /error/i.test(line)), [], "the page reported errors");

      const game = await NativeGame.start(dir);
      try {
        await game.type(script.keys);
        const native = join(dir, "native.png");
        const difference = await game.waitForPicture(web, native);
        if (difference !== 0) {
          assert.fail(`${difference} pixels differ; ${keep({ web, native }, script.name)}`);
        }
      } finally {
        game.stop();
      }
    });
  }
});

describe("keys", () => {
  test("keys outside the game's set change nothing and arrows do not scroll the page", async () => {
    const { page, context } = await openGame(browser);
    // A short window makes the page scrollable, so that an arrow that reached it would show.
    await page.setViewport({ width: 600, height: 200, deviceScaleFactor: 1 });
    const dir = scratchDir("keys-", work);
    const before = await canvasShot(page, join(dir, "before.png"));
    await typeInPage(page, "P R Escape F1 space Home");
    const afterOthers = await canvasShot(page, join(dir, "after.png"));
    assert.equal(await pixelDifference(before, afterOthers), 0, "a key outside the set changed the picture");
    await page.evaluate(() => window.scrollTo(0, 40));
    await typeInPage(page, "Down Up Left Right");
    assert.equal(await page.evaluate(() => window.scrollY), 40, "an arrow scrolled the page");
    await context.close();
  });
});
