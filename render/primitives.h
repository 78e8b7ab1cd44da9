// The drawing seam: the game's GL state, the frame's start and end, colour, the one-level
// matrix of cells and pieces, filled quads and bitmap text. Each platform brings its own
// (render/primitives.cpp and render/gl_state.cpp on the desktop, render/web/ in the browser);
// the build picks the files.
#pragma once

struct Colour {
    float red;
    float green;
    float blue;
};

// The GL state the game sets once at start: black background, blue current colour, and a
// 200 x 400 orthographic projection that stays the current matrix.
void setGameGlState();

// A frame's picture starts cleared to the background; its end hands it on to be shown.
void beginPicture();
void endPicture();

// The colour of everything drawn after it.
void setColour(const Colour& colour);

// The current matrix: saved and restored around a cell or a piece (one level deep), moved and
// turned counter-clockwise about the z axis in between.
void pushMatrix();
void popMatrix();
void translate(double x, double y);
void rotate(double degrees);

// The bitmap font of every text line: GLUT's Helvetica 12 on the desktop.
extern void* const statusFont;

// Fills the axis-aligned rectangle with corners (x1, y1) and (x2, y2) in the current colour.
void drawQuad(int x1, int y1, int x2, int y2);

// Draws text with its first character's baseline origin at (x, y), in the current colour.
void drawText(float x, float y, void* font, const char* text);
