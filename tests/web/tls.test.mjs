// The page served by a real tumbrix-board behind a real nginx over https (the board's package's
// site file, a self-signed certificate Chromium is told to trust by its key): a secure context,
// so its service worker registers; a daily game played there is sent, ranked, and counted for
// the player's address that nginx passed on; the board's link to it, by its id, watches it.
// Chromium only; skipped where nginx is missing.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { after, before, test } from "node:test";
import { launchEngine } from "./drivers/index.mjs";
import { env, frames } from "./harness.mjs";
import { freePort } from "./server.mjs";

const kNginx = ["/usr/sbin/nginx", "/usr/bin/nginx"].find((path) => existsSync(path));
const skip = kNginx ? false : "nginx is not installed (apt-get install nginx-light)";

let work, board, boardPort, front, origin, engine;
const boardLog = [];

// The first line a child writes that `matches`, or its end's reason.
function lineOf(stream, child, matches) {
  return new Promise((done, fail) => {
    createInterface({ input: stream }).on("line", (line) => {
      boardLog.push(line);
      if (matches(line)) done(line);
    });
    child.on("exit", (code) => fail(new Error(`it ended (${code}): ${boardLog.join("\n")}`)));
  });
}

before(async () => {
  if (skip) return;
  work = mkdtempSync(join(tmpdir(), "tumbrix-tls-"));
  boardPort = await freePort();
  board = spawn(process.env.TUMBRIX_BOARD, ["--listen", `127.0.0.1:${boardPort}`, "--db", `sqlite:${join(work, "b.sqlite")}`,
    "--page", dirname(env.page), "--trust-proxy", "127.0.0.1"], { stdio: ["ignore", "ignore", "pipe"] });
  await lineOf(board.stderr, board, (line) => line.includes("listening on"));
  // nginx in front, as the board's suite makes it (tests/board/nginx_front.py).
  front = spawn("python3", [join(process.cwd(), "..", "board", "nginx_front.py"), String(boardPort)],
    { stdio: ["pipe", "pipe", "inherit"] });
  const [port, , spki] = (await lineOf(front.stdout, front, () => true)).split(" ");
  origin = `https://localhost:${port}`;
  engine = await launchEngine("chromium", { args: [`--ignore-certificate-errors-spki-list=${spki}`] });
});
after(async () => {
  await engine?.close();
  front?.stdin.end();
  if (front && front.exitCode === null) await new Promise((done) => front.on("exit", done));
  board?.kill("SIGKILL");
  if (work) rmSync(work, { recursive: true, force: true });
});

test("over https the page registers its worker, a daily game it sends is ranked, and its link watches it", { skip }, async () => {
  const tab = await engine.open(`${origin}/tumbrix.html#daily`);
  assert.equal(await tab.evaluate(() => window.isSecureContext), true);
  assert.equal(await tab.evaluate(() => navigator.serviceWorker.ready.then((r) => r.active !== null)), true);
  await tab.waitFor(() => document.documentElement.classList.contains("on-board"));
  // Drops to the top, a frame for each, as a player's keys come.
  for (let i = 0; i < 30 && !(await tab.evaluate(() => document.getElementById("board-send").checkVisibility())); ++i) {
    await tab.type("Down");
    await frames(tab);
  }
  await tab.waitFor(() => document.getElementById("board-send").checkVisibility());
  await tab.evaluate(() => { document.getElementById("board-name").value = "Ada"; });
  await tab.evaluate(() => document.getElementById("board-button").click());
  await tab.waitFor(() => !["", "Sending..."].includes(document.getElementById("board-said").textContent));
  const said = await tab.evaluate(() => document.getElementById("board-said").textContent);
  assert.match(said, /^Rank 1 of 1, top 100 % with \d+ on the board of \d{4}-\d\d-\d\d\.$/);
  const day = said.match(/(\d{4}-\d\d-\d\d)/)[1];
  const ranking = await (await fetch(`http://127.0.0.1:${boardPort}/api/days/${day}`)).json();
  assert.deepEqual(ranking.games.map((g) => g.name), ["Ada"]);
  await tab.close();
  // The board's link names the game by its id; the page fetches and watches it, and says when
  // the board has no such game.
  for (const [id, shows] of [[ranking.games[0].id, "watching"], ["0123456789abcdef", "watch-failed"]]) {
    const watching = await engine.open(`${origin}/tumbrix.html#game=${id}`);
    await watching.waitFor((name) => document.documentElement.classList.contains(name), shows);
    if (shows === "watch-failed") {
      assert.equal(await watching.evaluate(() => document.getElementById("watch-error").textContent),
        "Cannot watch the board's game: the board has no such game.");
    }
    await watching.close();
  }
  // The board logged the address nginx saw, from its X-Forwarded-For (the suite of the board
  // tells players apart by their addresses: tests/board/nginx_test.py).
  assert.ok(boardLog.some((line) => /^127\.0\.0\.1 POST \/api\/games 201 /.test(line)), boardLog.join("\n"));
});
