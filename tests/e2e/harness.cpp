// Starting the game binary, finding its window, XTest keys and XGetImage screenshots.
#include "tests/e2e/harness.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>
#include <thread>

#include "tests/e2e/own_display.h"
#include "tests/support/close_request.h"

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;
constexpr char kTitle[] = "Tumbrix";

// The game's window: "Tumbrix", or "Tumbrix - daily 2026-03-14" for today's game, either of them
// followed by " - 1:23.4 / ..." while a game is watched; never another program's window that
// happens to start with the name, such as a drawing test's beside it.
bool isGameTitle(const char* name) {
    const std::string_view title(name);
    const std::string_view daily = " - daily ";
    if (title.substr(0, sizeof kTitle - 1) != kTitle) return false;
    const std::string_view rest = title.substr(sizeof kTitle - 1);
    const bool watched = rest.size() > 3 && rest.substr(0, 3) == " - " && rest[3] >= '0' && rest[3] <= '9';
    return rest.empty() || rest.substr(0, daily.size()) == daily || watched;
}
constexpr auto kPollPause = std::chrono::milliseconds(15);
// How long a game may take to show its window and first picture, Wine's first start included.
const Seconds kStartLimit{30};

// Xlib ends the process on a protocol error by default; a window that vanished with its
// process must fail the test instead.
int lastXError = 0;
int recordXError(Display*, XErrorEvent* event) {
    lastXError = event->error_code;
    return 0;
}

void pause(std::chrono::milliseconds length) { std::this_thread::sleep_for(length); }

bool before(Clock::time_point deadline) { return Clock::now() < deadline; }

Clock::time_point after(Seconds limit) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
}

// The top-level windows made from now on (without a window manager, root's children), watched
// through the root's notify events. A window id alone cannot tell a new game's window from an
// earlier game's: the X server gives a new client the ids of the client that left last, so a
// game started right after another one ended makes a window with the same id as the earlier
// game's, which the server may still list until it has taken in that game's end.
class NewWindows {
public:
    explicit NewWindows(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~NewWindows() {
        // Nothing else reads this connection's events: the ones left go with the selection.
        XSelectInput(display_, root_, NoEventMask);
        XSync(display_, True);
    }
    NewWindows(const NewWindows&) = delete;
    NewWindows& operator=(const NewWindows&) = delete;

    // One of them that is still there and titled like the game (a daily game's title goes on after
    // "Tumbrix"); 0 when there is none yet.
    Window titledLikeTheGame() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
                made_.insert(event.xcreatewindow.window);
            } else if (event.type == ReparentNotify && event.xreparent.parent == root_) {
                made_.insert(event.xreparent.window);
            } else if (event.type == ReparentNotify || event.type == DestroyNotify) {
                made_.erase(event.type == DestroyNotify ? event.xdestroywindow.window : event.xreparent.window);
            }
        }
        for (Window window : made_) {
            char* name = nullptr;
            lastXError = 0;
            if (XFetchName(display_, window, &name) != 0 && name != nullptr) {
                const bool titled = lastXError == 0 && isGameTitle(name);
                XFree(name);
                if (titled) return window;
            }
        }
        return 0;
    }

private:
    Display* display_;
    Window root_;
    std::set<Window> made_;
};

