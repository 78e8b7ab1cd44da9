// The picture and the step of one frame, the same on every platform; each shell shows it its
// own way (the desktop swaps buffers, the browser presents the canvas after the animation frame).
#pragma once

#include "game/piece.h"
#include "game/state.h"

// Clears, draws the field (removing full rows), advances the piece, draws it and the status: a
// GameFrame (game/rows.h) that draws.
void drawGameFrame(GameState& state, Piece& piece);

// The same picture without the step: the game as it stands, which it leaves as it is.
void drawGamePicture(const GameState& state, const Piece& piece);
