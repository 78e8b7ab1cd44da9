// What the page says to a screen reader: one polite live region (#announced), at most one
// message every two seconds, the latest waiting one winning, so that a quick run of changes
// says where it ended rather than flooding; nothing while the player has them turned off.
// Kept here, before the program, which announces from its first frame.
var kAnnounceGapMs = 2000, announcedMs = -kAnnounceGapMs, announcing = null, announceTimer = 0;
function announcementsOn() {
  return keptText("announcements") !== "off";
}
function announce(text) {
  announcing = text;
  if (!announceTimer) sayAnnouncement();
}
function sayAnnouncement() {
  var region = document.getElementById("announced"), waitMs = announcedMs + kAnnounceGapMs - performance.now();
  // A timer may come a little early: it is set again for what is left.
  announceTimer = waitMs > 0 ? setTimeout(sayAnnouncement, waitMs) : 0;
  if (announceTimer) return;
  if (!region) return void document.addEventListener("DOMContentLoaded", sayAnnouncement);
  if (announcing === null || !announcementsOn()) return void (announcing = null);
  // The same words again are a new message: a changed text is what a screen reader hears.
  region.textContent = region.textContent === announcing ? announcing + "\u00a0" : announcing;
  announcing = null;
  announcedMs = performance.now();
}
