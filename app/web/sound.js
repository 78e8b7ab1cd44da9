// Sound cues, for a player who plays by ear: off until the player picks them in the menu (kept
// in the page's storage), and nothing of Web Audio made before. From the field the program
// gives (showField): the falling piece's column as pitch, and as place left to right unless the
// player picked pitch only; a move or turn that was blocked; a piece landing; rows cleared; a
// new level; the stack near the top. Synthesized: no sound files.
var kSoundChoices = [["off", "Off"], ["stereo", "Pitch and place"], ["pitch", "Pitch only"]];
var kNearTopRows = 16;  // a stack this high leaves four rows to the spawn
var sounds = null, soundsPicked = keptText("sounds") || "off", movePending = false;

// One tone: `hz` for `ms`, from `atMs` after now, at `pan` (-1 left .. 1 right) unless pitch only.
function tone(hz, ms, type, pan, atMs) {
  var start = sounds.currentTime + (atMs || 0) / 1000, end = start + ms / 1000;
  var oscillator = sounds.createOscillator(), gain = sounds.createGain(), out = gain;
  oscillator.type = type;
  oscillator.frequency.value = hz;
  gain.gain.setValueAtTime(0.2, start);
  gain.gain.exponentialRampToValueAtTime(0.001, end);
  if (soundsPicked === "stereo" && sounds.createStereoPanner) {
    out = sounds.createStereoPanner();
    out.pan.value = pan || 0;
    gain.connect(out);
  }
  oscillator.connect(gain);
  out.connect(sounds.destination);
  oscillator.start(start);
  oscillator.stop(end);
}

// The falling piece's leftmost column (0..9), or -1.
function pieceColumn(cells) {
  var left = 10;
  for (var i = 0; i < 200; i++) if (cells[i] >= "a") left = Math.min(left, i % 10);
  return left < 10 ? left : -1;
}
function settledCount(cells) {
  return cells.replace(/[0a-g]/g, "").length;
}
function stackHeight(cells) {
  var i = 0;
  while (i < 200 && !settledCode(cells[i])) i++;
  return 20 - Math.floor(i / 10);
}

// What changed from one field the program gave to the next, heard.
function heardField(was, wasCounts, cells, counts) {
  var column = pieceColumn(cells);
  movePending = movePending && cells === was;
  if (!sounds || !was) return;
  if (counts[2] > wasCounts[2]) {
    [523, 659, 784].forEach(function (hz, n) { tone(hz, 120, "triangle", 0, n * 110); });
  } else if (counts[3] > wasCounts[3]) {
    tone(660, 90, "sine", 0);
    tone(880, 120, "sine", 0, 90);
  } else if (settledCount(cells) > settledCount(was)) {
    tone(90, 110, "triangle", 0);
    if (stackHeight(cells) >= kNearTopRows) tone(440, 200, "sawtooth", 0, 120);
  } else if (column >= 0 && column !== pieceColumn(was)) {
    tone(220 * Math.pow(2, column / 6), 70, "sine", column / 4.5 - 1);
  }
}

// A move or turn the game did not take: the field stays as it was for two frames after it.
function listenForBlocked(event) {
  if (!sounds || fieldCounts[5] || ["ArrowLeft", "ArrowRight", "ArrowUp"].indexOf(event.key) < 0) return;
  movePending = true;
  requestAnimationFrame(function () {
    requestAnimationFrame(function () {
      if (movePending) tone(110, 90, "square", 0);
      movePending = false;
    });
  });
}

// Web Audio is made on the player's choosing it, or on the first key of a later visit that
// kept the choice: a browser lets sound start only from something the player did.
function startSounds() {
  if (soundsPicked === "off" || sounds) return;
  sounds = new (window.AudioContext || window.webkitAudioContext)();
}
firstFrameShown.then(function () {
  var label = document.createElement("label"), picker = document.createElement("select");
  label.id = "sounding";
  picker.id = "sounds";
  kSoundChoices.forEach(function (choice) {
    picker.add(new Option(choice[1], choice[0], false, choice[0] === soundsPicked));
  });
  label.append("Sounds ", picker);
  document.getElementById("announcing").after(label);
  picker.addEventListener("change", function () {
    soundsPicked = picker.value;
    keepText("sounds", soundsPicked);
    if (soundsPicked === "off" && sounds) {
      sounds.close();
      sounds = null;
    }
    startSounds();
  });
  document.addEventListener("keydown", startSounds, true);
  document.addEventListener("keydown", listenForBlocked);
});
