// Recorded games in the page: the corpus and desktop games watched to the desktop's pictures,
// the page's own games replayed by the desktop game, the best game kept, links, and bad input.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { deflateRawSync } from "node:zlib";
import { existsSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";
import {
  NativeGame, assertNoDifference, canvasShot, env, frames, launchBrowser, openGame, pickFile, pixelDifference,
  scratchDir, steerableClock, typeInPage,
} from "./harness.mjs";
import { kDropsToTheTop } from "./scripts.mjs";
import { serveBuild } from "./server.mjs";

const run = promisify(execFile);
const kCorpus = join(import.meta.dirname, "..", "corpus");
const kCorpusGames = readdirSync(kCorpus).filter((file) => file.endsWith(".tumbrix")).map((file) => join(kCorpus, file));
const kRowClear = "Left Left Left Down Down Right Right Right Down";

let browser;
let work;
before(async () => {
  for (const [name, value] of Object.entries(env)) assert.ok(value, `${name} is not set`);
  assert.ok(existsSync(env.page), `no page at ${env.page}: build it with scripts/web --build`);
  assert.ok(kCorpusGames.length > 0, `no recordings in ${kCorpus}`);
  browser = await launchBrowser();
  work = scratchDir("tumbrix-replay-");
});
after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// The desktop game's link fragment for a recording file.
async function linkOf(file) {
  return (await run(env.binary, ["--replay", file, "--link"])).stdout.trim();
}

const watchShown = () => window.webgl.draws > 0 || document.documentElement.classList.contains("watch-failed");

// The page opened at `url` (the built page unless given) with its clock steerable (see
// steerableClock), and with `storage` in its local storage at the first load; waits until it
// shows a game or says why it cannot.
async function openWatching({ fragment = "", url = `file://${env.page}`, storage = {}, context, page } = {}) {
  return openGame(browser, {
    url: fragment ? `${url}#${fragment}` : url, context, page, until: watchShown,
    prepare: (given) => {
      const startMs = Date.now();
      let aheadMs = 0;
      Date.now = () => startMs + aheadMs;
      window.moveClock = (ms) => { aheadMs += ms; };
      if (sessionStorage.getItem("stored")) return;
      sessionStorage.setItem("stored", "yes");
      for (const [key, value] of Object.entries(given)) localStorage.setItem(key, value);
    },
    prepareArgument: storage,
  });
}

// Follows the menu's Play, which opens the page anew.
async function play(page) {
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#play")]);
  await page.waitForFunction(() => !location.hash && window.webgl.draws > 0);
  await frames(page);
}

// Every event of the watched game due at once, and the frames that show them.
async function toTheEnd(page) {
  await page.evaluate(() => window.moveClock(1e9));
  await frames(page);
}

async function assertPicture(page, expected, what) {
  const shot = await canvasShot(page, join(scratchDir("shot-", work), "web.png"));
  assertNoDifference(await pixelDifference(shot, expected), { web: shot, expected }, `replay ${what}`);
  return shot;
}

const stored = (page) => page.evaluate(() => ({
  best: localStorage.getItem("score.dat"), game: localStorage.getItem("best-game.tumbrix"),
}));

describe("the corpus in the page", () => {
  for (const file of kCorpusGames) {
    const name = basename(file, ".tumbrix");
    test(`${name}: the desktop's link plays to its last picture, and the page's own link does too`, async () => {
      const picture = file.replace(/\.tumbrix$/, ".png");
      const { page, console: log, context } = await openWatching({ fragment: await linkOf(file) });
      await toTheEnd(page);
      await assertPicture(page, picture, `${name} from the desktop's link`);
      const own = new URL(page.url()).hash.slice(1);
      assert.match(own, /^replay=[\w-]+$/, "the address bar holds no link to the game watched");
      assert.deepEqual(log.filter((line) => /error/i.test(line)), []);
      assert.deepEqual(await stored(page), { best: null, game: null }, "watching wrote to the storage");
      await context.close();
      const again = await openWatching({ fragment: own });
      await toTheEnd(again.page);
      await assertPicture(again.page, picture, `${name} from the page's link`);
      await again.context.close();
    });
  }
});

describe("a recording opened from the menu", () => {
  test("the keyboard reaches Open a recording, and the picked file plays to its last picture", async () => {
    const file = kCorpusGames[0];
    const { page, context } = await openWatching();
    // Tab from the top of the page, as a player without a mouse goes.
    let focused = "";
    for (let tabs = 0; tabs < 20 && focused !== "open-a-recording"; ++tabs) {
      await page.keyboard.press("Tab");
      focused = await page.evaluate(() => document.activeElement?.id ?? "");
    }
    assert.equal(focused, "open-a-recording", "Tab never reaches Open a recording");
    await pickFile(page, file, () => page.keyboard.press("Enter"));
    await page.waitForFunction(() => document.documentElement.classList.contains("watching"));
    await toTheEnd(page);
    await assertPicture(page, file.replace(/\.tumbrix$/, ".png"), "opened by the keyboard");
    await context.close();
  });
});

describe("a watched game and a lost WebGL context", () => {
  test("the picture comes back, though no event of the game came meanwhile", async () => {
    const file = kCorpusGames[0];
    const { page, context } = await openWatching({ fragment: await linkOf(file) });
    await toTheEnd(page);
    const restored = await page.evaluate(() => new Promise((done) => {
      const canvas = document.getElementById("canvas");
      const lose = canvas.getContext("webgl").getExtension("WEBGL_lose_context");
      canvas.addEventListener("webglcontextlost", () => setTimeout(() => lose.restoreContext(), 100), { once: true });
      canvas.addEventListener("webglcontextrestored", () => done(true), { once: true });
      lose.loseContext();
    }));
    assert.ok(restored);
    await frames(page);
    await assertPicture(page, file.replace(/\.tumbrix$/, ".png"), "after a lost context");
    await context.close();
  });
});

// A game recorded on the desktop by the keys `keys`, played meanwhile in the page: the recording
// and the page's picture of the last moment.
async function recordOnDesktop(keys) {
  const dir = scratchDir("record-", work);
  const { page, context } = await openGame(browser);
  await typeInPage(page, keys);
  const picture = await canvasShot(page, join(dir, "played.png"));
  await context.close();
  const game = await NativeGame.start(dir, ["--record", "game.tumbrix"]);
  try {
    await game.type(keys);
    const native = join(dir, "native.png");
    assertNoDifference(await game.waitForPicture(picture, native), { web: picture, native },
      "the desktop game shows another picture");
    await game.terminate();
  } finally {
    await game.stop();
  }
  return { file: join(dir, "game.tumbrix"), picture };
}

describe("a game recorded on the desktop", () => {
  test("plays in the page to the player's last picture; p pauses the watching, r resumes it, Up and Down do nothing", async () => {
    const { file, picture } = await recordOnDesktop(`${kRowClear} p Left r Up ${kDropsToTheTop} r Right`);
    const { page, context } = await openWatching({ fragment: await linkOf(file) });
    const first = await canvasShot(page, join(scratchDir("paused-", work), "first.png"));
    await typeInPage(page, "p Up Down");
    await toTheEnd(page);
    await assertPicture(page, first, "paused watching");
    await typeInPage(page, "r");
    await toTheEnd(page);
    await assertPicture(page, picture, "resumed watching");
    await context.close();
  });
});

// The page plays `games` (key scripts, each ending in a game over, r between them), then gives its
// picture, what its storage holds after each game, and the kept game's file.
async function playInPage(games) {
  const dir = scratchDir("page-game-", work);
  const opened = await openGame(browser);
  const storedAfter = [];
  for (const [i, keys] of games.entries()) {
    await typeInPage(opened.page, i === 0 ? keys : `r ${keys}`);
    storedAfter.push(await stored(opened.page));
  }
  const picture = await canvasShot(opened.page, join(dir, "played.png"));
  const file = join(dir, "best-game.tumbrix");
  if (storedAfter.at(-1).game !== null) writeFileSync(file, storedAfter.at(-1).game);
  return { ...opened, picture, storedAfter, file, dir };
}

describe("a game played in the page", () => {
  test("that made the best is kept alone, and the desktop game replays it to the same picture and line", async () => {
    // The second game beats the first one's best; the third does not.
    const { page, context, storedAfter, file, dir, picture } = await playInPage([kDropsToTheTop, `${kRowClear} ${kDropsToTheTop}`]);
    const [first, second] = storedAfter;
    assert.ok(first.game?.startsWith("tumbrix recording 1\n"), "the first game's new best kept no game");
    assert.ok(Number(second.best) > Number(first.best), `the second game made no new best (${first.best}, ${second.best})`);
    assert.match(second.game, new RegExp(`^best ${first.best}$`, "m"), "the kept game does not start from the first game's best");
    await typeInPage(page, `r ${kDropsToTheTop}`);
    assert.deepEqual(await stored(page), second, "a game below the best replaced the kept one");
    await context.close();

    const { stdout } = await run(env.binary, ["--replay", file, "--check"]);
    const frames = second.game.split("\n").filter((line) => / \.$/.test(line)).length;
    assert.match(stdout, new RegExp(`^score ${second.best} lines \\d+ level \\d+ highest ${second.best} frames ${frames}\n$`));
    const game = await NativeGame.start(dir, ["--replay", file]);
    try {
      const difference = await game.waitForPicture(picture, join(dir, "native.png"));
      assert.equal(difference, 0, `${difference} pixels differ between the page's game and the desktop's replay of it`);
    } finally {
      await game.stop();
    }
  });

  test("a file dropped on the page while it plays: the game's new best and the game are kept first", async () => {
    const { page, context } = await openGame(browser, { prepare: steerableClock });
    await typeInPage(page, `${kRowClear} Down`);
    const picture = await canvasShot(page, join(scratchDir("dropped-", work), "played.png"));
    assert.deepEqual(await stored(page), { best: null, game: null }, "stored before the game ended");
    await page.evaluate((text) => {
      const files = new DataTransfer();
      files.items.add(new File([text], "dropped.tumbrix"));
      document.dispatchEvent(new DragEvent("drop", { dataTransfer: files, bubbles: true, cancelable: true }));
    }, readFileSync(kCorpusGames[0], "utf8"));
    await page.waitForFunction(() => document.documentElement.classList.contains("watching"));
    await toTheEnd(page);
    await assertPicture(page, kCorpusGames[0].replace(/\.tumbrix$/, ".png"), "dropped file");
    assert.ok((await stored(page)).game, "the game's new best kept no game");
    await play(page);
    await page.click("#watch-best");
    await toTheEnd(page);
    await assertPicture(page, picture, "the game left for the dropped file");
    await context.close();
  });

  test("the page going away while it plays keeps the game's new best and the game", async () => {
    const { page, context } = await openGame(browser, { prepare: steerableClock });
    await typeInPage(page, kRowClear);
    const picture = await canvasShot(page, join(scratchDir("left-", work), "played.png"));
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(() => window.webgl.draws > 0);
    assert.ok((await stored(page)).game, "no game kept");
    await page.click("#watch-best");
    await toTheEnd(page);
    await assertPicture(page, picture, "the game left by a reload");
    await context.close();
  });
});

describe("the best game kept", () => {
  test("is watched from the menu; the page's link to it plays it in a fresh browser, and served, with no network", async () => {
    const { page, context, picture } = await playInPage([kDropsToTheTop]);
    await page.evaluate(steerableClock);
    assert.equal(await page.$eval("#watch-best", (link) => link.checkVisibility()), true, "no control to watch the best game");
    await page.click("#watch-best");
    await toTheEnd(page);
    await assertPicture(page, picture, "watched from the menu");
    await page.click("#copy-link");
    await page.waitForFunction(() => document.getElementById("said").textContent.includes("link"));
    const link = new URL(page.url()).hash.slice(1);
    await context.close();

    const fresh = await openWatching({ fragment: link });
    await toTheEnd(fresh.page);
    await assertPicture(fresh.page, picture, "from the link in a fresh browser");
    assert.deepEqual(await stored(fresh.page), { best: null, game: null }, "watching wrote to the storage");
    await fresh.context.close();

    const served = await serveBuild(env.page, scratchDir("served-", work));
    const context2 = await browser.createBrowserContext();
    try {
      const { page: online } = await openGame(browser, { context: context2, url: `${served.url}tumbrix.html` });
      await online.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller) {
          await new Promise((done) => navigator.serviceWorker.addEventListener("controllerchange", done));
        }
      });
      await served.stop();
      const offline = await openWatching({ context: context2, url: `${served.url}tumbrix.html`, fragment: link });
      await toTheEnd(offline.page);
      await assertPicture(offline.page, picture, "from the link, offline");
    } finally {
      await context2.close();
    }
  });

  test("watching any game writes nothing, and Play goes back to a fresh game of the player's own", async () => {
    const storage = { "score.dat": "5", "best-game.tumbrix": readFileSync(kCorpusGames[0], "utf8") };
    const whole = kCorpusGames.find((file) => file.endsWith("whole-game.tumbrix"));
    const { page, context } = await openWatching({ fragment: await linkOf(whole), storage });
    await toTheEnd(page);
    await play(page);
    assert.deepEqual(await stored(page), { best: "5", game: storage["best-game.tumbrix"] });
    const played = await canvasShot(page, join(scratchDir("play-", work), "played.png"));
    await context.close();
    const fresh = await openGame(browser, { prepare: (text) => localStorage.setItem("score.dat", text), prepareArgument: "5" });
    await assertPicture(fresh.page, played, "Play after watching");
    await fresh.context.close();
  });
});

