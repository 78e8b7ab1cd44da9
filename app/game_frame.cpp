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
