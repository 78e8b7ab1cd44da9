// The Linux entry point: a display to open, the window at the screen's scale, the ways it ends,
// the pads, the loop.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include "app/callbacks.h"
#include "app/ending.h"
#include "app/linux/screen_scale.h"
#include "app/options.h"
#include "app/pads.h"
#include "app/run_end.h"
#include "app/watch.h"
#include "app/window_game.h"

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
    Options options;
    std::string error;
    if (!readOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tumbrix: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    const int status = runWithoutWindow(options);
    if (status >= 0) return status;
    // A recording to watch is read and played through before the window opens: a bad one gets
    // its line and no window.
    Recording watched;
    if (options.mode == Options::Mode::Watch && !readPlayableRecording(options.replayPath, watched)) return 1;
    const int scale = scaleOnDisplay(argc, argv);
    if (scale == 0) return 1;
    startTheGameAsked(options, windowGame.state, windowGame.piece);
    openGameWindow(argc, argv, scale);
    if (options.mode == Options::Mode::Watch && !watchRecording(watched, error)) {
        std::fprintf(stderr, "tumbrix: %s: %s\n", options.replayPath, error.c_str());
        return 1;
    }
    if (options.recordPath != nullptr) recordRunTo(options.recordPath);
    watchForTheEnd();
    if (options.mode == Options::Mode::Play) openPads();  // a watched game takes no controls
    runGame();
}
