// Setting a game up as the day's, and reading the day's best from the game kept for it.
#include "game/daily_game.h"

#include "game/daily.h"
#include "game/replay.h"
#include "game/run_state.h"

bool dayBestOf(const Recording& kept, long long day, int& best, std::string& error) {
    if (!kept.start.daily || kept.start.day != day) {
        error = "not the game of " + dayText(day);
        return false;
    }
    ReplayedGame check;
    if (!playRecording(kept, check, error)) return false;
    best = check.state().score;
    return true;
}

void startDailyGame(long long day, const BestScoreStore& store, GameState& state, Piece& piece) {
    state.daily = true;
    state.day = day;
    state.bestScoreStore = &store;
    clearGame(state);
    piece.deal(dailySeed(day));
}
