// The game's size and place: the largest whole multiple of its picture that fits, on whole
// device pixels, and the keyboard's focus on it.

var canvas = document.getElementById("canvas");
var touchScreen = window.matchMedia("(pointer: coarse)");

// The largest whole multiple of the picture, in device pixels, that fits beside the title;
// on a touch screen the buttons take their share first.
function fitGame() {
  var ratio = window.devicePixelRatio || 1;
  var root = document.documentElement;
  var top = canvas.getBoundingClientRect().top + window.scrollY;
  var across = (root.clientWidth - 16) * ratio / 200;
  var down = (window.innerHeight - top - 8) * ratio / 400;
  var scale = Math.max(1, Math.floor(Math.min(across, down)));
  function show(scale) {
    root.style.setProperty("--game-width", 200 * scale / ratio + "px");
    root.style.setProperty("--game-height", 400 * scale / ratio + "px");
    // One pixel of the canvas for each device pixel it covers: the game draws its picture at
    // the scale itself, and no engine scales (or smooths) the canvas.
    if (canvas.width !== 200 * scale) {
      canvas.width = 200 * scale;
      canvas.height = 400 * scale;
      if (window.Module && Module.canvasResized) Module.canvasResized();
    }
  }
  // A size the layout cannot hold exactly (it keeps fractions of 1/64 or 1/60 of a pixel:
  // 1000 device pixels at 3x are 333.33 px) is painted a pixel off, the picture stretched:
  // the next smaller multiple is taken, as is a smaller one that keeps a touch screen's
  // buttons in view.
  function inexact() { return Math.abs(canvas.getBoundingClientRect().width * ratio - canvas.width) > 0.001; }
  function overflows() {
    return touchScreen.matches && (root.scrollHeight > root.clientHeight || root.scrollWidth > root.clientWidth);
  }
  show(scale);
  while (scale > 1 && (inexact() || overflows())) show(--scale);
  alignGame();
}

// The game on whole device pixels, so that each of its pixels covers whole pixels of the
// screen in any browser. Where the page's layout puts it depends on the text around it (the
// buttons' and the help's width in the fonts at hand, the r button's name) and on the window's
// width (centring in an odd width leaves half a pixel): the game is moved by that fraction as
// part of the layout (a relative offset; a transform is painted from where the engine has
// already rounded the box, off by the fraction again). At a whole density it goes to a whole
// CSS pixel, which is a whole device pixel too: some engines round a canvas's place in CSS
// pixels, others in device pixels, and both then agree.
function alignGame() {
  var ratio = window.devicePixelRatio || 1;
  var step = ratio % 1 === 0 ? 1 : 1 / ratio;
  canvas.style.left = canvas.style.top = "";
  var box = canvas.getBoundingClientRect();
  var x = box.left + window.scrollX, y = box.top + window.scrollY;
  var dx = Math.round(x / step) * step - x, dy = Math.round(y / step) * step - y;
  if (dx) canvas.style.left = dx + "px";
  if (dy) canvas.style.top = dy + "px";
}
var layout = new ResizeObserver(alignGame);
[document.body, document.querySelector("h1")].concat(Array.from(canvas.parentElement.children))
  .forEach(function (element) { layout.observe(element); });
window.addEventListener("resize", fitGame);
fitGame();
// Keys reach the game while the page has the focus: the canvas takes it now and on a click.
// Its frame shows when the keyboard brings the focus to it, not for this first focus, which
// the player did not move.
canvas.addEventListener("mousedown", function () { canvas.focus(); });
canvas.focus({ focusVisible: false });
