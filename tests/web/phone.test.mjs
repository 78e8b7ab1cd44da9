// The page on a phone: its buttons and gestures give the pictures of the keys they stand for,
// it fits the screen, a hidden page pauses, and served it installs and starts with no network.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { copyFileSync, existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";
import { engineName, lacks, launchEngine } from "./drivers/index.mjs";
import {
  assertNoDifference, env, fontsMissing, frames, gameBoxInDevicePixels, kFontSets, openGame, pixelDifference, scratchDir,
  typeInPage,
} from "./harness.mjs";
import { kDropsToTheTop, kScripts } from "./scripts.mjs";
import { serveBuild } from "./server.mjs";

const run = promisify(execFile);

// Phones, and the whole multiple of the 200 x 400 picture, in device pixels, each one shows.
const kPhones = [
  { name: "360 x 640", width: 360, height: 640, scale: 2 },
  { name: "390 x 844", width: 390, height: 844, scale: 3 },
  { name: "844 x 390, on its side", width: 844, height: 390, scale: 1 },
];
const [kSmallPhone, kTallPhone] = kPhones;
const kButtonOf = { Left: "Move left", Up: "Turn", Right: "Move right", Down: "Drop", p: "Pause", r: "Resume" };

// A phone's screen, its touches and the browser's own reading of the page (accessible names,
// installability) come from Chromium's DevTools protocol: elsewhere the cases on a phone are
// skipped with the reason.
const touchSkip = lacks(engineName, "devtools");

let engine;
let work;
before(async () => {
  assert.ok(env.page, "TUMBRIX_PAGE is not set");
  assert.ok(existsSync(env.page), `no page at ${env.page}: build it with scripts/web --build`);
  engine = await launchEngine(engineName);
  work = scratchDir("tumbrix-phone-");
});
after(async () => {
  await engine?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// The page at a phone's size with touch, in a tab of its own (`options` are engine.open's), in
// the suite's engine unless another is given.
async function openPhone(phone, { engine: shownIn = engine, ...options } = {}) {
  return openGame(shownIn, { viewport: { width: phone.width, height: phone.height, ratio: 2, touch: true }, ...options });
}

// The canvas as shown, sampled back to one pixel per game pixel.
async function phoneShot(tab, file) {
  await tab.shot(`${file}.shown.png`);
  await run("convert", [`${file}.shown.png`, "-sample", "200x400!", file]);
  return file;
}

// The keyboard page's picture after `keys`, at 1x on a desktop; the web suite holds it equal to
// the desktop game's.
const keyPictures = new Map();
async function keyPicture(keys) {
  if (!keyPictures.has(keys)) {
    const tab = await openGame(engine);
    await typeInPage(tab, keys);
    keyPictures.set(keys, await tab.shot(join(scratchDir("keys-", work), "keys.png")));
    await tab.close();
  }
  return keyPictures.get(keys);
}

// The middle of each button, found by its accessible name, once per page.
const buttonCentres = new WeakMap();
async function centreOf(tab, key) {
  if (!buttonCentres.has(tab)) {
    const centres = {};
    for (const [name, label] of Object.entries(kButtonOf)) {
      const button = await tab.page.$(`::-p-aria(${label})`);
      assert.ok(button, `no button named "${label}"`);
      const box = await button.boundingBox();
      centres[name] = [box.x + box.width / 2, box.y + box.height / 2];
    }
    buttonCentres.set(tab, centres);
  }
  return buttonCentres.get(tab)[key];
}

// Taps the buttons of `keys`, each touch's start and end sent together: the browser passes the
// lift on as soon as the page has taken the touch, so that a busy machine never stretches a tap
// into a hold that repeats.
async function tapButtons(tab, keys) {
  const cdp = await tab.page.createCDPSession();
  for (const key of keys.split(/\s+/).filter(Boolean)) {
    const [x, y] = await centreOf(tab, key);
    await Promise.all([
      cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] }),
      cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] }),
    ]);
  }
  await cdp.detach();
  await frames(tab);
}

