// Today's game: the day a second falls on (UTC, days of kSecondsPerDay: game/shared_values.h),
// the start second that seeds that day's pieces, and the day written as a date.
#pragma once

#include <string>
#include <string_view>

#include "game/shared_values.h"  // kSecondsPerDay; days before 1970 are negative

// The UTC day of a second: floor division, so that the last second before 1970 is day -1.
long long dayOf(long long unixSeconds);

// The start second that seeds the day's pieces, as the game's srand(time(NULL)) takes it: the
// day's midnight UTC, wrapped to an unsigned like the cast of a time_t.
unsigned dailySeed(long long day);

// "2026-03-14": proleptic Gregorian, four-digit years 0000..9999; a year outside them is
// written with as many digits as it needs (and a minus sign before year 0).
std::string dayText(long long day);

// A strict YYYY-MM-DD of a real date in years 0000..9999; false for anything else, `day` then
// left as it was.
bool readDayText(std::string_view text, long long& day);
