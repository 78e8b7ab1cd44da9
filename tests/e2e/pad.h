// A virtual gamepad in the real game: the virtual_pad library preloaded into it, driven from the
// test through a pair of FIFOs.
#pragma once

#include <string>

#include "tests/e2e/harness.h"

namespace e2e {

class TestPad {
public:
    // The FIFOs in `dir`. A late pad is not there when the game starts: attach() plugs it in.
    explicit TestPad(const TempDir& dir, bool late = false);
    ~TestPad();
    TestPad(const TestPad&) = delete;
    TestPad& operator=(const TestPad&) = delete;

    // The preloaded library and its settings, added to a game's launch options.
    void addTo(LaunchOptions& options) const;

    // Each returns once the pad is as asked; "" then, else what went wrong.
    std::string attach() { return send("attach"); }
    std::string detach() { return send("detach"); }
    std::string button(int button, bool down);  // SDL_GameControllerButton numbers
    std::string axis(int axis, int value);      // SDL_GameControllerAxis, -32768..32767

private:
    std::string send(const std::string& command);

    std::string commandsPath_;
    std::string repliesPath_;
    bool late_;
    int commands_ = -1;
    int replies_ = -1;
};

// The columns the coloured cells of a picture take, from the leftmost to the rightmost; {-1, -1}
// when there are none. Right after a spawn that is the falling piece alone.
struct Columns {
    int left;
    int right;
    bool operator==(const Columns& other) const { return left == other.left && right == other.right; }
};
Columns colouredColumns(const Shot& shot);

// The lowest row a coloured cell of a picture takes; -1 when there is none. A piece just spawned
// on an empty field shows only its lowest blocks, in the top row, 19, until its first step down.
int lowestColouredRow(const Shot& shot);

}  // namespace e2e
