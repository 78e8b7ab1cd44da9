// A static server for the web tests: one folder on 127.0.0.1 at a free port, as scripts/web
// serves build-web/, stopped at will to take the network away, and as late as a test wants it.
import { copyFileSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { createServer as createTcpServer } from "node:net";
import { dirname, extname, join, normalize } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

// A port free on 127.0.0.1 now, for a server the test starts itself (a board).
export function freePort() {
  return new Promise((done) => {
    const server = createTcpServer().listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".wasm": "application/wasm",
};

// The built page and what a served copy has beside it (scripts/web builds them all).
const kServedFiles = ["tumbrix.html", "tumbrix.wasm", "tumbrix-later.js", "manifest.webmanifest", "service-worker.js", "icon-192.png",
  "icon-512.png", "icon-maskable-512.png"];

// Copies the build's served files from beside `page` into `folder`, which a test may change,
// and serves it.
export async function serveBuild(page, folder, options) {
  for (const file of kServedFiles) copyFileSync(join(dirname(page), file), join(folder, file));
  return serveFolder(folder, options);
}

// `script(argument)` as the first script of a page's head.
export const scriptTag = ([script, argument]) => `<script>(${script})(${JSON.stringify(argument ?? null)});</script>`;

// With `prepare` ([script, argument] pairs), each page is served with those scripts first in its
// head: a page served to any engine runs them before its own, as a WebDriver without a hook for
// that needs, and so does the copy its worker keeps.
export async function serveFolder(folder, { prepare = [] } = {}) {
  let lateMs = 0;
  let held = null;  // while set, a promise that every answer waits for
  const server = createServer(async (request, response) => {
    if (lateMs > 0) await sleep(lateMs);
    if (held) await held;
    // The file as it is when the answer goes, which may be a newer build than at the request.
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    try {
      let body = await readFile(join(folder, path));
      if (extname(path) === ".html" && prepare.length > 0) {
        body = body.toString("utf8").replace(/<head>/i, `<head>${prepare.map(scriptTag).join("")}`);
      }
      response.writeHead(200, { "Content-Type": kTypes[extname(path)] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () => new Promise((done) => { server.close(done); server.closeAllConnections(); }),
    // Every answer from now on comes `ms` late.
    answerLate: (ms) => { lateMs = ms; },
    // Holds every answer until the returned function is called: a server as late as it takes.
    hold: () => {
      let release;
      held = new Promise((done) => { release = done; });
      return () => { held = null; release(); };
    },
  };
}
