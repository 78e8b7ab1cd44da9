// Pause, resume and restart, and the best score's load and save.
#include "game/run_state.h"

#include "game/recorder.h"

#include <cstdio>
#include <string>

namespace {

// Saves highest through the store, or says on stderr why it could not; a new best brings the
// game that made it along.
void saveBestScore(GameState& state) {
    std::string error;
    if (state.bestScoreStore->save(state.highest, error)) {
        const bool newBest = state.highest > state.storedBest;
        state.storedBest = state.highest;
        if (newBest && state.recorder != nullptr) state.recorder->keepBestGame();
    } else {
        const std::string line = "tumbrix: best score " + std::to_string(state.highest) + " not saved to " +
                                 state.bestScoreStore->name + ": " + error + "\n";
        std::fputs(line.c_str(), stderr);
    }
}

}  // namespace

void pauseGame(GameState& state) { state.halted = 1; }

void resumeGame(GameState& state) {
    if (state.gameOver == 1) restartGame(state);
    state.halted = 0;
}

void emptyPlayfield(GameState& state) { state.playfield = Playfield{}; }

void restartGame(GameState& state) {
    saveBestScore(state);
    clearGame(state);
}

void clearGame(GameState& state) {
    state.fallInterval = 1000;
    state.lines = 0;
    state.level = 0;
    state.score = 0;
    state.gameOver = 0;
    refreshStatusTexts(state);
    setMessageText(state, kPauseText);
    emptyPlayfield(state);
}

void loadBestScore(GameState& state) {
    state.highest = state.bestScoreStore->load();
    state.storedBest = state.highest;
    formatHighestText(state);
}

void keepBestScore(GameState& state) {
    if (state.highest > state.storedBest) saveBestScore(state);
}
