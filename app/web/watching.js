// Watching a recorded game: what the page says of it, the game's place when it cannot be
// watched, and the watching's bar and line under the game.

// Recorded games: watched from a link (#replay=...), the best game kept, a file opened or
// dropped on the page. While one is watched the address bar holds its link.
var root = document.documentElement;
var kMostRecordingBytes = 1 << 20;  // some ten hours of play, with room to spare in the program
var linked = Promise.resolve();
function say(text) {
  document.getElementById("said").textContent = text;
  if (text) announce(text);
}
function fail(source, error) {
  root.classList.remove("watching");
  root.classList.add("watch-failed");
  document.getElementById("watch-error").textContent = "Cannot watch " + source + ": " + error + ".";
  say("");
  fitGame();
}
function watch(text, source) {
  var error = Module.watch(text);
  if (error) return fail(source, error);
  root.classList.remove("watch-failed");
  root.classList.add("watching");
  say("Watching " + (showWatchedDay() || source) + ": p pauses, r resumes.");
  fitGame();
  linked = linkTo(text).then(function (fragment) { history.replaceState(null, "", "#" + fragment); });
}
function watchFile(file) {
  if (!file) return;
  if (file.size > kMostRecordingBytes) return fail(file.name, "larger than the page watches (1 MB)");
  file.text().then(function (text) { watch(text, file.name); });
}
// Where the watching stands, as the program last said, and its bar: dragged or moved by keys
// it takes the watching there, paused.
var bar = document.getElementById("moment"), watched = { momentMs: 0, paused: false };
Module.showWatching = function (line, momentMs, lengthMs, paused) {
  document.getElementById("watching-line").textContent = line;
  bar.max = lengthMs;
  bar.value = momentMs;
  bar.setAttribute("aria-valuetext", line.split(" / ")[0]);
  watched = { momentMs: momentMs, paused: paused };
};
Module.markRowsCleared = function (moments) {
  var marks = document.getElementById("rows-cleared");
  marks.textContent = "";
  moments.split(",").filter(Boolean).forEach(function (ms) {
    var mark = document.createElement("option");
    mark.value = ms;
    marks.appendChild(mark);
  });
};
bar.addEventListener("input", function () { Module.watchAt(Number(bar.value)); });
