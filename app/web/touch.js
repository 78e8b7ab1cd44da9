// Touch: the pad's buttons and the gestures on the game, each pressing a key of the program.

// Buttons and gestures press keys through the program, with the keys' own rules. While a game is
// watched, Move left and Move right go 5 s back and on, as the arrows do; Turn and Drop step
// to the next event and the one before.
var kWatchingButtons = { ArrowUp: ".", ArrowDown: "," };
function press(key) {
  if (document.documentElement.classList.contains("watching")) key = kWatchingButtons[key] || key;
  if (Module.pressKey) Module.pressKey(key);
}

// A button acts as the finger lands, with no click delay; Move left and Move right repeat
// while it stays, like a held key.
var kFirstRepeatMs = 250, kRepeatMs = 100;
document.querySelectorAll(".pad button").forEach(function (button) {
  var key = button.dataset.key, timer = 0;
  function release() { clearTimeout(timer); }
  function repeatAfter(delayMs) {
    timer = setTimeout(function () { press(key); repeatAfter(kRepeatMs); }, delayMs);
  }
  button.addEventListener("pointerdown", function (event) {
    event.preventDefault();  // the game keeps the keys' focus
    release();
    press(key);
    if (button.hasAttribute("data-repeat")) repeatAfter(kFirstRepeatMs);
  });
  ["pointerup", "pointercancel", "pointerleave"].forEach(function (type) {
    button.addEventListener(type, release);
  });
  // The keyboard's or a screen reader's activation comes as a click with no pointer.
  button.addEventListener("click", function (event) { if (event.detail === 0) press(key); });
});

// Gestures on the game: a tap turns, a sideways drag moves one column for each column's width
// the finger travels, a quick swipe down drops. The way a gesture goes is settled once, after
// the first few pixels, so a swipe down never moves the piece sideways. A swipe is timed on
// the game's own clock, the page's date.
var kSettlePx = 10, kSwipeDownPx = 48, kSwipeMs = 500;
var gesture = null;
canvas.addEventListener("pointerdown", function (event) {
  if (event.pointerType === "mouse" || gesture) return;
  gesture = { id: event.pointerId, x: event.clientX, y: event.clientY, startMs: Date.now(),
              way: "", columns: 0 };
});
canvas.addEventListener("pointermove", function (event) {
  if (!gesture || event.pointerId !== gesture.id) return;
  var dx = event.clientX - gesture.x, dy = event.clientY - gesture.y;
  if (!gesture.way && Math.max(Math.abs(dx), Math.abs(dy)) >= kSettlePx) {
    gesture.way = Math.abs(dx) > Math.abs(dy) ? "across" : dy > 0 ? "down" : "up";
  }
  if (gesture.way === "across") {
    var columns = Math.trunc(dx / (canvas.getBoundingClientRect().width / 10));
    for (; gesture.columns < columns; gesture.columns++) press("ArrowRight");
    for (; gesture.columns > columns; gesture.columns--) press("ArrowLeft");
  } else if (gesture.way === "down" && dy >= kSwipeDownPx) {
    if (Date.now() - gesture.startMs <= kSwipeMs) press("ArrowDown");
    gesture.way = "done";
  }
});
function endGesture(event) {
  if (!gesture || event.pointerId !== gesture.id) return;
  if (event.type === "pointerup" && !gesture.way) press("ArrowUp");
  gesture = null;
}
canvas.addEventListener("pointerup", endGesture);
canvas.addEventListener("pointercancel", endGesture);
document.addEventListener("contextmenu", function (event) {
  if (touchScreen.matches) event.preventDefault();
});
