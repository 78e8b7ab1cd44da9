// Ending the Windows game without losing a new best score: its window closed (the close button,
// or WM_CLOSE sent from outside) and the user signing out or Windows shutting down.
#include "app/ending.h"

#include <windows.h>

#include <GL/freeglut.h>

#include <cstdlib>

#include "game/run_state.h"
#include "game/state.h"

namespace {

WNDPROC freeglutWindowProcedure = nullptr;

void onClose() { keepBestScore(game); }  // freeglut then ends the process with status 0

// Windows asks every top-level window before a sign-out or shut-down, and ends the process
// after the session's end with no other message: both are the last chance to save.
LRESULT CALLBACK gameWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYENDSESSION) {
        keepBestScore(game);
        return TRUE;
    }
    if (message == WM_ENDSESSION && wParam != 0) keepBestScore(game);
    // freeglut's procedure sees every message, these two included, as before.
    return IsWindowUnicode(window)
               ? CallWindowProcW(freeglutWindowProcedure, window, message, wParam, lParam)
               : CallWindowProcA(freeglutWindowProcedure, window, message, wParam, lParam);
}

// Puts gameWindowProcedure in front of freeglut's, keeping the window's character set.
void watchSessionEnd(HWND window) {
    const auto procedure = reinterpret_cast<LONG_PTR>(gameWindowProcedure);
    freeglutWindowProcedure = reinterpret_cast<WNDPROC>(
        IsWindowUnicode(window) ? SetWindowLongPtrW(window, GWLP_WNDPROC, procedure)
                                : SetWindowLongPtrA(window, GWLP_WNDPROC, procedure));
}

}  // namespace

void watchForTheEnd() {
    glutCloseFunc(onClose);
    // The game's window is the one its current GL context draws into.
    const HWND window = WindowFromDC(wglGetCurrentDC());
    if (window != nullptr) watchSessionEnd(window);
}

// A program of the Windows GUI subsystem gets no termination signals: every way it ends comes
// to its window as a message, and a message wakes GLUT's own loop.
void runGame() {
    glutMainLoop();
    std::exit(0);  // freeglut ends the process itself when the window closes
}
