// Links to games: a recording packed into the page's address and out of it, the game a link
// names opened once the program has started, and a new link opened anew.

// The recording's text, raw deflate, in base64url: the program's own link (game/link.h).
function linkTo(text) {
  var packed = new Blob([text]).stream().pipeThrough(new CompressionStream("deflate-raw"));
  return new Response(packed).arrayBuffer().then(function (buffer) {
    var bytes = new Uint8Array(buffer), binary = "";
    for (var i = 0; i < bytes.length; i += 4096) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
    return kReplayLinkPrefix.slice(1) + btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  });
}
function unpack(fragment) {
  var failed = function (what) { return Promise.reject(new Error(what)); };
  if (!/^[\w-]*$/.test(fragment) || fragment.length % 4 === 1) return failed("it is not base64url");
  var bytes = Uint8Array.from(atob(fragment.replace(/-/g, "+").replace(/_/g, "/")), function (c) {
    return c.charCodeAt(0);
  });
  var reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate-raw")).getReader();
  var parts = [], size = 0;
  function more() {
    return reader.read().then(function (part) {
      if (part.done) return new Blob(parts).text();
      size += part.value.length;
      if (size > kMostRecordingBytes) {
        reader.cancel();
        return failed("longer than the page watches (1 MB)");
      }
      parts.push(part.value);
      return more();
    }, function () { return failed("it does not decompress"); });
  }
  return more();
}
// A link to a game may name a moment: "#replay=...&t=83.4", seconds on the game's clock.
function linkedMoment(hash) {
  var t = /&t=(\d{1,9}(?:\.\d{1,3})?)$/.exec(hash);
  return t ? Math.round(Number(t[1]) * 1000) : -1;
}
programStarted.then(function () {
  if (location.hash.indexOf(kReplayLinkPrefix) === 0) {
    var momentMs = linkedMoment(location.hash);
    unpack(location.hash.slice(kReplayLinkPrefix.length).split("&")[0]).then(function (text) {
      watch(text, "the link's game");
      if (momentMs >= 0 && root.classList.contains("watching")) Module.watchAt(momentMs);
    }, function (error) { fail("the link's game", error.message); });
  }
  // The board's links name a game by its id; the board gives its recording.
  if (new RegExp("^" + kGameLinkPrefix + "[0-9a-f]{16}$").test(location.hash)) {
    fetch("/api/games/" + location.hash.slice(kGameLinkPrefix.length)).then(function (answer) {
      if (!answer.ok) throw new Error(answer.status === 404 ? "the board has no such game" : "the board did not give it");
      return answer.text();
    }).then(function (text) { watch(text, "the board's game"); },
      function (error) { fail("the board's game", error.message); });
  }
  if (keptText("best-game.tumbrix") !== null) root.classList.add("best-game-kept");
});
// Another link to a game typed or pasted over this one opens the page anew, watching it; so does
// today's game.
window.addEventListener("hashchange", function () {
  var hash = location.hash;
  if (hash.indexOf(kReplayLinkPrefix) === 0 || hash.indexOf(kGameLinkPrefix) === 0 || hash === "#daily") {
    location.reload();
  }
});
