// The field for a screen reader: a grid named "Field" of 20 rows of 10 cells, top row first,
// each cell named for what it shows ("empty", "falling blue", "settled red", ...), as the
// program gives it after each frame that changed it (showField). The grid takes no keys: a
// screen reader's table keys read it when the player chooses. And the review keys, which the
// game does not use, answered at once in an assertive live region of their own: f the falling
// piece, h the columns' heights, s the counts, v short or full words (kept).
// The page loads this script once its first frame is out.
var kColours = ["blue", "yellow", "green", "red", "magenta", "grey", "cyan"];
var kShapes = "SLZIJTO";
var fieldCells = null, fieldShown = "", field = "", fieldCounts = [0, 0, 0, 0, 0, 0, 0], reviewed = null;
function settledCode(code) { return code > "0" && code <= "7"; }
function fieldCellName(code) {
  var settled = code <= "7";
  return code === "0" ? "empty" : (settled ? "settled " : "falling ") + kColours[settled ? code - 1 : code.charCodeAt(0) - 97];
}
function showField(cells, counts) {
  if (window.heardField) heardField(field, fieldCounts, cells, counts);
  field = cells;
  fieldCounts = counts;
  if (!fieldCells) return;
  for (var i = 0; i < 200; i++) {
    if (cells[i] !== fieldShown[i]) fieldCells[i].textContent = fieldCellName(cells[i]);
  }
  fieldShown = cells;
}

// "4" or "4 to 6" (short: "4-6"), counted from 1.
function fieldSpan(low, high, full) {
  return low === high ? "" + low : low + (full ? " to " : "-") + high;
}
function pieceWords(full) {
  var columns = [], rows = [], fall = 20, type = "";
  for (var i = 0; i < 200; i++) {
    if (field[i] < "a") continue;
    var row = 20 - Math.floor(i / 10), below = i + 10;
    type = kShapes[field.charCodeAt(i) - 97];
    columns.push(i % 10 + 1);
    rows.push(row);
    while (below < 200 && !settledCode(field[below])) below += 10;
    fall = Math.min(fall, (below - i) / 10 - 1);
  }
  if (!type || fieldCounts[6]) return "No piece falls.";
  var left = Math.min.apply(null, columns), right = Math.max.apply(null, columns), angle = fieldCounts[0];
  return full ? type + " piece, turned " + angle + " degrees left, in columns " + fieldSpan(left, right, 1) + ", row" +
      (rows.length > 1 && Math.min.apply(null, rows) < Math.max.apply(null, rows) ? "s " : " ") +
      fieldSpan(Math.min.apply(null, rows), Math.max.apply(null, rows), 1) + " from the bottom; " + fall +
      (fall === 1 ? " row" : " rows") + " above the stack."
    : type + ", turn " + angle + ", columns " + fieldSpan(left, right) + ", " + fall + " down.";
}
function heightWords(full) {
  var words = [];
  for (var column = 0; column < 10; column++) {
    var i = column;
    while (i < 200 && !settledCode(field[i])) i += 10;
    words.push((full ? "column " + (column + 1) + ", " : "") + (20 - Math.floor(i / 10)));
  }
  return full ? "Column heights, left to right: " + words.join("; ") + "." : "Heights " + words.join(" ") + ".";
}
function countWords(full) {
  var c = fieldCounts, toGo = 10 - c[3] % 10;
  return "Score " + c[1] + ", level " + c[2] + ", lines " + c[3] + "." + (full ? " Best " + c[4] + "; " + toGo +
    (toGo === 1 ? " line" : " lines") + " to the next level." + (c[6] ? " The game is over." : c[5] ? " Paused." : "") : "");
}
function review(text) {
  // The same words again are a new answer: a changed text is what a screen reader hears.
  reviewed.textContent = reviewed.textContent === text ? text + "\u00a0" : text;
}
var kReviews = { f: pieceWords, h: heightWords, s: countWords };
function reviewKey(event) {
  var key = event.key, full = keptText("verbosity") === "full";
  if (event.ctrlKey || event.altKey || event.metaKey || !reviewed ||
      event.target.matches("textarea, select, [contenteditable], input:not([type=checkbox]):not([type=range])")) return;
  if (key === "v") {
    keepText("verbosity", full ? "short" : "full");
    review(full ? "Short words." : "Full words.");
  } else if (kReviews[key]) {
    review(kReviews[key](full));
  } else {
    return;
  }
  event.preventDefault();
}

firstFrameShown.then(function () {
  var grid = document.createElement("div"), row;
  grid.id = "field";
  grid.className = "unseen";
  grid.setAttribute("role", "grid");
  grid.setAttribute("aria-label", "Field");
  fieldCells = [];
  for (var i = 0; i < 200; i++) {
    if (i % 10 === 0) (row = grid.appendChild(document.createElement("div"))).setAttribute("role", "row");
    var cell = row.appendChild(document.createElement("div"));
    cell.setAttribute("role", "gridcell");
    fieldCells.push(cell);
  }
  reviewed = document.createElement("p");
  reviewed.id = "reviewed";
  reviewed.className = "unseen";
  reviewed.setAttribute("aria-live", "assertive");
  reviewed.setAttribute("aria-atomic", "true");
  document.getElementById("announced").after(grid, reviewed);
  showField(field || "0".repeat(200), fieldCounts);
  document.addEventListener("keydown", reviewKey);
});
