// The Windows entry point: the options, then the game's window at the monitor's scale (playing
// or watching a recording), the ways it ends, the pads, GLUT's loop. Linked for the GUI subsystem, so no
// console window opens beside the game; the lines it prints go to the console it was started
// from.
#include <cstdio>

#include <string>

#include "app/callbacks.h"
#include "app/ending.h"
#include "app/options.h"
#include "app/pads.h"
#include "app/run_end.h"
#include "app/watch.h"
#include "app/window_game.h"
#include "app/windows/console.h"
#include "app/windows/screen_scale.h"

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!readOptions(argc, argv, options, error)) {
        printToStartingConsole();
        std::fprintf(stderr, "tumbrix: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    const bool window = options.mode == Options::Mode::Play || options.mode == Options::Mode::Watch;
    if (!window) {
        printToStartingConsole();
        return runWithoutWindow(options);
    }
    // A recording to watch is read and played through before the window opens: a bad one gets
    // its line and no window. Watching keeps nothing, so it may stay with the console.
    Recording watched;
    if (options.mode == Options::Mode::Watch) {
        printToStartingConsole();
        if (!readPlayableRecording(options.replayPath, watched)) return 1;
    }
    startTheGameAsked(options, windowGame.state, windowGame.piece);
    openGameWindow(argc, argv, windowScale());
    if (options.mode == Options::Mode::Watch && !watchRecording(watched, error)) {
        std::fprintf(stderr, "tumbrix: %s: %s\n", options.replayPath, error.c_str());
        return 1;
    }
    if (options.recordPath != nullptr) recordRunTo(options.recordPath);
    watchForTheEnd();
    followDpiChanges();
    if (options.mode == Options::Mode::Play) openPads();  // a watched game takes no controls
    runGame();
}
