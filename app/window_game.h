// The game the shell's window shows and the player plays: one per shell, defined by the shell
// (the desktop's in app/window_game.cpp for Linux and Windows, the page's in app/web/main.cpp).
#pragma once

#include "game/recorder.h"

// Built before main runs, so its first piece comes from the start second, as it always has.
extern PlayedGame windowGame;
