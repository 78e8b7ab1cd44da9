// Opening the X display patiently: a busy X server turns some new clients away for a moment.
//
// This XOpenDisplay takes the place of Xlib's in every program it is linked into, or preloaded
// into, so that GLUT's own connection rides out a refusal as well as the callers' own. A display
// that nobody serves, or no display name at all, is reported at once.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

// Long enough for a burst of other clients to pass, short enough that nobody waits on a
// display that will not answer: about two seconds in all.
constexpr int kAttempts = 80;
constexpr timespec kPause = {0, 25'000'000};

// A busy server turns a client away with more than one error (EAGAIN and ECONNRESET mostly, now
// and then ENOENT); only a refused connection says for sure that nobody serves the display.
bool nobodyThere(int error) { return error == ECONNREFUSED; }

bool named(const char* name) {
    if (name == nullptr) name = std::getenv("DISPLAY");
    return name != nullptr && *name != '\0';
}

}  // namespace

extern "C" Display* XOpenDisplay(const char* name) {
    using Open = Display* (*)(const char*);
    static const Open xlibOpen = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    if (xlibOpen == nullptr) return nullptr;
    if (!named(name)) return xlibOpen(name);
    for (int attempt = 1;; ++attempt) {
        errno = 0;
        Display* display = xlibOpen(name);
        if (display != nullptr || attempt == kAttempts || nobodyThere(errno)) return display;
        nanosleep(&kPause, nullptr);
    }
}
