// The GL state the game sets once at start, the same on every platform.
#include "render/primitives.h"

#include <GL/gl.h>
#include <GL/glu.h>

void setGameGlState() {
    glClearColor(0, 0, 0, 0);
    glColor3f(0, 0, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, 200, 0, 400);
}
