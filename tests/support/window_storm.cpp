// Covers and uncovers the top left of $DISPLAY with a window of its own until killed, or for
// SECONDS when given, and prints how often it did. Without a window manager every window opens
// there: this is what other suites' windows do to a test's window in a whole run, and every
// test on the display beside it must be immune to it.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/support/storm_time.h"

namespace {

// Wide and tall enough to cover the game's window at (300, 100) and a drawing test's at (800, 100).
constexpr unsigned kWidth = 1100;
constexpr unsigned kHeight = 600;
// Covered for this long, then uncovered for as long: the game's repaint has time to happen.
constexpr auto kHalfPeriod = std::chrono::milliseconds(250);

}  // namespace

int main(int argc, char** argv) {
    const StormTime storm(argc, argv);
    Display* display = XOpenDisplay(nullptr);  // the patient one linked in: the display may be busy
    if (display == nullptr) {
        std::fprintf(stderr, "window_storm: no display\n");
        return 1;
    }
    // Placed where it asks to be whatever manages windows, in a colour of its own.
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window cover = XCreateWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attributes);
    long covers = 0;
    while (storm.going()) {
        XMapRaised(display, cover);
        XSync(display, False);
        ++covers;
        std::this_thread::sleep_for(kHalfPeriod);
        XUnmapWindow(display, cover);
        XSync(display, False);
        std::this_thread::sleep_for(kHalfPeriod);
    }
    XCloseDisplay(display);
    std::printf("window_storm: covered the top left %ld times\n", covers);
    return 0;
}
