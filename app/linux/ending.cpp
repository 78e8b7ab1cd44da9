// Ending the Linux game without losing a best score that is on screen but not yet in its store,
// and the loop that sleeps until X, the gravity timer, the pads' next read or a termination
// signal wakes it.
#include "app/ending.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include "app/frame.h"
#include "app/pads.h"
#include "app/run_end.h"

namespace {

// A signal handler may do next to nothing safely: it notes the signal, and a byte in this pipe
// wakes the loop if it sleeps, or keeps it from falling asleep if it was about to.
volatile std::sig_atomic_t endingSignal = 0;
int wakePipe[2] = {-1, -1};

extern "C" void noteSignal(int signal) {
    const int savedErrno = errno;
    endingSignal = signal;
    const char byte = 1;
    (void)!write(wakePipe[1], &byte, 1);  // a full pipe already wakes the loop
    errno = savedErrno;
}

void onClose() { keepTheRun(); }  // GLUT then ends the process with status 0

// Xlib's own handler says what happened and ends the process, as it always has.
XIOErrorHandler xlibOnLostDisplay = nullptr;

int onLostDisplay(Display* display) {
    keepTheRun();
    if (xlibOnLostDisplay != nullptr) xlibOnLostDisplay(display);
    std::exit(1);
}

// After a termination signal: keeps a new best score and ends the process by that signal.
void endOnSignal() {
    const int signal = endingSignal;
    if (signal == 0) return;
    keepTheRun();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The sooner of two waits in milliseconds, where -1 is no end.
int sooner(int ms, int otherMs) {
    if (ms < 0) return otherMs;
    if (otherMs < 0) return ms;
    return std::min(ms, otherMs);
}

// Sleeps until the display has something for GLUT, the next deadline or the pads' next read is
// due or a signal came. Events Xlib has already read from the connection count as something:
// they would not wake a wait on it.
void sleepUntilWoken(Display* display) {
    if (XPending(display) > 0) return;
    pollfd watched[] = {{ConnectionNumber(display), POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    poll(watched, 2, sooner(msUntilDeadline(), msUntilPadsRead()));  // -1: until something comes
    char drained[16];
    while (read(wakePipe[0], drained, sizeof drained) > 0) {
    }
}

}  // namespace

void watchForTheEnd() {
    glutCloseFunc(onClose);
    xlibOnLostDisplay = XSetIOErrorHandler(onLostDisplay);
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) std::abort();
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

// GLUT's own loop would sleep through a signal: its wait watches the display alone. This one
// does what it does (events, timers, repaints, then the idle frame) and watches the signals
// and reads the pads too.
void runGame() {
    Display* display = glXGetCurrentDisplay();
    for (;;) {
        glutMainLoopEvent();
        readPads();
        endOnSignal();
        if (frameWanted()) {
            idle();
        } else {
            sleepUntilWoken(display);
        }
    }
}
