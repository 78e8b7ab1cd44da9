// The scale the Linux game's window opens at on an X screen (app/scale.h).
#pragma once

struct _XDisplay;

// From the X resource Xft.dpi, which desktops set for X programs (96 is 1x; none: 1x), or
// TUMBRIX_SCALE, brought down to what fits on the display's default screen with the window at
// its place. A TUMBRIX_SCALE that cannot be followed is said on stderr.
int windowScale(_XDisplay* display);
