// The suites' engines, one driver each, behind one small interface:
//   engine = await launchEngine(name, options)    options: webgl, javascript (false: turned off),
//                                                 fonts, args (Chromium), ratio (WebKit)
//   tab = await engine.open(url, { prepare: [[script, argument], ...], viewport })
//   tab.evaluate(script, argument)   tab.waitFor(script, argument)   tab.type("Left Up")
//   tab.setViewport({ width, height, ratio })   tab.shot(file)   tab.close()   engine.close()
//   engine.processes(): the process ids whose trees do the engine's work (for the bench)
// A suite picks the engine from TUMBRIX_ENGINE (CTest gives one per entry), Chromium by default.
import { lacks as webkitLacks } from "./webkit.mjs";

export const kEngines = ["chromium", "firefox", "webkit"];

// Why the engine's driver cannot give `option` (such as "javascript", turned off), or false.
const kLacks = { webkit: webkitLacks };
export function lacks(name, option) {
  return kLacks[name]?.[option] ?? false;
}

export async function launchEngine(name = process.env.TUMBRIX_ENGINE ?? "chromium", options = {}) {
  if (!kEngines.includes(name)) throw new Error(`no driver for the engine "${name}" (${kEngines.join(", ")})`);
  const driver = await import(`./${name}.mjs`);
  return driver.launch(options);
}
