// What a screen reader gets from the page, in the engine of TUMBRIX_ENGINE: the game's changes
// said in its one polite live region (a pause, a resume, a row clear, a game over, a new game)
// no oftener than every two seconds with the latest waiting one winning, none once the player
// turns them off; and, read from Chromium's accessibility tree, the same words, the canvas's
// name and description, and a name on every control of the page, a phone's buttons included.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { after, before, test } from "node:test";
import { engineName, launchEngine } from "./drivers/index.mjs";
import { env, frames, kStartMs, pinClock, steerableClock, typeInPage, watchWebGL } from "./harness.mjs";
import { kDropsToTheTop } from "./scripts.mjs";

const kRowClear = "Left Left Left Down Down Right Right Right Down";
const kGapMs = 2000;

// Runs in the page before its scripts: window.announced lists each text the live region took,
// with the time it took it: noted as the page sets it, since an observer of the region hears of
// it only once the rest of the page's task is done, which a frame drawn in software stretches
// by milliseconds, and two changes would seem closer than they were.
function recordAnnouncements() {
  window.announced = [];
  const text = Object.getOwnPropertyDescriptor(Node.prototype, "textContent");
  document.addEventListener("DOMContentLoaded", () => {
    Object.defineProperty(document.getElementById("announced"), "textContent", {
      configurable: true,
      get() { return text.get.call(this); },
      set(value) {
        text.set.call(this, value);
        if (value) window.announced.push({ text: value, ms: performance.now() });
      },
    });
  });
}

// The clock stands still: no piece falls while the keys are typed, the pieces are the suites'.
const kPrepare = [[pinClock, kStartMs], [steerableClock], [watchWebGL], [recordAnnouncements]];

let engine;
before(async () => {
  assert.ok(env.page && existsSync(env.page), `no page at ${env.page}: build it with scripts/web --build`);
  engine = await launchEngine(engineName);
});
after(() => engine?.close());

async function openPage(url = `file://${env.page}`) {
  const tab = await engine.open(url, { prepare: kPrepare });
  await tab.waitFor(() => window.webgl.draws > 0);
  return tab;
}

// Waits for the `count`th announcement and gives it.
async function announcement(tab, count) {
  await tab.waitFor((n) => window.announced.length >= n, count);
  return tab.evaluate((n) => window.announced[n - 1].text, count);
}

// Chromium's accessibility tree: the live region's words, as a screen reader gets them.
async function liveRegionsInTree(tab) {
  const cdp = await tab.page.createCDPSession();
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
  const words = (node) => (node.role?.value === "StaticText" ? node.name.value
    : (node.childIds ?? []).map((id) => words(byId.get(id))).join(""));
  return nodes.filter((node) => property(node, "live") && property(node, "live") !== "off" &&
    byId.get(node.parentId) && !property(byId.get(node.parentId), "live"))
    .map((node) => ({ live: property(node, "live"), words: words(node) }));
}

test(`${engineName}: a pause, a resume, a row clear, a game over and a new game are announced, two seconds apart`, async () => {
  const tab = await openPage();
  try {
    const region = await tab.evaluate(() => {
      const element = document.getElementById("announced");
      const box = element.getBoundingClientRect();
      return { live: element.getAttribute("aria-live"), display: getComputedStyle(element).display,
        width: box.width, regions: document.querySelectorAll("[aria-live]:not(#reviewed), [role=status], [role=alert]:not(.notice)").length };
    });
    assert.deepEqual(region, { live: "polite", display: "block", width: 1, regions: 1 }, "one polite region, hidden from sight only, beside the review keys' own");
    const steps = [
      ["p", /^Paused\.$/], ["r", /^Resumed\.$/],
      [kRowClear, /^A row cleared: score \d+, lines 1, level 0\.$/],
      [kDropsToTheTop, /^Game over\. Score \d+, best \d+\.$/],
      ["r", /^A new game\.$/],
    ];
    for (const [index, [keys, words]] of steps.entries()) {
      await typeInPage(tab, keys);
      const said = await announcement(tab, index + 1);
      assert.match(said, words, `after ${keys.slice(0, 20)}`);
      if (engineName === "chromium") {
        assert.deepEqual((await liveRegionsInTree(tab)).filter((region) => region.live === "polite"), [{ live: "polite", words: said }], "the tree's live region");
      }
    }
    const { announced, shown } = await tab.evaluate(() => ({ announced: window.announced,
      shown: document.getElementById("said").textContent }));
    assert.equal(announced.length, steps.length, announced.map((a) => a.text).join(" | "));
    for (let i = 1; i < announced.length; i++) {
      assert.ok(announced[i].ms - announced[i - 1].ms >= kGapMs - 1, `${announced[i].text} came ${announced[i].ms - announced[i - 1].ms} ms after the one before`);
    }
    assert.equal(shown, "", "the menu's line stays for the menu's own words");
  } finally {
    await tab.close();
  }
});

