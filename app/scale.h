// The desktop game's scale: its 200 x 400 picture shown s times larger, every pixel an s x s
// block, s a whole number. The screen's own scale decides it, TUMBRIX_SCALE may override it,
// and the window never grows past the screen. Linux and Windows share this; each asks its own
// screen (app/linux/screen_scale.cpp, app/windows/screen_scale.cpp).
#pragma once

#include <string>

// Where the window's top-left corner opens on the screen, at every scale.
constexpr int kWindowLeft = 300;
constexpr int kWindowTop = 100;

// The scale a screen of `dpi` dots per inch asks for: its ratio to 96, rounded to the nearest
// whole number, halves up (144 and 192 give 2, 120 gives 1). 1 when the dpi is unknown (0),
// garbled or too small to make 1.
int scaleForDpi(double dpi);

// The room a window has on its screen from where it opens: the screen's width and height less
// the window's position and less its frame, in pixels.
struct WindowRoom {
    int width;
    int height;
};

// The largest scale whose window fits in that room; 1 when not even that fits.
int largestFittingScale(WindowRoom room);

// The scale the window opens at, and a line for the player when TUMBRIX_SCALE could not be
// followed (empty otherwise).
struct ScaleChoice {
    int scale;
    std::string note;
};

// `requested` is TUMBRIX_SCALE's value (nullptr or empty: not set): a whole number from 1 that
// takes the place of the screen's scale. Anything else is said in the note and left aside, and
// so is a scale larger than fits, which is brought down to the largest that does.
ScaleChoice chooseScale(const char* requested, double dpi, WindowRoom room);

// The same with TUMBRIX_SCALE read from the environment.
ScaleChoice chooseScale(double dpi, WindowRoom room);
