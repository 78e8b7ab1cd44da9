// The field for a player who only hears the page, in Chromium: the grid read from the
// accessibility tree alone, held to the canvas's picture at several moments of a game; the
// review keys' words in the assertive live region; a row cleared by a player who reads only the
// tree; and a page that stands still touches neither.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { promisify } from "node:util";
import { launchEngine } from "./drivers/index.mjs";
import { env, frames, kStartMs, pinClock, scratchDir, steerableClock, typeInPage, watchWebGL } from "./harness.mjs";

const run = promisify(execFile);

// The clock stands still: no piece falls but by the keys; the pieces are J J I I S T ...
const kPrepare = [[pinClock, kStartMs], [steerableClock], [watchWebGL]];

let engine;
let scratch;
before(async () => {
  assert.ok(env.page && existsSync(env.page), `no page at ${env.page}: build it with scripts/web --build`);
  engine = await launchEngine("chromium");
  scratch = scratchDir("field-");
});
after(() => engine?.close());

async function openPage() {
  const tab = await engine.open(`file://${env.page}`, { prepare: kPrepare });
  await tab.waitFor(() => window.webgl.draws > 0 && document.getElementById("reviewed"));
  await frames(tab);
  return tab;
}

// The accessibility tree's grids and live regions, as a screen reader gets them.
async function tree(tab) {
  const cdp = await tab.page.createCDPSession();
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const children = (node, role) => (node.childIds ?? []).map((id) => byId.get(id))
    .flatMap((child) => (child.role?.value === role ? [child] : child.ignored || child.role?.value === "generic" ? children(child, role) : []));
  const grids = nodes.filter((node) => node.role?.value === "grid")
    .map((grid) => ({ name: grid.name?.value, rows: children(grid, "row")
      .map((row) => children(row, "gridcell").map((cell) => cell.name?.value ?? "")) }));
  const live = (node) => node.properties?.find((p) => p.name === "live")?.value.value;
  const words = (node) => (node.role?.value === "StaticText" ? node.name.value
    : (node.childIds ?? []).map((id) => words(byId.get(id))).join(""));
  const assertive = nodes.filter((node) => live(node) === "assertive" && !live(byId.get(node.parentId)))
    .map((node) => words(node));
  return { grids, assertive };
}

// The canvas's cells, top row first: true where a block is drawn, a cell most of whose pixels
// have a colour (the status lines drawn over the top rows are white, the field black).
async function cellsOnCanvas(tab, name) {
  const file = await tab.shot(join(scratch, `${name}.png`));
  const { stdout } = await run("convert", [file, "-resize", "200x400!", "-depth", "8", "rgb:-"],
    { encoding: "buffer", maxBuffer: 1 << 24 });
  const coloured = (x, y) => {
    const [r, g, b] = stdout.subarray((y * 200 + x) * 3, (y * 200 + x) * 3 + 3);
    return Math.max(r, g, b) > 60 && Math.min(r, g, b) < 200;
  };
  return Array.from({ length: 20 }, (_, row) => Array.from({ length: 10 }, (_, column) => {
    let count = 0;
    for (let y = 3; y < 17; y++) for (let x = 3; x < 17; x++) count += coloured(column * 20 + x, row * 20 + y);
    return count > 14 * 14 / 2;
  }));
}

test("chromium: the grid in the accessibility tree holds what the canvas shows as a game is played", async () => {
  const tab = await openPage();
  try {
    const moments = [
      ["start", ""], ["moved and turned", "Left Left Up"], ["dropped", "Down"],
      ["a row cleared", "Left Left Left Down Right Right Right Down"], ["turned at the wall", "Right Right Right Right Right Up Up"],
    ];
    for (const [name, keys] of moments) {
      await typeInPage(tab, keys);
      const { grids } = await tree(tab);
      assert.equal(grids.length, 1, name);
      const [grid] = grids;
      assert.equal(grid.name, "Field", name);
      assert.deepEqual(grid.rows.map((row) => row.length), Array(20).fill(10), `${name}: 20 rows of 10 cells`);
      const names = grid.rows.flat();
      for (const cell of names) assert.match(cell, /^(empty|falling|settled)\b/, name);
      const canvas = await cellsOnCanvas(tab, name.replaceAll(" ", "-"));
      assert.deepEqual(grid.rows.map((row) => row.map((cell) => cell !== "empty")), canvas, `${name}: the grid against the canvas`);
      const falling = names.filter((cell) => cell.startsWith("falling"));
      assert.ok(falling.length >= 1 && falling.length <= 4 && new Set(falling).size === 1, `${name}: one piece falls: ${falling}`);
    }
    // The row cleared: the bottom row holds what was left of it, not a full row.
    const { grids: [grid] } = await tree(tab);
    assert.ok(grid.rows[19].includes("empty"), grid.rows[19].join(", "));
  } finally {
    await tab.close();
  }
});

