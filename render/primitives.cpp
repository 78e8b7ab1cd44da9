// The desktop's drawing primitives: the fixed-function GL calls, filled polygons and GLUT bitmap
// text.
#include "render/primitives.h"

#include <GL/freeglut.h>

void* const statusFont = GLUT_BITMAP_HELVETICA_12;

void beginPicture() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void endPicture() { glFlush(); }

void setColour(const Colour& colour) { glColor3f(colour.red, colour.green, colour.blue); }

void pushMatrix() { glPushMatrix(); }

void popMatrix() { glPopMatrix(); }

void translate(double x, double y) { glTranslated(x, y, 0); }

void rotate(double degrees) { glRotated(degrees, 0, 0, 1); }

void drawQuad(int x1, int y1, int x2, int y2) {
    glBegin(GL_POLYGON);
    glVertex2f(static_cast<float>(x1), static_cast<float>(y1));
    glVertex2f(static_cast<float>(x2), static_cast<float>(y1));
    glVertex2f(static_cast<float>(x2), static_cast<float>(y2));
    glVertex2f(static_cast<float>(x1), static_cast<float>(y2));
    glEnd();
}

// Each character gets its own raster position, advanced by the font's whole-pixel widths.
void drawText(float x, float y, void* font, const char* text) {
    int runningX = static_cast<int>(x);
    for (const char* c = text; *c != '\0'; ++c) {
        const int character = static_cast<unsigned char>(*c);
        glRasterPos2f(static_cast<float>(runningX), y);
        glutBitmapCharacter(font, character);
        runningX += glutBitmapWidth(font, character);
    }
}
