// Pause, resume and restart, and the best score's load and save.
#include "game/run_state.h"

#include <cstdio>
#include <string>

namespace {

// Saves highest through the store, or says on stderr why it could not.
void saveBestScore(GameState& state) {
    std::string error;
    if (state.bestScoreStore->save(state.highest, error)) {
        state.storedBest = state.highest;
    } else {
        std::fprintf(stderr, "tumbrix: best score %d not saved to %s: %s\n", state.highest,
                     state.bestScoreStore->name, error.c_str());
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
