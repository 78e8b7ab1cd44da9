// WebKit: WebKitGTK's MiniBrowser, driven through WebKitWebDriver's classic WebDriver protocol
// with node's fetch. Classic WebDriver runs no script before the page's own: a tab opens a copy
// of the page with the scripts put first in its head. MiniBrowser has no headless mode (a
// display of its own) and a window never narrower than 447 px; its density is GDK_SCALE, fixed
// when it starts.
import { spawn } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { startDisplay } from "./display.mjs";
import { kKeys, keysOf } from "./keys.mjs";
import { canvasBox, cropTo } from "./pictures.mjs";
import { scriptTag } from "../server.mjs";

const kMiniBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// What this driver cannot do, and why: a case that needs it is skipped with the reason.
export const lacks = {
  javascript: "WebKitWebDriver runs no script in a browser with JavaScript off, and WebKit with only the page's scripts off hides <noscript> still",
  devtools: "WebKit is driven over classic WebDriver, which has none of Chromium's DevTools protocol (touch screens, file choosers, platform fonts, time zones, installability)",
  page: "WebKit's tabs are classic WebDriver sessions, not puppeteer pages: no script before a served page's own, no reload, no waiting for a navigation, no tab over another, no storage shared between tabs, no log of requests, no text typed into a field",
  console: "classic WebDriver passes on no page's console",
  narrow: "MiniBrowser's window is never narrower than 447 px",
  ratio: "WebKit's density is fixed when it starts (GDK_SCALE)",
};

async function freePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

