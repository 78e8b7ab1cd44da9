// The key scripts of the e2e tests that the page plays: by keys against the desktop game, and by
// its buttons against its keys.

// The pieces at the pinned second are J J I I S T ...: two J and an I fill the bottom row.
export const kDropsToTheTop = Array(30).fill("Down").join(" ");

export const kScripts = [
  { name: "start screen", keys: "" },
  { name: "moves with wall refusals",
    keys: "Left Left Left Left Left Up Right Right Right Right Right Right Right Right Up Up" },
  { name: "row clear", keys: "Left Left Left Down Down Right Right Right Down" },
  { name: "pause", keys: "Right Up Down Left p Left Up Down" },
  { name: "pause and resume", keys: "Right Up p r Left" },
  { name: "game over", keys: kDropsToTheTop },
  { name: "game over and restart", keys: `${kDropsToTheTop} r Left` },
  { name: "keys outside the set", keys: "P R Escape F1 space Home Left" },
];
