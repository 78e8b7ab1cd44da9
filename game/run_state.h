// Pausing, resuming and restarting: the run states that the p and r keys steer.
#pragma once

#include "game/state.h"

// p: halts the game; while paused or over it changes nothing.
void pauseGame(GameState& state);

// r: resumes a paused game; after a game over, saves the best score and starts a new game first.
void resumeGame(GameState& state);

// Saves the best score and resets the counters, the texts and the Playfield. A save that fails
// is reported on stderr and the new game starts all the same.
void restartGame(GameState& state);

// The counters, the texts and the Playfield of a new game.
void clearGame(GameState& state);

// Loads the best score from the store and shows it; 0 when there is none.
void loadBestScore(GameState& state);

// Saves highest when it beats what the store holds, so that no way of ending the game loses it:
// called at a game over and by the shell when the game is closed. Otherwise writes nothing.
// A save that fails is reported on stderr and the game goes on.
void keepBestScore(GameState& state);

void emptyPlayfield(GameState& state);
