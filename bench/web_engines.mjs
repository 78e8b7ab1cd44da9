// The page's figures in each browser engine against the blank WebGL page (bench/blank.html) in
// the same engine and run: navigation to the first frame that cleared or drew, and the CPU of
// all the engine's processes and of the display it draws on, per second of play and paused.
//   node bench/web_engines.mjs   (bench/web.sh sets it up)   env: TUMBRIX_PAGE, RUNS (11),
//                                                                 PLAY_SECONDS (10), ENGINES
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { kEngines, launchEngine } from "../tests/web/drivers/index.mjs";
import { env, kStartMs, watchWebGL } from "../tests/web/harness.mjs";
import { cpuSeconds, median } from "./cpu_time.mjs";

const runs = Number(process.env.RUNS ?? 11);
const playSeconds = Number(process.env.PLAY_SECONDS ?? 10);
const engines = process.env.ENGINES?.split(",") ?? kEngines;
const blankPage = join(dirname(fileURLToPath(import.meta.url)), "blank.html");
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Runs in the page before its scripts: the pinned start second on a clock at its real pace.
function pinStart(startMs) {
  const realNow = Date.now.bind(Date);
  const realStart = realNow();
  Date.now = () => startMs + (realNow() - realStart);
}

async function open(engine, file) {
  const tab = await engine.open(`file://${file}`, { prepare: [[pinStart, kStartMs], [watchWebGL]] });
  await tab.waitFor(() => window.webgl.firstDrawMs !== undefined);
  return tab;
}

// First frames of the page and the blank page, taking turns, the order swapped every round;
// one load of each first goes uncounted (the engine's first WebGL context starts its GPU side).
async function firstFrames(engine) {
  const load = async (file) => {
    await sleep(500);
    const tab = await open(engine, file);
    const ms = await tab.evaluate(() => window.webgl.firstDrawMs);
    await tab.close();
    return ms;
  };
  const pages = [env.page, blankPage];
  for (const file of pages) await load(file);
  const times = [[], []];
  for (let i = 0; i < runs; i++) {
    for (const k of i % 2 ? [1, 0] : [0, 1]) times[k].push(await load(pages[k]));
  }
  return times.map(median);
}

// CPU seconds per second of the engine (and its display) with the page left running after `keys`.
async function cost(engine, file, keys = "") {
  const tab = await open(engine, file);
  if (keys) await tab.type(keys);
  await sleep(1000);
  const before = cpuSeconds(engine.processes());
  await sleep(playSeconds * 1000);
  const perSecond = (cpuSeconds(engine.processes()) - before) / playSeconds;
  await tab.close();
  return perSecond;
}

for (const name of engines) {
  const engine = await launchEngine(name);
  try {
    const [game, blank] = await firstFrames(engine);
    const blankPlay = await cost(engine, blankPage);
    const play = await cost(engine, env.page);
    const paused = await cost(engine, env.page, "p");
    console.log(`${name}: navigation to first frame, ms (median of ${runs}): ${game.toFixed(1)}, ` +
      `blank page ${blank.toFixed(1)} (${(game / blank).toFixed(2)}x)`);
    console.log(`${name}: CPU s per s (the engine's processes and its display): play ${play.toFixed(3)}, ` +
      `paused ${paused.toFixed(3)}, blank page ${blankPlay.toFixed(3)} ` +
      `(${(play / blankPlay).toFixed(2)}x, ${(paused / blankPlay).toFixed(2)}x)`);
  } finally {
    await engine.close();
  }
}
