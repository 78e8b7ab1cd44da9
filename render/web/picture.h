// The browser's picture of one frame: the triangles the primitives gather, drawn through WebGL.
#pragma once

#include <vector>

// A corner of a triangle: where it lies in the 200 x 400 drawing space, and its colour in the
// canvas's own bytes.
struct PictureVertex {
    float x;
    float y;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    unsigned char alpha;
};

// Triangles, three vertices each, in drawing order.
using Picture = std::vector<PictureVertex>;

// Clears the canvas and draws the picture in one call, unless the canvas already shows that
// very picture: then no WebGL call at all, so the browser has nothing new to show. Takes the
// picture's vertices over and leaves `picture` empty, ready for the next frame.
void showPicture(Picture& picture);

// Draws the picture over the whole canvas, `width` x `height` pixels (whole multiples of the
// drawing space), from the next frame on: the canvas's size was changed, which empties it.
void fitPictureToCanvas(int width, int height);
