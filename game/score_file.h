// The best score kept between runs: score.dat, the decimal text of one integer.
#pragma once

#include <string>

#include "game/state.h"

constexpr char kScoreFileName[] = "score.dat";
// Beside it, the recording of the game that made the best score.
constexpr char kBestGameFileName[] = "best-game.tumbrix";

// The number at the start of the text, after any white space; whatever follows it is ignored.
// 0 when the text holds no number, or the number does not fit in 32 bits.
int parseBestScore(const char* text);

// The number at the start of the file, read by the rules above; 0 also when the file is
// missing or unreadable.
int readBestScore(const char* path);

// Replaces the file's content with the decimal text of `best`, whole and atomically, as the
// platform's replaceFileWhole does it: a crash or a full disk leaves either the old content or
// the new, never a mix. On failure returns false, leaves the old file as it was, and says why
// in `error`.
bool writeBestScore(const char* path, int best, std::string& error);
