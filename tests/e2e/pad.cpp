// The test's end of the virtual gamepad, and where the coloured cells of a picture are.
#include "tests/e2e/pad.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/picture.h"

namespace e2e {

TestPad::TestPad(const TempDir& dir, bool late)
    : commandsPath_(dir.file("pad-commands")), repliesPath_(dir.file("pad-replies")), late_(late) {
    // Opened for reading and writing, a FIFO opens at once, whether or not the game has its end.
    if (mkfifo(commandsPath_.c_str(), 0600) == 0 && mkfifo(repliesPath_.c_str(), 0600) == 0) {
        commands_ = open(commandsPath_.c_str(), O_RDWR | O_CLOEXEC);
        replies_ = open(repliesPath_.c_str(), O_RDWR | O_CLOEXEC);
    }
}

TestPad::~TestPad() {
    if (commands_ >= 0) close(commands_);
    if (replies_ >= 0) close(replies_);
}

void TestPad::addTo(LaunchOptions& options) const {
    options.preload = VIRTUAL_PAD_LIBRARY;
    options.environment.push_back("TUMBRIX_PAD_COMMANDS=" + commandsPath_);
    options.environment.push_back("TUMBRIX_PAD_REPLIES=" + repliesPath_);
    if (late_) options.environment.push_back("TUMBRIX_PAD_LATE=1");
}

std::string TestPad::button(int button, bool down) {
    return send("button " + std::to_string(button) + (down ? " 1" : " 0"));
}

std::string TestPad::axis(int axis, int value) {
    return send("axis " + std::to_string(axis) + " " + std::to_string(value));
}

// The game's end answers each line once it has done it; a game that never started SDL, or that
// ended, does not answer at all.
std::string TestPad::send(const std::string& command) {
    if (commands_ < 0 || replies_ < 0) return "no FIFOs for the pad";
    const std::string line = command + "\n";
    if (write(commands_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        return "cannot write \"" + command + "\"";
    }
    std::string reply;
    char c = 0;
    while (c != '\n') {
        pollfd answer = {replies_, POLLIN, 0};
        if (poll(&answer, 1, 20000) != 1 || read(replies_, &c, 1) != 1) {
            return "no answer to \"" + command + "\" from the game's pad";
        }
        if (c != '\n') reply += c;
    }
    return reply == "ok" ? "" : "\"" + command + "\": " + reply;
}

namespace {

// White text may cover part of a square in the top rows; a piece colour anywhere in it counts.
bool cellColoured(const Shot& shot, int row, int column) {
    const Box square = cellSquare(row, column);
    for (int x = square.x0; x < square.x1; ++x) {
        for (int y = square.y0; y < square.y1; ++y) {
            if (typeOfColour(shot.at(x, y)) != 0) return true;
        }
    }
    return false;
}

}  // namespace

Columns colouredColumns(const Shot& shot) {
    Columns columns = {-1, -1};
    for (int column = 0; column < 10; ++column) {
        for (int row = 0; row < 20; ++row) {
            if (!cellColoured(shot, row, column)) continue;
            if (columns.left < 0) columns.left = column;
            columns.right = column;
        }
    }
    return columns;
}

int lowestColouredRow(const Shot& shot) {
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 10; ++column) {
            if (cellColoured(shot, row, column)) return row;
        }
    }
    return -1;
}

}  // namespace e2e
