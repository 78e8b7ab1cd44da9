// Watching a recording: its events played as the shell's clock reaches their times.
#include "game/watching.h"

#include "game/replay.h"

bool Watching::begin(const Recording& recording, long long nowMs, std::string& error) {
    if (!startReplay(recording.start, error)) return false;
    recording_ = recording;
    next_ = 0;
    startMs_ = nowMs;
    paused_ = false;
    return true;
}

// A control changes the game unseen; so does a frame, in its own way: the rows it shows full are
// gone once it has run, and the player's game drew the next frame at once (app/frame.cpp).
bool Watching::catchUp(long long nowMs, void (*frame)()) {
    bool played = false;
    while (!paused_ && !finished() && dueAt(recording_.events[next_]) <= nowMs) {
        playEvent(recording_.events[next_++], frame);
        played = true;
    }
    return played;
}

void Watching::pause(long long nowMs) {
    if (paused_) return;
    paused_ = true;
    pausedAtMs_ = nowMs;
}

void Watching::resume(long long nowMs) {
    if (!paused_) return;
    paused_ = false;
    startMs_ += nowMs - pausedAtMs_;
}

long long Watching::nextDueMs() const {
    if (paused_ || finished()) return -1;
    return dueAt(recording_.events[next_]);
}

long long Watching::dueAt(const RecordedEvent& event) const {
    return startMs_ + (event.ms - recording_.start.clockMs);
}
