// Figures of the browser build against a blank page measured the same way in the same run
// (bench/blank.html: one 200 x 400 WebGL canvas cleared at every animation frame): the page's
// size, the time from navigation to the end of the first animation frame that cleared or drew,
// and the CPU time of all of headless Chromium's processes per second of play, while paused
// and after a game over, and while it watches a recorded game; the first frame and play again on a phone's stand-in (CPU slowed four
// times); the desktop game's CPU beside them; and the installed page's first frame with the
// server answering 5 s late.
//   node bench/web.mjs   (bench/web.sh sets it up)   env: TUMBRIX_PAGE, TUMBRIX_BINARY,
//                                                         RUNS (31), PLAY_SECONDS (10),
//                                                         LATE_RUNS (7)
import { execFileSync, spawn } from "node:child_process";
import { copyFileSync, readFileSync, rmSync, statSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { launchChromium } from "../tests/web/drivers/chromium.mjs";
import { env, scratchDir, standInGamepads } from "../tests/web/harness.mjs";
import { firstFrames, installedFirstFrames, openWatched, sleep } from "./web_load.mjs";
import { serveBuild } from "../tests/web/server.mjs";
import { cpuSeconds, median } from "./cpu_time.mjs";

// First frames spread widely on a shared machine (the GPU process makes each context in its
// own time): 31 loads of each page settle the medians that 11 left to luck.
const runs = Number(process.env.RUNS ?? 31);
const playSeconds = Number(process.env.PLAY_SECONDS ?? 10);
const lateRuns = Number(process.env.LATE_RUNS ?? 7);
const kLateMs = 5000;
const blankPage = join(dirname(fileURLToPath(import.meta.url)), "blank.html");

// The targets: the page's size in bytes, the installed page's first frame with a late server in
// ms, then each figure as a multiple of the blank page's.
const kMaxPageBytes = 100 * 1000;
const kMaxGzippedBytes = 32 * 1024;
const kMaxLateFirstFrameMs = 1000;
const kTargets = { firstFrame: 1.5, firstFrameServed: 1.5, play: 1.0, paused: 0.5, over: 0.5, watching: 1.0 };
// A recorded game watched at its own pace: the test corpus's whole game (35 s of play).
const kWatched = join(dirname(fileURLToPath(import.meta.url)), "..", "tests", "corpus", "whole-game.tumbrix");

// A phone's stand-in: a phone's screen and touch, and the CPU slowed four times.
async function asPhone(page) {
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await (await page.createCDPSession()).send("Emulation.setCPUThrottlingRate", { rate: 4 });
}

// A page in a fresh browser context, watched, on a phone's stand-in when `phone` is set, with a
// stand-in gamepad connected and left untouched when `pad` is.
function open(browser, file, phone = false, pad = false) {
  return openWatched(browser, file, async (page) => {
    if (phone) await asPhone(page);
    if (pad) await page.evaluateOnNewDocument(standInGamepads, [{ mapping: "standard", id: "Bench pad" }]);
  });
}

// CPU seconds of all the browser's processes per second, with the page left running after
// `keys`, and its clears and draws per second meanwhile.
// Also the page's main thread: the seconds its tasks took per second (the DevTools protocol's
// TaskDuration, which the slowed CPU stretches).
async function browserCost(browser, file, keys = [], phone = false, pad = false) {
  const { page, context } = await open(browser, file, phone, pad);
  for (const key of keys) await page.keyboard.press(key);
  await sleep(1000);
  const pid = browser.process().pid;
  const draws = () => page.evaluate(() => window.webgl.draws);
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const taskSeconds = async () => (await cdp.send("Performance.getMetrics")).metrics
    .find((metric) => metric.name === "TaskDuration").value;
  const [cpuBefore, drawsBefore, tasksBefore] = [cpuSeconds([pid]), await draws(), await taskSeconds()];
  await sleep(playSeconds * 1000);
  const cost = (cpuSeconds([pid]) - cpuBefore) / playSeconds;
  const mainThread = (await taskSeconds() - tasksBefore) / playSeconds;
  const drawsPerSecond = (await draws() - drawsBefore) / playSeconds;
  await context.close();
  return { cost, mainThread, drawsPerSecond };
}

// The installed page with the server answering kLateMs late: served from a copy of the build,
// visited once so that its worker keeps it, then loaded again `lateRuns` times with every answer
// late. Milliseconds from navigation start to the first frame that drew, for each load.
async function lateServerFirstFrames(browser) {
  const folder = scratchDir("tumbrix-bench-served-");
  const served = await serveBuild(env.page, folder);
  try {
    return await installedFirstFrames(browser, served, `${served.url}tumbrix.html`, lateRuns, kLateMs);
  } finally {
    await served.stop();
    rmSync(folder, { recursive: true, force: true });
  }
}

async function desktopPlayCost() {
  const dir = scratchDir("tumbrix-bench-");
  const game = spawn(env.binary, [], { cwd: dir, stdio: "ignore" });
  try {
    execFileSync("xdotool", ["search", "--sync", "--name", "^Tumbrix$"],
      { timeout: 30000, env: { ...process.env, LD_PRELOAD: env.xopenRetry ?? "" } });
    await sleep(1000);
    const before = cpuSeconds([game.pid]);
    await sleep(playSeconds * 1000);
    return (cpuSeconds([game.pid]) - before) / playSeconds;
  } finally {
    game.kill("SIGKILL");
    rmSync(dir, { recursive: true, force: true });
  }
}

const verdict = (ok) => (ok ? "PASS" : "FAIL");
// What the served page loads for its first frame: the page, which holds the program's script,
// and the program's wasm beside it.
const firstFrameFiles = [env.page, join(dirname(env.page), "tumbrix.wasm")];
const size = firstFrameFiles.reduce((sum, file) => sum + statSync(file).size, 0);
const gzipped = firstFrameFiles.reduce((sum, file) => sum + gzipSync(readFileSync(file), { level: 9 }).length, 0);
console.log(`page: ${env.page}`);
console.log(`blank page: ${blankPage}`);
console.log(`${verdict(size <= kMaxPageBytes)}  size of the page and its wasm: ${size} bytes (${(size / 1024).toFixed(1)} KiB); ` +
  `target at most ${kMaxPageBytes}`);
console.log(`${verdict(gzipped <= kMaxGzippedBytes)}  the same gzipped: ${gzipped} bytes; target at most ${kMaxGzippedBytes}`);

const browser = await launchChromium();
const rows = [];
const phoneRows = [];
let lateRow;
try {
  const [game, blank] = await firstFrames(browser, [env.page, blankPage], runs);
  // On a shared machine the loads spread widely; the fastest of each page, the load least
  // disturbed, is shown beside the medians that the target is judged on.
  const fastest = (times) => Math.min(...times).toFixed(0);
  rows.push({ figure: "firstFrame", what: "navigation to first frame, ms (median of " + runs + ")",
    game: median(game), blank: median(blank),
    detail: `fastest: game ${fastest(game)}, blank ${fastest(blank)}; ` +
      `game ${game.map((t) => t.toFixed(0)).join(" ")}; blank ${blank.map((t) => t.toFixed(0)).join(" ")}` });
  // Served, as players get it: the page fetches its wasm from beside it (from disk it reads it
  // from a script); the blank page from the same server.
  const folder = scratchDir("tumbrix-bench-first-");
  const served = await serveBuild(env.page, folder);
  copyFileSync(blankPage, join(folder, "blank.html"));
  try {
    const [game, blank] = await firstFrames(browser, [`${served.url}tumbrix.html`, `${served.url}blank.html`], runs);
    rows.push({ figure: "firstFrameServed", what: "served: navigation to first frame, ms (median of " + runs + ")",
      game: median(game), blank: median(blank), detail: `fastest: game ${fastest(game)}, blank ${fastest(blank)}` });
  } finally {
    await served.stop();
    rmSync(folder, { recursive: true, force: true });
  }
  const blankPlay = await browserCost(browser, blankPage);
  const play = await browserCost(browser, env.page);
  const paused = await browserCost(browser, env.page, ["KeyP"]);
  const over = await browserCost(browser, env.page, Array(30).fill("ArrowDown"));
  const link = execFileSync(env.binary, ["--replay", kWatched, "--link"]).toString().trim();
  const watching = await browserCost(browser, `${env.page}#${link}`);
  const padPlay = await browserCost(browser, env.page, [], false, true);
  const padPaused = await browserCost(browser, env.page, ["KeyP"], false, true);
  const draws = (cost) => `${cost.drawsPerSecond.toFixed(1)} clears+draws/s`;
  rows.push({ figure: "play", what: "CPU s per s of play", game: play.cost, blank: blankPlay.cost,
    detail: `game ${draws(play)}, blank ${draws(blankPlay)}` });
  rows.push({ figure: "paused", what: "CPU s per s, paused", game: paused.cost, blank: blankPlay.cost,
    detail: `game ${draws(paused)}` });
  rows.push({ figure: "over", what: "CPU s per s, after a game over", game: over.cost, blank: blankPlay.cost,
    detail: `game ${draws(over)}` });
  rows.push({ figure: "watching", what: "CPU s per s, watching a recorded game", game: watching.cost,
    blank: blankPlay.cost, detail: `game ${draws(watching)}` });
  rows.push({ figure: "play", what: "CPU s per s of play, a gamepad connected", game: padPlay.cost,
    blank: blankPlay.cost, detail: `game ${draws(padPlay)}` });
  rows.push({ figure: "paused", what: "CPU s per s, paused, a gamepad connected", game: padPaused.cost,
    blank: blankPlay.cost, detail: `game ${draws(padPaused)}` });
  const late = await lateServerFirstFrames(browser);
  lateRow = { ms: median(late), detail: late.map((t) => t.toFixed(0)).join(" ") };
  const [phoneGame, phoneBlank] = await firstFrames(browser, [env.page, blankPage], runs, asPhone);
  const phonePlay = await browserCost(browser, env.page, [], true);
  const phoneBlankPlay = await browserCost(browser, blankPage, [], true);
  phoneRows.push(`navigation to first frame, ms (median of ${runs}): ${median(phoneGame).toFixed(1)}, ` +
    `blank page ${median(phoneBlank).toFixed(1)}; fastest: game ${fastest(phoneGame)}, blank ${fastest(phoneBlank)}; ` +
    `game ${phoneGame.map((t) => t.toFixed(0)).join(" ")}`);
  phoneRows.push(`CPU s per s of play, all the browser's processes: ${phonePlay.cost.toFixed(3)}, ` +
    `blank page ${phoneBlankPlay.cost.toFixed(3)}; game ${phonePlay.drawsPerSecond.toFixed(1)} clears+draws/s`);
  phoneRows.push(`the page's main thread, busy s per s of play: ${phonePlay.mainThread.toFixed(4)}, ` +
    `blank page ${phoneBlankPlay.mainThread.toFixed(4)}`);
} finally {
  await browser.close();
}
let failed = size > kMaxPageBytes || gzipped > kMaxGzippedBytes;
for (const row of rows) {
  const ratio = row.game / row.blank;
  const ok = ratio <= kTargets[row.figure];
  failed ||= !ok;
  const digits = row.figure.startsWith("firstFrame") ? 1 : 3;
  console.log(`${verdict(ok)}  ${row.what}: ${row.game.toFixed(digits)}, blank page ${row.blank.toFixed(digits)}, ` +
    `${ratio.toFixed(2)}x (target at most ${kTargets[row.figure]}x); ${row.detail}`);
}
const lateOk = lateRow.ms <= kMaxLateFirstFrameMs;
failed ||= !lateOk;
console.log(`${verdict(lateOk)}  installed page, server answering ${kLateMs / 1000} s late: navigation to first frame, ` +
  `ms (median of ${lateRuns}): ${lateRow.ms.toFixed(1)} (target at most ${kMaxLateFirstFrameMs}); ${lateRow.detail}`);
for (const row of phoneRows) console.log(`phone stand-in (360 x 640 at 2x, touch, CPU slowed 4x): ${row}`);
const desktop = await desktopPlayCost();
console.log(`desktop game (Xvfb, llvmpipe): ${desktop.toFixed(3)} CPU s per s of play`);
process.exitCode = failed ? 1 : 0;
