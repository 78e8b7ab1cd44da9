// Firefox: Debian's ESR, driven by puppeteer over WebDriver BiDi. Headless Firefox gets no
// WebGL on a machine without a GPU, so it runs with a window on a display of its own, where
// WebGL is Mesa's llvmpipe.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { startDisplay } from "./display.mjs";
import { PuppeteerEngine } from "./puppeteer.mjs";

// A profile that asks nothing at the first start, phones home for nothing, and takes touch
// events when a test sends them.
const kPreferences = {
  "browser.shell.checkDefaultBrowser": false,
  "datareporting.policy.dataSubmissionEnabled": false,
  "toolkit.telemetry.reportingpolicy.firstRun": false,
  "app.update.enabled": false,
  "dom.w3c_touch_events.enabled": 1,
  "dom.w3c_pointer_events.enabled": true,
};

// What this driver cannot do, and why: a case that needs it is skipped with the reason.
export const lacks = {
  devtools: "Firefox is driven over WebDriver BiDi, which has none of Chromium's DevTools protocol (touch screens, file choosers, platform fonts, time zones, installability)",
};

export async function launchFirefox(preferences = {}) {
  const display = await startDisplay();
  const profile = mkdtempSync(join(tmpdir(), "tumbrix-firefox-"));
  try {
    const browser = await puppeteer.launch({
      browser: "firefox",
      executablePath: "/usr/bin/firefox-esr",
      headless: false,
      userDataDir: profile,
      env: { ...process.env, DISPLAY: display.name, MOZ_CRASHREPORTER_DISABLE: "1" },
      extraPrefsFirefox: { ...kPreferences, ...preferences },
      defaultViewport: { width: 600, height: 560, deviceScaleFactor: 1 },
      args: ["--width=1920", "--height=1200"],
    });
    browser.displayPid = display.pid;
    const close = browser.close.bind(browser);
    browser.close = async () => {
      await close();
      await display.stop();
      rmSync(profile, { recursive: true, force: true });
    };
    return browser;
  } catch (error) {
    await display.stop();
    throw error;
  }
}

// With `webgl: false` the pages get no WebGL context; with `javascript: false` no page runs
// its scripts.
export async function launch({ webgl = true, javascript = true } = {}) {
  const preferences = { ...(webgl ? {} : { "webgl.disabled": true }), ...(javascript ? {} : { "javascript.enabled": false }) };
  return new PuppeteerEngine("firefox", await launchFirefox(preferences));
}