// The picture of the page equals the keyboard page's after `keys`.
// On a failure both pictures stay beside the build for a look.
async function assertShows(tab, keys, what) {
  const shot = await phoneShot(tab, join(scratchDir("phone-", work), "phone.png"));
  const expected = await keyPicture(keys);
  assertNoDifference(await pixelDifference(shot, expected), { touch: shot, keys: expected },
    `phone ${what} against the keys ${keys}`);
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

describe("each button does what its key does", { skip: touchSkip }, () => {
  const scripts = kScripts.filter((script) => script.keys.split(/\s+/).every((key) => !key || kButtonOf[key]));
  for (const phone of kPhones) {
    for (const script of scripts) {
      test(`${phone.name}: ${script.name}`, async () => {
        const tab = await openPhone(phone);
        await tapButtons(tab, script.keys);
        await assertShows(tab, script.keys, "buttons");
        await tab.close();
        assert.deepEqual(tab.console.filter((line) => /error/i.test(line)), [], "the page reported errors");
      });
    }
  }

  test("after a game over the r button is named New game, and starts one", async () => {
    const tab = await openPhone(kSmallPhone);
    const named = async (name) => (await tab.page.$(`::-p-aria(${name})`)) !== null;
    await tapButtons(tab, kDropsToTheTop);
    assert.deepEqual([await named("New game"), await named("Resume")], [true, false]);
    await tapButtons(tab, "r Left");
    assert.deepEqual([await named("New game"), await named("Resume")], [false, true]);
    await assertShows(tab, `${kDropsToTheTop} r Left`, "buttons");
    await tab.close();
  });

  test("a held Move left repeats to the wall and stops when the finger lifts", async () => {
    const tab = await openPhone(kSmallPhone);
    await tab.page.touchscreen.touchStart(...await centreOf(tab, "Left"));
    await sleep(1500);
    await tab.page.touchscreen.touchEnd();
    await tapButtons(tab, "Right");
    await sleep(600);
    await frames(tab);
    // Eight presses reach the wall from where the first piece starts; more are refused.
    await assertShows(tab, "Left Left Left Left Left Left Left Left Right", "held, then lifted");
    await tab.close();
  });
});

// Gestures, as points in columns of the shown game from a start near its middle.
const kGestures = [
  { name: "a tap turns", path: [], keys: "Up" },
  { name: "a drag to the right moves a column per column travelled",
    path: [[1, 0.1], [2, 0.2], [3, 0.2], [3.5, 0.3]], keys: "Right Right Right" },
  { name: "a drag to the left", path: [[-0.5, 0], [-1.5, -0.2], [-2.5, -0.3]], keys: "Left Left" },
  { name: "a drag follows the finger back", path: [[1, 0], [2, 0], [3.5, 0], [2.5, 0.2], [1.5, 0.2]],
    keys: "Right Right Right Left Left" },
  { name: "a quick swipe down drops and never moves sideways",
    path: [[0.4, 1], [1.6, 3.5], [2.4, 5], [3.2, 6.5], [4, 8]], keys: "Down" },
  { name: "a swipe up does nothing", path: [[0, -1], [0.2, -3], [0.3, -6]], keys: "" },
];

describe("gestures on the game", { skip: touchSkip }, () => {
  for (const phone of [kSmallPhone, kTallPhone]) {
    for (const gesture of kGestures) {
      test(`${phone.name}: ${gesture.name}`, async () => {
        const tab = await openPhone(phone);
        const box = await (await tab.page.$("#canvas")).boundingBox();
        const column = box.width / 10;
        const [x, y] = [box.x + box.width / 2, box.y + box.height / 3];
        await tab.page.touchscreen.touchStart(x, y);
        for (const [across, down] of gesture.path) await tab.page.touchscreen.touchMove(x + across * column, y + down * column);
        await tab.page.touchscreen.touchEnd();
        await frames(tab);
        await assertShows(tab, gesture.keys, gesture.name);
        await tab.close();
      });
    }
  }
});

// The game's box on whole device pixels, as the page's layout leaves it.
async function assertOnWholePixels(tab, what) {
  const box = await gameBoxInDevicePixels(tab);
  assert.ok(Number.isInteger(box.x) && Number.isInteger(box.y), `${what}: the game is at ${box.x}, ${box.y}, not on whole pixels`);
}

// Texts of other sizes than any font here gives them, and the r button's other name: wherever
// they put the game, it stays on whole pixels.
const kOtherTexts = [
  { name: "every button's letters a hundredth of a pixel further apart", css: ".pad button { letter-spacing: 0.01px; }" },
  { name: "the r button's letters 0.11 pixels further apart", css: "#runs button { letter-spacing: 0.11px; }" },
  { name: "the title's line 28.3 pixels high", css: "h1 { line-height: 28.3px; }" },
  { name: "arrows of 28.7 pixels", css: "#moves button, #turns button { font-size: 28.7px; }" },
  { name: "the r button named New game", keys: kDropsToTheTop },
];

describe("the layout on a phone", () => {
  // The system's fonts, then each set of fonts in a browser of its own.
  for (const fonts of [{ name: "the system's fonts" }, ...kFontSets]) {
    describe(fonts.name, { skip: touchSkip || fontsMissing(fonts) }, () => {
      let shownIn;
      before(async () => { shownIn = fonts.folders ? await launchEngine(engineName, { fonts }) : engine; });
      after(async () => { if (shownIn !== engine) await shownIn?.close(); });

      for (const phone of kPhones) {
        test(`${phone.name}: the game at ${phone.scale}x on whole pixels, every button in view, nothing scrolls or zooms`, async () => {
          const tab = await openPhone(phone, { engine: shownIn });
          if (fonts.sans) assert.equal(await tab.fontOf("#runs button"), fonts.sans, "the buttons are not in the set's font");
          const layout = await tab.evaluate(() => {
            const box = (element) => element.getBoundingClientRect().toJSON();
            const canvases = [...document.querySelectorAll("canvas")];
            return {
              canvases: canvases.map((c) => [c.width, c.height]),
              game: box(canvases[0]),
              buttons: [...document.querySelectorAll("button[data-key]")].map((b) => ({ name: b.ariaLabel ?? b.textContent, ...box(b) })),
              title: box(document.querySelector("h1")),
              ratio: window.devicePixelRatio,
            };
          });
          assert.deepEqual(layout.canvases, [[200 * phone.scale, 400 * phone.scale]],
            "not the one canvas with a pixel for each device pixel it covers");
          const { game, ratio } = layout;
          assert.deepEqual([game.width * ratio, game.height * ratio], [200 * phone.scale, 400 * phone.scale]);
          assert.ok(Number.isInteger(game.x * ratio) && Number.isInteger(game.y * ratio), "the game is not on whole pixels");
          await assertShows(tab, "", `${fonts.name}, at ${phone.scale}x`);
          const inView = (b) => b.left >= 0 && b.top >= 0 && b.right <= phone.width && b.bottom <= phone.height;
          assert.ok(inView(layout.title), "the title is out of view");
          assert.equal(layout.buttons.length, 6);
          for (const b of layout.buttons) {
            assert.ok(inView(b), `${b.name} is out of view`);
            assert.ok(b.width >= 48 && b.height >= 48, `${b.name} is ${b.width} x ${b.height}`);
            const where = phone.width > phone.height ? b.right <= game.left || b.left >= game.right : b.top >= game.bottom;
            assert.ok(where, `${b.name} is not ${phone.width > phone.height ? "beside" : "below"} the game`);
          }

          // A finger's drag, a double tap and a two-finger pinch on the title leave the page as it was.
          const [tx, ty] = [layout.title.left + layout.title.width / 2, layout.title.top + layout.title.height / 2];
          await tab.page.touchscreen.touchStart(tx, ty);
          for (let i = 1; i <= 8; i++) await tab.page.touchscreen.touchMove(tx - 10 * i, ty + 30 * i);
          await tab.page.touchscreen.touchEnd();
          await tab.page.touchscreen.tap(tx, ty);
          await tab.page.touchscreen.tap(tx, ty);
          const cdp = await tab.page.createCDPSession();
          const fingers = (apart) => [{ x: tx - apart, y: ty, id: 0 }, { x: tx + apart, y: ty, id: 1 }];
          await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers(10) });
          for (let i = 1; i <= 8; i++) await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: fingers(10 + 10 * i) });
          await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
          await frames(tab);
          const view = await tab.evaluate(() => [window.scrollX, window.scrollY, visualViewport.scale,
            visualViewport.offsetTop, String(getSelection())]);
          assert.deepEqual(view, [0, 0, 1, 0, ""], "the page scrolled, zoomed or selected text");
          await tab.close();
        });
      }
    });
  }

  for (const phone of kPhones) {
    test(`${phone.name}: texts of any size leave the game on whole pixels`, { skip: touchSkip }, async () => {
      // One page, each text in turn: a style is taken away again after its look.
      const tab = await openPhone(phone);
      for (const text of kOtherTexts) {
        const style = text.css && (await tab.page.addStyleTag({ content: text.css }));
        if (text.keys) await tapButtons(tab, text.keys);
        await frames(tab);
        await assertOnWholePixels(tab, text.name);
        await style?.evaluate((element) => element.remove());
      }
      await tab.close();
    });
  }

  test("the key help stays on a desktop and the buttons stay hidden", async () => {
    const tab = await openGame(engine);
    const shown = await tab.evaluate(() => ({
      buttons: [...document.querySelectorAll("button[data-key]")].filter((b) => b.offsetParent !== null).length,
      help: document.querySelector("aside").offsetParent !== null,
    }));
    assert.deepEqual(shown, { buttons: 0, help: true });
    await tab.close();
  });
});

