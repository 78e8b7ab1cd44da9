// Makes the test corpus's recordings: whole games played by a small bot through the real rules
// and the real recorder, on an exact clock that keeps the desktop game's frame times (a frame
// after each control, the next one at once after a frame that changed the game, one at each
// gravity deadline). Run once; the recordings it writes are kept in tests/corpus/.
//
//   make_corpus DIR
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game/controls.h"
#include "game/piece.h"
#include "game/recorder.h"
#include "game/recording.h"
#include "game/replay.h"
#include "game/rows.h"
#include "game/run_state.h"
#include "game/state.h"
#include "tests/support/bot.h"
#include "tests/support/played_run.h"

namespace {

using bot::clears;
using bot::playGame;
using played::control;
using played::fallUntil;

void save(const std::string& dir, const char* name) {
    std::ofstream(dir + "/" + name + ".tumbrix", std::ios::binary) << writeRecording(playedGame.recorder.runRecording());
    std::printf("%s: %zu events, %d ms; passes clearing 1-4 rows: %d %d %d %d; lines %d level %d\n", name,
                playedGame.recorder.runRecording().events.size(), played::clockMs, clears[1], clears[2], clears[3], clears[4],
                game.lines, game.level);
    for (int& c : clears) c = 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_corpus DIR [SEED]\n");
        return 2;
    }
    const std::string dir = argv[1];

    // A whole game: rows cleared one to four at a time, the levels it reaches, then its end.
    played::start(argc == 3 ? static_cast<unsigned>(std::atol(argv[2])) : 1767225780u);
    playGame(24, 400);
    fallUntil(played::clockMs + 1500);
    save(dir, "whole-game");

    // A short game paused and resumed, its game over, r for a new game, and that game cut off
    // while it runs.
    played::start(1767229200);
    playGame(100, 6, false);
    fallUntil(played::clockMs + 700);
    control(Control::Pause, 0);
    control(Control::MoveLeft, 400);  // refused while paused
    control(Control::Resume, 2000);
    playGame(0, 0);
    fallUntil(played::clockMs + 1200);
    control(Control::Resume, 0);
    playGame(100, 6, false);
    control(Control::Pause, 0);
    control(Control::Resume, 300);
    fallUntil(played::clockMs + 2500);
    save(dir, "pause-and-restart");

    // Today's game of 2026-03-14: a try to its game over, and r for another try of the same
    // pieces, played a while and left running.
    played::startDaily(20526);
    playGame(100, 8);
    fallUntil(played::clockMs + 1200);
    control(Control::Resume, 500);
    playGame(100, 4, false);
    control(Control::Pause, 0);
    control(Control::Resume, 300);
    fallUntil(played::clockMs + 2500);
    save(dir, "daily-tries");
    return 0;
}
