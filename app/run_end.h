// What the desktop game leaves behind when it ends, however it ends: a new best score, and the
// run's recording when one was asked for.
#pragma once

// Writes the whole run to `path` when the game ends (--record FILE).
void recordRunTo(const char* path);

// Keeps a new best score (and the game that made it) and writes the run's recording when asked
// for. Every ending of the desktop game calls it: the window's close, a signal, a lost display,
// the session's end.
void keepTheRun();
