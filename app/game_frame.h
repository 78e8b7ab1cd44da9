// The picture and the step of one frame, the same on every platform; each shell shows it its
// own way (the desktop swaps buffers, the browser presents the canvas after the animation frame).
#pragma once

// Clears, draws the field (removing full rows), advances the piece, draws it and the status.
void drawGameFrame();

// The same picture without the step: the game as it stands, which it leaves as it is.
void drawGamePicture();