// The review keys' answers, in the order asked, each read from the tree's assertive region.
async function reviewed(tab, keys) {
  const said = [];
  for (const key of keys.split(" ")) {
    await typeInPage(tab, key);
    const { assertive } = await tree(tab);
    assert.equal(assertive.length, 1, "one assertive region");
    said.push(assertive[0]);
  }
  return said;
}

test("chromium: the review keys say the piece, the heights and the counts at once, in short or full words, kept", async () => {
  const tab = await openPage();
  try {
    const cases = [
      { keys: "", asked: "f h s", said: ["J, turn 0, columns 4-6, 19 down.", "Heights 0 0 0 0 0 0 0 0 0 0.", "Score 0, level 0, lines 0."] },
      // Asked again, the same words are a new answer: the region's text changes.
      { keys: "", asked: "s", said: ["Score 0, level 0, lines 0.\u00a0"] },
      // The first J dropped at the left wall (19 rows, 19 points), the next one turned.
      { keys: "Left Left Left Down Up", asked: "v f h s", said: ["Full words.",
        "J piece, turned 90 degrees left, in columns 4 to 5, rows 19 to 20 from the bottom; 18 rows above the stack.",
        "Column heights, left to right: column 1, 2; column 2, 1; column 3, 1; column 4, 0; column 5, 0; column 6, 0; column 7, 0; column 8, 0; column 9, 0; column 10, 0.",
        "Score 19, level 0, lines 0. Best 19; 10 lines to the next level."] },
      { keys: "Right Right Right Right Right", asked: "f", said: [
        "J piece, turned 90 degrees left, in columns 9 to 10, rows 19 to 20 from the bottom; 18 rows above the stack."] },
      { keys: "p", asked: "s v s", said: ["Score 19, level 0, lines 0. Best 19; 10 lines to the next level. Paused.", "Short words.", "Score 19, level 0, lines 0."] },
      { keys: `r ${Array(30).fill("Down").join(" ")}`, asked: "f", said: ["No piece falls."] },
    ];
    for (const { keys, asked, said } of cases) {
      await typeInPage(tab, keys);
      const before = (await tree(tab)).grids;
      assert.deepEqual(await reviewed(tab, asked), said, `after "${keys}", ${asked}`);
      assert.deepEqual((await tree(tab)).grids, before, "the review keys leave the game as it was");
    }
    // The choice of words is kept for the next visit.
    await typeInPage(tab, "v");
    await tab.page.reload({ waitUntil: "load" });
    await tab.waitFor(() => document.getElementById("reviewed"));
    assert.match((await reviewed(tab, "s"))[0], /Best \d+; 10 lines to the next level\.$/);
  } finally {
    await tab.close();
  }
});

test("chromium: the grid is left alone while nothing moves, and changes with the piece", async () => {
  const tab = await openPage();
  try {
    // Counts the grid's changes from now on in window.fieldChanges.
    const count = () => tab.evaluate(() => {
      window.fieldChanges = 0;
      new MutationObserver((records) => { window.fieldChanges += records.length; })
        .observe(document.getElementById("field"), { subtree: true, childList: true, characterData: true, attributes: true });
    });
    // Twenty animation frames of the game's loop.
    const twentyFrames = () => tab.evaluate(() => new Promise((done) => {
      let left = 20;
      const frame = () => (--left > 0 ? requestAnimationFrame(frame) : done());
      requestAnimationFrame(frame);
    }));
    await count();
    await twentyFrames();
    assert.equal(await tab.evaluate(() => window.fieldChanges), 0, "the grid changed while nothing moved");
    await tab.type("Left");
    await twentyFrames();
    assert.ok(await tab.evaluate(() => window.fieldChanges) > 0, "the grid did not follow the piece");
  } finally {
    await tab.close();
  }
});

test("chromium: a player who only reads the tree places each piece where they mean and clears a row", async () => {
  const tab = await openPage();
  try {
    // Where the piece is, from the review key's short words alone: "J, turn 0, columns 4-6, 19 down."
    const columns = async () => {
      const [words] = await reviewed(tab, "f");
      const [, first, last] = words.match(/columns (\d+)(?:-(\d+))?/);
      return [Number(first), Number(last ?? first)];
    };
    // The three pieces flat across the bottom row, each moved until the words say it is there.
    for (const [first, last] of [[1, 3], [4, 6], [7, 10]]) {
      for (let steps = 0; steps < 10; steps++) {
        const [now] = await columns();
        if (now === first) break;
        await typeInPage(tab, now > first ? "Left" : "Right");
      }
      assert.deepEqual(await columns(), [first, last]);
      await typeInPage(tab, "Down");
    }
    // Three drops of 19 rows, and 40 for the row.
    assert.deepEqual(await reviewed(tab, "s"), ["Score 97, level 0, lines 1."]);
    // What is left of the row: the two J's hooks, read from the grid.
    const { grids: [grid] } = await tree(tab);
    assert.deepEqual(grid.rows[19].map((cell) => cell.split(" ")[0]),
      ["settled", "empty", "empty", "settled", ...Array(6).fill("empty")]);
  } finally {
    await tab.close();
  }
});
