// Opens and closes connections to $DISPLAY in a loop until killed, or for SECONDS when given, and
// prints how many opens the server turned away. Two copies beside a test reproduce a display
// that refuses some new clients under load: everything the tests start must ride that out.
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

volatile std::sig_atomic_t stopped = 0;
void stop(int) { stopped = 1; }

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1e9;
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    const auto start = std::chrono::steady_clock::now();
    long opens = 0;
    long refused = 0;
    while (stopped == 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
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
