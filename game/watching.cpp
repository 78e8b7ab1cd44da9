// Watching a recording: its events played as the watching's clock reaches their times, and its
// moves to any moment, each replayed from the start.
#include "game/watching.h"

#include <algorithm>

#include "game/moment.h"
#include "game/shared_values.h"

namespace {

constexpr int kSlowestQuarters = 1;   // a quarter of the game's pace
constexpr int kFastestQuarters = 64;  // 16 times it

std::string paceText(int quarters) {
    if (quarters >= 4) return "x" + std::to_string(quarters / 4);
    return "x1/" + std::to_string(4 / quarters);
}

}  // namespace

bool Watching::begin(const Recording& recording, long long nowMs, std::string& error) {
    if (!game_.start(recording.start, error)) return false;
    recording_ = recording;
    next_ = 0;
    anchorNowMs_ = nowMs;
    anchorMomentMs_ = 0;
    paceQuarters_ = 4;
    paused_ = false;
    return true;
}

// A control changes the game unseen; so does a frame, in its own way: the rows it shows full are
// gone once it has run, and the player's game drew the next frame at once (app/frame.cpp).
bool Watching::catchUp(long long nowMs, GameFrame frame) {
    bool played = false;
    const long long moment = momentMs(nowMs);
    while (!paused_ && !finished() && momentOf(recording_, recording_.events[next_]) <= moment) {
        game_.play(recording_.events[next_++], frame);
        played = true;
    }
    return played;
}

void Watching::pause(long long nowMs) {
    if (paused_) return;
    anchor(nowMs);
    paused_ = true;
}

void Watching::resume(long long nowMs) {
    if (!paused_) return;
    anchorNowMs_ = nowMs;
    paused_ = false;
}

void Watching::step(int events, long long nowMs) {
    pause(nowMs);
    const long long to = std::clamp<long long>(static_cast<long long>(next_) + events, 0,
                                               static_cast<long long>(recording_.events.size()));
    const std::size_t count = static_cast<std::size_t>(to);
    moveTo(count, count == 0 ? 0 : momentOf(recording_, recording_.events[count - 1]), nowMs);
}

void Watching::skip(long long gameMs, long long nowMs) { seek(momentMs(nowMs) + gameMs, nowMs); }

void Watching::toStart(long long nowMs) {
    pause(nowMs);
    moveTo(0, 0, nowMs);
}

void Watching::toEnd(long long nowMs) { moveTo(recording_.events.size(), lengthMs(), nowMs); }

// The start is the game before its first event, as `begin` and `,` show it, even when the
// player's first keys came within its first millisecond: running on from there, they come due
// at once. Any later moment brings in every event at or before it.
void Watching::seek(long long momentMs, long long nowMs) {
    if (momentMs <= 0) return moveTo(0, 0, nowMs);
    momentMs = std::min(momentMs, lengthMs());
    moveTo(eventsDueBy(recording_, momentMs), momentMs, nowMs);
}

// The recording started once, so it starts again: no error can come.
void Watching::moveTo(std::size_t events, long long momentMs, long long nowMs) {
    std::string error;
    replayTo(recording_, events, game_, error);
    next_ = events;
    anchorNowMs_ = nowMs;
    anchorMomentMs_ = momentMs;
}

bool Watching::press(WatchingKey key, long long nowMs) {
    switch (key) {
        case WatchingKey::Pause: pause(nowMs); return false;
        case WatchingKey::Resume: resume(nowMs); return false;
        case WatchingKey::Faster: faster(nowMs); return false;
        case WatchingKey::Slower: slower(nowMs); return false;
        case WatchingKey::StepOn: step(1, nowMs); return true;
        case WatchingKey::StepBack: step(-1, nowMs); return true;
        case WatchingKey::SkipOn: skip(kSeekStepMs, nowMs); return true;
        case WatchingKey::SkipBack: skip(-kSeekStepMs, nowMs); return true;
        case WatchingKey::ToStart: toStart(nowMs); return true;
        case WatchingKey::ToEnd: toEnd(nowMs); return true;
    }
    return false;
}

void Watching::faster(long long nowMs) {
    anchor(nowMs);
    paceQuarters_ = std::min(paceQuarters_ * 2, kFastestQuarters);
}

void Watching::slower(long long nowMs) {
    anchor(nowMs);
    paceQuarters_ = std::max(paceQuarters_ / 2, kSlowestQuarters);
}

long long Watching::momentMs(long long nowMs) const {
    if (paused_) return anchorMomentMs_;
    const long long moved = (nowMs - anchorNowMs_) * paceQuarters_ / 4;
    return std::min(anchorMomentMs_ + std::max(0LL, moved), std::max(anchorMomentMs_, lengthMs()));
}

long long Watching::lengthMs() const { return lengthOf(recording_); }

std::string Watching::line(long long nowMs) const {
    return momentText(momentMs(nowMs)) + " / " + momentText(lengthMs()) + " " + paceText(paceQuarters_);
}

long long Watching::nextDueMs() const {
    if (paused_ || finished()) return -1;
    return shellTimeOf(momentOf(recording_, recording_.events[next_]));
}

// At a fast pace the tenths go by faster than anyone reads them: the line changes at most ten
// times a second of the shell's clock.
long long Watching::nextTickMs(long long nowMs) const {
    constexpr long long kFewestMsBetweenLines = 100;
    const long long moment = momentMs(nowMs);
    if (paused_ || moment >= lengthMs()) return -1;
    return std::max(shellTimeOf(moment / 100 * 100 + 100), nowMs + kFewestMsBetweenLines);
}

// The first shell millisecond at which the watching's clock reaches `momentMs`.
long long Watching::shellTimeOf(long long momentMs) const {
    const long long ahead = std::max(0LL, momentMs - anchorMomentMs_) * 4;
    return anchorNowMs_ + (ahead + paceQuarters_ - 1) / paceQuarters_;
}

// The watching's clock restarted from where it stands, so that a new pace or a pause counts
// from now.
void Watching::anchor(long long nowMs) {
    anchorMomentMs_ = momentMs(nowMs);
    anchorNowMs_ = nowMs;
}
