// The game's own window procedures in front of freeglut's: each sees the messages first and
// hands on what is not its alone.
#pragma once

#include <windows.h>

// The game's window: the one its current GL context draws into; nullptr when none.
HWND gameWindow();

// Puts `procedure` in front of the window's current procedure, keeping the window's character
// set; returns the one it now stands in front of.
WNDPROC placeInFront(HWND window, WNDPROC procedure);

// Hands a message on to the procedure behind.
LRESULT handOn(WNDPROC behind, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
