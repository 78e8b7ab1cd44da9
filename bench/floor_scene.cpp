// The floor programs' pictures: the game's GL state and its kinds of drawing, with nothing else.
#include "bench/floor_scene.h"

#include <GL/freeglut.h>

#include "render/primitives.h"

namespace {

// The scene that floorFrame calls. runFloorWindow sets it before GLUT's loop starts; while it is
// null, a frame only clears, flushes and swaps.
void (*floorScene)() = nullptr;

// Which GLUT callback runs this depends on runFloorWindow's mode: the idle callback with NoLimit,
// so it runs in every pass, or the display callback with OnExposure, so it runs only on a repaint.
void floorFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (floorScene != nullptr) floorScene();
    glFlush();
    glutSwapBuffers();
}

// With NoLimit the window still needs a display callback, but the idle callback does all the
// drawing, so this one draws nothing.
void noFrame() {}

}  // namespace

void drawFloorScene() { drawFloorCells(200, 5); }

void drawFloorCells(int cells, int textLines) {
    for (int row = 0; row < 20; ++row) {
        // The squares fill row by row, 10 to a row, from row 0 up. For example, cells = 15 draws
        // all of row 0 and columns 0 to 4 of row 1.
        for (int column = 0; column < 10 && row * 10 + column < cells; ++column) {
            glPushMatrix();
            // The colour follows the parity of the column and row. For example, row 1, column 0
            // gives (0, 1, 1).
            glColor3f(static_cast<float>(column % 2), static_cast<float>(row % 2), 1.0f);
            glTranslated(20.0 * column, 20.0 * row, 0);
            // The square is inset by one unit on each side of its 20-unit cell.
            drawQuad(1, 1, 19, 19);
            glPopMatrix();
        }
    }
    glPushMatrix();
    glTranslated(90, 390, 0);
    glTranslated(0, 0, 0);
    glRotated(0, 0, 0, 1);
    glColor3f(0.5f, 0.5f, 0.5f);
    // Four 18-unit squares, 20 units apart, are centred on the translated origin at 90, 110, 130
    // and 150.
    for (int k = 0; k < 4; ++k) drawQuad(-9 + 20 * k, -9, 9 + 20 * k, 9);
    glPopMatrix();
    // Only textLines == 5 adds the message line, so drawFloorCells(0, 4) draws the four counters
    // alone.
    if (textLines == 5) {
        glColor3f(1, 1, 1);
        drawText(20, 200, statusFont, "Paused - press r to resume");
    }
    glColor3f(1, 1, 1);
    drawText(5, 370, statusFont, "Highest: 0");
    drawText(5, 385, statusFont, "Score: 0");
    drawText(140, 385, statusFont, "Level: 0");
    drawText(140, 370, statusFont, "Lines: 0");
}

void runFloorWindow(int argc, char** argv, const char* title, void (*drawScene)(),
                    FloorFrames frames) {
    floorScene = drawScene;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE);
    glutInitWindowSize(200, 400);
    glutInitWindowPosition(300, 100);
    glutCreateWindow(title);
    if (frames == FloorFrames::NoLimit) {
        glutDisplayFunc(noFrame);
        glutIdleFunc(floorFrame);
    } else {
        glutDisplayFunc(floorFrame);
    }
    // The GL state is set after glutCreateWindow, because GL calls need the window's current
    // context.
    setGameGlState();
    glutMainLoop();
}
