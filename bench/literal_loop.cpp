// The game as its frame loop was first written: the whole frame drawn from GLUT's idle callback
// in every pass of its loop, with no frame limit. The same window, keys, rules and pictures as
// the game; only when frames are drawn differs. The floor for how fast a key shows, and what
// the game's frames on change are measured against.
#include <GL/freeglut.h>

#include "app/callbacks.h"
#include "app/frame.h"
#include "app/game_frame.h"
#include "app/window_game.h"

// Every pass is a frame, so asking for one has nothing to do.
void wantFrame() {}
bool frameWanted() { return true; }
void idle() { showFrame(windowGame.state, windowGame.piece); }
int msUntilDeadline() { return 0; }
// The loop as first written knew one scale.
void setFrameScale(int) {}
int frameScale() { return 1; }

void showFrame(GameState& state, Piece& piece) {
    drawGameFrame(state, piece);
    glutSwapBuffers();
}

int main(int argc, char** argv) {
    openGameWindow(argc, argv, 1);
    glutIdleFunc(idle);
    glutMainLoop();
    return 0;
}
