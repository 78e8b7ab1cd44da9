// The board: a page served by tumbrix-board finds it at its own origin, and after a daily game's
// game over sends the game there under the player's name (kept for next time). Served elsewhere
// or opened from disk, none of it shows.
(function () {
  var root = document.documentElement, said = document.getElementById("board-said");
  var name = document.getElementById("board-name");
  name.value = keptText("board-name") || "";
  if (location.protocol !== "http:" && location.protocol !== "https:") return;
  // Asked after the game's first frame, which the question need not delay.
  firstFrameShown.then(function () { return fetch("/api/days/1970-01-01"); })
    .then(function (r) { return r.ok ? r.json() : {}; }).then(function (j) {
      if (j && j.day === "1970-01-01" && Array.isArray(j.games)) root.classList.add("on-board");
    }).catch(function () {});
  function board(day) {
    var a = document.createElement("a");
    a.href = "/board/" + day;
    a.textContent = "the board of " + day;
    return a;
  }
  document.getElementById("board-button").addEventListener("click", function () {
    var who = name.value.trim();
    keepText("board-name", who);
    said.textContent = "Sending...";
    fetch("/api/games?name=" + encodeURIComponent(who), { method: "POST", body: Module.finishedGame() })
      .then(function (r) { return r.json(); }).then(function (j) {
        said.textContent = "";
        if (j.error) said.textContent = j.error;
        else said.append("Rank " + j.rank + " with " + j.score + " on ", board(j.day), ".");
        announce(said.textContent);
      }).catch(function () { announce(said.textContent = "The board did not answer."); });
  });
})();
