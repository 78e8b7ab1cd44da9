// The ways the game ends other than a kill: its window closed, a termination signal, its display
// lost. Each keeps a new best score before the process goes.
#pragma once

// Registers the close callback, the handlers of SIGTERM, SIGINT and SIGHUP, and the handler of a
// lost display connection. Called once, after the window exists.
void watchForTheEnd();

// The first step of every frame: after a termination signal, keeps a new best score and ends the
// process by that same signal, so that its parent sees what it sent.
void endOnSignal();
