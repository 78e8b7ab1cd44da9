// Opening the X display patiently: a busy X server turns some new clients away for a moment.
//
// This XOpenDisplay takes the place of Xlib's in every program it is linked into, or preloaded
// into, so that GLUT's own connection rides out a refusal as well as the callers' own. Only a
// refusal under load is asked again; a display that does not exist, or no display name at all,
// is reported at once.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cerrno>
#include <ctime>

namespace {

// Long enough for a burst of other clients to pass, short enough that nobody waits on a
// display that will not answer: about two seconds in all.
constexpr int kAttempts = 80;
constexpr timespec kPause = {0, 25'000'000};

// What a server that is there but busy answers; anything else will not change by asking again.
bool refusedForNow(int error) { return error == EAGAIN || error == ECONNRESET; }

}  // namespace

extern "C" Display* XOpenDisplay(const char* name) {
    using Open = Display* (*)(const char*);
    static const Open xlibOpen = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    if (xlibOpen == nullptr) return nullptr;
    for (int attempt = 1;; ++attempt) {
        errno = 0;
        Display* display = xlibOpen(name);
        if (display != nullptr || attempt == kAttempts || !refusedForNow(errno)) return display;
        nanosleep(&kPause, nullptr);
    }
}
