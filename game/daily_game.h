// Today's game as a run: the day's first piece dealt, and the day's best kept apart from the free
// game's, in a store of the platform's that keeps the game that made it.
#pragma once

#include <string>

#include "game/piece.h"
#include "game/recording.h"
#include "game/state.h"

// The day's best score from the game kept for it, played through without a picture; false with
// the reason when it is no playable daily game of `day`. It plays on a game of its own.
bool dayBestOf(const Recording& kept, long long day, int& best, std::string& error);

// Makes the game the day's: its pieces dealt from the day's seed, r dealing them again after a
// game over, and its best kept through `store` (whose load gives the day's best). Called before
// the best score is loaded and the run's recording starts.
void startDailyGame(long long day, const BestScoreStore& store, GameState& state, Piece& piece);
