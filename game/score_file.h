// The best score kept between runs: score.dat, the decimal text of one integer, kept with the
// platform's texts; beside it the recording of the game that made it.
#pragma once

#include <string>

#include "game/kept_texts.h"

constexpr char kScoreFileName[] = "score.dat";
// Beside it, the recording of the game that made the best score.
constexpr char kBestGameFileName[] = "best-game.tumbrix";

// The number at the start of the text, after any white space; whatever follows it is ignored.
// 0 when the text holds no number, or the number does not fit in 32 bits.
int parseBestScore(const char* text);

// The number at the start of score.dat, read by the rules above; 0 also when nothing is kept
// under that name or it cannot be read.
int readBestScore(KeptTexts& texts);

// Replaces score.dat with the decimal text of `best`, whole and atomically: a crash or a full
// disk leaves either the old content or the new, never a mix. On failure returns false, leaves
// the old text as it was, and says why in `error`.
bool writeBestScore(KeptTexts& texts, int best, std::string& error);
