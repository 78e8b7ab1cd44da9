// The ways the desktop game ends other than a kill, each keeping a new best score before the
// process goes. On Linux (app/ending.cpp): its window closed, a termination signal, its display
// lost. On Windows (app/windows/ending.cpp): its window closed, the user signing out or Windows
// shutting down.
#pragma once

// Registers the close callback and the platform's other watches: on Linux the handlers of
// SIGTERM, SIGINT and SIGHUP and of a lost display connection, on Windows the end-of-session
// messages to the window. Called once, after the window exists.
void watchForTheEnd();

// The first step of every frame: after a termination signal, keeps a new best score and ends the
// process by that same signal, so that its parent sees what it sent. Nothing on Windows, where
// a program of the GUI subsystem gets no such signals.
void endOnSignal();
