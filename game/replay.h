// Playing a recording back through the same rules: from its start, one event at a time, on the
// window's game or on a game of its own.
#pragma once

#include <cstddef>
#include <string>

#include "game/glibc_random.h"
#include "game/piece.h"
#include "game/recording.h"

// Sets the one game to where the recording starts: the pieces drawn so far, the best score
// shown, the falling piece, the clock and whether it is a daily game; the field empty and the
// counters 0. From then on the
// game's clock is the replay's and its best score is kept nowhere. False, with the reason, when
// no game can start there.
bool startReplay(const RecordingStart& start, std::string& error);

// Runs one event: a control through the rules, or a frame through `frame` (the rules, drawn or
// not), with the game's clock at the event's time.
void playEvent(const RecordedEvent& event, void (*frame)());

// One frame's rules without a picture: the full rows go, then the piece takes its step.
void runRules();

// The line that sums a game up: "score S lines L level V highest H frames F", and for a daily
// game " daily YYYY-MM-DD" after it.
std::string checkLine(const GameState& state, int frames);

// A game of its own: its state, its falling piece and its own piece generator, touching no
// process-wide state, so that replays run on many threads at once and the window's game stays
// what it shows. Its best score is kept nowhere.
class ReplayedGame {
public:
    ReplayedGame();
    ReplayedGame(const ReplayedGame& other);
    ReplayedGame& operator=(const ReplayedGame& other);

    // Sets the game to where the recording starts, as startReplay does the window's.
    bool start(const RecordingStart& start, std::string& error);
    // One event through the rules, with the game's clock at the event's time; a frame draws
    // nothing.
    void play(const RecordedEvent& event);

    const GameState& state() const { return state_; }
    const Piece& piece() const { return piece_; }
    int frames() const { return frames_; }  // frame events played since the start
    std::string checkLine() const { return ::checkLine(state_, frames_); }

    // Puts this game into the window's game and piece, their clock and best-score store kept,
    // the platform's piece source drawn to the same point: how a moment reached apart is shown,
    // and the watching goes on from there.
    void showIn(GameState& shown, Piece& shownPiece) const;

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
