// Ending the Windows game without losing a new best score: its window closed (the close button,
// or WM_CLOSE sent from outside) and the user signing out or Windows shutting down.
#include "app/ending.h"

#include <windows.h>

#include <GL/freeglut.h>

#include <cstdlib>

#include "app/pads.h"
#include "app/run_end.h"
#include "app/windows/subclass.h"

namespace {

WNDPROC freeglutWindowProcedure = nullptr;

void onClose() { keepTheRun(); }  // freeglut then ends the process with status 0

// GLUT's loop sleeps until the next message or timer: a timer wakes it for each read of the pads.
void readPadsWhenDue(int) {
    readPads();
    const int ms = msUntilPadsRead();
    if (ms >= 0) glutTimerFunc(static_cast<unsigned>(ms), readPadsWhenDue, 0);
}

// Windows asks every top-level window before a sign-out or shut-down, and ends the process
// after the session's end with no other message: both are the last chance to save.
LRESULT CALLBACK gameWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYENDSESSION) {
        keepTheRun();
        return TRUE;
    }
    if (message == WM_ENDSESSION && wParam != 0) keepTheRun();
    // freeglut's procedure sees every message, these two included, as before.
    return handOn(freeglutWindowProcedure, window, message, wParam, lParam);
}

}  // namespace

void watchForTheEnd() {
    glutCloseFunc(onClose);
    const HWND window = gameWindow();
    if (window != nullptr) freeglutWindowProcedure = placeInFront(window, gameWindowProcedure);
}

// A program of the Windows GUI subsystem gets no termination signals: every way it ends comes
// to its window as a message, and a message wakes GLUT's own loop. The pads are read on a timer.
void runGame() {
    readPadsWhenDue(0);
    glutMainLoop();
    std::exit(0);  // freeglut ends the process itself when the window closes
}
