// Checkpoints of a game: key scripts typed one key at a time, each taken before the next goes
// out, and the steady pictures after them, to hold one game's pictures against another's (the
// Windows game's, or the game at another scale).
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {

struct Script {
    const char* name;
    std::string keys;  // key names as xdotool spells them; a single capital is typed with Shift
};

inline void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

// From the start screen through moves, wall refusals, a cleared row, pause, other keys, a game
// over and a new game, at the pinned start second of kPinnedSlowClock.
extern const Script kCheckpointScripts[8];

// The picture once the keys typed before it are taken: that of a game that counts its frames
// once it has drawn every frame it wanted, that of any other once it stays the same over a few
// frames' time.
std::optional<Shot> steadyShot(GameProcess& game);

// Presses the keys of a script one by one, each taken before the next goes out: "Left Up p".
bool typeScript(GameProcess& game, const std::string& script);

// Waits for `game` to show exactly `expected`; empty when it does, else how it differs.
std::string waitForSamePicture(GameProcess& game, const Shot& expected, Seconds limit = Seconds(30));

}  // namespace e2e
