// The page in the engine of TUMBRIX_ENGINE against the desktop game: the same key scripts give
// the same pictures, opened from disk and served; recorded games and a pad too; served, it
// keeps itself and starts with no server at all; and where it cannot run, its place says why.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync, readdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";
import { after, before, describe, test } from "node:test";
import { engineName, lacks, launchEngine } from "./drivers/index.mjs";
import {
  NativeGame, assertNoDifference, env, frames, kStartMs, pinClock, pixelDifference, scratchDir, shownInGamesPlace,
  standInGamepads, steerableClock, typeInPage, watchWebGL,
} from "./harness.mjs";
import { kScripts } from "./scripts.mjs";
import { serveBuild } from "./server.mjs";

const run = promisify(execFile);
const kCorpus = join(import.meta.dirname, "..", "corpus");
// The pinned start second, the clock then standing still (however long a busy machine takes, no
// piece falls by itself while a test types), and the WebGL calls counted.
const kPrepare = [[pinClock, kStartMs], [steerableClock], [watchWebGL]];

let engine;
let chromium;  // the reference for another engine
let work;
before(async () => {
  for (const [name, value] of Object.entries(env)) assert.ok(value, `${name} is not set`);
  assert.ok(existsSync(env.page), `no page at ${env.page}: build it with scripts/web --build`);
  engine = await launchEngine(engineName);
  work = scratchDir("tumbrix-play-");
});
after(async () => {
  await engine?.close();
  await chromium?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// The page at `url`, its first frame drawn; a served page has its scripts from its server.
// `more` scripts run after the suite's own, before the page's.
// Runs in the page before its own scripts: the timer clock that a held pad button repeats on
// (performance.now) stands still, so that a press held across a busy machine's slow frames stays
// one press, as it is between the two pictures it is held for.
function padTimerStandsStill() {
  const at = performance.now();
  performance.now = () => at;
}

async function openGame(url = `file://${env.page}`, more = [], shownIn = engine) {
  const tab = await shownIn.open(url, { prepare: url.startsWith("file:") ? [...kPrepare, ...more] : [] });
  await tab.waitFor(() => window.webgl.draws > 0);
  await frames(tab);
  return tab;
}

// Fails unless the desktop game typed `keys` shows the picture `web`. Chromium's suite holds
// the page to the desktop game itself; another engine's holds it to Chromium's page typed the
// same keys, and so shares no keyboard with the desktop games and runs beside them.
async function assertDesktopShows(web, keys, what) {
  const dir = scratchDir("game-", work);
  const reference = join(dir, "reference.png");
  if (engineName === "chromium") {
    const game = await NativeGame.start(dir);
    try {
      await game.type(keys);
      assertNoDifference(await game.waitForPicture(web, reference), { web, native: reference }, `${engineName} ${what}`);
    } finally {
      await game.stop();
    }
    return;
  }
  chromium ??= await launchEngine("chromium");
  const tab = await openGame(undefined, [], chromium);
  await typeInPage(tab, keys);
  await tab.shot(reference);
  await tab.close();
  assertNoDifference(await pixelDifference(web, reference), { web, chromium: reference }, `${engineName} ${what}`);
}

describe(`${engineName}: the page draws what the desktop game draws`, () => {
  for (const script of kScripts) {
    test(script.name, async () => {
      const tab = await openGame();
      await typeInPage(tab, script.keys);
      const web = await tab.shot(join(scratchDir("web-", work), "web.png"));
      assert.deepEqual(tab.console.filter((line) => /error/i.test(line)), [], "the page reported errors");
      await tab.close();
      await assertDesktopShows(web, script.keys, script.name);
    });
  }
});

describe(`${engineName}: recorded games and gamepads`, () => {
  for (const file of readdirSync(kCorpus).filter((name) => name.endsWith(".tumbrix"))) {
    test(`${file}: the desktop's link plays to its last picture`, async () => {
      const link = (await run(env.binary, ["--replay", join(kCorpus, file), "--link"])).stdout.trim();
      const tab = await openGame(`file://${env.page}#${link}`);
      await tab.evaluate(() => window.moveClock(1e9));
      await frames(tab);
      const web = await tab.shot(join(scratchDir("watched-", work), "web.png"));
      await tab.close();
      const expected = join(kCorpus, file.replace(/\.tumbrix$/, ".png"));
      assertNoDifference(await pixelDifference(web, expected), { web, expected }, `${engineName} ${file}`);
    });
  }

  test("a pad's d-pad, A, B and Start give the pictures of the keys", async () => {
    const tab = await openGame(`file://${env.page}`, [[standInGamepads, []], [padTimerStandsStill]]);
    const pad = await tab.evaluate(() => window.testPads.connect("standard", "Test pad"));
    // The standard mapping: 0 A (turn), 1 B (drop), 9 Start, 14 and 15 the d-pad's left and right.
    for (const button of [14, 14, 0, 15, 1, 9, 15, 9]) {
      await tab.evaluate(([index, held]) => window.testPads.set(index, { button: held, value: 1 }), [pad, button]);
      await frames(tab);
      await tab.evaluate(([index, held]) => window.testPads.set(index, { button: held, value: 0 }), [pad, button]);
      await frames(tab);
    }
    const web = await tab.shot(join(scratchDir("pad-", work), "web.png"));
    await tab.close();
    await assertDesktopShows(web, "Left Left Up Right Down p Right r", "gamepad");
  });
});

describe(`${engineName}: served`, () => {
  test("plays as from disk, keeps itself, and starts however late the server, and with it gone", async () => {
    const served = await serveBuild(env.page, scratchDir("served-", work), { prepare: kPrepare });
    let tab;
    try {
      tab = await openGame(`${served.url}tumbrix.html`);
      await typeInPage(tab, "Left Left Up");
      const dir = scratchDir("served-shot-", work);
      const online = await tab.shot(join(dir, "online.png"));
      await tab.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller) {
          await new Promise((done) => navigator.serviceWorker.addEventListener("controllerchange", done));
        }
      });
      // Kept, it starts with the server silent until its first frame is out.
      const release = served.hold();
      try {
        await tab.goto(`${served.url}tumbrix.html`);
        await tab.waitFor(() => window.webgl?.draws > 0);
      } finally {
        release();
      }
      await served.stop();
      await tab.goto(`${served.url}tumbrix.html`);
      await tab.waitFor(() => window.webgl?.draws > 0);
      assert.equal(await tab.evaluate(() => document.title), "Tumbrix");
      await typeInPage(tab, "Right Up");
      const offline = await tab.shot(join(dir, "offline.png"));
      await assertDesktopShows(online, "Left Left Up", "served");
      await assertDesktopShows(offline, "Right Up", "offline");
    } finally {
      await tab?.close();
      await served.stop();
    }
  });
});

