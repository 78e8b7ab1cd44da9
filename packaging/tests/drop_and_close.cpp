// Plays the shortest game that sets a best score, for a game this program did not start (the
// desktop started it): finds the game's window on a display of the test's own, where it is the
// only one, hard-drops the first piece and closes the window the way a window manager's close
// button does. The key and the close request go to the window as sent events, one after the
// other on one connection, so the game takes the drop before the close: a best score above the
// stored one is saved as the window closes.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "tests/support/close_request.h"

namespace {

// A window that vanished under our feet is just not the one; Xlib would end the process.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The game's top-level window: without a window manager, a child of the root.
Window findWindow(Display* display) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
                if (std::strcmp(name, "Tumbrix") == 0) found = children[i];
                XFree(name);
            }
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

void sendKey(Display* display, Window window, int type, KeySym key) {
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.keycode = XKeysymToKeycode(display, key);
    event.xkey.same_screen = True;
    XSendEvent(display, window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "drop_and_close: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    Window window = 0;
    while ((window = findWindow(display)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (window == 0) {
        std::fprintf(stderr, "drop_and_close: no game window within 30 s\n");
        return 1;
    }
    sendKey(display, window, KeyPress, XK_Down);
    sendKey(display, window, KeyRelease, XK_Down);
    sendCloseRequest(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
