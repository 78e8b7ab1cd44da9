// One frame of the game, without showing it.
#include "app/game_frame.h"

#include <GL/gl.h>

#include "game/piece.h"
#include "game/state.h"
#include "render/draw.h"

void drawGameFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawPlayfield(game);
    piece.update();
    drawPiece(piece);
    drawStatus(game);
    glFlush();
}
