// Ending the game without losing a best score that is on screen but not yet in its store.
#include "app/ending.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>

#include "game/run_state.h"
#include "game/state.h"

namespace {

// A signal handler may do next to nothing safely: it only notes the signal for the next frame.
volatile std::sig_atomic_t endingSignal = 0;

extern "C" void noteSignal(int signal) { endingSignal = signal; }

void onClose() { keepBestScore(game); }  // GLUT then ends the process with status 0

// Xlib's own handler says what happened and ends the process, as it always has.
XIOErrorHandler xlibOnLostDisplay = nullptr;

int onLostDisplay(Display* display) {
    keepBestScore(game);
    if (xlibOnLostDisplay != nullptr) xlibOnLostDisplay(display);
    std::exit(1);
}

}  // namespace

void watchForTheEnd() {
    glutCloseFunc(onClose);
    xlibOnLostDisplay = XSetIOErrorHandler(onLostDisplay);
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    // A killed connection may first show as a write to its closed socket: that SIGPIPE would end
    // the process before Xlib's lost-display handler, and the best score with it. Ignored, the
    // write fails and Xlib calls the handler.
    std::signal(SIGPIPE, SIG_IGN);
}

void endOnSignal() {
    const int signal = endingSignal;
    if (signal == 0) return;
    keepBestScore(game);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
