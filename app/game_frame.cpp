// One frame of the game, without showing it.
#include "app/game_frame.h"

#include "render/draw.h"
#include "render/primitives.h"

void drawGameFrame(GameState& state, Piece& piece) {
    beginPicture();
    drawPlayfield(state);
    piece.update();
    drawPiece(piece);
    drawStatus(state);
    endPicture();
}

// The field's pass removes full rows as it draws them; on a copy, the game keeps them.
void drawGamePicture(const GameState& state, const Piece& piece) {
    GameState shown = state;
    beginPicture();
    drawPlayfield(shown);
    drawPiece(piece);
    drawStatus(shown);
    endPicture();
}
