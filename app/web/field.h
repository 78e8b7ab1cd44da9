// The field as the page's grid and review keys read it (field.js): the shown cells of the
// settled blocks and of the falling piece, as the canvas shows them once a frame is done.
#pragma once

#include "game/piece.h"

// The piece the canvas shows with shownGame(): the player's, or the watched game's.
const Piece& shownPiece();

// After every animation frame: the page's grid and review keys take the field, the piece's turn
// and the counts, when any of them changed.
void mirrorField();
