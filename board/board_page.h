// The day's ranking as a plain HTML page that fits a phone.
#pragma once

#include <string>
#include <vector>

#include "board/store.h"

// `recordings[i]` is the recording of `entries[i]`: each name links to the page watching it.
// `today` is the board's day, for the links to the days around.
std::string rankingPage(long long day, long long today, const std::vector<Entry>& entries,
                        const std::vector<std::string>& recordings);
