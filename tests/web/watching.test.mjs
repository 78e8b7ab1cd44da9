// Any moment of a watched game in the page, in the engine of TUMBRIX_ENGINE: a link with t= opens
// there, paused; the keys and the bar reach the pictures the player saw, a move past either end
// stops there; the line says where the watching stands; a link copied while paused carries the
// moment.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";
import { after, before, describe, test } from "node:test";
import { engineName, launchEngine } from "./drivers/index.mjs";
import {
  assertNoDifference, env, frames, pixelDifference, scratchDir, steerableClock, typeInPage, watchWebGL,
} from "./harness.mjs";

const run = promisify(execFile);
const kCorpus = join(import.meta.dirname, "..", "corpus");
// A 35-second game of the corpus, and the last picture its player saw, from the desktop game.
const kGame = join(kCorpus, "whole-game.tumbrix");
const kLastPicture = join(kCorpus, "whole-game.png");
const kLength = "0:35.0";

// The page's clipboard, kept in window.copied: what Copy its link writes.
function keepCopies() {
  Object.defineProperty(navigator, "clipboard", {
    configurable: true,
    value: { writeText: (text) => { window.copied = text; return Promise.resolve(); } },
  });
}
// The page's clock stands still unless the test moves it: the watching moves only by its keys.
const kPrepare = [[steerableClock], [watchWebGL], [keepCopies]];

