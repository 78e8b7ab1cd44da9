// One frame of the game, without showing it.
#include "app/game_frame.h"

#include "game/piece.h"
#include "game/state.h"
#include "render/draw.h"
#include "render/primitives.h"

void drawGameFrame() {
    beginPicture();
    drawPlayfield(game);
    piece.update();
    drawPiece(piece);
    drawStatus(game);
    endPicture();
}

// The field's pass removes full rows as it draws them; on a copy, the game keeps them.
void drawGamePicture() {
    GameState shown = game;
    beginPicture();
    drawPlayfield(shown);
    drawPiece(piece);
    drawStatus(shown);
    endPicture();
}
