// The keys the suites type, by the e2e scripts' names: the desktop's (xdotool) and the browser's
// (the names puppeteer presses them by, which both its DevTools and its BiDi keyboards know,
// and the WebDriver key a classic WebDriver sends for the same key).
export const kKeys = {
  Left: { x: "Left", browser: ["ArrowLeft"], webdriver: ["\uE012"] },
  Right: { x: "Right", browser: ["ArrowRight"], webdriver: ["\uE014"] },
  Up: { x: "Up", browser: ["ArrowUp"], webdriver: ["\uE013"] },
  Down: { x: "Down", browser: ["ArrowDown"], webdriver: ["\uE015"] },
  p: { x: "p", browser: ["KeyP"], webdriver: ["p"] },
  r: { x: "r", browser: ["KeyR"], webdriver: ["r"] },
  // The review keys, which the game leaves to the page.
  f: { x: "f", browser: ["KeyF"], webdriver: ["f"] },
  h: { x: "h", browser: ["KeyH"], webdriver: ["h"] },
  s: { x: "s", browser: ["KeyS"], webdriver: ["s"] },
  v: { x: "v", browser: ["KeyV"], webdriver: ["v"] },
  P: { x: "shift+p", browser: ["Shift", "KeyP"], webdriver: ["\uE008", "P"] },
  R: { x: "shift+r", browser: ["Shift", "KeyR"], webdriver: ["\uE008", "R"] },
  Escape: { x: "Escape", browser: ["Escape"], webdriver: ["\uE00C"] },
  F1: { x: "F1", browser: ["F1"], webdriver: ["\uE031"] },
  space: { x: "space", browser: [" "], webdriver: ["\uE00D"] },
  Home: { x: "Home", browser: ["Home"], webdriver: ["\uE011"] },
  End: { x: "End", browser: ["End"], webdriver: ["\uE010"] },
  period: { x: "period", browser: ["."], webdriver: ["."] },
  comma: { x: "comma", browser: [","], webdriver: [","] },
  plus: { x: "plus", browser: ["+"], webdriver: ["+"] },
  minus: { x: "minus", browser: ["-"], webdriver: ["-"] },
};

// The key names of a script such as "Left Left Up", each checked against the table.
export function keysOf(script) {
  return script.split(/\s+/).filter(Boolean).map((name) => {
    if (!kKeys[name]) throw new Error(`no key "${name}" in the test's key table`);
    return name;
  });
}
