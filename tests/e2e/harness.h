// Runs the real tumbrix binary on the test X display: launch, find its window, type, look.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/frame_count.h"

struct _XDisplay;

namespace e2e {

// Xlib's own names stay out of this header: its macros (None, Bool) clash with the test framework.
using WindowId = unsigned long;
using KeySymbol = unsigned long;

using Seconds = std::chrono::duration<double>;

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool operator==(const Rgb& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kWhite = {255, 255, 255};

// A half-open box of the game's drawing space: x from the left, y up from the bottom.
struct Box {
    int x0;
    int y0;
    int x1;
    int y1;
};

// One picture of the game window, read back with XGetImage. Empty when the window is gone.
class Shot {
public:
    Shot() = default;
    Shot(int width, int height, std::vector<Rgb> pixels);
    bool empty() const { return pixels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel at (x, y) of the drawing space, y counted up from the bottom row.
    Rgb at(int x, int y) const;
    bool anyWhite(const Box& box) const;
    // The white pixels of a box, row by row, as '#' and '.': the glyphs of the text in it.
    std::string whiteMask(const Box& box) const;
    bool operator==(const Shot& other) const;
    bool operator!=(const Shot& other) const { return !(*this == other); }
    // Every pixel an s x s block, as the game at scale s shows its 1x picture.
    Shot enlarged(int scale) const;
    // The 1x picture of a picture made of s x s blocks; empty when any block is not one colour.
    Shot reduced(int scale) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;  // top row first, as the screen stores them
};

// The display the games of this test process play on, and this process's connection to it:
// an Xvfb of the process's own, started on first use and made the DISPLAY of everything the
// process starts from then on. No other suite's window can cover a game's window there: a
// covered window reads back the other window's pixels, and each time it is uncovered the
// window system asks the game to draw it again. nullptr when it cannot be started, and then
// `testDisplayError` says why. With TUMBRIX_BUSY_DISPLAY=1 in the environment, two copies of
// xopen_storm keep that display busy for as long as the process runs.
_XDisplay* testDisplay();
std::string testDisplayError();

// Two copies of xopen_storm keeping the display busy, turning some new clients away, for as long
// as this lives.
class BusyDisplay {
public:
    BusyDisplay();
    ~BusyDisplay();
    BusyDisplay(const BusyDisplay&) = delete;
    BusyDisplay& operator=(const BusyDisplay&) = delete;

private:
    std::vector<pid_t> storms_;
};

// A fresh directory under $TMPDIR, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A 200 x 400 PNG (a game's picture at 1x, as the corpus keeps them) as a shot, through
// ImageMagick; empty when it cannot be read.
Shot readPng(const std::string& path);

std::optional<std::string> readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

struct LaunchOptions {
    std::string workDir;           // the game's current directory, where score.dat lives
    std::string fakeTime;          // a FAKETIME value ("@2026-01-01 00:00:00 x0.01"); empty: real clock
    bool withoutDisplay = false;   // start with DISPLAY unset
    std::string display;           // replaces DISPLAY when not empty: the game runs there
    // The program and its arguments; empty: the Linux game, with its GL driver kept loaded.
    std::vector<std::string> command;
    std::vector<std::string> environment;  // NAME=value entries added to the inherited ones
    std::string preload;           // a library preloaded beside the harness's own, if not empty
    bool countFrames = false;      // a Linux game that counts the frames it shows (framesShown)
    std::vector<std::string> arguments = {};  // the Linux game's own (with an empty command)
};

// A frozen start time and a clock at 1 %: the same pieces every run and no gravity while a
// test types its keys.
constexpr char kPinnedSlowClock[] = "@2026-01-01 00:00:00 x0.01";

// What a run that ended by itself left behind.
struct Outcome {
    int waitStatus = 0;
    std::string stderrText;
};

// Runs the game to its end without waiting for a window, killing it after `limit`.
Outcome runToExit(const LaunchOptions& options, Seconds limit);

// One running game and its window. The process is killed when this goes away.
class GameProcess {
public:
    // Starts the game and waits for its first frame.
    static std::unique_ptr<GameProcess> launch(const LaunchOptions& options, std::string& error);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    WindowId window() const { return window_; }
    _XDisplay* display() const { return display_; }  // the display its window is on
    pid_t pid() const { return pid_; }
    Shot shot() const;
    // The window's title as the window manager reads it; empty when it has none.
    std::string title() const;
    // The frames shown so far by a game launched with countFrames; -1 for any other.
    long long framesShown() const;
    // The whole record of a game launched with countFrames (tests/support/frame_count.h); none
    // for any other, or before the game has made it.
    std::optional<FrameCount> frameCount() const;
    // Waits until a game launched with countFrames has drawn every frame it wanted and sleeps
    // until its next event: the frame after one that changed the game included. False if that
    // does not come within `limit` or the game ends.
    bool waitUntilStill(Seconds limit = Seconds(30));
    // Waits for a frame after the `framesBefore`th: the game has taken every key sent before it, even
    // one that changes nothing. False if none comes or the game ends.
    bool waitForFrameAfter(long long framesBefore, Seconds limit = Seconds(30));
    // A real key event through XTest, to the game's window, with Shift held when asked.
    void press(KeySymbol key, bool shift = false) const;
    // Polls screenshots until `condition` holds; the last shot on success.
    std::optional<Shot> waitFor(const std::function<bool(const Shot&)>& condition,
                                Seconds limit = Seconds(10));
    bool alive();
    // SIGKILL and reap; the wait status.
    int kill();
    // Asks the window to close, as a window manager's close button does; the wait status.
    std::optional<int> closeWindow(Seconds limit);
    // Sends the process a signal; the wait status once it has ended.
    std::optional<int> endWithSignal(int signal, Seconds limit);
    // Unmaps the window and maps it again, as when it is minimised and restored.
    void hideAndShow() const;
    // Moves the window wholly off the screen and back to where it was.
    void moveOffScreenAndBack() const;
    // Covers the window with another client's window, as a window opening on top of it does,
    // then takes that one away.
    void coverAndUncover() const;
    // Kills the game's connection to the display, as XKillClient does; the wait status.
    std::optional<int> killClient(Seconds limit);
    std::string stderrText() const;
    // A PNG of the window through ImageMagick, for a failed test or the README.
    bool savePng(const std::string& path) const;

private:
    GameProcess(pid_t pid, std::string stderrPath) : pid_(pid), stderrPath_(std::move(stderrPath)) {}
    bool reap(int options);
    std::optional<int> waitForExit(Seconds limit);

    pid_t pid_;
    std::string stderrPath_;
    std::string frameCountPath_;  // empty when the frames are not counted
    _XDisplay* display_ = nullptr;
    bool ownsDisplay_ = false;
    WindowId window_ = 0;
    bool running_ = true;
    int waitStatus_ = 0;
};

}  // namespace e2e
