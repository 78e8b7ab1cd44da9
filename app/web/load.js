// The program's wasm, asked for before anything else: in the page itself when it is the page
// in one file (tumbrix-one-file.html); else fetched from beside the page when it is served
// (its worker keeps it as it keeps the page), or, opened from disk, where engines fetch no
// file, read from the script beside it that carries it. The program starts when it is here,
// and then settles programStarted, which what the page does with the program waits for.
var programStarted = new Promise(function (started) {
  // Compiled at once as it comes, not in the background: an asynchronous compile waits for a
  // background thread, which cost a busy machine more than all the rest of the first frame.
  window.Module = { started: started, instantiateWasm: function (imports, instantiated) {
    wasm.then(function (bytes) { instantiated(new WebAssembly.Instance(new WebAssembly.Module(bytes), imports)); })
      .catch(function (error) {
        console.error("tumbrix: the program could not start: " + error);
        sayProgramMissing(error);
      });
    return {};
  } };
});
// The program that never came (not beside the page, no network and no kept copy, a request
// refused) leaves its place saying so and what the player can do, not a black canvas.
function sayProgramMissing(error) {
  var notice = document.getElementById("no-program");
  if (!notice) return void document.addEventListener("DOMContentLoaded", function () { sayProgramMissing(error); });
  var why = error instanceof TypeError ? "its request failed (no network, or a block on it)" : error instanceof WebAssembly.CompileError ||
    error instanceof WebAssembly.LinkError ? "what came is not the game" : error.message;
  notice.textContent = "The game could not be loaded: " + why + ". Reload the page to try again.";
  document.documentElement.classList.add("no-program");
}
function wasmOfScript() { return Uint8Array.from(atob(tumbrixWasm), function (c) { return c.charCodeAt(0); }); }
var wasm = window.tumbrixWasm ? Promise.resolve(wasmOfScript()) : location.protocol === "file:" ? new Promise(function (done, fail) {
  var script = document.createElement("script");
  script.src = "tumbrix.wasm.js";
  script.onload = function () { done(wasmOfScript()); };
  script.onerror = function () { fail(new Error("tumbrix.wasm.js is not beside the page")); };
  document.head.appendChild(script);
}) : fetch("tumbrix.wasm").then(function (response) {
  return response.ok ? response.arrayBuffer() : Promise.reject(new Error("the server has no tumbrix.wasm (" +
    response.status + ")"));
});
// What can wait for the game's first frame does: settled after the frame the program first
// draws, or when the program cannot come.
var firstFrameShown = new Promise(function (shown) {
  programStarted.then(function () { requestAnimationFrame(function () { setTimeout(shown); }); });
  wasm.catch(shown);
});
