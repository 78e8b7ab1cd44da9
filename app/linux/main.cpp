// The Linux entry point: a display to open, the game's window, the ways it ends, the loop.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/callbacks.h"
#include "app/ending.h"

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
// how to play without a desktop.
bool displayReachable(int argc, char** argv) {
    const char* name = displayName(argc, argv);
    const char* howToPlay = "start it from a desktop session, or without one as: xvfb-run -a tumbrix";
    if (*name == '\0') {
        std::fprintf(stderr, "tumbrix: no X display: DISPLAY is not set; %s\n", howToPlay);
        return false;
    }
    Display* display = XOpenDisplay(name);  // asked again for a while if the server is busy
    if (display == nullptr) {
        std::fprintf(stderr, "tumbrix: the X display \"%s\" did not answer; %s\n", name, howToPlay);
        return false;
    }
    XCloseDisplay(display);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!displayReachable(argc, argv)) return 1;
    openGameWindow(argc, argv);
    watchForTheEnd();
    runGame();
}
