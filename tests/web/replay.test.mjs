// Recorded games in the page: the corpus and desktop games watched to the desktop's pictures,
// the page's own games replayed by the desktop game, the best game kept, links, and bad input.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { deflateRawSync } from "node:zlib";
import { existsSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";
import { engineName, lacks, launchEngine } from "./drivers/index.mjs";
import {
  NativeGame, assertNoDifference, env, frames, openGame, pixelDifference, scratchDir, steerableClock, storedOnce, typeInPage,
} from "./harness.mjs";
import { kDropsToTheTop } from "./scripts.mjs";
import { serveBuild } from "./server.mjs";

const run = promisify(execFile);
const kCorpus = join(import.meta.dirname, "..", "corpus");
const kCorpusGames = readdirSync(kCorpus).filter((file) => file.endsWith(".tumbrix")).map((file) => join(kCorpus, file));
const kRowClear = "Left Left Left Down Down Right Right Right Down";

let engine;
let work;
before(async () => {
  for (const [name, value] of Object.entries(env)) assert.ok(value, `${name} is not set`);
  assert.ok(existsSync(env.page), `no page at ${env.page}: build it with scripts/web --build`);
  assert.ok(kCorpusGames.length > 0, `no recordings in ${kCorpus}`);
  engine = await launchEngine(engineName);
  work = scratchDir("tumbrix-replay-");
});
after(async () => {
  await engine?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// The desktop game's link fragment for a recording file.
async function linkOf(file) {
  return (await run(env.binary, ["--replay", file, "--link"])).stdout.trim();
}

const watchShown = () => window.webgl.draws > 0 || document.documentElement.classList.contains("watch-failed");

// The page opened at `url` (the built page unless given) with its clock steerable (see
// steerableClock), and with `storage` in its local storage at the first load; waits until it
// shows a game or says why it cannot. `options` are engine.open's.
async function openWatching({ fragment = "", url = `file://${env.page}`, storage = {}, ...options } = {}) {
  return openGame(engine, {
    url: fragment ? `${url}#${fragment}` : url, until: watchShown, ...options,
    prepare: [[steerableClock], storedOnce(storage)],
  });
}

// Follows the menu's Play, which opens the page anew.
async function play(tab) {
  await Promise.all([tab.page.waitForNavigation({ waitUntil: "load" }), tab.click("#play")]);
  await tab.waitFor(() => !location.hash && window.webgl.draws > 0);
  await frames(tab);
}

// Every event of the watched game due at once, and the frames that show them.
async function toTheEnd(tab) {
  await tab.evaluate(() => window.moveClock(1e9));
  await frames(tab);
}

async function assertPicture(tab, expected, what) {
  const shot = await tab.shot(join(scratchDir("shot-", work), "web.png"));
  assertNoDifference(await pixelDifference(shot, expected), { web: shot, expected }, `replay ${what}`);
  return shot;
}

const stored = (tab) => tab.evaluate(() => ({
  best: localStorage.getItem("score.dat"), game: localStorage.getItem("best-game.tumbrix"),
}));

describe("the corpus in the page", () => {
  for (const file of kCorpusGames) {
    const name = basename(file, ".tumbrix");
    test(`${name}: the desktop's link plays to its last picture, and the page's own link does too`, async () => {
      const picture = file.replace(/\.tumbrix$/, ".png");
      const tab = await openWatching({ fragment: await linkOf(file) });
      await toTheEnd(tab);
      await assertPicture(tab, picture, `${name} from the desktop's link`);
      const own = new URL(await tab.evaluate(() => location.href)).hash.slice(1);
      assert.match(own, /^replay=[\w-]+$/, "the address bar holds no link to the game watched");
      assert.deepEqual(tab.console.filter((line) => /error/i.test(line)), []);
      assert.deepEqual(await stored(tab), { best: null, game: null }, "watching wrote to the storage");
      await tab.close();
      const again = await openWatching({ fragment: own });
      await toTheEnd(again);
      await assertPicture(again, picture, `${name} from the page's link`);
      await again.close();
    });
  }
});

describe("a recording opened from the menu", () => {
  // The file is picked in a chooser that Chromium's DevTools protocol answers.
  test("the keyboard reaches Open a recording, and the picked file plays to its last picture", { skip: lacks(engineName, "devtools") }, async () => {
    const file = kCorpusGames[0];
    const tab = await openWatching();
    // Tab from the top of the page, as a player without a mouse goes.
    let focused = "";
    for (let tabs = 0; tabs < 20 && focused !== "open-a-recording"; ++tabs) {
      await tab.page.keyboard.press("Tab");
      focused = await tab.evaluate(() => document.activeElement?.id ?? "");
    }
    assert.equal(focused, "open-a-recording", "Tab never reaches Open a recording");
    await tab.pickFile(file, () => tab.page.keyboard.press("Enter"));
    await tab.waitFor(() => document.documentElement.classList.contains("watching"));
    await toTheEnd(tab);
    await assertPicture(tab, file.replace(/\.tumbrix$/, ".png"), "opened by the keyboard");
    await tab.close();
  });
});

describe("a watched game and a lost WebGL context", () => {
  test("the picture comes back, though no event of the game came meanwhile", async () => {
    const file = kCorpusGames[0];
    const tab = await openWatching({ fragment: await linkOf(file) });
    await toTheEnd(tab);
    const restored = await tab.evaluate(() => new Promise((done) => {
      const canvas = document.getElementById("canvas");
      const lose = canvas.getContext("webgl").getExtension("WEBGL_lose_context");
      canvas.addEventListener("webglcontextlost", () => setTimeout(() => lose.restoreContext(), 100), { once: true });
      canvas.addEventListener("webglcontextrestored", () => done(true), { once: true });
      lose.loseContext();
    }));
    assert.ok(restored);
    await frames(tab);
    await assertPicture(tab, file.replace(/\.tumbrix$/, ".png"), "after a lost context");
    await tab.close();
  });
});

// A game recorded on the desktop by the keys `keys`, played meanwhile in the page: the recording
// and the page's picture of the last moment.
async function recordOnDesktop(keys) {
  const dir = scratchDir("record-", work);
  const tab = await openGame(engine);
  await typeInPage(tab, keys);
  const picture = await tab.shot(join(dir, "played.png"));
  await tab.close();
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
    const tab = await openWatching({ fragment: await linkOf(file) });
    const first = await tab.shot(join(scratchDir("paused-", work), "first.png"));
    await typeInPage(tab, "p Up Down");
    await toTheEnd(tab);
    await assertPicture(tab, first, "paused watching");
    await typeInPage(tab, "r");
    await toTheEnd(tab);
    await assertPicture(tab, picture, "resumed watching");
    await tab.close();
  });
});

