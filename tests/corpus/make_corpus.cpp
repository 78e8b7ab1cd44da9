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
#include "tests/support/played_run.h"

namespace {

using played::control;
using played::fallUntil;

// How a field looks to the bot: high, holed and rough is bad; rows cleared are good, four at
// once best; column 9 is kept free for a long piece unless the rows are high.
double judge(const Playfield& field, int rowsCleared) {
    int heights[kFieldColumns] = {};
    int holes = 0;
    for (int c = 0; c < kFieldColumns; ++c) {
        for (int r = kFieldRows - 1; r >= 0; --r) {
            if (field[r][c] != 0 && heights[c] == 0) heights[c] = r + 1;
            if (field[r][c] == 0 && heights[c] > r) ++holes;
        }
    }
    int total = 0;
    int rough = 0;
    int highest = 0;
    for (int c = 0; c < kFieldColumns - 1; ++c) {
        total += heights[c];
        highest = std::max(highest, heights[c]);
        if (c > 0) rough += std::abs(heights[c] - heights[c - 1]);
    }
    const bool wellUsed = heights[kFieldColumns - 1] > 0 && rowsCleared < 3 && highest < 12;
    const double cleared = highest < 10 && rowsCleared < 3 ? -2.0 * rowsCleared : 4.0 * rowsCleared * rowsCleared;
    return -0.51 * total - 3.6 * holes - 0.18 * rough + cleared - (wellUsed ? 8.0 : 0.0) -
           (highest > 14 ? 20.0 : 0.0);
}

struct Plan {
    int turns = 0;
    int shift = 0;  // columns, negative to the left
};

// Tries every turn and shift on the real rules and puts everything back after each try.
Plan bestPlan() {
    const GameState savedGame = game;
    const PieceSequence savedPieces = pieceSequence();
    const int type = piece.type, x = piece.x, y = piece.y, angle = piece.angle;
    Plan best;
    double bestScore = -1e18;
    for (int turns = 0; turns < 4; ++turns) {
        for (int shift = -5; shift <= 5; ++shift) {
            for (int t = 0; t < turns; ++t) applyControl(Control::Turn, game, piece);
            for (int s = 0; s < std::abs(shift); ++s) {
                applyControl(shift < 0 ? Control::MoveLeft : Control::MoveRight, game, piece);
            }
            applyControl(Control::Drop, game, piece);
            const int linesBefore = game.lines;
            clearFullRows(game);
            const double score = game.gameOver != 0 ? -1e9 : judge(game.playfield, game.lines - linesBefore);
            if (score > bestScore) {
                bestScore = score;
                best = {turns, shift};
            }
            game = savedGame;
            replayPieceSequence(savedPieces);
            piece.place(type, x, y, angle);
        }
    }
    return best;
}

int clears[5] = {};  // passes that removed 1..4 rows

// Plays pieces with the bot until `lines` rows are cleared or `pieces` pieces have fallen, then
// drops every piece where it appears until the game is over; or, with `toTheEnd` false, stops
// there.
void playGame(int lines, int pieces, bool toTheEnd = true) {
    for (int n = 0; game.gameOver == 0; ++n) {
        const bool playing = game.lines < lines && n < pieces;
        if (!playing && !toTheEnd) return;
        const Plan plan = playing ? bestPlan() : Plan{};
        fallUntil(played::clockMs + 150);
        for (int t = 0; t < plan.turns && game.halted == 0; ++t) control(Control::Turn, 60);
        for (int s = 0; s < std::abs(plan.shift) && game.halted == 0; ++s) {
            control(plan.shift < 0 ? Control::MoveLeft : Control::MoveRight, 60);
        }
        const int linesBefore = game.lines;
        if (game.halted == 0) control(Control::Drop, 80);
        if (game.lines > linesBefore) ++clears[std::min(4, game.lines - linesBefore)];
    }
}

void save(const std::string& dir, const char* name) {
    std::ofstream(dir + "/" + name + ".tumbrix", std::ios::binary) << writeRecording(runRecording());
    std::printf("%s: %zu events, %d ms; passes clearing 1-4 rows: %d %d %d %d; lines %d level %d\n", name,
                runRecording().events.size(), played::clockMs, clears[1], clears[2], clears[3], clears[4],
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
    return 0;
}
