// A recording watched on a shell's clock: which events have come due at the watching's pace, with
// the time it stood paused left out, and the moves to any moment of it. The watching owns the game
// it plays; the shell shows its pictures, keeps the time and maps its keys onto these calls.
#pragma once

#include <string>

#include "game/recording.h"
#include "game/replay.h"

// What each of the watching's keys does, written once: every platform maps its own key names onto
// these, as it does the game's controls.
enum class WatchingKey { Pause, Resume, StepOn, StepBack, SkipOn, SkipBack, ToStart, ToEnd, Faster, Slower };

class Watching {
public:
    // Sets the game to the recording's start (see startGameAt), its first moment at `nowMs`,
    // running at the game's own pace.
    bool begin(const Recording& recording, long long nowMs, std::string& error);

    // Plays every event due by `nowMs`, frames through `frame` (which draws its picture). Returns
    // whether the game changed since its last picture without a frame showing it (a control
    // taken, or a frame's full rows gone: any event): the shell then shows the picture of the
    // game as it stands, as the player's game drew it.
    bool catchUp(long long nowMs, GameFrame frame);

    void pause(long long nowMs);
    void resume(long long nowMs);
    bool paused() const { return paused_; }
    bool finished() const { return next_ >= recording_.events.size(); }

    // The moves to another moment. Each puts the game where the player's stood then, replayed
    // from the start without a picture: the shell then shows the game as it stands. A move past
    // either end stops there.
    // The next event (+1) or the one before (-1), paused there.
    void step(int events, long long nowMs);
    // So many milliseconds on or back on the game's clock, paused or running as it was.
    void skip(long long gameMs, long long nowMs);
    // Home: the start (the game before its first event), paused. End: the last picture, paused
    // or running as it was.
    void toStart(long long nowMs);
    void toEnd(long long nowMs);
    // Any moment on the game's clock, paused or running as it was: the page's bar and links. At 0
    // or before, the start; later, every event at or before the moment played.
    void seek(long long momentMs, long long nowMs);

    // A key of the watching's, at `nowMs`: the steps go one event, the skips kSeekStepMs of the
    // game's clock (game/shared_values.h). Returns whether it moved to another moment, whose
    // picture the shell then shows.
    bool press(WatchingKey key, long long nowMs);

    // The pace, doubled or halved: from a quarter of the game's own to 16 times it.
    void faster(long long nowMs);
    void slower(long long nowMs);

    // Where the watching stands on the game's clock, and its whole length.
    long long momentMs(long long nowMs) const;
    long long lengthMs() const;
    // The watching's line: its moment, its length and its pace, "1:23.4 / 10:05.0 x2".
    std::string line(long long nowMs) const;
    const Recording& recording() const { return recording_; }
    // The game as it stands at the watching's moment: what the shell shows.
    const ReplayedGame& game() const { return game_; }

    // The shell's time at which the next event comes due; -1 when none will while paused or done.
    long long nextDueMs() const;
    // The shell's time at which the line's moment next changes, at most ten times a second; -1
    // when it stands still.
    long long nextTickMs(long long nowMs) const;

private:
    long long shellTimeOf(long long momentMs) const;
    void anchor(long long nowMs);
    void moveTo(std::size_t events, long long momentMs, long long nowMs);

    Recording recording_;
    ReplayedGame game_;
    std::size_t next_ = 0;
    // The watching's clock: at the shell's `anchorNowMs_` it stood at `anchorMomentMs_` of the
    // game's, and it moves on at `paceQuarters_` quarters of the game's pace unless paused.
    long long anchorNowMs_ = 0;
    long long anchorMomentMs_ = 0;
    int paceQuarters_ = 4;
    bool paused_ = false;
};
