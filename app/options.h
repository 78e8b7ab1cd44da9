// The desktop game's command line: its own options, the rest left for GLUT, and what the
// options that need no window do.
#pragma once

#include <string>

#include "game/piece.h"
#include "game/recording.h"

struct Options {
    enum class Mode { Play, Watch, Check, Link, Help, Version };
    Mode mode = Mode::Play;
    const char* replayPath = nullptr;  // --replay FILE
    const char* recordPath = nullptr;  // --record FILE
    bool daily = false;                // --daily: today's game
};

// What --help prints, and what follows the one line about a faulty command line.
extern const char kUsage[];

// Takes the game's own options out of argv and leaves GLUT's (-display NAME, -geometry WxH+X+Y,
// -iconic, -direct, -indirect, -gldebug, -sync). Anything else, an option without its value or
// options that do not go together: false, with one line saying which in `error`.
bool readOptions(int& argc, char** argv, Options& options, std::string& error);

// Does what needs no window (help, version, a check, a link) and returns the exit status;
// -1 when the options want a window.
int runWithoutWindow(const Options& options);

// With --daily, makes the window's game today's (UTC, whatever the local time zone), its best read
// from the day's file. Called before the window opens.
void startTheGameAsked(const Options& options, GameState& state, Piece& piece);

// Reads the recording at `path` and plays it through without a window; its check line when asked.
// False, with one line on stderr naming the file and what is wrong, when it cannot be played.
bool readPlayableRecording(const char* path, Recording& recording, std::string* checkLine = nullptr);
