// The desktop's store of the day's best: the game that made it, as daily/YYYY-MM-DD.tumbrix in the
// working directory beside score.dat, and only the last days' files kept.
#pragma once

#include <string>

#include "game/piece.h"

constexpr char kDailyDirName[] = "daily";
// A month of days: enough to look back on, few enough that the folder never grows.
constexpr int kDailyFilesKept = 30;

// "daily/2026-03-14.tumbrix"
std::string dailyFilePath(long long day);

// Makes the game the day's (game/daily_game.h), its best read from the day's file: a file
// that is damaged is said on stderr, counts as no best, and is replaced by the next best game.
void startDailyGameHere(long long day, GameState& state, Piece& piece);

// Removes from `dir` the files of days (named YYYY-MM-DD.tumbrix) but the `kept` latest, and
// never `spared`'s; other files are left alone. A file that cannot be removed stays.
void keepLatestDailyFiles(const std::string& dir, int kept, long long spared);
