// A virtual X display of a driver's own for a browser that needs a window (Firefox's WebGL,
// WebKit's MiniBrowser): 24-bit colour, large enough for a maximised window at three times the
// density, and apart from the display where the desktop game takes the keyboard.
import { spawn } from "node:child_process";

export async function startDisplay() {
  // Xvfb writes the number of the display it found free on the descriptor it is given.
  const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "3840x2400x24", "-nolisten", "tcp", "-noreset"],
    { stdio: ["ignore", "ignore", "pipe", "pipe"] });
  let errors = "";
  server.stderr.on("data", (chunk) => { errors += chunk; });
  const number = await new Promise((done, fail) => {
    let text = "";
    server.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) done(text.trim());
    });
    server.once("exit", (code) => fail(new Error(`Xvfb ended (${code}) before it opened a display: ${errors}`)));
  });
  return {
    name: `:${number}`,
    pid: server.pid,
    stop: async () => {
      if (server.exitCode !== null || server.signalCode !== null) return;
      const ended = new Promise((done) => server.once("exit", done));
      server.kill("SIGTERM");
      await ended;
    },
  };
}
