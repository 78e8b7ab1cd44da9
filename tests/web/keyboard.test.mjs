// The page from the keyboard alone, served by a real tumbrix-board: a daily game played, its
// Share and Send to the board reached by Tab with the focus in sight at every stop, and a name
// holding p, r, arrows' keys and "=" typed into the name's field arriving at the board whole,
// the game never taking those keys.
import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import { after, before, test } from "node:test";
import { startBoard } from "./board_server.mjs";
import { launchEngine } from "./drivers/index.mjs";
import { env, frames, kStartMs, pinClock, scratchDir, typeInPage, watchWebGL } from "./harness.mjs";
import { kDropsToTheTop } from "./scripts.mjs";

const kDay = "2026-01-01";  // the pinned clock's day
// A name with the game's letters, an "=" and an "&" (which a query could cut at), and spaces.
const kName = "Piper = Rr & pr";

let engine;
let work;
let board;

before(async () => {
  assert.ok(process.env.TUMBRIX_BOARD, "TUMBRIX_BOARD is not set");
  work = scratchDir("tumbrix-keyboard-");
  board = await startBoard(work, kDay);
  engine = await launchEngine("chromium");
});
after(async () => {
  await engine?.close();
  board?.stop();
  if (work) rmSync(work, { recursive: true, force: true });
});

// What has the focus, and whether it is seen: an outline of some width, or, for a check box,
// its label's.
function focused() {
  const element = document.activeElement;
  const shown = (e) => { const style = getComputedStyle(e); return style.outlineStyle !== "none" && parseFloat(style.outlineWidth) > 0; };
  return { id: element.id, name: element.getAttribute("aria-label") ?? element.textContent.trim(),
    seen: shown(element) || (element.closest("label") !== null && shown(element.closest("label"))) };
}

// Tabs on until the focus is on `id`; every stop on the way shows where the focus is.
async function tabTo(tab, id) {
  for (let stops = 0; stops < 30; stops++) {
    await tab.page.keyboard.press("Tab");
    const now = await tab.evaluate(focused);
    assert.ok(now.seen, `the focus on ${now.id || now.name} is not seen`);
    if (now.id === id) return;
  }
  assert.fail(`Tab never reached #${id}`);
}

test("from the keyboard alone: a daily game, its share and its name sent to the board whole", async () => {
  const tab = await engine.open(`${board.origin}/tumbrix.html#daily`, { prepare: [[pinClock, kStartMs], [watchWebGL]] });
  try {
    await tab.waitFor(() => window.webgl.draws > 0 && document.documentElement.classList.contains("on-board"));
    // Today's game is announced with its day.
    await tab.waitFor((day) => document.getElementById("announced").textContent === `Today's game: ${day}.`, kDay);
    await tab.page.browserContext().overridePermissions(board.origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    // The game's frame shows once the keyboard brings the focus back to it.
    await tab.page.keyboard.press("Tab");
    await tab.page.keyboard.down("Shift");
    await tab.page.keyboard.press("Tab");
    await tab.page.keyboard.up("Shift");
    assert.deepEqual(await tab.evaluate(focused), { id: "canvas", name: "Tumbrix game", seen: true });
    await typeInPage(tab, kDropsToTheTop);
    await tab.waitFor(() => document.getElementById("board-send").checkVisibility());
    const line = await tab.evaluate(() => Module.shareLine());
    // Share, by Enter on its link: the line is copied (no share sheet in a headless browser).
    await tabTo(tab, "share");
    await tab.page.keyboard.press("Enter");
    await tab.waitFor(() => document.getElementById("said").textContent !== "");
    assert.equal(await tab.evaluate(() => document.getElementById("said").textContent), `Copied: ${line}.`);
    assert.ok((await tab.evaluate(() => navigator.clipboard.readText())).startsWith(`${line} ${board.origin}/tumbrix.html#replay=`));
    // The name, typed where the game's keys would act: r after a game over would start a new
    // game, p and the arrows would pause and move.
    await tabTo(tab, "board-name");
    await tab.page.keyboard.type(kName);
    await tab.page.keyboard.press("ArrowLeft");
    await tab.page.keyboard.press("ArrowRight");
    await frames(tab);
    assert.equal(await tab.evaluate(() => document.getElementById("board-name").value), kName);
    assert.ok(await tab.evaluate(() => document.documentElement.classList.contains("daily-over")), "the game over was left");
    await tabTo(tab, "board-button");
    await tab.page.keyboard.press("Enter");
    await tab.waitFor(() => /^Rank /.test(document.getElementById("board-said").textContent));
    const ranking = await (await fetch(`${board.origin}/api/days/${kDay}`)).json();
    assert.deepEqual(ranking.games.map((game) => game.name), [kName]);
    // The board's answer is announced as well as shown.
    const said = await tab.evaluate(() => document.getElementById("board-said").textContent);
    await tab.waitFor((words) => document.getElementById("announced").textContent === words, said);
  } finally {
    await tab.close();
  }
});
