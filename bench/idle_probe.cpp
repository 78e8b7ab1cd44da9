// Starts a GLUT program and measures what it costs while the player looks on: the CPU time of the
// program, of the X server and of any other named process together, per second, and the frames
// it shows per second, in play, paused and after a game over; and the time from a key to its
// picture on the display.
// Usage: idle_probe [options] PROGRAM [ARGS...]
//   --xserver PID      the X server's process, counted with the program
//   --also NAME        another process counted with them, found by name (wineserver)
//   --seconds S        length of each measurement (10)
//   --states LIST      comma-separated, in order: play, paused, over, keys (play,paused,keys,over)
//   --presses N        measured key presses (20)
//   --title T          the title of the program's window (Tumbrix)
// The frame counts come from the count_frames library, when TUMBRIX_FRAME_COUNT names its file.
// Prints one line per state: "state=... cpu=... frames_per_s=..." and
// "state=keys median_ms=... presses=...".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/frame_count.h"

namespace {

using Clock = std::chrono::steady_clock;

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Nanoseconds every thread of a process has run so far: finer than the tick counts of
// /proc/PID/stat, which a program that runs a few milliseconds a second needs.
long long cpuNs(pid_t pid) {
    long long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) return 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        long long ns = 0;
        if (stat >> ns) total += ns;
    }
    closedir(dir);
    return total;
}

// Processes whose command name is `name` (as /proc/PID/comm gives it, first 15 characters).
std::vector<pid_t> processesNamed(const std::string& name) {
    std::vector<pid_t> found;
    DIR* dir = opendir("/proc");
    if (dir == nullptr) return found;
    while (dirent* entry = readdir(dir)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
        std::string command;
        if (std::getline(comm, command) && command == name.substr(0, 15)) found.push_back(pid);
    }
    closedir(dir);
    return found;
}

struct Options {
    pid_t xserver = 0;
    std::vector<std::string> also;
    double seconds = 10;
    std::vector<std::string> states = {"play", "paused", "keys", "over"};
    int presses = 20;
    std::string title = "Tumbrix";
    char** program = nullptr;
};

Options parse(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--xserver") options.xserver = std::atoi(value);
        else if (flag == "--also") options.also.push_back(value);
        else if (flag == "--seconds") options.seconds = std::atof(value);
        else if (flag == "--presses") options.presses = std::atoi(value);
        else if (flag == "--title") options.title = value;
        else if (flag == "--states") {
            options.states.clear();
            std::stringstream list(value);
            for (std::string state; std::getline(list, state, ',');) options.states.push_back(state);
        } else {
            std::fprintf(stderr, "idle_probe: unknown option %s\n", argv[i]);
            std::exit(2);
        }
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: idle_probe [options] PROGRAM [ARGS...]\n");
        std::exit(2);
    }
    options.program = argv + i;
    return options;
}

// The program under measurement, its window and the keys sent to it.
class Subject {
public:
    Subject(Display* display, char** program, const std::string& title) : display_(display) {
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, True);
        pid_ = fork();
        if (pid_ == 0) {
            execvp(program[0], program);
            _exit(127);
        }
        const Clock::time_point start = Clock::now();
        while (window_ == 0 && secondsSince(start) < 60) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MapNotify && titled(event.xmap.window, title)) {
                    window_ = event.xmap.window;
                }
            }
            if (window_ == 0) pause(0.005);
        }
        if (window_ == 0) {
            std::fprintf(stderr, "idle_probe: %s showed no window\n", program[0]);
            std::exit(3);
        }
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, window_, &attributes);
        width_ = attributes.width;
        height_ = attributes.height;
        pause(1.0);  // the first frames and the window manager's dance, if any, are over
    }

    ~Subject() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

    pid_t pid() const { return pid_; }

    void key(KeySym symbol) {
        XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }

    // The window's picture as the display has it now.
    std::vector<unsigned long> picture() {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(display_, window_, 0, 0, width_, height_, AllPlanes, ZPixmap);
        if (image == nullptr) return pixels;
        pixels.reserve(static_cast<std::size_t>(width_) * height_);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) pixels.push_back(XGetPixel(image, x, y));
        }
        XDestroyImage(image);
        return pixels;
    }

    // Milliseconds from a key to the first picture on the display that differs from before it.
    double keyToPicture(KeySym symbol) {
        const std::vector<unsigned long> before = picture();
        const Clock::time_point sent = Clock::now();
        key(symbol);
        while (secondsSince(sent) < 5) {
            if (picture() != before) return secondsSince(sent) * 1000;
        }
        return -1;
    }

