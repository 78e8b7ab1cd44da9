// The desktop game's gamepads, read through SDL's game controllers beside GLUT's keys, the same
// on Linux and Windows.
#pragma once

// Asks for the pads. SDL and its game controllers start at the first readPads once the window
// has shown its first frame and wants no other at once, so that the window never waits for SDL
// to load; a pad connected before the start is taken up then. If SDL cannot be had or cannot start, the game plays with its keys and
// says nothing, and the calls below do nothing.
void openPads();

// Takes up pads plugged in, lets go of pads removed and takes the controls their buttons and
// sticks give (app/pad_controls.h), each followed by a frame. Called from the game's own loop.
void readPads();

// Milliseconds of the game's clock until the pads are to be read again: soon while a pad is
// connected, so that a press acts at once (less soon while the game is halted), and at the next
// repeat of a held move; less often without one, enough to take up a pad plugged in within a
// second. Before SDL starts, 0 once the window is up and soon while it is not; -1 when
// the pads were not asked for or SDL did not start.
int msUntilPadsRead();
