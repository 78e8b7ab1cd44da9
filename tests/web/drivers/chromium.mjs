// Chromium: Debian's build, headless, WebGL in software (SwiftShader), driven by puppeteer over
// the DevTools protocol.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { PuppeteerEngine, PuppeteerTab } from "./puppeteer.mjs";

// A fontconfig file that shows only `folders`, with the system's rules (which family stands
// for sans-serif, and so on) and a cache of its own in `dir`.
function fontConfig(folders, dir) {
  const file = join(dir, "fonts.conf");
  writeFileSync(file, ['<?xml version="1.0"?>', '<!DOCTYPE fontconfig SYSTEM "fonts.dtd">', "<fontconfig>",
    ...folders.map((folder) => `  <dir>${folder}</dir>`),
    '  <include ignore_missing="yes">/etc/fonts/conf.d</include>',
    `  <cachedir>${join(dir, "font-cache")}</cachedir>`, "</fontconfig>", ""].join("\n"));
  return file;
}

// Headless Chromium with a profile of its own, as puppeteer's Browser; with `fonts` (a set of
// font folders) it sees only those fonts; `args` adds flags.
export async function launchChromium({ fonts, args = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), "tumbrix-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    env: fonts ? { ...process.env, FONTCONFIG_FILE: fontConfig(fonts.folders, profile) } : process.env,
    defaultViewport: { width: 600, height: 560, deviceScaleFactor: 1 },
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--no-first-run", "--disable-background-networking", "--disable-component-update",
      "--disable-sync", "--disable-quic", "--disable-default-apps", "--mute-audio", ...args],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); rmSync(profile, { recursive: true, force: true }); };
  return browser;
}

// A Chromium tab: what every engine's tab does, and what only the DevTools protocol gives.
class ChromiumTab extends PuppeteerTab {
  // Does `act` (which opens the page's file picker) and picks `file` in the picker. Its own
  // DevTools session intercepts the picker before `act` runs; waiting for a chooser while acting
  // missed one picker in five on a busy machine.
  async pickFile(file, act) {
    const cdp = await this.page.createCDPSession();
    await cdp.send("Page.enable");
    await cdp.send("Page.setInterceptFileChooserDialog", { enabled: true });
    const opened = new Promise((done) => cdp.once("Page.fileChooserOpened", done));
    await act();
    const { backendNodeId } = await opened;
    await cdp.send("DOM.setFileInputFiles", { files: [file], backendNodeId });
    await cdp.detach();
  }

  // The family of the font the browser draws the text of the first element matching `selector` in.
  async fontOf(selector) {
    const cdp = await this.page.createCDPSession();
    await cdp.send("DOM.enable");
    await cdp.send("CSS.enable");
    const { root } = await cdp.send("DOM.getDocument");
    const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector });
    const { fonts } = await cdp.send("CSS.getPlatformFontsForNode", { nodeId });
    await cdp.detach();
    return fonts[0]?.familyName;
  }
}

// With `webgl: false` the pages get no WebGL context; with `javascript: false` no page runs
// its scripts.
export async function launch({ webgl = true, javascript = true, ...options } = {}) {
  const args = webgl ? options.args : [...(options.args ?? []), "--disable-webgl", "--disable-3d-apis"];
  return new PuppeteerEngine("chromium", await launchChromium({ ...options, args }), { javascript, Tab: ChromiumTab });
}
