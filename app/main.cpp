// The entry point: the window, the GL state and the four GLUT callbacks of the game.
#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/ending.h"
#include "app/frame.h"
#include "game/piece.h"
#include "game/run_state.h"
#include "game/state.h"
#include "render/draw.h"

namespace {

int glutElapsedTime() { return glutGet(GLUT_ELAPSED_TIME); }

// The display GLUT will open: the -display option if given, else $DISPLAY; empty when neither.
const char* displayName(int argc, char** argv) {
    const char* name = std::getenv("DISPLAY");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) name = argv[i + 1];
    }
    return name != nullptr ? name : "";
}

// GLUT ends the process with a stack of library errors when there is no display to open;
// say it once, plainly, whether no display was named or the one named did not answer, and
// how to play without a desktop.
bool displayReachable(int argc, char** argv) {
    const char* name = displayName(argc, argv);
    const char* howToPlay = "start it from a desktop session, or without one as: xvfb-run -a tumbrix";
    if (*name == '\0') {
        std::fprintf(stderr, "tumbrix: no X display: DISPLAY is not set; %s\n", howToPlay);
        return false;
    }
    Display* display = XOpenDisplay(name);  // asked again for a while if the server is busy
    if (display == nullptr) {
        std::fprintf(stderr, "tumbrix: the X display \"%s\" did not answer; %s\n", name, howToPlay);
        return false;
    }
    XCloseDisplay(display);
    return true;
}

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

int main(int argc, char** argv) {
    if (!displayReachable(argc, argv)) return 1;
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
    watchForTheEnd();
    glutMainLoop();
    return 0;
}
