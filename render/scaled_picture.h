// The desktop game's picture shown s times larger: drawn as at 1x into the lower-left corner of
// the back buffer, then copied over the whole window with every pixel an s x s block. GLUT's bitmap text, which a larger viewport would leave at its size, grows with
// the rest, the same glyphs and no smoothing.
#pragma once

// Before a frame's drawing: the drawing space fills the window's size divided by `scale`
// (rounded up), so a resized window stretches the picture as a 1x window of that size does.
void beginScaledPicture(int scale, int windowWidth, int windowHeight);

// After it, before the swap: that corner, `scale` times larger, over the whole window.
void endScaledPicture();