// One command of the protocol: its value, or an error that says what the driver answered.
async function command(base, method, path, body) {
  const response = await fetch(`${base}${path}`, {
    method, headers: { "Content-Type": "application/json" }, body: body && JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${answer.value?.error} ${answer.value?.message}`);
  return answer.value;
}

class WebKitTab {
  constructor(engine, session) {
    this.engine = engine;
    this.base = `${engine.base}/session/${session}`;
    this.console = [];  // classic WebDriver passes on no console
  }

  send(method, path, body) {
    return command(this.base, method, path, body);
  }

  // Opens `url`; with scripts to run first, a copy of the page (a file) that has them first, and
  // beside it the script that carries the program's wasm to a page opened from disk and the
  // scripts it loads after its first frame.
  async goto(url, prepare = []) {
    let shown = url;
    if (prepare.length > 0) {
      if (!url.startsWith("file://")) throw new Error("a served page's scripts come first from its server (serveBuild's prepare)");
      const page = readFileSync(fileURLToPath(url), "utf8");
      const copy = join(this.engine.scratch, `prepared-${this.engine.copies++}.html`);
      writeFileSync(copy, page.replace(/<head>/i, `<head>${prepare.map(scriptTag).join("")}`));
      for (const name of ["tumbrix.wasm.js", "tumbrix-later.js"]) {
        const script = join(dirname(fileURLToPath(url)), name);
        if (existsSync(script)) copyFileSync(script, join(this.engine.scratch, name));
      }
      shown = `file://${copy}${new URL(url).hash}`;
    }
    await this.send("POST", "/url", { url: shown });
  }

  evaluate(script, argument) {
    return this.send("POST", "/execute/sync", { script: `return (${script})(arguments[0]);`, args: [argument ?? null] });
  }

  async waitFor(script, argument, timeout = 30000) {
    const until = Date.now() + timeout;
    while (!(await this.evaluate(script, argument))) {
      if (Date.now() > until) throw new Error(`waited ${timeout} ms in vain for ${script}`);
      await new Promise((done) => setTimeout(done, 20));
    }
  }

  async press(name) {
    const keys = kKeys[name].webdriver;
    const actions = [...keys.map((value) => ({ type: "keyDown", value })),
      ...[...keys].reverse().map((value) => ({ type: "keyUp", value }))];
    await this.send("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
  }

  async type(script) {
    for (const name of keysOf(script)) await this.press(name);
  }

  // The window is sized so that its viewport has the size asked for: the window's own parts
  // (MiniBrowser's bar) are what its size has over the viewport's, read while nothing is being
  // resized. The new size reaches the page a moment after the window takes it, so the page's
  // own size is waited for.
  async setViewport({ width, height, ratio = this.engine.ratio, touch = false }) {
    if (ratio !== this.engine.ratio) throw new Error(`WebKit runs at ${this.engine.ratio}x, fixed at its start`);
    if (touch) throw new Error(lacks.devtools);
    const inner = () => this.evaluate(() => [window.innerWidth, window.innerHeight]);
    const [innerWidth, innerHeight] = await inner();
    if (innerWidth === width && innerHeight === height) return;
    const rect = await this.send("GET", "/window/rect");
    await this.send("POST", "/window/rect",
      { width: rect.width + width - innerWidth, height: rect.height + height - innerHeight });
    try {
      await this.waitFor(([w, h]) => window.innerWidth === w && window.innerHeight === h, [width, height], 10000);
    } catch {
      throw new Error(`WebKit shows a viewport of ${(await inner()).join(" x ")}, not ${width} x ${height}`);
    }
  }

  // A real click in the middle of the element `selector` matches, as WebDriver's element click.
  async click(selector) {
    const found = await this.send("POST", "/element", { using: "css selector", value: selector });
    await this.send("POST", `/element/${Object.values(found)[0]}/click`, {});
  }

  // The canvas as painted: the viewport's picture (an element's picture comes back black over
  // the top of the viewport) cut to the canvas's box.
  async shot(file) {
    const box = await this.evaluate(canvasBox);
    const whole = `${file}.viewport.png`;
    writeFileSync(whole, Buffer.from(await this.send("GET", "/screenshot"), "base64"));
    return cropTo(whole, box, file);
  }

  async close() {
    await command(this.base, "DELETE", "");
  }
}

class WebKitEngine {
  constructor(base, { ratio, args, pids }, stop) {
    this.pids = pids;
    this.name = "webkit";
    this.args = args;
    this.base = base;
    this.ratio = ratio;
    this.stop = stop;
    this.scratch = mkdtempSync(join(tmpdir(), "tumbrix-webkit-"));
    this.copies = 0;
  }

  // Each tab is a MiniBrowser of its own, with storage of its own.
  async open(url, { prepare = [], viewport, beside, shared, beforeLoad } = {}) {
    if (beside || shared || beforeLoad) throw new Error(lacks.page);
    const { sessionId } = await command(this.base, "POST", "/session", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: kMiniBrowser, args: ["--automation", ...this.args] } } },
    });
    const tab = new WebKitTab(this, sessionId);
    try {
      await tab.setViewport(viewport ?? { width: 600, height: 560 });
      await tab.goto(url, prepare);
    } catch (error) {
      await tab.close();
      throw error;
    }
    return tab;
  }

  // The processes whose trees do the engine's work: the driver (which starts each MiniBrowser)
  // and the display they draw on.
  processes() {
    return this.pids;
  }

  async close() {
    await this.stop();
    rmSync(this.scratch, { recursive: true, force: true });
  }
}

// WebKitWebDriver on a display of its own, its browsers at `ratio` device pixels a CSS pixel;
// with `webgl: false` they give pages no WebGL. JavaScript cannot be turned off: the driver's
// own scripts would not run either (and with only the page's scripts off, WebKit still hides
// what a page shows to a browser without scripts).
export async function launch({ ratio = 1, webgl = true, javascript = true } = {}) {
  if (!javascript) throw new Error(lacks.javascript);
  const args = webgl ? [] : ["--enable-webgl=false"];
  const display = await startDisplay();
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display.name, GDK_SCALE: String(ratio) },
    stdio: ["ignore", "ignore", "pipe"],
  });
  const base = `http://127.0.0.1:${port}`;
  const stop = async () => {
    if (driver.exitCode === null && driver.signalCode === null) {
      const ended = new Promise((done) => driver.once("exit", done));
      driver.kill("SIGTERM");
      await ended;
    }
    await display.stop();
  };
  // The driver listens a moment after it starts: its status answers then.
  const until = Date.now() + 20000;
  for (;;) {
    try {
      await command(base, "GET", "/status");
      break;
    } catch (error) {
      if (Date.now() > until || driver.exitCode !== null) {
        await stop();
        throw new Error(`WebKitWebDriver did not answer: ${error.message}`);
      }
      await new Promise((done) => setTimeout(done, 50));
    }
  }
  return new WebKitEngine(base, { ratio, args, pids: [driver.pid, display.pid] }, stop);
}