let engine;
let work;
let fragment;  // the game's link
let atTen;     // the player's picture 10 s into the game
before(async () => {
  for (const [name, value] of Object.entries(env)) assert.ok(value, `${name} is not set`);
  assert.ok(existsSync(env.page), `no page at ${env.page}: build it with scripts/web --build`);
  engine = await launchEngine(engineName);
  work = scratchDir("tumbrix-watching-");
  fragment = await linkOf(kGame);
  atTen = await playedTo(10000);
});
after(async () => {
  await engine?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function linkOf(file) {
  return (await run(env.binary, ["--replay", file, "--link"])).stdout.trim();
}

async function open(hash) {
  const tab = await engine.open(`file://${env.page}#${hash}`, { prepare: kPrepare });
  await tab.waitFor(() => window.webgl.draws > 0 && document.getElementById("watching-line").textContent !== "");
  await frames(tab);
  return tab;
}

const line = (tab) => tab.evaluate(() => document.getElementById("watching-line").textContent);

let shots = 0;
const shot = (tab) => tab.shot(join(work, `shot-${shots++}.png`));

// The player's picture at `ms`: the game written down up to then, watched in the page at its own
// pace to its end, as the player saw it played.
async function playedTo(ms) {
  const text = readFileSync(kGame, "utf8").split("\n");
  const first = text.indexOf("events") + 1;
  const kept = [];
  let clockMs = 0;
  for (const event of text.slice(first)) {
    if (event.startsWith("end")) break;
    clockMs += Number.parseInt(event, 10);
    if (clockMs > ms) break;
    kept.push(event);
  }
  const cut = join(work, `to-${ms}.tumbrix`);
  writeFileSync(cut, [...text.slice(0, first), ...kept, `end ${kept.length}`, ""].join("\n"));
  const tab = await open(await linkOf(cut));
  await tab.evaluate((ms) => window.moveClock(ms + 1000), ms);
  await frames(tab);
  const picture = await shot(tab);
  await tab.close();
  return picture;
}

async function assertShows(tab, expected, what) {
  const seen = await shot(tab);
  assertNoDifference(await pixelDifference(seen, expected), { seen, expected }, `${engineName}: ${what}`);
}

describe("watching at any moment", () => {
  test("a link with t= opens at that moment, paused, and a link copied then carries it", async () => {
    const tab = await open(`${fragment}&t=10`);
    await assertShows(tab, atTen, "the link's moment");
    assert.equal(await line(tab), `0:10.0 / ${kLength} x1`);
    assert.equal(await tab.evaluate(() => document.getElementById("moment").value), "10000");
    await tab.evaluate(() => window.moveClock(5000));
    await frames(tab);
    await assertShows(tab, atTen, "still there: the link opens paused");
    await tab.evaluate(() => document.getElementById("copy-link").click());
    await tab.waitFor(() => window.copied !== undefined);
    const copied = await tab.evaluate(() => window.copied);
    assert.match(copied, /#replay=[\w-]+&t=10$/);
    await tab.close();
    const again = await open(copied.slice(copied.indexOf("#") + 1));
    await assertShows(again, atTen, "the copied link's moment");
    await again.close();
  });

  test("the keys step and jump to the player's pictures and stop at either end", async () => {
    const tab = await open(fragment);
    const start = await shot(tab);
    await typeInPage(tab, "End");
    await assertShows(tab, kLastPicture, "End");
    assert.equal(await line(tab), `${kLength} / ${kLength} x1`);
    await typeInPage(tab, "Right");
    await assertShows(tab, kLastPicture, "Right past the end");
    await typeInPage(tab, "comma");
    assert.notEqual(await pixelDifference(await shot(tab), kLastPicture), 0, ", goes back an event");
    await typeInPage(tab, "period");
    await assertShows(tab, kLastPicture, ". comes on again");
    await typeInPage(tab, "Home");
    await assertShows(tab, start, "Home");
    assert.equal(await line(tab), `0:00.0 / ${kLength} x1`);
    await typeInPage(tab, "Left");
    await assertShows(tab, start, "Left past the start");
    await typeInPage(tab, "Right Right");
    await assertShows(tab, atTen, "two jumps of 5 s");
    await typeInPage(tab, "plus plus");
    assert.equal(await line(tab), `0:10.0 / ${kLength} x4`);
    await typeInPage(tab, "minus minus minus minus minus");
    assert.equal(await line(tab), `0:10.0 / ${kLength} x1/4`);
    await tab.close();
  });

  test("a phone's buttons jump with Move left and Move right and step with Turn and Drop", async () => {
    const tab = await open(`${fragment}&t=0`);
    // A finger on a button and off it at once, as a tap sends it.
    const tap = (name) => tab.evaluate((name) => {
      const button = document.querySelector(`.pad button[aria-label="${name}"]`);
      button.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, cancelable: true, pointerType: "touch" }));
      button.dispatchEvent(new PointerEvent("pointerup", { bubbles: true, pointerType: "touch" }));
    }, name);
    for (const name of ["Move right", "Move right", "Move right", "Move left"]) await tap(name);
    await frames(tab);
    await assertShows(tab, atTen, "three jumps on and one back");
    await tap("Turn");
    await frames(tab);
    const stepped = await tab.evaluate(() => Number(document.getElementById("moment").value));
    assert.ok(stepped > 10000, `Turn: the next event, after 10 s, at ${stepped} ms`);
    await tap("Drop");
    await frames(tab);
    await assertShows(tab, atTen, "and the one before: the last event by 10 s");
    await tab.close();
  });

  test("the bar takes the watching to its moment, paused, and is marked where rows were cleared", async () => {
    const tab = await open(fragment);
    const marks = await tab.evaluate(() => Array.from(document.querySelectorAll("#rows-cleared option"), (o) => Number(o.value)));
    assert.ok(marks.length > 0 && marks.every((ms) => ms > 0 && ms <= 35041), `marks ${marks}`);
    assert.deepEqual(marks, [...marks].sort((a, b) => a - b));
    await tab.evaluate(() => {
      const bar = document.getElementById("moment");
      bar.value = "10000";
      bar.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await frames(tab);
    await assertShows(tab, atTen, "the bar at 10 s");
    await tab.evaluate(() => window.moveClock(5000));
    await frames(tab);
    assert.equal(await line(tab), `0:10.0 / ${kLength} x1`);
    await tab.close();
  });
});
