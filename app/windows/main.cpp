// The Windows entry point: the game's window at the monitor's scale, the ways it ends, the pads,
// GLUT's loop. Linked for the GUI subsystem, so no console window opens beside the game.
#include "app/callbacks.h"
#include "app/ending.h"
#include "app/pads.h"
#include "app/windows/screen_scale.h"

int main(int argc, char** argv) {
    openGameWindow(argc, argv, windowScale());
    watchForTheEnd();
    followDpiChanges();
    openPads();
    runGame();
}
