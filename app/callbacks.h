// The desktop game's window and GLUT callbacks, the same on Linux and Windows.
#pragma once

#include <string>

#include "game/state.h"

// Opens the window of `scale` times 200 x 400 at (300, 100) titled for its game, registers the
// keyboard, special and display callbacks, runs init (the best score's load, an empty playfield,
// the GL state), starts the run's recording and asks for the first frame, shown at that scale. The process arguments go to
// glutInit.
void openGameWindow(int& argc, char** argv, int scale);

// Titles the window for the game it shows: "Tumbrix", or for a daily game "Tumbrix - daily
// 2026-03-14".
void titleTheWindow();

// The window's title for a game: "Tumbrix", or for a daily game "Tumbrix - daily 2026-03-14".
// A watched game's title adds the watching's line, as in "Tumbrix - 1:23.4 / 10:05.0 x2".
std::string gameTitle(const GameState& state);
