// The desktop game's frames: drawn when the picture can change, and only then. Linux and
// Windows share them; each shell runs GLUT's loop its own way around them.
#pragma once

#include "game/piece.h"
#include "game/state.h"

// Asks for a frame as soon as GLUT has handled what is pending: after a key, when the falling
// piece's next step is due, when the window must be painted again.
void wantFrame();

// Whether a frame is asked for and not yet drawn.
bool frameWanted();

// GLUT's idle callback while a frame is wanted: one frame, then the next one at once if this one
// changed the game (a settled piece's full rows go at the next frame), else none until the next
// gravity step is due, which a GLUT timer asks for. Each frame that changes the game is written
// into the run's recording.
void idle();

// Where the idle callback's frames come from instead of the game as played (a recording
// watched): `source` shows one frame and says whether the next one should follow at once.
void showFramesOf(bool (*source)());

// Calls `due` at that GLUT time, in place of any earlier such call not yet made: the falling
// piece's next step, or a watched recording's next event.
void wakeAt(int glutMs, void (*due)());

// Milliseconds of GLUT's clock until that call; -1 when none is set (the game halted).
int msUntilDeadline();

// One whole frame of `state` and `piece`, shown at once: the same picture whatever asked for it,
// `scale` times larger when the window is (app/scale.h). A GameFrame (game/rows.h) that shows.
void showFrame(GameState& state, Piece& piece);

// The picture of the game as it stands, without running its rules: what a frame that changes
// nothing shows.
void showPicture(const GameState& state, const Piece& piece);

// Whether the window has shown a frame yet: what the picture does not need waits for that.
bool frameShownYet();

// The scale frames are shown at from now on: 1 at start.
void setFrameScale(int scale);
int frameScale();
