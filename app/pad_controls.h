// A gamepad's buttons and stick as the game's controls: the one mapping every platform's pad code
// feeds, and the repeat of a held move, timed as the page's held buttons are.
#pragma once

#include "game/controls.h"
#include "game/state.h"

// The pad inputs the game answers, in the standard layout that SDL's game controllers and the
// browser's standard-mapped pads share. Every other button and the stick's up and down do
// nothing (an accidental drop would ruin a game).
enum class PadInput { DpadLeft, DpadRight, DpadUp, DpadDown, South, East, Start, StickLeft, StickRight };

// The inputs held on every connected pad together: bit (1 << PadInput).
using PadInputs = unsigned;
constexpr PadInputs padBit(PadInput input) { return 1u << static_cast<unsigned>(input); }

// A stick counts as pushed left or right more than half way along its axis, from -1 to 1.
PadInputs stickInputs(double x);

// The first repeat of a held move comes this long after the press, the next ones this often.
constexpr int kFirstRepeatMs = 250;
constexpr int kRepeatMs = 100;

// Turns the held inputs, read at moments of the game's clock, into the controls they give.
class PadControls {
public:
    // Hands `take` the controls that `held` gives at `nowMs`, each as it acts: a move at its
    // press and at each repeat that is due, a turn, a drop or Start once per press. Start is
    // Pause while `state` runs and Resume while it is halted (paused or over): what p and r do,
    // on one button.
    void read(PadInputs held, int nowMs, const GameState& state, void (*take)(Control));

    // Milliseconds from `nowMs` until a held move's next repeat; -1 when no move is held.
    int msUntilRepeat(int nowMs) const;

private:
    PadInputs held_ = 0;
    int nextRepeatMs_[2] = {0, 0};  // for MoveLeft and MoveRight while held
};
