// The page's first frame by the way it loads its program, each way against the blank WebGL page
// (bench/blank.html) in the same run: opened from disk, served from 127.0.0.1, and installed
// (the service worker's copy), with the bytes each loads for its first frame, gzipped. One table.
//   node bench/web_first_frame.mjs   (bench/web.sh builds the page)   env: TUMBRIX_PAGE, RUNS (9),
//                                                                       BEFORE (a commit: the page then)
import { execFileSync } from "node:child_process";
import { copyFileSync, cpSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { launchChromium } from "../tests/web/drivers/chromium.mjs";
import { env, scratchDir } from "../tests/web/harness.mjs";
import { serveBuild, serveFolder } from "../tests/web/server.mjs";
import { median } from "./cpu_time.mjs";
import { firstFrames, installedFirstFrames } from "./web_load.mjs";

const runs = Number(process.env.RUNS ?? 9);
const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const blankPage = join(root, "bench", "blank.html");
const build = dirname(env.page);
const program = join(build, "app", "web", "tumbrix.js");
const work = scratchDir("tumbrix-bench-loads-");

// A page made by make_page.py from the page's sources in `sources` into `folder`, with the
// served files beside it from the build.
function makePage(sources, folder, makePagePy = join(sources, "make_page.py"), header = []) {
  execFileSync("python3", [makePagePy, join(sources, "page.html"), program, join(folder, "tumbrix.html"), ...header]);
  for (const file of ["manifest.webmanifest", "service-worker.js", "icon-192.png", "icon-512.png", "icon-maskable-512.png"]) {
    copyFileSync(join(build, file), join(folder, file));
  }
}

// The page's sources with `file` changed by `change`, made into a page in a folder of its own.
function variant(name, file, change) {
  const sources = join(work, `${name}-sources`), folder = join(work, name);
  cpSync(join(root, "app", "web"), sources, { recursive: true });
  writeFileSync(join(sources, file), change(readFileSync(join(sources, file), "utf8")));
  cpSync(build, folder, { recursive: true, filter: (path) => !path.includes("/app/") && !path.includes("/CMake") });
  makePage(sources, folder, undefined, [join(root, "game", "shared_values.h")]);
  return folder;
}

// Replaces `from` (a string or a pattern, which must be there) by `to`.
const replaced = (text, from, to) => {
  if (!(typeof from === "string" ? text.includes(from) : from.test(text))) throw new Error(`no longer there: ${from}`);
  return text.replace(from, to);
};

// The ways to compare, each a folder with tumbrix.html (or another page) and what it loads.
const ways = [{ name: "the page now: wasm fetched by its first script, compiled at once when whole", folder: build }];
// Compiled in the background as its bytes come, the page's own scripts run meanwhile; from disk
// compiled in the background once read.
ways.push({ name: "compiled as it streams in (WebAssembly.compileStreaming)",
  folder: variant("streaming", "load.js", (load) => replaced(replaced(load,
    "wasm.then(function (bytes) { instantiated(new WebAssembly.Instance(new WebAssembly.Module(bytes), imports)); })",
    "wasm.then(function (got) { return got instanceof WebAssembly.Module ? got : WebAssembly.compile(got); })" +
    ".then(function (module) { instantiated(new WebAssembly.Instance(module, imports)); })"),
    /fetch\("tumbrix\.wasm"\)\.then\(function \(response\) \{[\s\S]*?\n\}\);/,
    'WebAssembly.compileStreaming(fetch("tumbrix.wasm"));')) });
// Asked for by the browser's preload scanner as the page's head is read, before any script runs.
ways.push({ name: "the wasm named by a preload link at the top of the page",
  folder: variant("preload", "page.html", (page) => replaced(page, '<meta charset="utf-8">\n',
    '<meta charset="utf-8">\n<link rel="preload" href="tumbrix.wasm" as="fetch" type="application/wasm" crossorigin>\n')) });
ways.push({ name: "the page in one file (wasm inlined as base64)", folder: build, page: "tumbrix-one-file.html", installed: false });
if (process.env.BEFORE) {
  const sources = join(work, "before-sources"), folder = join(work, "before");
  cpSync(join(root, "app", "web"), sources, { recursive: true });
  for (const file of ["page.html", "make_page.py"]) {
    writeFileSync(join(sources, file), execFileSync("git", ["-C", root, "show", `${process.env.BEFORE}:app/web/${file}`]));
  }
  cpSync(build, folder, { recursive: true, filter: (path) => !path.includes("/app/") && !path.includes("/CMake") });
  makePage(sources, folder, undefined, readFileSync(join(sources, "make_page.py"), "utf8").includes("shared_values.h")
    ? [join(root, "game", "shared_values.h")] : []);
  ways.push({ name: `the page at ${process.env.BEFORE}, before this work`, folder });
}

// What a way loads for its first frame, gzipped at level 9: the page, and its wasm when not inlined.
function firstFrameBytes(way) {
  const page = way.page ?? "tumbrix.html";
  const files = page === "tumbrix.html" ? [page, "tumbrix.wasm"] : [page];
  return files.reduce((sum, file) => sum + gzipSync(readFileSync(join(way.folder, file)), { level: 9 }).length, 0);
}

const browser = await launchChromium();
const table = [];
try {
  const pageOf = (way) => way.page ?? "tumbrix.html";
  const [blankDisk, ...disk] = await firstFrames(browser, [blankPage, ...ways.map((way) => join(way.folder, pageOf(way)))], runs);
  const servers = [];
  for (const way of ways) {
    copyFileSync(blankPage, join(way.folder, "blank.html"));
    way.server = await serveFolder(way.folder);
    servers.push(way.server);
  }
  try {
    const [blankServed, ...served] = await firstFrames(browser,
      [`${ways[0].server.url}blank.html`, ...ways.map((way) => `${way.server.url}${pageOf(way)}`)], runs);
    const installed = [];
    for (const way of ways) {
      installed.push(way.installed === false ? null : await installedFirstFrames(browser, way.server, `${way.server.url}tumbrix.html`, runs));
    }
    ways.forEach((way, k) => table.push({ way, bytes: firstFrameBytes(way), disk: disk[k], served: served[k], installed: installed[k] }));
    table.blank = { disk: blankDisk, served: blankServed };
  } finally {
    for (const server of servers) await server.stop();
  }
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}

const ms = (times) => median(times).toFixed(0);
const versus = (times, blank) => `${ms(times)} ms, ${(median(times) / median(blank)).toFixed(2)}x`;
console.log(`medians of ${runs} loads, each from disk or served in a fresh context; installed: ${runs} reloads of a ` +
  "page its worker keeps; the ratio against the blank page's median in the same run (installed: against it served)");
console.log("| way | first-frame bytes, gzipped | from disk | served | installed |");
console.log("|---|---:|---:|---:|---:|");
console.log(`| blank WebGL page | | ${ms(table.blank.disk)} ms | ${ms(table.blank.served)} ms | |`);
for (const { way, bytes, disk, served, installed } of table) {
  console.log(`| ${way.name} | ${bytes} | ${versus(disk, table.blank.disk)} | ` +
    `${versus(served, table.blank.served)} | ${installed ? versus(installed, table.blank.served) : "(not installable)"} |`);
}
