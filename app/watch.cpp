// A recording watched in the desktop game's window, on GLUT's clock: its keys step, seek and set
// the pace, and the title shows where the watching stands.
#include "app/watch.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <climits>
#include <string>

#include "app/callbacks.h"
#include "app/frame.h"
#include "game/watching.h"

namespace {

Watching watching;
bool pictureStale = true;  // the window does not show the game as it stands
std::string shownTitle;

int glutNow() { return glutGet(GLUT_ELAPSED_TIME); }

// The title changes only when its text does: a window manager repaints it each time.
void titleTheWatching() {
    const std::string title = watchingTitle(watching.line(glutNow()));
    if (title == shownTitle) return;
    shownTitle = title;
    glutSetWindowTitle(title.c_str());
}

// Every event that has come due, then the picture of the game as it stands if no frame showed it,
// then the title, then a wake-up at the next event's time or the title's next tenth, whichever
// comes first.
bool watchFrame() {
    if (watching.catchUp(glutNow(), showFrame)) pictureStale = true;
    if (pictureStale) {
        showPicture();
        pictureStale = false;
    }
    titleTheWatching();
    long long due = watching.nextDueMs();
    const long long tick = watching.nextTickMs(glutNow());
    if (due < 0 || (tick >= 0 && tick < due)) due = tick;
    if (due >= 0) wakeAt(static_cast<int>(std::min<long long>(due, INT_MAX)), wantFrame);
    return false;
}

constexpr long long kSkipMs = 5000;

// The watching's keys: the letters and signs, then the arrows and Home and End. A move to another
// moment leaves the game where the player's stood then: its picture is shown next.
void keyboard(unsigned char key, int, int) {
    const long long now = glutNow();
    switch (key) {
        case 'p': watching.pause(now); break;
        case 'r': watching.resume(now); break;
        case '.': watching.step(1, now); pictureStale = true; break;
        case ',': watching.step(-1, now); pictureStale = true; break;
        case '+': watching.faster(now); break;
        case '-': watching.slower(now); break;
        default: return;
    }
    wantFrame();
}

void special(int key, int, int) {
    const long long now = glutNow();
    switch (key) {
        case GLUT_KEY_RIGHT: watching.skip(kSkipMs, now); break;
        case GLUT_KEY_LEFT: watching.skip(-kSkipMs, now); break;
        case GLUT_KEY_HOME: watching.toStart(now); break;
        case GLUT_KEY_END: watching.toEnd(now); break;
        default: return;
    }
    pictureStale = true;
    wantFrame();
}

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
    titleTheWatching();
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(special);
    glutDisplayFunc(display);
    showFramesOf(watchFrame);
    wantFrame();
    return true;
}