// The page plays `games` (key scripts, each ending in a game over, r between them), then gives its
// picture, what its storage holds after each game, and the kept game's file.
async function playInPage(games) {
  const dir = scratchDir("page-game-", work);
  const tab = await openGame(engine);
  const storedAfter = [];
  for (const [i, keys] of games.entries()) {
    await typeInPage(tab, i === 0 ? keys : `r ${keys}`);
    storedAfter.push(await stored(tab));
  }
  const picture = await tab.shot(join(dir, "played.png"));
  const file = join(dir, "best-game.tumbrix");
  if (storedAfter.at(-1).game !== null) writeFileSync(file, storedAfter.at(-1).game);
  return { tab, picture, storedAfter, file, dir };
}

describe("a game played in the page", () => {
  test("that made the best is kept alone, and the desktop game replays it to the same picture and line", async () => {
    // The second game beats the first one's best; the third does not.
    const { tab, storedAfter, file, dir, picture } = await playInPage([kDropsToTheTop, `${kRowClear} ${kDropsToTheTop}`]);
    const [first, second] = storedAfter;
    assert.ok(first.game?.startsWith("tumbrix recording 1\n"), "the first game's new best kept no game");
    assert.ok(Number(second.best) > Number(first.best), `the second game made no new best (${first.best}, ${second.best})`);
    assert.match(second.game, new RegExp(`^best ${first.best}$`, "m"), "the kept game does not start from the first game's best");
    await typeInPage(tab, `r ${kDropsToTheTop}`);
    assert.deepEqual(await stored(tab), second, "a game below the best replaced the kept one");
    await tab.close();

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

  // Play opens the page anew, which puppeteer waits for.
  test("a file dropped on the page while it plays: the game's new best and the game are kept first", { skip: lacks(engineName, "page") }, async () => {
    const tab = await openGame(engine, { prepare: [[steerableClock]] });
    await typeInPage(tab, `${kRowClear} Down`);
    const picture = await tab.shot(join(scratchDir("dropped-", work), "played.png"));
    assert.deepEqual(await stored(tab), { best: null, game: null }, "stored before the game ended");
    await tab.evaluate((text) => {
      const files = new DataTransfer();
      files.items.add(new File([text], "dropped.tumbrix"));
      document.dispatchEvent(new DragEvent("drop", { dataTransfer: files, bubbles: true, cancelable: true }));
    }, readFileSync(kCorpusGames[0], "utf8"));
    await tab.waitFor(() => document.documentElement.classList.contains("watching"));
    await toTheEnd(tab);
    await assertPicture(tab, kCorpusGames[0].replace(/\.tumbrix$/, ".png"), "dropped file");
    assert.ok((await stored(tab)).game, "the game's new best kept no game");
    await play(tab);
    await tab.click("#watch-best");
    await toTheEnd(tab);
    await assertPicture(tab, picture, "the game left for the dropped file");
    await tab.close();
  });

  test("the page going away while it plays keeps the game's new best and the game", { skip: lacks(engineName, "page") }, async () => {
    const tab = await openGame(engine, { prepare: [[steerableClock]] });
    await typeInPage(tab, kRowClear);
    const picture = await tab.shot(join(scratchDir("left-", work), "played.png"));
    await tab.page.reload({ waitUntil: "load" });
    await tab.waitFor(() => window.webgl.draws > 0);
    assert.ok((await stored(tab)).game, "no game kept");
    await tab.click("#watch-best");
    await toTheEnd(tab);
    await assertPicture(tab, picture, "the game left by a reload");
    await tab.close();
  });
});

describe("the best game kept", () => {
  // The served copy's second page shares the first one's storage and worker, as puppeteer opens it.
  test("is watched from the menu; the page's link to it plays it in a fresh browser, and served, with no network", { skip: lacks(engineName, "page") }, async () => {
    const { tab, picture } = await playInPage([kDropsToTheTop]);
    await tab.evaluate(steerableClock);
    assert.equal(await tab.evaluate(() => document.getElementById("watch-best").checkVisibility()), true, "no control to watch the best game");
    await tab.click("#watch-best");
    await toTheEnd(tab);
    await assertPicture(tab, picture, "watched from the menu");
    await tab.click("#copy-link");
    await tab.waitFor(() => document.getElementById("said").textContent.includes("link"));
    const link = new URL(await tab.evaluate(() => location.href)).hash.slice(1);
    await tab.close();

    const fresh = await openWatching({ fragment: link });
    await toTheEnd(fresh);
    await assertPicture(fresh, picture, "from the link in a fresh browser");
    assert.deepEqual(await stored(fresh), { best: null, game: null }, "watching wrote to the storage");
    await fresh.close();

    const served = await serveBuild(env.page, scratchDir("served-", work));
    let online;
    let offline;
    try {
      online = await openGame(engine, { url: `${served.url}tumbrix.html` });
      await online.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller) {
          await new Promise((done) => navigator.serviceWorker.addEventListener("controllerchange", done));
        }
      });
      await served.stop();
      offline = await openWatching({ beside: online, url: `${served.url}tumbrix.html`, fragment: link });
      await toTheEnd(offline);
      await assertPicture(offline, picture, "from the link, offline");
    } finally {
      await offline?.close();
      await online?.close();
      await served.stop();
    }
  });

  test("watching any game writes nothing, and Play goes back to a fresh game of the player's own", { skip: lacks(engineName, "page") }, async () => {
    const storage = { "score.dat": "5", "best-game.tumbrix": readFileSync(kCorpusGames[0], "utf8") };
    const whole = kCorpusGames.find((file) => file.endsWith("whole-game.tumbrix"));
    const tab = await openWatching({ fragment: await linkOf(whole), storage });
    await toTheEnd(tab);
    await play(tab);
    assert.deepEqual(await stored(tab), { best: "5", game: storage["best-game.tumbrix"] });
    const played = await tab.shot(join(scratchDir("play-", work), "played.png"));
    await tab.close();
    const fresh = await openGame(engine, { prepare: [[(text) => localStorage.setItem("score.dat", text), "5"]] });
    await assertPicture(fresh, played, "Play after watching");
    await fresh.close();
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
    // A file is put in the page's file field by puppeteer; a link needs nothing but the page.
    const skip = bad.file !== undefined && lacks(engineName, "page");
    test(`${bad.name}: one line in the game's place, nothing written`, { skip }, async () => {
      const storage = { "score.dat": "5", "best-game.tumbrix": kGood };
      const tab = await openWatching({ fragment: bad.link ?? "", storage });
      if (bad.file !== undefined) {
        const file = join(scratchDir("bad-", work), `${bad.name}.tumbrix`);
        writeFileSync(file, bad.file, "latin1");
        await (await tab.page.$("#open-recording")).uploadFile(file);
      }
      await tab.waitFor(() => document.documentElement.classList.contains("watch-failed"));
      const seen = await tab.evaluate(() => ({
        canvas: document.getElementById("canvas").checkVisibility(),
        buttons: [...document.querySelectorAll("button")].filter((b) => b.checkVisibility()).length,
        notices: [...document.querySelectorAll("main .notice")].filter((n) => n.checkVisibility()).map((n) => n.innerText),
        play: document.getElementById("play").checkVisibility(),
      }));
      assert.deepEqual({ ...seen, notices: seen.notices.length }, { canvas: false, buttons: 0, notices: 1, play: true });
      assert.match(seen.notices[0], bad.says);
      assert.doesNotMatch(seen.notices[0], /\n/, "more than one line");
      await tab.evaluate(() => window.dispatchEvent(new Event("pagehide")));
      assert.deepEqual(await stored(tab), { best: "5", game: kGood }, "the storage changed");
      assert.deepEqual(tab.console.filter((line) => /error/i.test(line)), []);
      await tab.close();
    });
  }
});

// Phones, the game's scale on each (as the phone suite has them), and the menu's links in view.
const kPhones = [
  { width: 360, height: 640, scale: 2 }, { width: 390, height: 844, scale: 3 }, { width: 844, height: 390, scale: 1 },
];

// A phone's screen is touch emulated over Chromium's DevTools protocol.
describe("the menu on a phone", { skip: lacks(engineName, "devtools") }, () => {
  for (const phone of kPhones) {
    test(`${phone.width} x ${phone.height}: the game keeps its scale, the links are in view, nothing scrolls`, async () => {
      for (const fragment of ["", await linkOf(kCorpusGames[0])]) {
        const tab = await openWatching({ fragment, storage: { "best-game.tumbrix": kGood },
          viewport: { width: phone.width, height: phone.height, ratio: 2, touch: true } });
        const shown = await tab.evaluate(() => ({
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
        await tab.close();
      }
    });
  }
});
