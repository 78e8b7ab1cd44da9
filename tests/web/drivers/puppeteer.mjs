// The driver for the engines puppeteer drives: Chromium over the DevTools protocol and Firefox
// over WebDriver BiDi. A tab runs scripts before the page's own and reads the canvas as painted.
import { writeFileSync } from "node:fs";
import { kKeys, keysOf } from "./keys.mjs";
import { canvasBox, cropTo } from "./pictures.mjs";

export class PuppeteerTab {
  constructor(page, context) {
    this.page = page;
    this.context = context;
    this.console = [];
    page.on("console", (message) => this.console.push(message.text()));
    page.on("pageerror", (error) => this.console.push(`page error: ${error.message}`));
  }

  // Opens `url` with each [script, argument] of `prepare` run before the page's scripts.
  async goto(url, prepare = []) {
    for (const [script, argument] of prepare) await this.page.evaluateOnNewDocument(script, argument);
    await this.page.goto(url, { waitUntil: "load" });
  }

  evaluate(script, argument) {
    return this.page.evaluate(script, argument);
  }

  async waitFor(script, argument, timeout = 30000) {
    await this.page.waitForFunction(script, { timeout }, argument);
  }

  // Presses and lets go of the keys of one name of a script (Shift before P, P then Shift up).
  async press(name) {
    const keys = kKeys[name].browser;
    for (const key of keys) await this.page.keyboard.down(key);
    for (const key of [...keys].reverse()) await this.page.keyboard.up(key);
  }

  async type(script) {
    for (const name of keysOf(script)) await this.press(name);
  }

  async setViewport({ width, height, ratio = 1 }) {
    await this.page.setViewport({ width, height, deviceScaleFactor: ratio });
  }

  // The canvas as the engine painted it: the viewport's picture cut to the canvas's box.
  async shot(file) {
    const box = await this.evaluate(canvasBox);
    const whole = `${file}.viewport.png`;
    writeFileSync(whole, await this.page.screenshot({ type: "png" }));
    return cropTo(whole, box, file);
  }

  async close() {
    await this.context.close();
  }
}

// A puppeteer browser as the suites' engine: each open() is a page with storage of its own.
export class PuppeteerEngine {
  constructor(name, browser, { javascript = true } = {}) {
    this.name = name;
    this.browser = browser;
    this.javascript = javascript;
  }

  async open(url, { prepare = [], viewport } = {}) {
    const context = await this.browser.createBrowserContext();
    const page = await context.newPage();
    if (!this.javascript) await page.setJavaScriptEnabled(false);
    const tab = new PuppeteerTab(page, context);
    if (viewport) await tab.setViewport(viewport);
    await tab.goto(url, prepare);
    return tab;
  }

  // The processes whose trees do the engine's work: the browser's, and the display it draws on.
  processes() {
    return [this.browser.process().pid, ...(this.browser.displayPid ? [this.browser.displayPid] : [])];
  }

  close() {
    return this.browser.close();
  }
}
