// The page in the engine of TUMBRIX_ENGINE (CTest's is Chromium) against the desktop game: a
// picture is drawn only when it changes, and again after a lost context; keys outside the
// game's set do nothing; the best score is kept by the desktop's rules; the layout. (The key
// scripts' pictures are play.test.mjs's, in every engine.)
import assert from "node:assert/strict";
import { copyFileSync, existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { engineName, lacks, launchEngine } from "./drivers/index.mjs";
import {
  NativeGame, assertNoDifference, countGameFrames, env, fontsMissing, frames, gameBoxInDevicePixels, kFontSets,
  openGame, pixelDifference, scratchDir, shownInGamesPlace, typeInPage,
} from "./harness.mjs";
import { kDropsToTheTop } from "./scripts.mjs";
import { serveBuild } from "./server.mjs";

const run = promisify(execFile);

let engine;
let work;
before(async () => {
  for (const [name, value] of Object.entries(env)) assert.ok(value, `${name} is not set`);
  assert.ok(existsSync(env.page), `no page at ${env.page}: build it with scripts/web --build`);
  engine = await launchEngine(engineName);
  work = scratchDir("tumbrix-web-");
});
after(async () => {
  await engine?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// Each step is one key (or none) and whether the picture changes with it; the pinned clock
// brings no gravity step meanwhile.
const kStillOrChanged = [
  { keys: "", changes: false },
  { keys: "Left", changes: true },
  { keys: "P", changes: false },
  { keys: "Up", changes: true },
  { keys: "p", changes: true },
  { keys: "Left", changes: false },
  { keys: "p", changes: false },
  { keys: "r", changes: true },
  { keys: "Down", changes: true },
];

// Waits for `count` more game frames.
async function gameFramesPass(tab, count) {
  await tab.waitFor((until) => window.gameFrames >= until, (await tab.evaluate(() => window.gameFrames)) + count);
}

describe("a picture that has not changed", () => {
  // The page is hidden behind another of puppeteer's tabs.
  test("is not drawn again: no WebGL call at all in its frames; a changed one is drawn at once", { skip: lacks(engineName, "page") }, async () => {
    const dir = scratchDir("still-", work);
    const tab = await openGame(engine, { prepare: [[countGameFrames]] });
    const first = await tab.evaluate(() => window.frameCalls[0]);
    assert.equal(first.draws, 2, "the first frame is not one clear and one draw");
    for (const step of kStillOrChanged) {
      const from = await tab.evaluate(() => window.gameFrames);
      await typeInPage(tab, step.keys);
      await gameFramesPass(tab, 10);
      const frames = await tab.evaluate((start) => window.frameCalls.slice(start), from);
      const drawing = frames.map((f, i) => ({ ...f, frame: i })).filter((f) => f.calls > 0);
      const what = `"${step.keys}": WebGL calls per frame ${JSON.stringify(frames.map((f) => f.calls))}`;
      if (step.changes) {
        assert.equal(drawing.length, 1, `${what}: not one frame drew`);
        assert.equal(drawing[0].draws, 2, `${what}: not one clear and one draw`);
      } else {
        assert.equal(drawing.length, 0, `${what}: a frame with the same picture called WebGL`);
      }
    }
    // Many frames after the last change, and after the page was hidden (which pauses the game
    // as p does) and shown again, the canvas shows the desktop game's picture.
    await tab.hide();
    await tab.show();
    await gameFramesPass(tab, 10);
    const web = await tab.shot(join(dir, "web.png"));
    await tab.close();
    const game = await NativeGame.start(dir);
    try {
      const keys = `${kStillOrChanged.map((step) => step.keys).join(" ")} p`;
      await game.type(keys);
      const native = join(dir, "native.png");
      assertNoDifference(await game.waitForPicture(web, native), { web, native }, "still");
    } finally {
      await game.stop();
    }
  });
});

describe("a lost WebGL context", () => {
  test("comes back with the picture, though the picture has not changed meanwhile", async () => {
    const dir = scratchDir("lost-", work);
    const tab = await openGame(engine, { prepare: [[countGameFrames]] });
    await typeInPage(tab, "Left Up");
    await gameFramesPass(tab, 5);
    const before = await tab.shot(join(dir, "before.png"));
    // The browser gives a lost context back only to a page that asked for it on the loss.
    const restored = await tab.evaluate(() => new Promise((done) => {
      const canvas = document.getElementById("canvas");
      const lose = canvas.getContext("webgl").getExtension("WEBGL_lose_context");
      canvas.addEventListener("webglcontextlost", () => setTimeout(() => lose.restoreContext(), 100), { once: true });
      canvas.addEventListener("webglcontextrestored", () => done(true), { once: true });
      setTimeout(() => done(false), 5000);
      lose.loseContext();
    }));
    assert.ok(restored, "the lost context did not come back");
    await gameFramesPass(tab, 5);
    const after = await tab.shot(join(dir, "after.png"));
    await tab.close();
    assertNoDifference(await pixelDifference(before, after), { before, after }, "lost-context");
  });
});

describe("keys", () => {
  test("keys outside the game's set change nothing and arrows do not scroll the page", async () => {
    const tab = await openGame(engine);
    const dir = scratchDir("keys-", work);
    const before = await tab.shot(join(dir, "before.png"));
    await typeInPage(tab, "P R Escape F1 space Home");
    const afterOthers = await tab.shot(join(dir, "after.png"));
    assert.equal(await pixelDifference(before, afterOthers), 0, "a key outside the set changed the picture");
    // A short window makes the page scrollable, so that an arrow that reached it would show.
    await tab.setViewport({ width: 600, height: 200, ratio: 1 });
    await tab.evaluate(() => window.scrollTo(0, 40));
    await typeInPage(tab, "Down Up Left Right");
    assert.equal(await tab.evaluate(() => window.scrollY), 40, "an arrow scrolled the page");
    await tab.close();
  });
});

// The start screen of the page with `stored` in its storage equals the desktop game's with the
// same text in score.dat: the same load rules.
async function sameStartAsDesktop(stored, prepare) {
  const dir = scratchDir("store-", work);
  const tab = await openGame(engine, {
    prepare: [[prepare ?? ((text) => { if (text !== null) localStorage.setItem("score.dat", text); }), stored]],
  });
  const web = await tab.shot(join(dir, "web.png"));
  if (stored !== null) writeFileSync(join(dir, "score.dat"), stored);
  const game = await NativeGame.start(dir);
  try {
    const difference = await game.waitForPicture(web, join(dir, "native.png"));
    return { difference, tab, dir };
  } finally {
    await game.stop();
  }
}

// What the desktop game holds in score.dat after the keys, once it shows the page's picture
// and is then told to end.
async function desktopBestAfter(keys, tab) {
  const dir = scratchDir("best-", work);
  const web = await tab.shot(join(dir, "web.png"));
  const game = await NativeGame.start(dir);
  await game.type(keys);
  const difference = await game.waitForPicture(web, join(dir, "native.png"));
  await game.terminate();
  assert.equal(difference, 0, "the desktop game shows another picture after the same keys");
  return readFileSync(join(dir, "score.dat"), "utf8");
}

describe("the best score in the browser's storage", () => {
  test("is read by the desktop's rules", async () => {
    for (const stored of ["340", "  -7\n", "+15 and more", "abc", "", "2147483648", "-2147483648"]) {
      const { difference, tab } = await sameStartAsDesktop(stored);
      await tab.close();
      assert.equal(difference, 0, `stored ${JSON.stringify(stored)}: the pictures differ`);
    }
  });

  test("a new best is stored at the game over", async () => {
    const tab = await openGame(engine);
    await typeInPage(tab, "Down Down Down");
    assert.equal(await tab.evaluate(() => localStorage.getItem("score.dat")), null,
      "stored before the game ended");
    await typeInPage(tab, kDropsToTheTop);
    const stored = await tab.evaluate(() => localStorage.getItem("score.dat"));
    assert.equal(stored, await desktopBestAfter(`Down Down Down ${kDropsToTheTop}`, tab));
    await tab.close();
  });

  test("a new best survives a reload of the page", { skip: lacks(engineName, "page") }, async () => {
    const tab = await openGame(engine);
    await typeInPage(tab, "Down Down Down");
    const desktopBest = await desktopBestAfter("Down Down Down", tab);
    await tab.page.reload({ waitUntil: "load" });
    const stored = await tab.evaluate(() => localStorage.getItem("score.dat"));
    await tab.close();
    assert.equal(stored, desktopBest);
    // The reloaded page shows it as the desktop game shows the same score.dat.
    const again = await sameStartAsDesktop(stored);
    await again.tab.close();
    assert.equal(again.difference, 0);
  });

  test("unavailable storage: one line on the console, and the game plays on with 0", { skip: lacks(engineName, "console") }, async () => {
    const denied = () => {
      Object.defineProperty(window, "localStorage", {
        get() { throw new DOMException("storage is turned off", "SecurityError"); },
      });
    };
    const { difference, tab, dir } = await sameStartAsDesktop(null, denied);
    assert.equal(difference, 0, "the start screen differs from the desktop's with no score.dat");
    const ours = () => tab.console.filter((line) => line.startsWith("tumbrix:"));
    assert.equal(ours().length, 1, `console: ${JSON.stringify(tab.console)}`);
    await typeInPage(tab, "Left Left");
    const moved = await tab.shot(join(dir, "moved.png"));
    assert.notEqual(await pixelDifference(moved, join(dir, "web.png")), 0, "the game did not play on");
    await tab.close();
  });
});

describe("the page", () => {
  // The requests are puppeteer's to see.
  test("asks for nothing but its wasm's script and its later scripts beside it, and it plays opened from disk", { skip: lacks(engineName, "page") }, async () => {
    const requests = [];
    const tab = await openGame(engine, { beforeLoad: (opened) => opened.page.on("request", (request) => requests.push(request.url())),
      until: () => window.webgl.draws > 0 && window.showField });
    assert.equal(await tab.evaluate(() => document.title), "Tumbrix");
    assert.equal(await tab.evaluate(() => document.querySelector("h1").textContent), "Tumbrix");
    const elsewhere = requests.filter((url) => url !== `file://${env.page}` && !url.startsWith("data:") &&
      url !== `file://${dirname(env.page)}/tumbrix.wasm.js` && url !== `file://${dirname(env.page)}/tumbrix-later.js`);
    assert.deepEqual(elsewhere, []);
    await tab.close();
  });

  // The page is hidden behind another of puppeteer's tabs.
  test("draws one frame per animation frame, and none while the page is hidden", { skip: lacks(engineName, "page") }, async () => {
    const tab = await openGame(engine, { prepare: [[countGameFrames]] });
    const counted = () => tab.evaluate(() => window.gameFrames);
    const animationFrames = await tab.evaluate(() => new Promise((done) => {
      const start = window.gameFrames;
      let n = 0;
      const next = () => (++n < 10 ? requestAnimationFrame(next) : done(window.gameFrames - start));
      requestAnimationFrame(next);
    }));
    assert.ok(animationFrames >= 9 && animationFrames <= 10, `${animationFrames} game frames in 10 animation frames`);
    await tab.hide();
    assert.equal(await tab.evaluate(() => document.visibilityState), "hidden");
    const hidden = await counted();
    await new Promise((done) => setTimeout(done, 500));
    assert.equal(await counted(), hidden, "frames were drawn while the page was hidden");
    await tab.show();
    await frames(tab);
    assert.ok(await counted() > hidden, "no frames after the page came back");
    await tab.close();
  });

  test("scales the game by whole multiples with square, sharp pixels", async () => {
    const dir = scratchDir("scale-", work);
    const tab = await openGame(engine);
    const single = await tab.shot(join(dir, "1x.png"));
    await tab.setViewport({ width: 1280, height: 1000, ratio: 1 });
    await frames(tab);
    const box = await tab.evaluate(() => document.getElementById("canvas").getBoundingClientRect().toJSON());
    assert.deepEqual([box.width, box.height], [400, 800]);
    const double = await tab.shot(join(dir, "2x.png"));
    await run("convert", [single, "-scale", "200%", join(dir, "1x-doubled.png")]);
    assert.equal(await pixelDifference(double, join(dir, "1x-doubled.png")), 0, "the scaled picture is not sharp");
    await tab.close();
  });

  test("fits a phone's width at 1x, controls below, and keeps the keys' focus", { skip: lacks(engineName, "narrow") }, async () => {
    const tab = await openGame(engine);
    await tab.setViewport({ width: 360, height: 640, ratio: 1 });
    await frames(tab);
    const layout = await tab.evaluate(() => {
      const canvas = document.getElementById("canvas").getBoundingClientRect();
      const controls = document.querySelector("aside").getBoundingClientRect();
      return { canvas: [canvas.width, canvas.height], controlsTop: controls.top, canvasBottom: canvas.bottom,
        overflow: document.documentElement.scrollWidth - window.innerWidth };
    });
    assert.deepEqual(layout.canvas, [200, 400]);
    assert.ok(layout.controlsTop >= layout.canvasBottom, "the controls are not below the game");
    assert.equal(layout.overflow, 0, "the page is wider than the phone");
    const focused = () => tab.evaluate(() => document.activeElement?.id ?? null);
    assert.equal(await focused(), "canvas", "the game has no focus at load");
    assert.equal(await tab.evaluate(() => getComputedStyle(document.getElementById("canvas")).outlineStyle), "none");
    await tab.click("h1");
    await tab.click("#canvas");
    assert.equal(await focused(), "canvas", "a click does not give the game the focus");
    await tab.close();
  });

  // Windows of a desktop, the last a screen at twice the density, and the game's scale in each.
  const kWindows = [
    { width: 600, height: 560, ratio: 1, scale: 1 },
    { width: 1280, height: 1000, ratio: 1, scale: 2 },
    { width: 700, height: 600, ratio: 2, scale: 2 },
  ];
  // Sets of fonts are Chromium's to show alone and its DevTools protocol's to tell apart; the
  // density changes with the window.
  for (const fonts of [{ name: "the system's fonts" }, ...kFontSets]) {
    const skip = fontsMissing(fonts) || (fonts.folders && lacks(engineName, "devtools")) || lacks(engineName, "ratio");
    test(`puts the game on whole pixels beside the help, in ${fonts.name}`, { skip }, async () => {
      const shownIn = fonts.folders ? await launchEngine(engineName, { fonts }) : engine;
      try {
        const tab = await openGame(shownIn);
        if (fonts.sans) assert.equal(await tab.fontOf("aside dl + p"), fonts.sans, "the help is not in the set's font");
        for (const { width, height, ratio, scale } of kWindows) {
          await tab.setViewport({ width, height, ratio });
          await frames(tab);
          const box = await gameBoxInDevicePixels(tab);
          const where = `${width} x ${height} at ${ratio}x`;
          assert.deepEqual([box.width, box.height], [200 * scale, 400 * scale], where);
          assert.ok(Number.isInteger(box.x) && Number.isInteger(box.y), `${where}: the game is at ${box.x}, ${box.y}, not on whole pixels`);
        }
        await tab.close();
      } finally {
        if (shownIn !== engine) await shownIn.close();
      }
    });
  }
});

describe("where the game cannot run", () => {
  // The phone's screen is touch emulated over Chromium's DevTools protocol.
  test("without WebGL the game's place says so, and what the player can do", { skip: lacks(engineName, "devtools") }, async () => {
    const noWebGL = await launchEngine(engineName, { webgl: false });
    try {
      for (const phone of [false, true]) {
        // Opened once loaded: there is no script of the page's to wait for.
        const tab = await noWebGL.open(`file://${env.page}`,
          { viewport: phone ? { width: 360, height: 640, ratio: 2, touch: true } : undefined });
        const seen = await tab.evaluate(shownInGamesPlace);
        assert.deepEqual({ ...seen, notices: seen.notices.length }, { canvas: false, buttons: 0, notices: 1, belowTitle: true });
        const [notice] = seen.notices;
        assert.match(notice, /no WebGL/);
        assert.match(notice, /another browser/);
        assert.match(notice, /graphics acceleration/);
        assert.ok(notice.split(/[.!?](\s|$)/).filter((part) => part?.trim()).length <= 2, `more than two sentences: ${notice}`);
        assert.deepEqual(tab.console.filter((line) => line.startsWith("page error: ")), []);
        await tab.close();
      }
    } finally {
      await noWebGL.close();
    }
  });

  // The program's wasm that never comes: the page served without it, its request failed as with
  // no network (a first visit: nothing kept yet), or refused on the way, and the page opened
  // from disk without the script that carries it.
  const kNoProgram = [
    { name: "served without its wasm", served: true, remove: "tumbrix.wasm", why: /the server has no tumbrix\.wasm \(404\)/ },
    { name: "offline, never kept", served: true, failWith: "InternetDisconnected", why: /its request failed \(no network, or a block on it\)/ },
    { name: "its request blocked", served: true, failWith: "BlockedByClient", why: /its request failed \(no network, or a block on it\)/ },
    { name: "from disk without its wasm's script", served: false, remove: "tumbrix.wasm.js", why: /tumbrix\.wasm\.js is not beside the page/ },
  ];
  for (const { name, served, remove, failWith, why } of kNoProgram) {
    test(`${name}: the game's place says the game could not be loaded`, { skip: lacks(engineName, "devtools") }, async () => {
      const folder = scratchDir("tumbrix-no-program-", work);
      for (const file of ["tumbrix.html", "tumbrix.wasm.js"]) copyFileSync(join(dirname(env.page), file), join(folder, file));
      const server = served ? await serveBuild(env.page, folder) : null;
      if (remove) rmSync(join(folder, remove));
      // The wasm's request answered by the browser itself, as it answers with no network or a
      // blocker refusing it.
      const beforeLoad = failWith && (async (tab) => {
        const cdp = await tab.page.createCDPSession();
        cdp.on("Fetch.requestPaused", ({ requestId }) => cdp.send("Fetch.failRequest", { requestId, errorReason: failWith }));
        await cdp.send("Fetch.enable", { patterns: [{ urlPattern: "*tumbrix.wasm" }] });
      });
      const tab = await engine.open(server ? `${server.url}tumbrix.html` : `file://${join(folder, "tumbrix.html")}`, { beforeLoad });
      try {
        await tab.waitFor(() => document.documentElement.classList.contains("no-program"));
        const seen = await tab.evaluate(shownInGamesPlace);
        assert.deepEqual({ ...seen, notices: seen.notices.length }, { canvas: false, buttons: 0, notices: 1, belowTitle: true });
        assert.match(seen.notices[0], /^The game could not be loaded: /);
        assert.match(seen.notices[0], why);
        assert.match(seen.notices[0], /Reload the page/);
      } finally {
        await tab.close();
        await server?.stop();
      }
    });
  }

  test("with JavaScript off the game's place says the game needs it", { skip: lacks(engineName, "javascript") }, async () => {
    const noScripts = await launchEngine(engineName, { javascript: false });
    try {
      const tab = await noScripts.open(`file://${env.page}`);
      const seen = await tab.evaluate(shownInGamesPlace);
      assert.deepEqual({ ...seen, notices: seen.notices.length }, { canvas: false, buttons: 0, notices: 1, belowTitle: true });
      assert.match(seen.notices[0], /needs JavaScript/);
      assert.ok(!(await tab.evaluate(() => document.body.innerText)).includes("WebGL"), "the page speaks of WebGL too");
      await tab.close();
    } finally {
      await noScripts.close();
    }
  });
});
