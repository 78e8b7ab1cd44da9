// Chaining window procedures in front of freeglut's.
#include "app/windows/subclass.h"

#include <GL/gl.h>

// Finds the window through the device context of the calling thread's current GL context, so it
// only finds the game's window once that context is current.
HWND gameWindow() { return WindowFromDC(wglGetCurrentDC()); }

WNDPROC placeInFront(HWND window, WNDPROC procedure) {
    const auto address = reinterpret_cast<LONG_PTR>(procedure);
    // The A or W call matches the window's character set, and its return value is the procedure
    // that was in place before.
    return reinterpret_cast<WNDPROC>(IsWindowUnicode(window)
                                         ? SetWindowLongPtrW(window, GWLP_WNDPROC, address)
                                         : SetWindowLongPtrA(window, GWLP_WNDPROC, address));
}

LRESULT handOn(WNDPROC behind, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Calling through the matching A or W function lets the procedure behind get messages in the
    // character set it expects.
    return IsWindowUnicode(window) ? CallWindowProcW(behind, window, message, wParam, lParam)
                                   : CallWindowProcA(behind, window, message, wParam, lParam);
}
