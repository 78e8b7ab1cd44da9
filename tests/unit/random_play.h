// A whole game played at random and written down, and what of it a replay must bring back: for
// the recording and watching tests.
#pragma once

#include <functional>
#include <random>
#include <string>

#include "game/piece.h"
#include "game/state.h"
#include "tests/support/played_run.h"

#include "board.h"

namespace fixture {

// Everything a replay must bring back: the field, the counters, the falling piece. Only `now`
// is left out: a last frame that changed nothing is not written down, and its clock with it.
inline std::string whole(GameState s, const Piece& p) {
    s.now = 0;
    return describe(s) + "piece " + std::to_string(p.type) + " x " + std::to_string(p.x) + " y " +
           std::to_string(p.y) + " angle " + std::to_string(p.angle);
}

// A player who presses anything at any moment: every control, gravity, pauses, game overs and
// restarts, at times a few ms to a second apart. `afterStep`, when given, looks at the game
// after each step.
inline void playRandomly(unsigned seed, int steps, const std::function<void()>& afterStep = {}) {
    std::mt19937 random(seed);
    for (int i = 0; i < steps; ++i) {
        const int afterMs = static_cast<int>(random() % 400);
        const int pick = static_cast<int>(random() % 20);
        if (pick < 6) {
            played::control(static_cast<Control>(pick), afterMs);
        } else if (pick < 8) {
            played::control(Control::Drop, afterMs);
        } else {
            played::fallUntil(played::clockMs + afterMs * 3);
        }
        if (afterStep) afterStep();
    }
}

}  // namespace fixture