// The child's environment: the inherited one with the clock and display the test asks for.
std::vector<std::string> childEnvironment(const LaunchOptions& options) {
    std::vector<std::string> env;
    std::string asanOptions;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name == "ASAN_OPTIONS") asanOptions = text.substr(name.size() + 1);
        const bool replaced = name == "ASAN_OPTIONS" || name == "FAKETIME" || name == "LD_PRELOAD";
        const bool dropped = name == "DISPLAY" && (options.withoutDisplay || !options.display.empty());
        if (!replaced && !dropped) env.push_back(text);
    }
    if (!options.display.empty()) env.push_back("DISPLAY=" + options.display);
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    // The GL driver of the Linux game stays loaded to the end, so that a leak report at exit
    // names it; other programs get the game's patient XOpenDisplay.
    std::string preload = options.command.empty() ? KEEP_GL_DRIVER_LIBRARY : XOPEN_RETRY_LIBRARY;
    if (!options.preload.empty()) preload += " " + options.preload;
    if (!options.fakeTime.empty()) {
        env.push_back("FAKETIME=" + options.fakeTime);
        preload += std::string(" ") + FAKETIME_LIBRARY;
        // The leak check runs after libfaketime has shut down, and its symbolizer's stat calls
        // would then wait on libfaketime's destroyed lock and abort; file times need no faking.
        env.push_back("NO_FAKE_STAT=1");
    }
    env.push_back("LD_PRELOAD=" + preload);
    // The sanitizer runtime wants to be loaded before anything preloaded.
    asanOptions += asanOptions.empty() ? "" : ":";
    env.push_back("ASAN_OPTIONS=" + asanOptions + "verify_asan_link_order=0");
    return env;
}

// fork + exec of the binary in its work directory, stderr into `stderrPath`.
pid_t spawn(const LaunchOptions& options, const std::string& stderrPath) {
    std::vector<std::string> env = childEnvironment(options);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> command = options.command;
    if (command.empty()) {
        command.push_back(TUMBRIX_BINARY);
        command.insert(command.end(), options.arguments.begin(), options.arguments.end());
    }
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int out = open("/dev/null", O_WRONLY);
    if (err < 0 || out < 0 || chdir(options.workDir.c_str()) != 0) _exit(126);
    dup2(err, STDERR_FILENO);
    dup2(out, STDOUT_FILENO);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

std::string temporaryFileName() {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/tumbrix-e2e-stderr-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd >= 0) close(fd);
    return path;
}

}  // namespace

namespace {

// The server, this process's connection to it and the storms beside it, ended in that order
// when the process ends.
struct TestsOwnDisplay {
    OwnDisplay server{"1280x1024x24", ""};
    Display* connection = nullptr;
    std::unique_ptr<BusyDisplay> busy;

    TestsOwnDisplay() {
        if (server.name().empty()) return;
        setenv("DISPLAY", server.name().c_str(), 1);
        // A busy server that refuses us for a moment is asked again by the XOpenDisplay linked in.
        connection = XOpenDisplay(nullptr);
        if (connection == nullptr) return;
        XSetErrorHandler(recordXError);
        const char* busyWanted = std::getenv("TUMBRIX_BUSY_DISPLAY");
        if (busyWanted != nullptr && std::string(busyWanted) == "1") busy = std::make_unique<BusyDisplay>();
    }
    ~TestsOwnDisplay() {
        busy.reset();
        if (connection != nullptr) XCloseDisplay(connection);
    }
};

TestsOwnDisplay& testsOwnDisplay() {
    static TestsOwnDisplay display;
    return display;
}

}  // namespace

Display* testDisplay() { return testsOwnDisplay().connection; }

std::string testDisplayError() {
    const TestsOwnDisplay& display = testsOwnDisplay();
    if (!display.server.error().empty()) return display.server.error();
    return display.connection == nullptr ? "its display " + display.server.name() + " did not answer" : "";
}

BusyDisplay::BusyDisplay() {
    for (int copy = 0; copy < 2; ++copy) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open("/dev/null", O_WRONLY);
            if (out >= 0) dup2(out, STDOUT_FILENO);
            execl(XOPEN_STORM_BINARY, XOPEN_STORM_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid > 0) storms_.push_back(pid);
    }
}

BusyDisplay::~BusyDisplay() {
    for (pid_t pid : storms_) ::kill(pid, SIGTERM);
    for (pid_t pid : storms_) waitpid(pid, nullptr, 0);
}

Outcome runToExit(const LaunchOptions& options, Seconds limit) {
    const std::string stderrPath = temporaryFileName();
    const pid_t pid = spawn(options, stderrPath);
    Outcome outcome;
    const auto deadline = after(limit);
    while (waitpid(pid, &outcome.waitStatus, WNOHANG) == 0) {
        if (!before(deadline)) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &outcome.waitStatus, 0);
            break;
        }
        pause(kPollPause);
    }
    outcome.stderrText = readFile(stderrPath).value_or("");
    unlink(stderrPath.c_str());
    return outcome;
}

