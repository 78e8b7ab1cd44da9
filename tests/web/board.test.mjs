// The page served by a real tumbrix-board: after a daily game's game over it offers to send the
// game, sends it under the player's name, and says the rank the board gave the replayed score.
// Opened from disk, the page offers none of it.
import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import { after, before, test } from "node:test";
import { env, launchBrowser, openGame, scratchDir, typeInPage } from "./harness.mjs";
import { kDropsToTheTop } from "./scripts.mjs";
import { startBoard } from "./board_server.mjs";

const kDay = "2026-01-01";  // the harness pins the page's clock to that day

let browser;
let work;
let board;
let origin;

before(async () => {
  work = scratchDir("tumbrix-board-web-");
  board = await startBoard(work, kDay);
  origin = board.origin;
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  board?.stop();
  if (work) rmSync(work, { recursive: true, force: true });
});

test("a daily game played in the page served by the board reaches it with its replayed score", async () => {
  const { page, context } = await openGame(browser, { url: `${origin}/tumbrix.html#daily` });
  await page.waitForFunction(() => document.documentElement.classList.contains("on-board"));
  assert.equal(await page.$eval("#board-send", (e) => e.checkVisibility()), false, "offered before a game over");
  await typeInPage(page, kDropsToTheTop);
  await page.waitForFunction(() => document.getElementById("board-send").checkVisibility());
  await page.type("#board-name", " <b>Ada</b> ");
  await page.click("#board-button");
  await page.waitForFunction(() => !["", "Sending..."].includes(document.getElementById("board-said").textContent));
  const said = await page.$eval("#board-said", (e) => e.textContent);
  const ranking = await (await fetch(`${origin}/api/days/${kDay}`)).json();
  assert.equal(ranking.games.length, 1, said);
  const [entry] = ranking.games;
  assert.equal(entry.name, "<b>Ada</b>");
  assert.equal(said, `Rank 1 with ${entry.score} on the board of ${kDay}.`);
  assert.equal(await page.$eval("#board-said a", (a) => a.getAttribute("href")), `/board/${kDay}`);
  // The score is the replay's: the game the board keeps plays to it.
  const kept = await (await fetch(`${origin}/api/games/${entry.id}`)).text();
  assert.match(kept, new RegExp(`^tumbrix recording 2\nseed \\d+\nday ${kDay}\n`));
  // The name is kept for next time; the same game sent again is the same entry.
  assert.equal(await page.evaluate(() => localStorage.getItem("board-name")), "<b>Ada</b>");
  await page.click("#board-button");
  await page.waitForFunction((before) => document.getElementById("board-said").textContent === before, {}, said);
  const html = await (await fetch(`${origin}/board/${kDay}`)).text();
  assert.ok(html.includes("&lt;b&gt;Ada&lt;/b&gt;</a>"), "the name is shown as text");
  await context.close();
});

test("the page opened from disk offers no board", async () => {
  const { page, context } = await openGame(browser, { url: `file://${env.page}#daily` });
  await typeInPage(page, kDropsToTheTop);
  await page.waitForFunction(() => document.documentElement.classList.contains("daily-over"));
  assert.equal(await page.evaluate(() => document.documentElement.classList.contains("on-board")), false);
  assert.equal(await page.$eval("#board-send", (e) => e.checkVisibility()), false);
  await context.close();
});
