// The window, the GL state and the four GLUT callbacks of the desktop game.
#include "app/callbacks.h"

#include <GL/freeglut.h>

#include "app/frame.h"
#include "game/piece.h"
#include "game/run_state.h"
#include "game/state.h"
#include "render/draw.h"

namespace {

int glutElapsedTime() { return glutGet(GLUT_ELAPSED_TIME); }

void init() {
    loadBestScore(game);
    emptyPlayfield(game);
    setGameGlState();
}

// Every visible picture comes from idle; a repaint request only clears the hidden buffer.
void display() {
    glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
}

void keyboard(unsigned char key, int, int) {
    switch (key) {
        case 'p': pauseGame(game); break;
        case 'r': resumeGame(game); break;
        default: break;
    }
}

void special(int key, int, int) {
    if (game.halted != 0) return;
    switch (key) {
        case GLUT_KEY_LEFT: piece.moveLeft(20); break;
        case GLUT_KEY_UP: piece.rotate(90); break;
        case GLUT_KEY_RIGHT: piece.moveRight(20); break;
        case GLUT_KEY_DOWN: piece.drop(); break;
        default: break;
    }
}

}  // namespace

void openGameWindow(int& argc, char** argv) {
    game.elapsedTime = glutElapsedTime;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE);
    glutInitWindowSize(200, 400);
    glutInitWindowPosition(300, 100);
    glutCreateWindow("Tumbrix");
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(special);
    glutDisplayFunc(display);
    glutIdleFunc(idle);
    init();
}
