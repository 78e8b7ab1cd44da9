// What the page's benches share for a first frame: a page opened in a fresh browser context,
// watched for the first animation frame that cleared or drew, and loads of several pages taking
// turns.
import { kStartMs, watchWebGL } from "../tests/web/harness.mjs";

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Runs in the page before its scripts: the pinned start second (the web tests' pieces) on a
// clock that runs at its real pace, so that a scripted game over comes the same every run.
export function pinStart(startMs) {
  const realNow = Date.now.bind(Date);
  const realStart = realNow();
  Date.now = () => startMs + (realNow() - realStart);
}

// A page in a fresh browser context (Chromium's, through puppeteer), watched (WebGL calls, the
// first frame that drew); `beforeLoad(page)` acts on it first (a phone's stand-in, a gamepad).
export async function openWatched(browser, file, beforeLoad) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await beforeLoad?.(page);
  await page.evaluateOnNewDocument(pinStart, kStartMs);
  await page.evaluateOnNewDocument(watchWebGL);
  await page.goto(file.includes("://") ? file : `file://${file}`, { waitUntil: "load" });
  await page.waitForFunction(() => window.webgl.firstDrawMs !== undefined);
  return { page, context };
}

// Milliseconds from navigation start to the end of the first animation frame that cleared or
// drew, `runs` loads of each page, each in a fresh context. One load of each first goes
// uncounted: the browser's first WebGL context also starts its GPU side, whichever page asks.
// Then the loads take turns, the order swapped every round, so that neither page always
// follows another.
export async function firstFrames(browser, pages, runs, beforeLoad) {
  // Each load starts with the browser idle: the last page's context, closed, may still be
  // going away in the GPU process, and a new context would wait for it.
  const load = async (file) => {
    await sleep(500);
    const { page, context } = await openWatched(browser, file, beforeLoad);
    const ms = await page.evaluate(() => window.webgl.firstDrawMs);
    await context.close();
    return ms;
  };
  for (const file of pages) await load(file);
  const times = pages.map(() => []);
  for (let i = 0; i < runs; i++) {
    const order = [...pages.keys()];
    if (i % 2 === 1) order.reverse();
    for (const k of order) times[k].push(await load(pages[k]));
  }
  return times;
}

// The installed page: `url` on the server `served` (tests/web/server.mjs), visited once in a
// context of its own so that its worker keeps it and takes the page, then loaded again `runs`
// times, every answer of the server `lateMs` late. Milliseconds from navigation start to the
// first frame that drew, for each load.
export async function installedFirstFrames(browser, served, url, runs, lateMs = 0) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(pinStart, kStartMs);
    await page.evaluateOnNewDocument(watchWebGL);
    await page.goto(url, { waitUntil: "load" });
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((done) => navigator.serviceWorker.addEventListener("controllerchange", done));
      }
    });
    served.answerLate(lateMs);
    const times = [];
    for (let i = 0; i < runs; i++) {
      await sleep(500);
      await page.reload({ waitUntil: "domcontentloaded", timeout: 4 * lateMs + 30000 });
      await page.waitForFunction(() => window.webgl.firstDrawMs !== undefined, { timeout: 4 * lateMs + 30000 });
      times.push(await page.evaluate(() => window.webgl.firstDrawMs));
    }
    return times;
  } finally {
    served.answerLate(0);
    await context.close();
  }
}
