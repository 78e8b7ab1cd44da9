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
    const std::string title = gameTitle(watching.game().state()) + " - " + watching.line(glutNow());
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
        showPicture(watching.game().state(), watching.game().piece());
        pictureStale = false;
    }
    titleTheWatching();
    long long due = watching.nextDueMs();
    const long long tick = watching.nextTickMs(glutNow());
    if (due < 0 || (tick >= 0 && tick < due)) due = tick;
    if (due >= 0) wakeAt(static_cast<int>(std::min<long long>(due, INT_MAX)), wantFrame);
    return false;
}

// The watching's keys on the desktop: the letters and signs, then the arrows and Home and End.
struct KeyMove {
    int key;
    WatchingKey move;
};
constexpr KeyMove kCharacterKeys[] = {
    {'p', WatchingKey::Pause},  {'r', WatchingKey::Resume}, {'.', WatchingKey::StepOn},
    {',', WatchingKey::StepBack}, {'+', WatchingKey::Faster}, {'-', WatchingKey::Slower},
};
constexpr KeyMove kSpecialKeys[] = {
    {GLUT_KEY_RIGHT, WatchingKey::SkipOn},
    {GLUT_KEY_LEFT, WatchingKey::SkipBack},
    {GLUT_KEY_HOME, WatchingKey::ToStart},
    {GLUT_KEY_END, WatchingKey::ToEnd},
};

// A move to another moment leaves the game where the player's stood then: its picture is shown
// next.
template <int N>
void press(const KeyMove (&keys)[N], int key) {
    for (const KeyMove& k : keys) {
        if (k.key != key) continue;
        if (watching.press(k.move, glutNow())) pictureStale = true;
        wantFrame();
        return;
    }
}

void keyboard(unsigned char key, int, int) { press(kCharacterKeys, key); }

void special(int key, int, int) { press(kSpecialKeys, key); }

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
