// The game's frame: draw the field (removing full rows), advance the piece, draw it, show;
// but first end the game if a termination signal came.
#include "app/frame.h"

#include <GL/freeglut.h>

#include "app/ending.h"
#include "app/game_frame.h"

void idle() {
    endOnSignal();
    drawGameFrame();
    glutSwapBuffers();
}
