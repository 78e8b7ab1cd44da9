// Today's game's best, kept on the device: the game that made it, as daily/YYYY-MM-DD.tumbrix
// among the platform's kept texts beside score.dat, and only the last kDaysKept days kept.
#pragma once

#include <string>

#include "game/kept_texts.h"
#include "game/piece.h"

// "daily/2026-03-14.tumbrix"
std::string dayGameName(long long day);

// Makes the game the day's (game/daily_game.h), its best read from the day's kept game in
// `texts`: one that is damaged is said on stderr, counts as no best, and is replaced by the
// next best game; each game kept prunes the days but the latest. `texts` must outlive the game.
void startKeptDailyGame(long long day, KeptTexts& texts, GameState& state, Piece& piece);

// Removes from `texts` the days' games (daily/YYYY-MM-DD.tumbrix) but the `kept` latest, and
// never `spared`'s; other texts are left alone. One that cannot be removed stays.
void keepLatestDays(KeptTexts& texts, int kept, long long spared);
