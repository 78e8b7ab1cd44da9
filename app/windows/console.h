// The console the Windows game was started from, for the lines it prints and ends after.
#pragma once

// Sends standard output and standard error, each unless it already goes to a file, a pipe or a
// device of the caller's choosing, to the console of the program that started the game (cmd,
// PowerShell). A program of the GUI subsystem has no console of its own, so without this the
// lines of --help, --version, --check, --link and a faulty command line would go nowhere.
// Nothing changes when the game was started from no console (a double-click, the Start menu).
// Taken only by what prints and ends, and by watching, which keeps nothing: a game played while
// attached to a console would be ended by that console's Ctrl+C or close without keeping its
// best score.
void printToStartingConsole();