// Bad input, by a file opened from the menu or by a link: the game's place says in one line
// what cannot be watched and why; nothing is written, and the page raises no error.
const kGood = readFileSync(kCorpusGames.find((file) => file.endsWith("whole-game.tumbrix")), "utf8");
const packed = (text) => `replay=${deflateRawSync(text).toString("base64url")}`;
const kBadInputs = [
  { name: "truncated", file: kGood.slice(0, kGood.indexOf("\n", kGood.length / 2) + 1), says: /^Cannot watch truncated\.tumbrix: cut short/ },
  { name: "garbled", file: "\u0000\u00ff\u0013 PNG", says: /^Cannot watch garbled\.tumbrix: not a Tumbrix recording\.$/ },
  { name: "newer", file: kGood.replace("tumbrix recording 1", "tumbrix recording 3"), says: /newer Tumbrix/ },
  { name: "hostile-pieces", file: kGood.replace(/^pieces \d+$/m, "pieces 4000000000"), says: /line 3: "pieces" needs numbers/ },
  { name: "hostile-end", file: kGood.replace(/^end \d+$/m, "end 99999999999999"), says: /the end line counts/ },
  { name: "backwards", file: kGood.replace(/\n\d+ v\n/, "\n-40 v\n"), says: /"-40" is not a time/ },
  { name: "unknown-control", file: kGood.replace(/\n(\d+) v\n/, "\n$1 x\n"), says: /"x" is no control of the game/ },
  { name: "huge", file: kGood + " ".repeat(1 << 20), says: /^Cannot watch huge\.tumbrix: larger than the page watches \(1 MB\)\.$/ },
  { name: "a link not in base64url", link: "replay=abc$def", says: /^Cannot watch the link's game: it is not base64url\.$/ },
  { name: "a link of one character too many", link: "replay=AAAAA", says: /not base64url/ },
  { name: "a link that does not decompress", link: `replay=${Buffer.from("no deflate here").toString("base64url")}`, says: /it does not decompress\.$/ },
  { name: "a link cut short", link: packed(kGood).slice(0, 67), says: /it does not decompress\.$/ },
  { name: "a link to garbled text", link: packed("tumbrix recording\nseed x\n"), says: /the link's game: .*version/ },
  { name: "a link that inflates beyond any game", link: packed("0 .\n".repeat(1 << 19)), says: /longer than the page watches/ },
];

describe("bad input", () => {
  for (const bad of kBadInputs) {
    test(`${bad.name}: one line in the game's place, nothing written`, async () => {
      const storage = { "score.dat": "5", "best-game.tumbrix": kGood };
      const { page, console: log, context } = await openWatching({ fragment: bad.link ?? "", storage });
      if (bad.file !== undefined) {
        const file = join(scratchDir("bad-", work), `${bad.name}.tumbrix`);
        writeFileSync(file, bad.file, "latin1");
        await (await page.$("#open-recording")).uploadFile(file);
      }
      await page.waitForFunction(() => document.documentElement.classList.contains("watch-failed"));
      const seen = await page.evaluate(() => ({
        canvas: document.getElementById("canvas").checkVisibility(),
        buttons: [...document.querySelectorAll("button")].filter((b) => b.checkVisibility()).length,
        notices: [...document.querySelectorAll("main .notice")].filter((n) => n.checkVisibility()).map((n) => n.innerText),
        play: document.getElementById("play").checkVisibility(),
      }));
      assert.deepEqual({ ...seen, notices: seen.notices.length }, { canvas: false, buttons: 0, notices: 1, play: true });
      assert.match(seen.notices[0], bad.says);
      assert.doesNotMatch(seen.notices[0], /\n/, "more than one line");
      await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
      assert.deepEqual(await stored(page), { best: "5", game: kGood }, "the storage changed");
      assert.deepEqual(log.filter((line) => /error/i.test(line)), []);
      await context.close();
    });
  }
});

// Phones, the game's scale on each (as the phone suite has them), and the menu's links in view.
const kPhones = [
  { width: 360, height: 640, scale: 2 }, { width: 390, height: 844, scale: 3 }, { width: 844, height: 390, scale: 1 },
];

describe("the menu on a phone", () => {
  for (const phone of kPhones) {
    test(`${phone.width} x ${phone.height}: the game keeps its scale, the links are in view, nothing scrolls`, async () => {
      for (const fragment of ["", await linkOf(kCorpusGames[0])]) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport({ ...phone, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
        await openWatching({ context, page, fragment, storage: { "best-game.tumbrix": kGood } });
        const shown = await page.evaluate(() => ({
          links: [...document.querySelectorAll("nav a")].filter((a) => a.checkVisibility())
            .map((a) => ({ name: a.textContent, ...a.getBoundingClientRect().toJSON() })),
          game: document.getElementById("canvas").getBoundingClientRect().width * devicePixelRatio,
          scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
        }));
        const names = shown.links.map((link) => link.name).sort();
        assert.deepEqual(names, fragment ? ["Copy its link", "Open a recording", "Play", "Today's game"]
          : ["Open a recording", "Today's game", "Watch the best game"]);
        for (const link of shown.links) {
          assert.ok(link.top >= 0 && link.left >= 0 && link.bottom <= phone.height && link.right <= phone.width, `${link.name} is out of view`);
        }
        assert.deepEqual([shown.game, shown.scrolls], [200 * phone.scale, false]);
        await context.close();
      }
    });
  }
});
