// The driver for the engines puppeteer drives: Chromium over the DevTools protocol and Firefox
// over WebDriver BiDi. A tab runs scripts before the page's own and reads the canvas as painted.
import { writeFileSync } from "node:fs";
import { kKeys, keysOf } from "./keys.mjs";
import { canvasBox, cropTo } from "./pictures.mjs";

export class PuppeteerTab {
  // `shared`: the tab's context (its storage) is another's too, and outlives the tab.
  constructor(page, context, { shared = false } = {}) {
    this.page = page;
    this.context = context;
    this.shared = shared;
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

  // With `touch`, a phone's screen: touch events, and the page laid out as on a phone.
  async setViewport({ width, height, ratio = 1, touch = false }) {
    await this.page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: touch, hasTouch: touch });
  }

  // A real click in the middle of the element `selector` matches, as a player's mouse gives it.
  async click(selector) {
    await this.page.click(selector);
  }

  // Hides the page behind another tab of its browser (which pauses the game as p does), and
  // shows it again.
  async hide() {
    this.cover ??= await this.context.newPage();
    await this.cover.bringToFront();
  }

  async show() {
    await this.page.bringToFront();
  }

  // The canvas as the engine painted it: the viewport's picture cut to the canvas's box.
  async shot(file) {
    const box = await this.evaluate(canvasBox);
    const whole = `${file}.viewport.png`;
    writeFileSync(whole, await this.page.screenshot({ type: "png" }));
    return cropTo(whole, box, file);
  }

  async close() {
    if (this.shared) {
      await this.cover?.close();
      await this.page.close();
    } else {
      await this.context.close();
    }
  }
}

// A puppeteer browser as the suites' engine: each open() is a page with storage of its own.
// `Tab` is the engine's kind of tab, which may give more than every engine's.
export class PuppeteerEngine {
  constructor(name, browser, { javascript = true, Tab = PuppeteerTab } = {}) {
    this.name = name;
    this.browser = browser;
    this.javascript = javascript;
    this.Tab = Tab;
  }

  // With `beside`, the page opens in that tab's context and shares its storage; with `shared`,
  // in the browser's own context. `beforeLoad(tab)` acts on the tab before the page loads.
  async open(url, { prepare = [], viewport, beside, shared = false, beforeLoad } = {}) {
    const own = !beside && !shared;
    const context = beside?.context ?? (shared ? this.browser.defaultBrowserContext() : await this.browser.createBrowserContext());
    const page = await context.newPage();
    if (!this.javascript) await page.setJavaScriptEnabled(false);
    const tab = new this.Tab(page, context, { shared: !own });
    if (viewport) await tab.setViewport(viewport);
    await beforeLoad?.(tab);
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
