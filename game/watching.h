// A recording watched at its own pace on a shell's clock: which events have come due, with the
// time the watching stood paused left out. The shell shows the pictures and keeps the time.
#pragma once

#include <string>

#include "game/recording.h"

class Watching {
public:
    // Sets the game to the recording's start (see startReplay), its first moment at `nowMs`.
    bool begin(const Recording& recording, long long nowMs, std::string& error);

    // Plays every event due by `nowMs`, frames through `frame` (which shows its picture). Returns
    // whether the game changed since its last picture without a frame showing it (a control
    // taken, or a frame's full rows gone: any event): the shell then shows the picture of the
    // game as it stands, as the player's game drew it.
    bool catchUp(long long nowMs, void (*frame)());

    void pause(long long nowMs);
    void resume(long long nowMs);
    bool paused() const { return paused_; }
    bool finished() const { return next_ >= recording_.events.size(); }

    // The shell's time at which the next event comes due; -1 when none will while paused or done.
    long long nextDueMs() const;

private:
    long long dueAt(const RecordedEvent& event) const;

    Recording recording_;
    std::size_t next_ = 0;
    long long startMs_ = 0;  // the shell's time of the recording's first moment, moved on by pauses
    bool paused_ = false;
    long long pausedAtMs_ = 0;
};
