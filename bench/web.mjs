// Figures of the browser build: the page's size, the time from navigation to its first frame,
// and the CPU time that a second of play costs in headless Chromium beside the desktop game.
//   node bench/web.mjs   (bench/web.sh sets it up)   env: TUMBRIX_PAGE, TUMBRIX_BINARY,
//                                                         RUNS (7), PLAY_SECONDS (10)
import { execFileSync, spawn } from "node:child_process";
import { readFileSync, readdirSync, rmSync, statSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { countGameFrames, env, launchBrowser, scratchDir } from "../tests/web/harness.mjs";

const runs = Number(process.env.RUNS ?? 7);
const playSeconds = Number(process.env.PLAY_SECONDS ?? 10);
const ticksPerSecond = Number(execFileSync("getconf", ["CLK_TCK"]).toString());

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// User and system CPU seconds of a process and all its descendants, from /proc.
function cpuSeconds(rootPid) {
  const stats = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const text = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
      stats.set(Number(name), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch { /* the process ended meanwhile */ }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = stats.get(p)?.parent ?? 0) if (p === rootPid) return true;
    return false;
  };
  let ticks = 0;
  for (const [pid, stat] of stats) if (inTree(pid)) ticks += stat.ticks;
  return ticks / ticksPerSecond;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function firstFrameTimes(browser) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(countGameFrames);
    await page.goto(`file://${env.page}`, { waitUntil: "load" });
    await page.waitForFunction(() => window.gameFrames > 0);
    times.push(await page.evaluate(() => window.firstFrameMs));
    await context.close();
  }
  return times;
}

// CPU seconds per second of a game left running on the real clock (the pieces fall).
async function browserPlayCost(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`file://${env.page}`, { waitUntil: "load" });
  await sleep(1000);
  const frameCount = () => page.evaluate(() => new Promise((done) => {
    let n = 0;
    const start = performance.now();
    const count = () => (performance.now() - start < 1000 ? (n++, requestAnimationFrame(count)) : done(n));
    requestAnimationFrame(count);
  }));
  const pid = browser.process().pid;
  const before = cpuSeconds(pid);
  await sleep(playSeconds * 1000);
  const cost = (cpuSeconds(pid) - before) / playSeconds;
  const framesPerSecond = await frameCount();
  await context.close();
  return { cost, framesPerSecond };
}

async function desktopPlayCost() {
  const dir = scratchDir("tumbrix-bench-");
  const game = spawn(env.binary, [], { cwd: dir, stdio: "ignore" });
  try {
    execFileSync("xdotool", ["search", "--sync", "--name", "^Tumbrix$"],
      { timeout: 30000, env: { ...process.env, LD_PRELOAD: env.xopenRetry ?? "" } });
    await sleep(1000);
    const before = cpuSeconds(game.pid);
    await sleep(playSeconds * 1000);
    return (cpuSeconds(game.pid) - before) / playSeconds;
  } finally {
    game.kill("SIGKILL");
    rmSync(dir, { recursive: true, force: true });
  }
}

const page = readFileSync(env.page);
console.log(`page: ${env.page}`);
console.log(`size: ${statSync(env.page).size} bytes (${(statSync(env.page).size / 1024).toFixed(1)} KiB), ` +
  `gzipped ${gzipSync(page, { level: 9 }).length} bytes`);
const browser = await launchBrowser();
try {
  const times = await firstFrameTimes(browser);
  console.log(`navigation to first frame: median ${median(times).toFixed(1)} ms over ${runs} loads ` +
    `(${times.map((t) => t.toFixed(0)).join(", ")})`);
  const web = await browserPlayCost(browser);
  console.log(`headless Chromium: ${web.cost.toFixed(3)} CPU s per s of play, all its processes, ` +
    `${web.framesPerSecond} frames/s`);
} finally {
  await browser.close();
}
const desktop = await desktopPlayCost();
console.log(`desktop game (Xvfb, llvmpipe, no frame limit): ${desktop.toFixed(3)} CPU s per s of play`);
const size = statSync(env.page).size;
console.log(`${size < 400 * 1024 ? "PASS" : "FAIL"}  page under 400 KiB`);
