// The desktop game's gamepads, read through SDL's game controllers beside GLUT's keys, the same
// on Linux and Windows.
#pragma once

// Starts SDL's game controllers. If SDL cannot start, the game plays with its keys and says
// nothing, and the calls below do nothing.
void openPads();

// Takes up pads plugged in, lets go of pads removed and takes the controls their buttons and
// sticks give (app/pad_controls.h), each followed by a frame. Called from the game's own loop.
void readPads();

// Milliseconds of the game's clock until the pads are to be read again: soon while a pad is
// connected, so that a press acts at once (less soon while the game is halted), and at the next
// repeat of a held move; less often without one, enough to take up a pad plugged in within a
// second. -1 when SDL did not start.
int msUntilPadsRead();
