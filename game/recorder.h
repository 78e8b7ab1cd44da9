// The run as it is played, written down: every game in it, and the one that made the best score,
// which is kept beside the best whenever a new best is saved.
#pragma once

#include <cstddef>

#include "game/controls.h"
#include "game/piece.h"
#include "game/recording.h"
#include "game/rows.h"
#include "game/state.h"

// Writes down the run of the game it is given, as the player plays it.
class Recorder {
public:
    Recorder(GameState& state, Piece& piece) : state_(state), piece_(piece) {}
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The run's first moment: the pieces' seed, the best score shown, the piece and the clock.
    // Called once, after the best score is loaded and before the first control or frame.
    void startRecording();

    // A control the player gave, from any key, button, gesture or pad: written into the run's
    // recording and applied to the game. Every shell sends its controls through here and
    // nowhere else.
    void takeControl(Control control);

    // Runs one frame through `frame` (the rules, drawn or not) and writes it down when it changed
    // the game. Returns whether it did: a settled piece's full rows go at the next frame.
    bool runRecordedFrame(GameFrame frame);

    // Everything since startRecording: each game, and each r between them.
    const Recording& runRecording() const { return run_; }

    // Keeps the recording of the game that made the best score through the game's store, when
    // the store keeps games and that game made `highest`. Called when a new best score has been
    // saved; a save that fails is reported on stderr and the game goes on.
    void keepBestGame();

    // The recording of the game going on (or just over), from its first piece to now: what a
    // player shares after a game over.
    Recording currentGameRecording() const;

    // The recording of the game that made the best score in this run, from its first piece to its
    // end (or to now, while it goes on); false when no game of this run has beaten the stored best.
    bool bestGameRecording(Recording& recording) const;

private:
    // A game of the run: where it starts, and its events in the run's list, from `first` up to
    // `end` once it has ended (-1 while it goes on).
    struct RunGame {
        RecordingStart start;
        std::size_t first = 0;
        long end = -1;
    };

    int eventTime(int ms) const;
    RecordingStart startHere(int clockMs) const;
    void noteHighest();
    void saveBestGame();
    void eventWritten();

    GameState& state_;
    Piece& piece_;
    Recording run_;
    RunGame current_;
    RunGame best_;
    bool bestMade_ = false;  // a game of this run has beaten the best the run started with
    int bestScore_ = 0;      // the score that game made
    int highestSeen_ = 0;
    // A best game to keep is kept once the event that made it is written down, so that the kept
    // game holds its own last frame or control.
    bool insideEvent_ = false;
    bool bestGameDue_ = false;
};

// The game a player plays in a shell's window: its state, its falling piece, whose types come
// from the platform's piece source, and the recorder that writes its run down. Each shell owns the
// one its window shows.
struct PlayedGame {
    PlayedGame() { state.recorder = &recorder; }
    PlayedGame(const PlayedGame&) = delete;
    PlayedGame& operator=(const PlayedGame&) = delete;

    GameState state;
    Piece piece{state};
    Recorder recorder{state, piece};
};
