// Setting the one game up as the day's, and reading the day's best from the game kept for it.
#include "game/daily_game.h"

#include "game/daily.h"
#include "game/piece.h"
#include "game/replay.h"
#include "game/run_state.h"

bool dayBestOf(const Recording& kept, long long day, int& best, std::string& error) {
    if (!kept.start.daily || kept.start.day != day) {
        error = "not the game of " + dayText(day);
        return false;
    }
    // The check runs through the one game: what it changes is put back after.
    const GameState before = game;
    std::string line;
    const bool played = checkRecording(kept, line, error);
    if (played) best = game.score;
    game = before;
    return played;
}

void startDailyGame(long long day, const BestScoreStore& store) {
    game.daily = true;
    game.day = day;
    game.bestScoreStore = &store;
    clearGame(game);
    piece.deal(dailySeed(day));
}
