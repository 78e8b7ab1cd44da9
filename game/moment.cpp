// The moments of a recorded game on its own clock.
#include "game/moment.h"

#include <algorithm>

#include "game/replay.h"

long long momentOf(const Recording& recording, const RecordedEvent& event) {
    return static_cast<long long>(event.ms) - recording.start.clockMs;
}

long long lengthOf(const Recording& recording) {
    return recording.events.empty() ? 0 : momentOf(recording, recording.events.back());
}

// Events are in the order of the game's clock, so those due by a moment are a prefix.
std::size_t eventsDueBy(const Recording& recording, long long momentMs) {
    const auto after = std::upper_bound(
        recording.events.begin(), recording.events.end(), momentMs,
        [&](long long ms, const RecordedEvent& event) { return ms < momentOf(recording, event); });
    return static_cast<std::size_t>(after - recording.events.begin());
}

// A game's lines only grow until r starts the next game, which sets them back to 0.
std::vector<long long> rowsClearedAt(const Recording& recording) {
    std::vector<long long> moments;
    ReplayedGame replayed;
    std::string error;
    if (!replayed.start(recording.start, error)) return moments;
    for (const RecordedEvent& event : recording.events) {
        const int linesBefore = replayed.state().lines;
        replayed.play(event);
        if (replayed.state().lines > linesBefore) moments.push_back(momentOf(recording, event));
    }
    return moments;
}

std::string momentText(long long ms) {
    const long long tenths = std::max(0LL, ms) / 100;
    const long long seconds = tenths / 10 % 60;
    return std::to_string(tenths / 600) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds) + "." +
           std::to_string(tenths % 10);
}
