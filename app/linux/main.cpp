// The Linux entry point: a display to open, the window at the screen's scale, the ways it ends,
// the pads, the loop.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/callbacks.h"
#include "app/ending.h"
#include "app/linux/screen_scale.h"
#include "app/pads.h"

namespace {

// The display GLUT will open: the -display option if given, else $DISPLAY; empty when neither.
const char* displayName(int argc, char** argv) {
    const char* name = std::getenv("DISPLAY");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) name = argv[i + 1];
    }
    return name != nullptr ? name : "";
}

// GLUT ends the process with a stack of library errors when there is no display to open;
// say it once, plainly, whether no display was named or the one named did not answer, and
// how to play without a desktop. Otherwise the scale of the window on that display; 0 without.
int scaleOnDisplay(int argc, char** argv) {
    const char* name = displayName(argc, argv);
    const char* howToPlay = "start it from a desktop session, or without one as: xvfb-run -a tumbrix";
    if (*name == '\0') {
        std::fprintf(stderr, "tumbrix: no X display: DISPLAY is not set; %s\n", howToPlay);
        return 0;
    }
    Display* display = XOpenDisplay(name);  // asked again for a while if the server is busy
    if (display == nullptr) {
        std::fprintf(stderr, "tumbrix: the X display \"%s\" did not answer; %s\n", name, howToPlay);
        return 0;
    }
    const int scale = windowScale(display);
    XCloseDisplay(display);
    return scale;
}

}  // namespace

int main(int argc, char** argv) {
    const int scale = scaleOnDisplay(argc, argv);
    if (scale == 0) return 1;
    openGameWindow(argc, argv, scale);
    watchForTheEnd();
    openPads();
    runGame();
}
