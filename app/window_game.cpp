// The desktop window's game, shared by the Linux and Windows shells.
#include "app/window_game.h"

PlayedGame windowGame;
