// The page's bytes for its first frame, gzipped, within the budget app/web/page_budget.json
// keeps; past it, the failure says by how much and which file grew.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { test } from "node:test";
import { env } from "./harness.mjs";
import { gzippedSizes, overBudget, readBudget } from "./budget.mjs";

test("the built page keeps its byte budget", () => {
  assert.ok(existsSync(env.page), `no page at ${env.page}: build it with scripts/web --build`);
  const budget = readBudget();
  assert.equal(overBudget(gzippedSizes(env.page, budget), budget), "");
});

const kBudget = { budget: 1000, files: { "tumbrix.html": 300, "tumbrix.wasm": 600 } };
const kCases = [
  { name: "within the budget", sizes: { "tumbrix.html": 390, "tumbrix.wasm": 610 }, says: /^$/ },
  { name: "one file grew past it", sizes: { "tumbrix.html": 300, "tumbrix.wasm": 750 },
    says: /^the page's first frame loads 1050 bytes gzipped, 50 over its budget of 1000: tumbrix\.wasm grew by 150 bytes \(750 now\)$/ },
  { name: "both grew, the larger growth first", sizes: { "tumbrix.html": 320, "tumbrix.wasm": 700 },
    says: /20 over its budget of 1000: tumbrix\.wasm grew by 100 bytes \(700 now\), tumbrix\.html grew by 20 bytes \(320 now\)$/ },
  { name: "one shrank, the other grew more", sizes: { "tumbrix.html": 250, "tumbrix.wasm": 800 },
    says: /50 over its budget of 1000: tumbrix\.wasm grew by 200 bytes \(800 now\)$/ },
  { name: "a file the budget never knew", sizes: { "tumbrix.html": 300, "tumbrix.wasm": 600, "later.js": 200 },
    says: /100 over its budget of 1000: later\.js grew by 200 bytes \(200 now\)$/ },
];
for (const { name, sizes, says } of kCases) {
  test(`the budget's verdict: ${name}`, () => assert.match(overBudget(sizes, kBudget), says));
}

test("the budget's verdict: lowered under sizes that did not grow, it says so", () => {
  assert.match(overBudget(kBudget.files, { ...kBudget, budget: 800 }), /100 over its budget of 800: no file grew/);
});
