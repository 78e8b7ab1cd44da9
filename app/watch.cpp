// A recording watched in the desktop game's window, on GLUT's clock.
#include "app/watch.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <climits>

#include "app/callbacks.h"
#include "app/frame.h"
#include "game/watching.h"

namespace {

Watching watching;
bool pictureStale = true;  // the window does not show the game as it stands

int glutNow() { return glutGet(GLUT_ELAPSED_TIME); }

// Every event that has come due, then the picture of the game as it stands if no frame showed it,
// then a wake-up at the next event's time.
bool watchFrame() {
    if (watching.catchUp(glutNow(), showFrame)) pictureStale = true;
    if (pictureStale) {
        showPicture();
        pictureStale = false;
    }
    const long long due = watching.nextDueMs();
    if (due >= 0) wakeAt(static_cast<int>(std::min<long long>(due, INT_MAX)), wantFrame);
    return false;
}

void keyboard(unsigned char key, int, int) {
    if (key == 'p') watching.pause(glutNow());
    if (key == 'r') watching.resume(glutNow());
    wantFrame();
}

void special(int, int, int) {}

// A repaint request clears only the hidden buffer; the picture follows at once.
void display() {
    glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
    pictureStale = true;
    wantFrame();
}

}  // namespace

bool watchRecording(const Recording& recording, std::string& error) {
    if (!watching.begin(recording, glutNow(), error)) return false;
    titleTheWindow();
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(special);
    glutDisplayFunc(display);
    showFramesOf(watchFrame);
    wantFrame();
    return true;
}
