// A small player for whole games: for each piece it tries every turn and shift on the real rules
// and takes the best field (low, few holes, a free column for four rows at once). It plays
// through played_run.h, so its games are written down as the desktop would write them.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "game/controls.h"
#include "game/piece.h"
#include "game/rows.h"
#include "game/state.h"
#include "tests/support/played_run.h"

namespace bot {

// How a field looks to the bot: high, holed and rough is bad; rows cleared are good, four at
// once best; column 9 is kept free for a long piece unless the rows are high.
inline double judge(const Playfield& field, int rowsCleared) {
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
inline Plan bestPlan() {
    const GameState savedGame = game;
    const PieceSequence savedPieces = piece.sequence();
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
            piece.redraw(savedPieces);
            piece.place(type, x, y, angle);
        }
    }
    return best;
}

inline int clears[5] = {};  // passes that removed 1..4 rows

// Plays pieces with the bot until `lines` rows are cleared or `pieces` pieces have fallen, then
// drops every piece where it appears until the game is over; or, with `toTheEnd` false, stops
// there.
inline void playGame(int lines, int pieces, bool toTheEnd = true, int thinkMs = 150, int moveMs = 60) {
    for (int n = 0; game.gameOver == 0; ++n) {
        const bool playing = game.lines < lines && n < pieces;
        if (!playing && !toTheEnd) return;
        const Plan plan = playing ? bestPlan() : Plan{};
        played::fallUntil(played::clockMs + thinkMs);
        for (int t = 0; t < plan.turns && game.halted == 0; ++t) played::control(Control::Turn, moveMs);
        for (int s = 0; s < std::abs(plan.shift) && game.halted == 0; ++s) {
            played::control(plan.shift < 0 ? Control::MoveLeft : Control::MoveRight, moveMs);
        }
        const int linesBefore = game.lines;
        if (game.halted == 0) played::control(Control::Drop, moveMs + 20);
        if (game.lines > linesBefore) ++clears[std::min(4, game.lines - linesBefore)];
    }
}

}  // namespace bot
