// A real tumbrix-board for the web suites: on a free port of 127.0.0.1, serving the built page,
// its SQLite database in a scratch folder, its clock pinned to a day at noon (its timed waits on
// the real monotonic clock).
import { spawn } from "node:child_process";
import { dirname, join } from "node:path";
import { env } from "./harness.mjs";
import { freePort } from "./server.mjs";

// Starts the board of TUMBRIX_BOARD; resolves once it listens, with its origin and stop().
export async function startBoard(folder, day) {
  const port = await freePort();
  const board = spawn(process.env.TUMBRIX_BOARD, ["--listen", `127.0.0.1:${port}`,
    "--db", `sqlite:${join(folder, "board.sqlite")}`, "--page", dirname(env.page)], {
    env: { ...process.env, LD_PRELOAD: env.faketime.replace("libfaketime.so", "libfaketimeMT.so"),
      FAKETIME: `@${day} 12:00:00`, DONT_FAKE_MONOTONIC: "1" },
    stdio: ["ignore", "ignore", "pipe"],
  });
  await new Promise((done, fail) => {
    let log = "";
    board.stderr.on("data", (chunk) => {
      log += chunk;
      if (log.includes("listening on")) done();
    });
    board.on("exit", () => fail(new Error(`the board ended: ${log}`)));
  });
  return { origin: `http://127.0.0.1:${port}`, stop: () => board.kill("SIGKILL") };
}