std::unique_ptr<GameProcess> GameProcess::launch(const LaunchOptions& options, std::string& error) {
    // A game on a display of its own gets a connection of its own, closed with it.
    Display* display = options.display.empty() ? testDisplay() : XOpenDisplay(options.display.c_str());
    if (display == nullptr) {
        error = "cannot open the display" + (options.display.empty() ? ": " + testDisplayError() : "");
        return nullptr;
    }
    NewWindows made(display);
    std::unique_ptr<GameProcess> game(new GameProcess(0, temporaryFileName()));
    game->display_ = display;
    game->ownsDisplay_ = display != testDisplay();
    LaunchOptions counted = options;
    if (options.countFrames) {
        game->frameCountPath_ = temporaryFileName();
        counted.environment.push_back("TUMBRIX_FRAME_COUNT=" + game->frameCountPath_);
        counted.preload += std::string(counted.preload.empty() ? "" : " ") + COUNT_FRAMES_LIBRARY;
    }
    game->pid_ = spawn(counted, game->stderrPath_);
    const auto deadline = after(kStartLimit);
    while (game->window_ == 0 && before(deadline) && game->alive()) {
        game->window_ = made.titledLikeTheGame();
        if (game->window_ == 0) pause(kPollPause);
    }
    const auto firstFrame = [](const Shot& shot) {
        return shot.anyWhite(Box{0, 0, shot.width(), shot.height()});
    };
    if (game->window_ != 0 && game->waitFor(firstFrame, kStartLimit)) return game;
    if (!game->alive()) {
        error = "the game ended before its first frame, wait status " + std::to_string(game->waitStatus_);
    } else if (game->window_ == 0) {
        error = "the game showed no window within " + std::to_string(static_cast<int>(kStartLimit.count())) + " s";
    } else {
        error = "the game's window showed no picture within " + std::to_string(static_cast<int>(kStartLimit.count())) + " s";
    }
    error += "; its stderr: " + game->stderrText();
    return nullptr;
}

GameProcess::~GameProcess() {
    if (running_) kill();
    if (ownsDisplay_) XCloseDisplay(display_);
    unlink(stderrPath_.c_str());
    if (!frameCountPath_.empty()) unlink(frameCountPath_.c_str());
}

long long GameProcess::framesShown() const {
    if (frameCountPath_.empty()) return -1;
    const std::optional<FrameCount> count = readFrameCount(frameCountPath_);
    return count ? count->frames : 0;
}

std::optional<FrameCount> GameProcess::frameCount() const {
    if (frameCountPath_.empty()) return std::nullopt;
    return readFrameCount(frameCountPath_);
}

bool GameProcess::waitUntilStill(Seconds limit) {
    const auto deadline = after(limit);
    for (;;) {
        const std::optional<FrameCount> count = frameCount();
        if (count && count->frames > 0 && count->idleSet == 0) return true;
        if (!before(deadline) || !alive()) return false;
        pause(kPollPause);
    }
}

bool GameProcess::waitForFrameAfter(long long framesBefore, Seconds limit) {
    const auto deadline = after(limit);
    while (framesShown() <= framesBefore) {
        if (!before(deadline) || !alive()) return false;
        pause(kPollPause);
    }
    return true;
}

std::string GameProcess::title() const {
    char* name = nullptr;
    if (XFetchName(display_, window_, &name) == 0 || name == nullptr) return "";
    const std::string title = name;
    XFree(name);
    return title;
}

