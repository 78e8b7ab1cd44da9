// The board: a page served by tumbrix-board finds it at its own origin, and after a daily game's
// game over sends the game there under the player's name (kept for next time). Served elsewhere
// or opened from disk, none of it shows.
(function () {
  var root = document.documentElement, said = document.getElementById("board-said");
  var name = document.getElementById("board-name"), key = document.getElementById("board-key");
  name.value = keptText("board-name") || "";
  // The player's key: made at the first send and kept, it makes the names sent with it this
  // player's. Copied here onto another device, it makes that device the same player.
  key.value = keptText("board-key") || "";
  key.addEventListener("change", function () {
    var pasted = key.value.trim();
    if (/^[\w.~+\/-]{22,128}$/.test(pasted)) return keepText("board-key", key.value = pasted);
    announce(said.textContent = "A key is 22 to 128 letters, digits or -._~+/.");
    key.value = keptText("board-key") || "";
  });
  // The key field holds it, so that a browser that keeps nothing still sends one key a visit.
  function playerKey() {
    if (!key.value) {
      var bytes = crypto.getRandomValues(new Uint8Array(16)), made = "";
      for (var i = 0; i < 16; ++i) made += (bytes[i] + 256).toString(16).slice(1);
      keepText("board-key", key.value = made);
    }
    return key.value;
  }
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
  // "Rank 1 234 of 56 789, top 3 %": the percentile rounded up, so that the best game of
  // any day is in the top 1 % of it at least and no game is ever in the top 0 %.
  function standing(rank, of) {
    function grouped(n) { return String(n).replace(/\B(?=(\d{3})+$)/g, " "); }
    return "Rank " + grouped(rank) + " of " + grouped(of) + ", top " + Math.ceil(rank * 100 / of) + " %";
  }
  document.getElementById("board-button").addEventListener("click", function () {
    var who = name.value.trim();
    keepText("board-name", who);
    said.textContent = "Sending...";
    fetch("/api/games?name=" + encodeURIComponent(who),
          { method: "POST", body: Module.finishedGame(), headers: { Authorization: "Bearer " + playerKey() } })
      .then(function (r) { return r.json(); }).then(function (j) {
        said.textContent = "";
        if (j.error) said.textContent = j.error;
        else said.append(standing(j.rank, j.of) + " with " + j.score + " on ", board(j.day), ".");
        announce(said.textContent);
      }).catch(function () { announce(said.textContent = "The board did not answer."); });
  });
})();
