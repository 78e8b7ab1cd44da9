// The game's frame: draw the field (removing full rows), advance the piece, draw it, show;
// but first end the game if a termination signal came.
#include "app/frame.h"

#include <GL/freeglut.h>

#include "app/ending.h"

#include "game/piece.h"
#include "game/state.h"
#include "render/draw.h"

void idle() {
    endOnSignal();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawPlayfield(game);
    piece.update();
    drawPiece(piece);
    drawStatus(game);
    glFlush();
    glutSwapBuffers();
}