Shot GameProcess::shot() const {
    Display* display = display_;
    XWindowAttributes attributes;
    lastXError = 0;
    if (XGetWindowAttributes(display, window_, &attributes) == 0 || lastXError != 0 ||
        attributes.map_state != IsViewable) {
        return Shot();
    }
    XImage* image = XGetImage(display, window_, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == nullptr || lastXError != 0) return Shot();
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<std::size_t>(attributes.width * attributes.height));
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // A 24-bit TrueColor visual: one byte per channel under the image's masks.
            const auto channel = [pixel](unsigned long mask) {
                unsigned long value = pixel & mask;
                while (mask != 0 && (mask & 1) == 0) {
                    mask >>= 1;
                    value >>= 1;
                }
                return static_cast<std::uint8_t>(value);
            };
            pixels.push_back({channel(image->red_mask), channel(image->green_mask),
                              channel(image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return Shot(attributes.width, attributes.height, std::move(pixels));
}

void GameProcess::press(KeySymbol key, bool shift) const {
    Display* display = display_;
    XSetInputFocus(display, window_, RevertToPointerRoot, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display, key);
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    XSync(display, False);
}

std::optional<Shot> GameProcess::waitFor(const std::function<bool(const Shot&)>& condition,
                                         Seconds limit) {
    const auto deadline = after(limit);
    do {
        Shot picture = shot();
        if (!picture.empty() && condition(picture)) return picture;
        pause(kPollPause);
    } while (before(deadline) && alive());
    return std::nullopt;
}

bool GameProcess::reap(int options) {
    if (!running_) return true;
    const pid_t done = waitpid(pid_, &waitStatus_, options);
    if (done == pid_ || done < 0) running_ = false;
    return !running_;
}

bool GameProcess::alive() { return !reap(WNOHANG); }

int GameProcess::kill() {
    if (running_) {
        ::kill(pid_, SIGKILL);
        reap(0);
    }
    return waitStatus_;
}

std::optional<int> GameProcess::closeWindow(Seconds limit) {
    Display* display = display_;
    sendCloseRequest(display, window_);
    XSync(display, False);
    return waitForExit(limit);
}

// Long enough for the server to have taken the window's picture away before it comes back.
constexpr auto kAwayPause = std::chrono::milliseconds(200);

void GameProcess::hideAndShow() const {
    Display* display = display_;
    XUnmapWindow(display, window_);
    XSync(display, False);
    pause(kAwayPause);
    XMapWindow(display, window_);
    XSync(display, False);
}

void GameProcess::moveOffScreenAndBack() const {
    Display* display = display_;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window_, &attributes);
    XMoveWindow(display, window_, -4 * attributes.width, -4 * attributes.height);
    XSync(display, False);
    pause(kAwayPause);
    XMoveWindow(display, window_, attributes.x, attributes.y);
    XSync(display, False);
}

void GameProcess::coverAndUncover() const {
    Display* display = display_;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window_, &attributes);
    // Placed by itself, as a window opens where no window manager runs, and larger than the game's.
    XSetWindowAttributes cover;
    cover.override_redirect = True;
    cover.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window other = XCreateWindow(display, DefaultRootWindow(display), attributes.x - 10, attributes.y - 10,
                                       static_cast<unsigned>(attributes.width + 20),
                                       static_cast<unsigned>(attributes.height + 20), 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
    XMapRaised(display, other);
    XSync(display, False);
    pause(kAwayPause);
    XDestroyWindow(display, other);
    XSync(display, False);
}

std::optional<int> GameProcess::endWithSignal(int signal, Seconds limit) {
    ::kill(pid_, signal);
    return waitForExit(limit);
}

std::optional<int> GameProcess::killClient(Seconds limit) {
    Display* display = display_;
    XKillClient(display, window_);
    XSync(display, False);
    return waitForExit(limit);
}

std::optional<int> GameProcess::waitForExit(Seconds limit) {
    const auto deadline = after(limit);
    while (alive() && before(deadline)) pause(kPollPause);
    if (alive()) return std::nullopt;
    return waitStatus_;
}

std::string GameProcess::stderrText() const { return readFile(stderrPath_).value_or(""); }

bool GameProcess::savePng(const std::string& path) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // import opens the display too: it gets the same patience as the game.
    const std::string command = std::string("LD_PRELOAD=") + XOPEN_RETRY_LIBRARY + " import -display '" +
                                DisplayString(display_) + "' -window " +
                                std::to_string(window_) + " PNG24:'" + path + "'";
    return std::system(command.c_str()) == 0;
}

}  // namespace e2e
