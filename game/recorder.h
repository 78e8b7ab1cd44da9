// The run as it is played, written down: every game in it, and the one that made the best score,
// which is kept beside the best whenever a new best is saved.
#pragma once

#include "game/recording.h"
#include "game/state.h"

// The run's first moment: the pieces' seed, the best score shown, the piece and the clock.
// Called once, after the best score is loaded and before the first control or frame.
void startRecording();

// Runs one frame through `frame` (the rules, drawn or not) and writes it down when it changed the
// game. Returns whether it did: a settled piece's full rows go at the next frame.
bool runRecordedFrame(void (*frame)());

// Everything since startRecording: each game, and each r between them.
const Recording& runRecording();

// Keeps the recording of the game that made the best score through the store, when the store
// keeps games and that game made `state.highest`. Called when a new best score has been saved;
// a save that fails is reported on stderr and the game goes on.
void keepBestGame(GameState& state);

// The recording of the game going on (or just over), from its first piece to now: what a player
// shares after a game over.
Recording currentGameRecording();

// The recording of the game that made the best score in this run, from its first piece to its
// end (or to now, while it goes on); false when no game of this run has beaten the stored best.
bool bestGameRecording(Recording& recording);
