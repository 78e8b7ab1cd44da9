// The one mapping from a pad's inputs to the game's controls, and the repeat of a held move.
#include "app/pad_controls.h"

namespace {

struct PadBinding {
    PadInput input;
    Control control;
};
// Start's Pause is Pause or Resume by what the game is doing (PadControls::read).
constexpr PadBinding kPadBindings[] = {
    {PadInput::DpadLeft, Control::MoveLeft},   {PadInput::StickLeft, Control::MoveLeft},
    {PadInput::DpadRight, Control::MoveRight}, {PadInput::StickRight, Control::MoveRight},
    {PadInput::DpadUp, Control::Turn},         {PadInput::South, Control::Turn},
    {PadInput::DpadDown, Control::Drop},       {PadInput::East, Control::Drop},
    {PadInput::Start, Control::Pause},
};
// The controls that repeat while held; every other acts once per press.
constexpr Control kMoves[] = {Control::MoveLeft, Control::MoveRight};
constexpr double kStickPushed = 0.5;

PadInputs inputsOf(Control control) {
    PadInputs inputs = 0;
    for (const PadBinding& binding : kPadBindings) {
        if (binding.control == control) inputs |= padBit(binding.input);
    }
    return inputs;
}

bool repeats(Control control) { return control == Control::MoveLeft || control == Control::MoveRight; }

}  // namespace

PadInputs stickInputs(double x) {
    if (x < -kStickPushed) return padBit(PadInput::StickLeft);
    if (x > kStickPushed) return padBit(PadInput::StickRight);
    return 0;
}

void PadControls::read(PadInputs held, int nowMs, const GameState& state, void (*take)(Control)) {
    // A move is one control however many of its inputs hold it: the d-pad and the stick together
    // give one move and one repeat.
    for (int i = 0; i < 2; ++i) {
        const PadInputs inputs = inputsOf(kMoves[i]);
        if ((held & inputs) == 0) continue;
        if ((held_ & inputs) == 0) {
            nextRepeatMs_[i] = nowMs + kFirstRepeatMs;
        } else if (nowMs >= nextRepeatMs_[i]) {
            nextRepeatMs_[i] = nowMs + kRepeatMs;  // a late loop repeats once, not in a burst
        } else {
            continue;
        }
        take(kMoves[i]);
    }
    const PadInputs pressed = held & ~held_;
    held_ = held;
    for (const PadBinding& binding : kPadBindings) {
        if ((pressed & padBit(binding.input)) == 0 || repeats(binding.control)) continue;
        const bool resumes = binding.control == Control::Pause && state.halted != 0;
        take(resumes ? Control::Resume : binding.control);
    }
}

int PadControls::msUntilRepeat(int nowMs) const {
    int soonest = -1;
    for (int i = 0; i < 2; ++i) {
        if ((held_ & inputsOf(kMoves[i])) == 0) continue;
        const int ms = nextRepeatMs_[i] > nowMs ? nextRepeatMs_[i] - nowMs : 0;
        if (soonest < 0 || ms < soonest) soonest = ms;
    }
    return soonest;
}
