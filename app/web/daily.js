// Today's game: the day of a watched daily game, and the share after a daily game over.

// A watched daily game says whose day it is, and offers today's to play (on a phone, where
// room is short, the menu's Today's game does); the words for the watching's line, or "".
function showWatchedDay() {
  var day = Module.dayOfGame(), shown = document.getElementById("day");
  root.classList.toggle("watching-daily", day !== "");
  if (!day) return "";
  var today = day === Module.today();
  var words = today ? "today's game" : day + "'s game";
  shown.textContent = today ? "Today's game: " + day + ". " : "The game of " + day + ".";
  if (!today) return words;
  var play = document.createElement("a");
  play.href = "#daily";
  play.id = "play-today";
  play.textContent = "Play it";
  shown.appendChild(play);
  return words;
}

// After a daily game over: one line with the day, the score and the lines, and the link that
// watches the game; shared where the browser can, copied elsewhere.
document.getElementById("share").addEventListener("click", function (event) {
  event.preventDefault();
  var line = Module.shareLine(), game = Module.finishedGame();
  linkTo(game).then(function (fragment) {
    var url = location.href.split("#")[0] + "#" + fragment;
    if (navigator.share) return navigator.share({ text: line, url: url }).then(function () { say("Shared."); });
    return navigator.clipboard.writeText(line + " " + url).then(function () { say("Copied: " + line + "."); });
  }).catch(function (error) {
    if (error && error.name === "AbortError") return say("");
    say("The game's line could not be shared or copied.");
  });
});