// What the game's place says in a browser of this engine that gives the page no WebGL, or runs
// no page's scripts.
describe(`${engineName}: where the game cannot run`, () => {
  const kCases = [
    { name: "without WebGL", options: { webgl: false }, says: [/no WebGL/, /another browser/, /graphics acceleration/] },
    { name: "with JavaScript off", options: { javascript: false }, says: [/needs JavaScript/], never: "WebGL" },
  ];
  for (const { name, options, says, never } of kCases) {
    const skip = lacks(engineName, Object.keys(options)[0]);
    test(`${name} the game's place says so, and what the player can do`, { skip }, async () => {
      const shownIn = await launchEngine(engineName, options);
      try {
        // Opened once loaded: there may be no script of the page's to wait for.
        const tab = await shownIn.open(`file://${env.page}`);
        const seen = await tab.evaluate(shownInGamesPlace);
        assert.deepEqual({ ...seen, notices: seen.notices.length }, { canvas: false, buttons: 0, notices: 1, belowTitle: true });
        for (const words of says) assert.match(seen.notices[0], words);
        if (never) assert.ok(!(await tab.evaluate(() => document.body.innerText)).includes(never), `the page speaks of ${never} too`);
        assert.deepEqual(tab.console.filter((line) => /^page error/.test(line)), []);
        await tab.close();
      } finally {
        await shownIn.close();
      }
    });
  }
});
