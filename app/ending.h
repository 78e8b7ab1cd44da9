// The ways the desktop game ends other than a kill, each keeping a new best score before the
// process goes, and the loop the game runs in until then. On Linux (app/linux/ending.cpp): its
// window closed, a termination signal, its display lost. On Windows (app/windows/ending.cpp):
// its window closed, the user signing out or Windows shutting down.
#pragma once

// Registers the close callback and the platform's other watches: on Linux the handlers of
// SIGTERM, SIGINT and SIGHUP and of a lost display connection, on Windows the end-of-session
// messages to the window. Called once, after the window exists.
void watchForTheEnd();

// GLUT's loop, for the rest of the process: frames while one is wanted, otherwise asleep until
// the next key, window event or timer. On Linux a termination signal wakes it too, and it then
// keeps a new best score and ends the process by that same signal, so that its parent sees
// what it sent, however long the game had been standing still.
[[noreturn]] void runGame();
