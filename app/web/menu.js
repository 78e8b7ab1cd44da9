// The menu's other ways to a game (the best game kept, a file opened or dropped, the link of
// the one watched) and the announcements' switch.

document.getElementById("watch-best").addEventListener("click", function (event) {
  event.preventDefault();
  Module.keepBest();  // a game going on that beat the best is the best game
  var text = keptText("best-game.tumbrix");
  if (text === null) return fail("the best game", "the browser's storage keeps none");
  watch(text, "the best game");
});
var picker = document.getElementById("open-recording");
// A link opens the hidden picker, so that the keyboard reaches it as it reaches the others.
document.getElementById("open-a-recording").addEventListener("click", function (event) {
  event.preventDefault();
  picker.click();
});
picker.addEventListener("change", function () {
  watchFile(picker.files[0]);
  picker.value = "";
});
document.addEventListener("dragover", function (event) { event.preventDefault(); });
document.addEventListener("drop", function (event) {
  event.preventDefault();
  watchFile(event.dataTransfer.files[0]);
});
document.getElementById("copy-link").addEventListener("click", function (event) {
  event.preventDefault();
  linked.then(function () {
    var link = location.href.split("&")[0];
    return navigator.clipboard.writeText(watched.paused ? link + "&t=" + watched.momentMs / 1000 : link);
  }).then(
    function () { say("The link is copied."); },
    function () { say("Copy the link from the address bar."); });
});

// The announcements, on unless the player turned them off here (kept in the page's storage).
var announcements = document.getElementById("announcements");
announcements.checked = announcementsOn();
announcements.addEventListener("change", function () {
  keepText("announcements", announcements.checked ? "on" : "off");
  if (!announcements.checked) document.getElementById("announced").textContent = "";
});
