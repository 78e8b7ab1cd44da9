// Opens and closes connections to $DISPLAY in a loop until killed, or for SECONDS when given, and
// prints how many opens the server turned away. Two copies beside a test reproduce a display
// that refuses some new clients under load: everything the tests start must ride that out.
#include <X11/Xlib.h>

#include <cstdio>

#include "tests/support/storm_time.h"

int main(int argc, char** argv) {
    const StormTime storm(argc, argv);
    long opens = 0;
    long refused = 0;
    while (storm.going()) {
        Display* display = XOpenDisplay(nullptr);  // Xlib's own: asked once
        ++opens;
        if (display == nullptr) {
            ++refused;
        } else {
            XCloseDisplay(display);
        }
    }
    std::printf("xopen_storm: %ld opens, %ld refused\n", opens, refused);
    return 0;
}