private:
    // Wine maps windows of its own before the program's: the program's is the one with its title.
    bool titled(Window window, const std::string& title) {
        char* name = nullptr;
        const bool same = XFetchName(display_, window, &name) != 0 && name != nullptr && title == name;
        if (name != nullptr) XFree(name);
        return same;
    }

    Display* display_;
    pid_t pid_ = 0;
    Window window_ = 0;
    int width_ = 0;
    int height_ = 0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// CPU seconds per second of the counted processes, and frames per second, over `seconds`.
void measureState(const char* state, const Options& options, pid_t program,
                  const FrameCount* frames) {
    std::vector<pid_t> counted = {program};
    if (options.xserver > 0) counted.push_back(options.xserver);
    for (const std::string& name : options.also) {
        for (pid_t pid : processesNamed(name)) counted.push_back(pid);
    }
    std::sort(counted.begin(), counted.end());
    counted.erase(std::unique(counted.begin(), counted.end()), counted.end());
    auto total = [&counted] {
        long long ns = 0;
        for (pid_t pid : counted) ns += cpuNs(pid);
        return ns;
    };
    const long long framesBefore = frames != nullptr ? frames->frames : 0;
    const long long cpuBefore = total();
    const Clock::time_point start = Clock::now();
    pause(options.seconds);
    const double cpu = (total() - cpuBefore) / 1e9 / secondsSince(start);
    const double wall = secondsSince(start);
    if (frames != nullptr) {
        std::printf("state=%s cpu=%.4f frames_per_s=%.2f\n", state, cpu,
                    (frames->frames - framesBefore) / wall);
    } else {
        std::printf("state=%s cpu=%.4f frames_per_s=n/a\n", state, cpu);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "idle_probe: no X display answered\n");
        return 3;
    }
    const FrameCount* frames = mapFrameCount(std::getenv("TUMBRIX_FRAME_COUNT"));
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a window gone is no reason to stop
    Subject subject(display, options.program, options.title);
    for (const std::string& state : options.states) {
        if (state == "play") {
            measureState("play", options, subject.pid(), frames);
        } else if (state == "paused") {
            subject.key(XK_p);
            pause(1.0);
            measureState("paused", options, subject.pid(), frames);
            subject.key(XK_r);
            pause(0.5);
        } else if (state == "keys") {
            // p shows the pause message, r takes it away: each changes the picture at once.
            std::vector<double> latencies;
            for (int i = 0; i < options.presses; ++i) {
                pause(0.2 + 0.013 * (i % 7));  // not in step with the gravity timer
                const double ms = subject.keyToPicture(i % 2 == 0 ? XK_p : XK_r);
                if (ms >= 0) latencies.push_back(ms);
            }
            if (options.presses % 2 == 1) subject.key(XK_r);
            std::printf("state=keys median_ms=%.2f presses=%zu\n",
                        latencies.empty() ? -1.0 : median(latencies), latencies.size());
            std::fflush(stdout);
        } else if (state == "over") {
            for (int drop = 0; drop < 40; ++drop) {  // far more pieces than the field holds
                subject.key(XK_Down);
                pause(0.05);
            }
            pause(1.0);
            measureState("over", options, subject.pid(), frames);
        } else {
            std::fprintf(stderr, "idle_probe: unknown state %s\n", state.c_str());
            return 2;
        }
    }
    XCloseDisplay(display);
    return 0;
}
