// The moments of a recorded game: the time each event is on its clock, which events are due by
// a moment, where rows were cleared, and how the watching writes a moment down.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game/recording.h"

// Where an event falls on the recording's own clock: milliseconds since its first moment.
long long momentOf(const Recording& recording, const RecordedEvent& event);

// The recording's length on that clock: the moment of its last event, 0 when it has none.
long long lengthOf(const Recording& recording);

// How many of the recording's events are due by `momentMs` (those at or before it).
std::size_t eventsDueBy(const Recording& recording, long long momentMs);

// The moments at which rows were cleared, in order: where a watching's bar is marked. The
// recording plays on a game of its own.
std::vector<long long> rowsClearedAt(const Recording& recording);

// A moment as minutes, seconds and tenths, the tenths cut, not rounded: "1:23.4", "0:00.0".
std::string momentText(long long ms);
