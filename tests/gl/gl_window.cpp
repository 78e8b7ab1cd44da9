// Opening the test window: the display, then GLUT, then the game's GL state.
#include "gl_window.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "render/draw.h"

namespace {

// glutInit ends the process when it cannot open the display, so make sure first that there is
// one. A busy server that refuses a client for a moment is asked again by the XOpenDisplay
// linked into this binary, for the check and for GLUT's own connection alike.
bool displayAnswers() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XCloseDisplay(display);
    return true;
}

// GLUT insists on a display callback for every window; every picture here comes from a test.
void noRepaint() {}

void openWindow() {
    if (!displayAnswers()) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "gl_tests: the X display \"%s\" did not answer; run under xvfb-run -a\n",
                     name != nullptr ? name : "");
        std::exit(1);
    }
    int argc = 1;
    char name[] = "gl_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE);
    glutInitWindowSize(200, 400);
    // Clear of the game's place at (300, 100): the end-to-end tests, which may run at the same
    // time, read the game's window off the screen, where a window on top would show instead.
    glutInitWindowPosition(800, 100);
    glutCreateWindow("Tumbrix drawing test");  // never the game's own title, which e2e tests look for
    glutDisplayFunc(noRepaint);
    glutMainLoopEvent();  // map the window and take its first configure event
}

}  // namespace

void openGlWindowOnce() {
    static const bool opened = (openWindow(), true);
    (void)opened;
}

void DrawTest::SetUp() {
    openGlWindowOnce();
    setGameGlState();
    glDrawBuffer(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void DrawTest::TearDown() {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint depth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1) << "a drawing left the projection matrix pushed";
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
}
