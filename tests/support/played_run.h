// A played game on an exact clock with the desktop game's frame times (a frame after each
// control, the next at once after a frame that changed the game, one at each gravity deadline),
// written down by the recorder: for the rules tests and the corpus maker.
#pragma once

#include <string>

#include "game/controls.h"
#include "game/daily.h"
#include "game/recorder.h"
#include "game/replay.h"
#include "game/run_state.h"
#include "game/state.h"

// The game the tests play, owned here as a shell's window owns the one it shows; its pieces come
// from the platform's source, as the desktop's do.
inline PlayedGame playedGame;
inline GameState& game = playedGame.state;
inline Piece& piece = playedGame.piece;

namespace played {

inline int clockMs = 0;
inline int clock() { return clockMs; }

// The best score and the best game, kept in memory.
inline int storedBest = 0;
inline std::string keptGame;
inline int gamesKept = 0;
inline const BestScoreStore memoryStore = {
    [] { return storedBest; },
    [](int best, std::string&) {
        storedBest = best;
        return true;
    },
    "memory",
    [](const std::string& recording, std::string&) {
        keptGame = recording;
        ++gamesKept;
        return true;
    },
    "memory",
};

// A new run from `first`'s pieces (and day, for a daily run), `first.best` stored, the clock at 0.
inline void startFrom(RecordingStart first) {
    storedBest = first.best;
    keptGame.clear();
    gamesKept = 0;
    clockMs = 0;
    std::string error;
    startGameAt(first, game, piece, error);
    game.elapsedTime = clock;
    game.bestScoreStore = &memoryStore;
    loadBestScore(game);
    playedGame.recorder.startRecording();
}

// A new free run: the pieces from `seed`, `best` stored.
inline void start(unsigned seed, int best = 0) {
    RecordingStart first;
    first.seed = seed;
    first.best = best;
    startFrom(first);
}

// A new daily run: the day's pieces, `best` stored as the day's best.
inline void startDaily(long long day, int best = 0) {
    RecordingStart first;
    first.seed = dailySeed(day);
    first.best = best;
    first.daily = true;
    first.day = day;
    startFrom(first);
}

// A frame and those that follow it at once, as the desktop's idle callback runs them.
inline void frames() {
    while (playedGame.recorder.runRecordedFrame(runRules)) {
    }
}

inline void control(Control c, int afterMs) {
    clockMs += afterMs;
    playedGame.recorder.takeControl(c);
    frames();
}

// Lets the game fall until `untilMs`, with a frame at each gravity deadline on the way.
inline void fallUntil(int untilMs) {
    while (game.halted == 0 && game.lastFallTime + game.fallInterval + 1 <= untilMs) {
        clockMs = game.lastFallTime + game.fallInterval + 1;
        frames();
    }
    clockMs = untilMs;
}

}  // namespace played
