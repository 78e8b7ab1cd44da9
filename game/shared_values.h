// The values every platform and the board agree on, kept in one place so they cannot drift.
#pragma once

// Days are counted from 1970-01-01 UTC (day 0): a day is this many seconds of UTC.
constexpr long long kSecondsPerDay = 86400;

// A month of the day's best games kept on a device: enough to look back on, few enough that
// the folder (or the page's storage) never grows.
constexpr int kDaysKept = 30;

// The longest player's name the board takes, in characters as they show.
constexpr int kMostNameCharacters = 24;

// A link to a recording carries the recording itself after this prefix, packed…
constexpr char kReplayLinkPrefix[] = "#replay=";
// …or names a game kept on the board by its id.
constexpr char kGameLinkPrefix[] = "#game=";

// How far one press of the watching's seek keys moves on the game's clock.
constexpr long long kSeekStepMs = 5000;
