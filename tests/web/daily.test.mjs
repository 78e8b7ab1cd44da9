// Today's game in the page: its pieces are those of the desktop game started at the day's
// midnight UTC, whatever the time zone or the clock; its best is kept apart in the storage; a
// daily game over offers its share, whose link watches the game and says whose day it is.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { promisify } from "node:util";
import { engineName, lacks, launchEngine } from "./drivers/index.mjs";
import {
  NativeGame, assertNoDifference, env, frames, kStartMs, openGame, pixelDifference, scratchDir, storedOnce, typeInPage,
} from "./harness.mjs";
import { kDropsToTheTop } from "./scripts.mjs";

const run = promisify(execFile);
const kHourMs = 3600 * 1000;
const kFewMoves = "Down Left Left Down Right Up Down Up Up Down Down";

let engine;
let work;
before(async () => {
  engine = await launchEngine(engineName);
  work = scratchDir("tumbrix-daily-");
});
after(async () => {
  await engine?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// Time zones come from Chromium's DevTools protocol: elsewhere a case in a zone of its own is
// skipped, and the others see the machine's zone.
const zoneSkip = (zone) => zone !== "UTC" && lacks(engineName, "devtools");

// The page at `hash`, its clock at `atMs` (UTC) running at 1 % as the harness's pinned clock
// does, in time zone `zone`, with `storage` in its local storage at the first load; navigator.share
// and the clipboard write what they are given into window.shared; `beside`, a tab whose storage
// it shares.
async function openAt({ hash = "#daily", atMs = kStartMs + 15 * kHourMs, zone = "UTC", storage = {}, share = true, beside } = {}) {
  return openGame(engine, {
    url: `file://${env.page}${hash}`, beside,
    beforeLoad: lacks(engineName, "devtools") ? undefined : (tab) => tab.page.emulateTimezone(zone),
    until: () => window.webgl.draws > 0 || document.documentElement.classList.contains("watching"),
    prepare: [[({ atMs, share }) => {
      const realNow = Date.now.bind(Date);
      const realStart = realNow();
      let aheadMs = 0;
      Date.now = () => atMs + aheadMs + Math.floor((realNow() - realStart) / 100);
      window.moveClock = (ms) => { aheadMs += ms; };
      const keep = (what) => { window.shared = what; return Promise.resolve(); };
      if (share) navigator.share = keep;
      else Object.defineProperty(navigator, "clipboard", { value: { writeText: (text) => keep({ text }) } });
    }, { atMs, share }], storedOnce(storage)],
  });
}

const storage = (tab) => tab.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
const dayShown = (tab) => tab.evaluate(() => { const day = document.getElementById("day"); return day.checkVisibility() ? day.textContent : ""; });
// The head of the game going on: its seed, day and pieces lines.
const gameHead = (tab) => tab.evaluate(() => Module.finishedGame().split("\n").slice(1, 4).join("\n"));
// The best score the game going on started from.
const bestShown = (tab) => tab.evaluate(() => Number(Module.finishedGame().match(/^best (-?\d+)$/m)[1]));

describe("today's game", () => {
  test("deals the pieces of the desktop game started at the day's midnight UTC", { skip: zoneSkip("Pacific/Kiritimati") }, async () => {
    const dir = scratchDir("pieces-", work);
    const tab = await openAt({ zone: "Pacific/Kiritimati" });
    assert.equal(await dayShown(tab), "Today's game: 2026-01-01");
    await typeInPage(tab, kFewMoves);
    const web = await tab.shot(join(dir, "web.png"));
    await tab.close();
    assert.deepEqual(tab.console.filter((line) => /error/i.test(line)), [], "the page reported errors");

    const game = await NativeGame.start(dir);  // a free game started at 2026-01-01 00:00:00 UTC
    try {
      await game.type(kFewMoves);
      const native = join(dir, "native.png");
      assertNoDifference(await game.waitForPicture(web, native), { web, native }, "the day's pieces");
    } finally {
      await game.stop();
    }
  });

  // The time zone never moves the day, nor do clocks before 1970 or past 2100 break it.
  const kClocks = [
    { what: "UTC+14, the next morning there", zone: "Pacific/Kiritimati", atMs: Date.UTC(2026, 2, 14, 15, 20), day: "2026-03-14", seed: 1773446400 },
    { what: "UTC-12, the evening before there", zone: "Etc/GMT+12", atMs: Date.UTC(2026, 2, 14, 0, 30), day: "2026-03-14", seed: 1773446400 },
    { what: "before 1970", zone: "UTC", atMs: Date.UTC(1969, 6, 20, 20, 17), day: "1969-07-20", seed: 4280711296 },
    { what: "past 2100", zone: "UTC", atMs: Date.UTC(2150, 5, 1, 12), day: "2150-06-01", seed: 1398360704 },
  ];
  for (const clock of kClocks) {
    test(`${clock.what}: the day is UTC's`, { skip: zoneSkip(clock.zone) }, async () => {
      const tab = await openAt({ zone: clock.zone, atMs: clock.atMs });
      assert.equal(await dayShown(tab), `Today's game: ${clock.day}`);
      assert.equal(await gameHead(tab), `seed ${clock.seed}\nday ${clock.day}\npieces 1`);
      await tab.close();
    });
  }

  test("past midnight stays its day's game, and r deals that day again", async () => {
    const tab = await openAt({ atMs: Date.UTC(2026, 0, 1, 23, 59, 59) });
    await typeInPage(tab, kDropsToTheTop);
    await tab.evaluate(() => window.moveClock(2 * 60 * 1000));
    await typeInPage(tab, "r");
    assert.equal(await tab.evaluate(() => Module.today()), "2026-01-02", "midnight has passed");
    assert.equal(await dayShown(tab), "Today's game: 2026-01-01");
    assert.equal(await gameHead(tab), "seed 1767225600\nday 2026-01-01\npieces 1");
    await tab.close();
  });
});

describe("the day's best", () => {
  // The damage is said on the console, and the day's best read again by the page opened anew.
  test("is kept as the day's game, apart from score.dat; a damaged one is replaced", { skip: lacks(engineName, "console") || lacks(engineName, "page") }, async () => {
    const tab = await openAt({ storage: { "score.dat": "77", "daily/2026-01-01.tumbrix": "tumbrix recording 2\nseed" } });
    const log = tab.console;
    assert.equal(await bestShown(tab), 0, "a damaged day's game is no best");
    assert.ok(log.includes("tumbrix: daily/2026-01-01.tumbrix: line 2: cut short; the day's best starts again from 0"), log.join("\n"));
    await typeInPage(tab, kDropsToTheTop);
    const kept = await storage(tab);
    assert.equal(kept["score.dat"], "77", "a daily game touched score.dat");
    assert.equal(kept["best-game.tumbrix"], undefined);
    const dayGame = kept["daily/2026-01-01.tumbrix"];
    assert.match(dayGame, /^tumbrix recording 2\nseed 1767225600\nday 2026-01-01\n/);
    const file = join(work, "day.tumbrix");
    writeFileSync(file, dayGame);
    const { stdout } = await run(env.binary, ["--replay", file, "--check"]);
    const [, score] = stdout.match(/^score ([1-9]\d*) .* daily 2026-01-01\n$/) ?? [];
    assert.ok(score, stdout);
    // Read again by the page opened anew beside it, on the same storage: a reload of a page opened
    // from a file, in a browser context of the test's own, loses that storage's last writes in one
    // reload of four in Chromium (a page served, or the browser's own profile, keeps them).
    const again = await openAt({ beside: tab });
    assert.equal(await bestShown(again), Number(score), "Highest is not the day's best");
    await again.close();
    await tab.close();

    const free = await openAt({ hash: "", storage: { "score.dat": "77" } });
    assert.equal(await bestShown(free), 77, "the free game's best is score.dat's");
    await free.close();
  });

  test("of the last 30 days are kept", async () => {
    const old = {};
    for (let day = 1; day <= 40; day++) old[`daily/${new Date(Date.UTC(2025, 10, day)).toISOString().slice(0, 10)}.tumbrix`] = "x";
    const tab = await openAt({ storage: { ...old, "notes": "kept" } });
    await typeInPage(tab, kDropsToTheTop);
    const days = Object.keys(await storage(tab)).filter((key) => key.startsWith("daily/")).sort();
    assert.equal(days.length, 30);
    assert.equal(days.at(-1), "daily/2026-01-01.tumbrix");
    assert.equal(days[0], "daily/2025-11-12.tumbrix");
    assert.equal((await storage(tab)).notes, "kept");
    await tab.close();
  });
});

describe("sharing a daily game", () => {
  for (const share of [true, false]) {
    // Play it changes the link to today's game, and the page then loads anew: the test waits for
    // the new page's first frame, as the link's change alone ends a navigation at once.
    test(`after its game over, ${share ? "through the Web Share API" : "to the clipboard"}: the link watches it and says whose day it is`, { skip: lacks(engineName, "page") }, async () => {
      const tab = await openAt({ share });
      const visible = (selector) => tab.evaluate((chosen) => document.querySelector(chosen).checkVisibility(), selector);
      assert.equal(await visible("#share"), false, "a share before the game over");
      assert.equal(await visible("#todays-game"), false, "today's game offered in today's game");
      await typeInPage(tab, kDropsToTheTop);
      assert.equal(await visible("#share"), true, "no share after the game over");
      await tab.click("#share");
      await tab.waitFor(() => window.shared);
      const shared = await tab.evaluate(() => window.shared);
      const picture = await tab.shot(join(work, `shared-${share}.png`));
      const score = await tab.evaluate(() => Module.shareLine());
      await typeInPage(tab, "r");
      assert.equal(await visible("#share"), false, "the share stays into the next try");
      await tab.close();

      assert.match(score, /^Tumbrix, the game of 2026-01-01: score [1-9]\d*, lines \d+$/);
      const text = share ? `${shared.text} ${shared.url}` : shared.text;
      const [, line, url] = text.match(/^(.*) (file:\/\/\S+#replay=[\w-]+)$/) ?? [];
      assert.equal(line, score);
      const hash = new URL(url).hash;

      const today = await openAt({ hash, atMs: kStartMs + 20 * kHourMs });
      assert.equal(await dayShown(today), "Today's game: 2026-01-01. Play it");
      await today.evaluate(() => window.moveClock(1e9));
      await frames(today);
      assertNoDifference(await pixelDifference(picture, await today.shot(join(work, "watched.png"))),
        { picture }, "the shared game watched");
      await today.evaluate(() => { window.leftBehind = true; });
      await today.click("#play-today");
      await today.waitFor(() => !window.leftBehind && window.webgl?.draws > 0);
      assert.equal(await dayShown(today), "Today's game: 2026-01-01", "Play it plays today's game");
      await today.close();

      const later = await openAt({ hash, atMs: kStartMs + 30 * kHourMs });
      assert.equal(await dayShown(later), "The game of 2026-01-01.");
      await later.close();
    });
  }
});
