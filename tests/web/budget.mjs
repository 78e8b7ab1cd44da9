// The page's byte budget: what the served page loads for its first frame, gzipped, against the
// budget in app/web/page_budget.json, which also keeps each file's size when it was set.
import { readFileSync } from "node:fs";
import { basename, dirname, join } from "node:path";
import { gzipSync } from "node:zlib";

export const kBudgetFile = new URL("../../app/web/page_budget.json", import.meta.url);

// Each file's bytes gzipped, by its name: the page and what it loads beside it.
export function gzippedSizes(page, budget) {
  return Object.fromEntries(Object.keys(budget.files).map((name) => {
    const file = name === basename(page) ? page : join(dirname(page), name);
    return [name, gzipSync(readFileSync(file), { level: 9 }).length];
  }));
}

// "" within the budget; else by how much the whole passes it, and which files grew since the
// budget was set, largest growth first.
export function overBudget(sizes, budget) {
  const total = Object.values(sizes).reduce((sum, size) => sum + size, 0);
  if (total <= budget.budget) return "";
  const grown = Object.entries(sizes).map(([name, size]) => [name, size - (budget.files[name] ?? 0), size])
    .filter(([, growth]) => growth > 0).sort((a, b) => b[1] - a[1])
    .map(([name, growth, size]) => `${name} grew by ${growth} bytes (${size} now)`);
  return `the page's first frame loads ${total} bytes gzipped, ${total - budget.budget} over its budget ` +
    `of ${budget.budget}: ${grown.length > 0 ? grown.join(", ") : "no file grew: the budget was lowered"}`;
}

export function readBudget() {
  return JSON.parse(readFileSync(kBudgetFile, "utf8"));
}
