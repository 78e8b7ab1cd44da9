// The suites' engines, one driver each, behind one small interface:
//   engine = await launchEngine(name, options)    options: webgl, javascript (false: turned off),
//                                                 fonts, args (Chromium), ratio (WebKit)
//   tab = await engine.open(url, { prepare: [[script, argument], ...], viewport })
//   tab.evaluate(script, argument)   tab.waitFor(script, argument)   tab.type("Left Up")
//   tab.click(selector)   tab.setViewport({ width, height, ratio })   tab.shot(file)   tab.close()
//   engine.close()   tab.console: what the page wrote on its console, where the driver hears it
//   engine.processes(): the process ids whose trees do the engine's work (for the bench)
// Beyond that, the puppeteer driver's tabs (Chromium, Firefox) have tab.page, puppeteer's Page,
// hide() and show() behind another tab, and open() takes `beside: tab` (the same storage),
// `shared: true` (the browser's own context), `beforeLoad(tab)` and `viewport.touch`
// (a phone's screen); Chromium's tabs have pickFile(file, act) and fontOf(selector) too. A
// case that needs one of them is skipped where lacks() says why the engine cannot.
// A suite picks the engine from TUMBRIX_ENGINE (CTest gives one per entry), Chromium by default.
import { lacks as firefoxLacks } from "./firefox.mjs";
import { lacks as webkitLacks } from "./webkit.mjs";

export const kEngines = ["chromium", "firefox", "webkit"];

// The engine the suites drive.
export const engineName = process.env.TUMBRIX_ENGINE ?? "chromium";

// Why the engine's driver cannot give `option` (such as "javascript", turned off, or "devtools",
// Chromium's protocol), or false.
const kLacks = { firefox: firefoxLacks, webkit: webkitLacks };
export function lacks(name, option) {
  return kLacks[name]?.[option] ?? false;
}

export async function launchEngine(name = engineName, options = {}) {
  if (!kEngines.includes(name)) throw new Error(`no driver for the engine "${name}" (${kEngines.join(", ")})`);
  const driver = await import(`./${name}.mjs`);
  return driver.launch(options);
}
