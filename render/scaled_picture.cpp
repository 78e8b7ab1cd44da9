// The 1x picture copied over the whole window by whole multiples with the fixed-function pixel
// path: glCopyPixels reads the corner as a whole before it draws, so the copy may cover it.
#include "render/scaled_picture.h"

#include <GL/gl.h>

namespace {

int pictureScale = 1;
int cornerWidth = 0;
int cornerHeight = 0;

int dividedRoundingUp(int length, int scale) { return (length + scale - 1) / scale; }

}  // namespace

void beginScaledPicture(int scale, int windowWidth, int windowHeight) {
    pictureScale = scale;
    cornerWidth = dividedRoundingUp(windowWidth, scale);
    cornerHeight = dividedRoundingUp(windowHeight, scale);
    glViewport(0, 0, cornerWidth, cornerHeight);
}

void endScaledPicture() {
    // The drawing space's origin is the window's lower-left pixel: the zoomed copy starts there.
    glRasterPos2i(0, 0);
    glPixelZoom(static_cast<GLfloat>(pictureScale), static_cast<GLfloat>(pictureScale));
    glCopyPixels(0, 0, cornerWidth, cornerHeight, GL_COLOR);
    glPixelZoom(1, 1);
    glFlush();
}
