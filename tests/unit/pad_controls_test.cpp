// A pad's inputs as the game's controls: the mapping, one act per press, and the held moves'
// repeats on an exact clock.
#include "app/pad_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives PadControls with timed snapshots of held inputs and records each control it gives as one
// letter, so a case's expected output is a short string. A case's reads go in order, with a rising
// ms clock, to one fresh PadControls. The callback take appends to the file-level `taken`, which
// is cleared before each case. The second test checks msUntilRepeat, the wait the game loop
// sleeps, and the last one checks where the stick starts to count.
constexpr PadInputs kLeft = padBit(PadInput::DpadLeft);
constexpr PadInputs kRight = padBit(PadInput::DpadRight);
constexpr PadInputs kUp = padBit(PadInput::DpadUp);
constexpr PadInputs kDown = padBit(PadInput::DpadDown);
constexpr PadInputs kSouth = padBit(PadInput::South);
constexpr PadInputs kEast = padBit(PadInput::East);
constexpr PadInputs kStart = padBit(PadInput::Start);
constexpr PadInputs kStickLeft = padBit(PadInput::StickLeft);
constexpr PadInputs kStickRight = padBit(PadInput::StickRight);

std::string taken;
// Indexes kLetters by the Control's integer value, so the letters must follow the enum's order; a
// space separates successive letters.
void take(Control control) {
    static const char kLetters[] = "LTRDPS";  // MoveLeft, Turn, MoveRight, Drop, Pause, reSume
    if (!taken.empty()) taken += ' ';
    taken += kLetters[static_cast<int>(control)];
}

// One poll: the time in ms and the bitmask of the inputs held at that moment.
struct Read {
    int ms;
    PadInputs held;
};
struct Case {
    const char* name;
    // Copied into GameState.halted before the reads; nonzero makes Start give reSume instead of
    // Pause.
    int halted;
    std::vector<Read> reads;
    const char* controls;
};

// In the repeat case, left at 0 acts, 249 and 349 are early, 250, 350 and 450 repeat, and 600
// repeats once though two were due: five L. The next repeat counts from the read that gave the
// last one, so after a late repeat at 1000 the read at 1099 is one ms short. A move pressed again
// at 220 repeats at 470, not at 250.
const Case kCases[] = {
    {"each input alone, pressed and released", 0,
     {{0, kLeft}, {50, 0}, {60, kRight}, {70, 0}, {80, kUp}, {90, 0}, {100, kSouth}, {110, 0},
      {120, kDown}, {130, 0}, {140, kEast}, {150, 0}, {160, kStickLeft}, {170, 0},
      {180, kStickRight}, {190, 0}},
     "L R T T D D L R"},
    {"Start on a running game pauses", 0, {{0, kStart}, {50, 0}}, "P"},
    {"Start on a halted game resumes", 1, {{0, kStart}, {50, 0}}, "S"},
    {"a held move repeats after 250 ms, then every 100 ms", 0,
     {{0, kLeft}, {249, kLeft}, {250, kLeft}, {349, kLeft}, {350, kLeft}, {450, kLeft}, {600, kLeft}},
     "L L L L L"},
    {"a late read repeats once, not in a burst", 0, {{0, kRight}, {1000, kRight}, {1099, kRight}},
     "R R"},
    {"turns, drops and Start act once however long held", 0,
     {{0, kSouth | kEast | kStart}, {300, kSouth | kEast | kStart}, {900, kSouth | kEast | kStart}},
     "T D P"},
    {"a second button of a turn held beside the first turns again", 0,
     {{0, kUp}, {100, kUp | kSouth}, {400, kUp | kSouth}}, "T T"},
    {"the d-pad and the stick on one move give one move and one repeat", 0,
     {{0, kLeft}, {100, kLeft | kStickLeft}, {250, kLeft | kStickLeft}, {260, kStickLeft}},
     "L L"},
    {"left and right held together each repeat", 0,
     {{0, kLeft}, {10, kLeft | kRight}, {250, kLeft | kRight}, {260, kLeft | kRight}}, "L R L R"},
    {"a move pressed again starts its repeats anew", 0,
     {{0, kLeft}, {200, 0}, {220, kLeft}, {300, kLeft}, {470, kLeft}}, "L L L"},
    {"a hold that ends, as when its pad goes, repeats no more", 0,
     {{0, kRight}, {100, 0}, {300, 0}, {1000, 0}}, "R"},
};

TEST(PadControls, InputsGiveTheirControlsAndHeldMovesRepeat) {
    for (const Case& c : kCases) {
        GameState state;
        state.halted = c.halted;
        PadControls pad;
        taken.clear();
        // Every read goes to the same PadControls with `take` as the callback for each control it
        // gives.
        for (const Read& read : c.reads) pad.read(read.held, read.ms, state, take);
        EXPECT_EQ(taken, c.controls) << c.name;
    }
}

// The loop sleeps until the next repeat is due, and without a held move as long as it likes.
TEST(PadControls, TheNextRepeatIsDueWhenTheHoldSays) {
    const GameState state;
    PadControls pad;
    // -1 means no repeat is pending, so the loop may sleep without limit.
    EXPECT_EQ(pad.msUntilRepeat(0), -1);
    pad.read(kSouth, 0, state, take);
    EXPECT_EQ(pad.msUntilRepeat(0), -1) << "a held turn does not repeat";
    pad.read(kSouth | kLeft, 10, state, take);
    // Left pressed at 10 is due to repeat at 260, 250 ms on.
    EXPECT_EQ(pad.msUntilRepeat(10), 250);
    EXPECT_EQ(pad.msUntilRepeat(300), 0) << "overdue";
    pad.read(kLeft, 260, state, take);
    // The repeat given at 260 sets the next one 100 ms later.
    EXPECT_EQ(pad.msUntilRepeat(260), 100);
    pad.read(0, 270, state, take);
    // Releasing every input drops the hold and its pending repeat.
    EXPECT_EQ(pad.msUntilRepeat(270), -1);
}

TEST(PadControls, TheStickCountsWhenPushedMoreThanHalfWay) {
    const struct {
        double x;
        PadInputs inputs;
    } kStick[] = {{0, 0}, {-0.5, 0}, {0.5, 0}, {-0.51, kStickLeft}, {0.51, kStickRight},
                  {-1, kStickLeft}, {1, kStickRight}};
    // Exactly half way counts as nothing; only beyond 0.5 in either direction sets a stick bit.
    for (const auto& s : kStick) EXPECT_EQ(stickInputs(s.x), s.inputs) << s.x;
}

}  // namespace