test(`${engineName}: changes quicker than two seconds are said once, as they ended`, async () => {
  const tab = await openPage();
  try {
    await typeInPage(tab, "p");
    assert.equal(await announcement(tab, 1), "Paused.");
    // Resumed, paused and resumed again within the gap: only where it ended is said.
    await typeInPage(tab, "r p r");
    assert.equal(await announcement(tab, 2), "Resumed.");
    let announced = await tab.evaluate(() => window.announced);
    assert.equal(announced.length, 2, announced.map((a) => a.text).join(" | "));
    assert.ok(announced[1].ms - announced[0].ms >= kGapMs - 1, "the second came within the gap");
    // The same words twice in a row are still a change that a screen reader hears.
    await typeInPage(tab, "p");
    assert.equal(await announcement(tab, 3), "Paused.");
    await typeInPage(tab, "r p");
    assert.equal(await announcement(tab, 4), "Paused.\u00a0");
    announced = await tab.evaluate(() => window.announced);
    assert.equal(announced.length, 4, announced.map((a) => a.text).join(" | "));
  } finally {
    await tab.close();
  }
});

test(`${engineName}: a player who turns the announcements off hears none, the next visit too`, async () => {
  const tab = await openPage();
  try {
    await tab.evaluate(() => document.getElementById("announcements").click());
    assert.equal(await tab.evaluate(() => localStorage.getItem("announcements")), "off");
    await tab.page.reload({ waitUntil: "load" });
    await tab.waitFor(() => window.webgl.draws > 0);
    assert.equal(await tab.evaluate(() => document.getElementById("announcements").checked), false);
    // Announcing at once is what a first change does: a game over's frames later, nothing.
    await typeInPage(tab, `p r ${kDropsToTheTop}`);
    await frames(tab);
    assert.deepEqual(await tab.evaluate(() => window.announced), []);
    await tab.evaluate(() => document.getElementById("announcements").click());
    await typeInPage(tab, "r");
    assert.equal(await announcement(tab, 1), "A new game.");
  } finally {
    await tab.close();
  }
});

// Roles a player acts on, in Chromium's tree.
const kControlRoles = new Set(["button", "link", "textbox", "checkbox", "application", "combobox", "slider"]);

async function controlsInTree(tab) {
  const cdp = await tab.page.createCDPSession();
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  return nodes.filter((node) => !node.ignored && kControlRoles.has(node.role?.value))
    .map((node) => ({ role: node.role.value, name: node.name?.value ?? "", description: node.description?.value ?? "" }));
}

test("chromium: every control of the page has a name, the canvas a description of the keys", { skip: engineName !== "chromium" }, async () => {
  const tab = await openPage();
  try {
    // Everything the menu may offer, shown at once: the share and the board's form of a daily
    // game over, the best game kept.
    await tab.evaluate(() => document.documentElement.classList.add("daily", "daily-over", "on-board", "best-game-kept"));
    const controls = await controlsInTree(tab);
    const nameless = controls.filter((control) => !control.name.trim());
    assert.deepEqual(nameless, [], "controls without a name");
    const names = controls.map((control) => control.name);
    for (const name of ["Tumbrix game", "Share", "Your name", "Send to the board", "Watch the best game",
      "Open a recording", "Announcements"]) {
      assert.ok(names.includes(name), `no control named ${name}: ${names.join(", ")}`);
    }
    const game = controls.find((control) => control.name === "Tumbrix game");
    assert.equal(game.role, "application");
    assert.match(game.description, /arrows move .* up turns .* down drops .* p pauses, r resumes/);
    // A phone's buttons.
    await tab.page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await tab.waitFor(() => matchMedia("(pointer: coarse)").matches && document.querySelector(".pad button").checkVisibility());
    const pad = (await controlsInTree(tab)).filter((control) => control.role === "button");
    for (const name of ["Move left", "Move right", "Pause", "Resume", "Turn", "Drop"]) {
      assert.ok(pad.some((button) => button.name === name), `no button named ${name}`);
    }
    assert.deepEqual((await controlsInTree(tab)).filter((control) => !control.name.trim()), []);
  } finally {
    await tab.close();
  }
});