describe("a hidden page", { skip: touchSkip }, () => {
  test("pauses a running game, and only the player resumes it", async () => {
    const tab = await openPhone(kSmallPhone);
    await tapButtons(tab, "Right");
    await tab.hide();
    assert.equal(await tab.evaluate(() => document.visibilityState), "hidden");
    await tab.show();
    await frames(tab);
    await tapButtons(tab, "Left");
    await assertShows(tab, "Right p", "back from hiding");
    await tapButtons(tab, "r Left");
    await assertShows(tab, "Right p r Left", "resumed");
    await tab.close();
  });
});

describe("served", { skip: touchSkip }, () => {
  let served;
  let folder;
  before(async () => {
    folder = scratchDir("served-", work);
    served = await serveBuild(env.page, folder);
  });
  after(async () => served?.stop());

  // The worker keeps the page once it is ready and answers the page's requests.
  async function visit(options) {
    const tab = await openPhone(kSmallPhone, { url: `${served.url}tumbrix.html`, ...options });
    await tab.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((done) => navigator.serviceWorker.addEventListener("controllerchange", done));
      }
    });
    return tab;
  }

  test("Chromium finds the page installable, with icons of the sizes it declares", async () => {
    // Installability is not asked in a private context: this one is the browser's own.
    const tab = await visit({ shared: true });
    const cdp = await tab.page.createCDPSession();
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const manifest = JSON.parse(readFileSync(join(folder, "manifest.webmanifest"), "utf8"));
    assert.ok(manifest.icons.some((icon) => icon.purpose === "maskable"), "no maskable icon");
    for (const icon of manifest.icons) {
      const { stdout } = await run("identify", ["-format", "%wx%h", join(folder, icon.src)]);
      assert.equal(stdout, icon.sizes, icon.src);
    }
    await tab.close();
  });

  test("installed, it starts from its kept copy however late the server, and shows a newer build at the next start", async (t) => {
    const tab = await visit();
    const { page } = tab;
    const build = () => tab.evaluate(() => document.querySelector('meta[name="build"]')?.content ?? null);
    // The server gets a newer build, and answers nothing until the page has shown its first frame.
    const newer = readFileSync(join(folder, "tumbrix.html"), "utf8").replace("<head>", '<head>\n<meta name="build" content="newer">');
    writeFileSync(join(folder, "tumbrix.html"), newer);
    const release = served.hold();
    try {
      const started = await page.reload({ waitUntil: "domcontentloaded" })
        .then(() => page.waitForFunction(() => window.webgl.draws > 0)).then(() => true, () => false);
      assert.ok(started, "no first frame while the server had not answered");
      t.diagnostic(`first frame ${(await page.evaluate(() => window.webgl.firstDrawMs)).toFixed(0)} ms after the start, the server silent`);
      assert.equal(await build(), null, "the first start after the server's new build is not the kept copy");
    } finally {
      release();
    }
    // Meanwhile the worker took the newer build, for the next start.
    await page.waitForFunction(async () => {
      const kept = await caches.match("tumbrix.html");
      return (await kept?.text())?.includes('<meta name="build" content="newer">');
    }, { polling: 100 });
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(() => window.webgl.draws > 0);
    assert.equal(await build(), "newer", "the newer build is not shown at the second start");

    // With no server at all, the newest build it saw plays.
    await served.stop();
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(() => window.webgl.draws > 0);
    assert.equal(await page.title(), "Tumbrix");
    assert.equal(await build(), "newer");
    await tapButtons(tab, "Left Up");
    await assertShows(tab, "Left Up", "offline");
    await tab.close();
  });
});

describe("the file alone from disk", { skip: touchSkip }, () => {
  test("plays, with nothing on the console but the program's own notes", async () => {
    const file = join(scratchDir("alone-", work), "tumbrix.html");
    copyFileSync(join(dirname(env.page), "tumbrix-one-file.html"), file);
    const complaints = [];
    const requests = [];
    const listen = ({ page }) => {
      page.on("console", (message) => { if (message.type() === "error") complaints.push(message.text()); });
      page.on("pageerror", (error) => complaints.push(error.message));
      page.on("requestfailed", (request) => complaints.push(`${request.url()} failed`));
      page.on("request", (request) => requests.push(request.url()));
    };
    const tab = await openPhone(kSmallPhone, { url: `file://${file}`, beforeLoad: listen });
    await tapButtons(tab, "Right Up");
    await assertShows(tab, "Right Up", "from disk");
    assert.deepEqual(requests.filter((url) => url !== `file://${file}` && !url.startsWith("data:")), []);
    assert.deepEqual(complaints, []);
    await tab.close();
  });
});
