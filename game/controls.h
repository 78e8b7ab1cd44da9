// The game's controls and what each does, written once: every platform maps its own keys,
// buttons and gestures onto these.
#pragma once

#include "game/piece.h"
#include "game/state.h"

enum class Control { MoveLeft, Turn, MoveRight, Drop, Pause, Resume };

// The moves act only while the game runs: while it is paused or over they are dropped, not kept
// for later. Pause halts a running game; Resume goes on after a pause and, after a game over,
// saves the best score and starts a new game.
void applyControl(Control control, GameState& state, Piece& piece);
