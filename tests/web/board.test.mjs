// The page served by a real tumbrix-board: after a daily game's game over it offers to send the
// game, sends it under the player's name, and says the rank the board gave the replayed score.
// Opened from disk, the page offers none of it.
import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import { after, before, test } from "node:test";
import { engineName, lacks, launchEngine } from "./drivers/index.mjs";
import { env, openGame, scratchDir, typeInPage } from "./harness.mjs";
import { kDropsToTheTop } from "./scripts.mjs";
import { startBoard } from "./board_server.mjs";

const kDay = "2026-01-01";  // the harness pins the page's clock to that day

let engine;
let work;
let board;
let origin;

before(async () => {
  work = scratchDir("tumbrix-board-web-");
  board = await startBoard(work, kDay);
  origin = board.origin;
  engine = await launchEngine(engineName);
});
after(async () => {
  await engine?.close();
  board?.stop();
  if (work) rmSync(work, { recursive: true, force: true });
});

// The served page's scripts come first from puppeteer, which types the name too.
test("a daily game played in the page served by the board reaches it with its replayed score", { skip: lacks(engineName, "page") }, async () => {
  const tab = await openGame(engine, { url: `${origin}/tumbrix.html#daily` });
  await tab.waitFor(() => document.documentElement.classList.contains("on-board"));
  assert.equal(await tab.evaluate(() => document.getElementById("board-send").checkVisibility()), false, "offered before a game over");
  await typeInPage(tab, kDropsToTheTop);
  await tab.waitFor(() => document.getElementById("board-send").checkVisibility());
  await tab.page.type("#board-name", " <b>Ada</b> ");
  await tab.click("#board-button");
  await tab.waitFor(() => !["", "Sending..."].includes(document.getElementById("board-said").textContent));
  const said = await tab.evaluate(() => document.getElementById("board-said").textContent);
  const ranking = await (await fetch(`${origin}/api/days/${kDay}`)).json();
  assert.equal(ranking.games.length, 1, said);
  const [entry] = ranking.games;
  assert.equal(entry.name, "<b>Ada</b>");
  assert.equal(said, `Rank 1 of 1, top 100 % with ${entry.score} on the board of ${kDay}.`);
  assert.equal(await tab.evaluate(() => document.querySelector("#board-said a").getAttribute("href")), `/board/${kDay}`);
  // The score is the replay's: the game the board keeps plays to it.
  const kept = await (await fetch(`${origin}/api/games/${entry.id}`)).text();
  assert.match(kept, new RegExp(`^tumbrix recording 2\nseed \\d+\nday ${kDay}\n`));
  // The name is kept for next time; the same game sent again is the same entry.
  assert.equal(await tab.evaluate(() => localStorage.getItem("board-name")), "<b>Ada</b>");
  await tab.click("#board-button");
  await tab.waitFor((before) => document.getElementById("board-said").textContent === before, said);
  const html = await (await fetch(`${origin}/board/${kDay}`)).text();
  assert.ok(html.includes("&lt;b&gt;Ada&lt;/b&gt;</a>"), "the name is shown as text");
  // Where a game stands on a crowded day: the board's answer given, the page's words read.
  const standings = [
    [1, 1, "Rank 1 of 1, top 100 %"],
    [1, 56789, "Rank 1 of 56 789, top 1 %"],
    [1234, 56789, "Rank 1 234 of 56 789, top 3 %"],
    [999, 1000, "Rank 999 of 1 000, top 100 %"],
    [1234567, 12345678, "Rank 1 234 567 of 12 345 678, top 10 %"],
  ];
  for (const [rank, of, words] of standings) {
    await tab.evaluate(({ rank, of }) => {
      window.fetch = () => Promise.resolve({ json: () => ({ rank, of, score: 5, day: "2026-01-01" }) });
      document.getElementById("board-said").textContent = "";
    }, { rank, of });
    await tab.click("#board-button");
    await tab.waitFor((words) => document.getElementById("board-said").textContent.startsWith(words + " with 5 "), words);
  }
  await tab.close();
});

// A daily game played to its end in `tab` and sent under `name`: what the page then says.
async function sendPlayed(tab, keys, name) {
  await tab.waitFor(() => document.documentElement.classList.contains("on-board"));
  await typeInPage(tab, keys);
  await tab.waitFor(() => document.getElementById("board-send").checkVisibility());
  await tab.evaluate((name) => { document.getElementById("board-name").value = name; }, name);
  await tab.click("#board-button");
  await tab.waitFor(() => !["", "Sending..."].includes(document.getElementById("board-said").textContent));
  return tab.evaluate(() => document.getElementById("board-said").textContent);
}

test("the page's key makes a name its player's, and pasted in another profile the same player", { skip: lacks(engineName, "page") }, async () => {
  const url = `${origin}/tumbrix.html#daily`;
  const first = await openGame(engine, { url });
  assert.match(await sendPlayed(first, `Left ${kDropsToTheTop}`, "Grace"), /^Rank \d+ of \d+, top \d+ % with /);
  const key = await first.evaluate(() => localStorage.getItem("board-key"));
  assert.match(key, /^[0-9a-f]{32}$/, "128 random bits, kept");
  assert.equal(await first.evaluate(() => document.getElementById("board-key").value), key, "shown under Your key");
  await first.close();
  // Another browser profile is another player, with a key of its own, until it is given this one.
  const other = await launchEngine(engineName);
  try {
    const second = await openGame(other, { url });
    assert.equal(await second.evaluate(() => document.getElementById("your-key").checkVisibility()), true);
    assert.equal(await sendPlayed(second, `Right ${kDropsToTheTop}`, " grace"), "the name is claimed by another player's key");
    assert.notEqual(await second.evaluate(() => localStorage.getItem("board-key")), key);
    await second.page.click("#board-key", { clickCount: 3 });
    await second.page.type("#board-key", key);
    await second.page.keyboard.press("Tab");
    assert.equal(await second.evaluate(() => localStorage.getItem("board-key")), key);
    await second.click("#board-button");
    await second.waitFor(() => /^Rank /.test(document.getElementById("board-said").textContent));
    const ranking = await (await fetch(`${origin}/api/days/${kDay}`)).json();
    assert.deepEqual(ranking.games.map((game) => game.name).filter((name) => /grace/i.test(name)).sort(), ["Grace", "grace"]);
    await second.close();
  } finally {
    await other.close();
  }
});

test("the page opened from disk offers no board", async () => {
  const tab = await openGame(engine, { url: `file://${env.page}#daily` });
  await typeInPage(tab, kDropsToTheTop);
  await tab.waitFor(() => document.documentElement.classList.contains("daily-over"));
  assert.equal(await tab.evaluate(() => document.documentElement.classList.contains("on-board")), false);
  assert.equal(await tab.evaluate(() => document.getElementById("board-send").checkVisibility()), false);
  await tab.close();
});
