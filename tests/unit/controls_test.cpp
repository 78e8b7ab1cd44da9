// The game's controls in each run state: the moves act only while the game runs, pause and
// resume act always.
#include "game/controls.h"

#include <gtest/gtest.h>

#include <string>

#include "game/run_state.h"

#include "board.h"

namespace {

enum class RunState { Running, Paused, Over };

const char* name(RunState s) {
    switch (s) {
        case RunState::Running: return "running";
        case RunState::Paused: return "paused";
        case RunState::Over: return "over";
    }
    return "?";
}

// What a game shows after one control: the piece's pose and the counters that can change.
struct Seen {
    int x;
    int angle;
    int score;
    int halted;
    int gameOver;
};

std::string describe(const Seen& s) {
    return "x " + std::to_string(s.x) + " angle " + std::to_string(s.angle) + " score " +
           std::to_string(s.score) + " halted " + std::to_string(s.halted) + " gameOver " +
           std::to_string(s.gameOver);
}

struct ControlCase {
    RunState before;
    Control control;
    Seen after;
};

// A T piece at its spawn pose over an empty field, the score at 100: a hard drop from there
// falls 19 rows and a new piece takes its place at the spawn pose.
TEST(Controls, ActOnTheGameAsTheRunStateAllows) {
    const ControlCase cases[] = {
        {RunState::Running, Control::MoveLeft, {-20, 0, 100, 0, 0}},
        {RunState::Running, Control::MoveRight, {20, 0, 100, 0, 0}},
        {RunState::Running, Control::Turn, {0, 90, 100, 0, 0}},
        {RunState::Running, Control::Drop, {0, 0, 119, 0, 0}},
        {RunState::Running, Control::Pause, {0, 0, 100, 1, 0}},
        {RunState::Running, Control::Resume, {0, 0, 100, 0, 0}},
        {RunState::Paused, Control::MoveLeft, {0, 0, 100, 1, 0}},
        {RunState::Paused, Control::MoveRight, {0, 0, 100, 1, 0}},
        {RunState::Paused, Control::Turn, {0, 0, 100, 1, 0}},
        {RunState::Paused, Control::Drop, {0, 0, 100, 1, 0}},
        {RunState::Paused, Control::Pause, {0, 0, 100, 1, 0}},
        {RunState::Paused, Control::Resume, {0, 0, 100, 0, 0}},
        {RunState::Over, Control::MoveLeft, {0, 0, 100, 1, 1}},
        {RunState::Over, Control::Drop, {0, 0, 100, 1, 1}},
        {RunState::Over, Control::Pause, {0, 0, 100, 1, 1}},
        {RunState::Over, Control::Resume, {0, 0, 0, 0, 0}},  // a new game
    };
    for (const ControlCase& c : cases) {
        fixture::Game g(6);
        g.state.score = 100;
        if (c.before == RunState::Paused) pauseGame(g.state);
        if (c.before == RunState::Over) triggerGameOver(g.state);

        applyControl(c.control, g.state, g.piece);

        const Seen seen = {g.piece.x, g.piece.angle, g.state.score, g.state.halted, g.state.gameOver};
        EXPECT_EQ(describe(seen), describe(c.after))
            << name(c.before) << ", control " << static_cast<int>(c.control);
    }
}

}  // namespace
