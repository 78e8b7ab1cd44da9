// Playing a recording back through the same rules: from its start, one event at a time, on a
// game of its own. The one replay engine: the board's judge, watching, seeking and the day's best
// all play through ReplayedGame.
#pragma once

#include <cstddef>
#include <string>

#include "game/glibc_random.h"
#include "game/piece.h"
#include "game/recording.h"
#include "game/rows.h"

// Sets a game to where the recording starts: the pieces drawn so far (from the piece's own
// source), the best score shown and held as stored, the falling piece, the clock and whether it
// is a daily game; the field empty and the counters 0. Its clock source, store and recorder are
// left as they are. False, with the reason, when no game can start there.
bool startGameAt(const RecordingStart& start, GameState& state, Piece& piece, std::string& error);

// The line that sums a game up: "score S lines L level V highest H frames F", and for a daily
// game " daily YYYY-MM-DD" after it.
std::string checkLine(const GameState& state, int frames);

// A game of its own: its state, its falling piece and its own piece generator, touching no
// process-wide state, so that replays run on many threads at once and a window's game stays what
// it shows. Its best score is kept nowhere and its clock is the recording's.
class ReplayedGame {
public:
    ReplayedGame();
    ReplayedGame(const ReplayedGame& other);
    ReplayedGame& operator=(const ReplayedGame& other);

    // Sets the game to where the recording starts (see startGameAt).
    bool start(const RecordingStart& start, std::string& error);
    // One event with the game's clock at the event's time: a control through the rules, a frame
    // through `frame` (the rules alone, or a shell's frame that draws as it runs them).
    void play(const RecordedEvent& event, GameFrame frame = runRules);

    const GameState& state() const { return state_; }
    const Piece& piece() const { return piece_; }
    int frames() const { return frames_; }  // frame events played since the start
    std::string checkLine() const { return ::checkLine(state_, frames_); }

private:
    GameState state_;
    GlibcRandom random_;
    Piece piece_;
    int frames_ = 0;
};

// Plays the whole recording on `game`, as fast as the rules go; false with the reason when it
// cannot be played.
bool playRecording(const Recording& recording, ReplayedGame& game, std::string& error);

// The game after the recording's first `events` events (at most all of them), replayed from its
// start: any moment of a game, reached exactly with nothing saved on the way.
bool replayTo(const Recording& recording, std::size_t events, ReplayedGame& game, std::string& error);

// Plays the whole recording on a game of its own: its check line, or false with the reason it
// cannot be played.
bool checkRecording(const Recording& recording, std::string& line, std::string& error);
