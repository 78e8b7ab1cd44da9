// The day's ranking as a plain HTML page that fits a phone.
#pragma once

#include <string>
#include <vector>

#include "board/store.h"

// Each name links to the page watching that game, which it fetches from /api/games/ID.
// `today` is the board's day, for the links to the days around.
std::string rankingPage(long long day, long long today, const std::vector<Entry>& entries);
