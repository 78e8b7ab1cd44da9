// A player's days on the board: the streak of days in a row and the longest such run.
#pragma once

#include <string>
#include <vector>

#include "board/store.h"

struct PlayerHistory {
    std::string name;  // as the player last sent it
    int streak = 0;    // UTC days in a row with a game, ending on the last one; 0 when that is before yesterday
    int longest = 0;   // the longest such run
};

// From a player's days, oldest first (Store::playerDays), on the board's day `today`.
PlayerHistory historyOf(const std::vector<PlayerDay>& days, long long today);

// The player's page: the streaks, then each day newest first, with its rank and a link to watch it.
std::string playerPage(const PlayerHistory& history, const std::vector<PlayerDay>& days);
