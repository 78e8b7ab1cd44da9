// The 1x picture read back and zoomed by whole multiples with the fixed-function pixel path.
#include "render/scaled_picture.h"

#include <GL/gl.h>

#include <vector>

namespace {

int pictureScale = 1;
int cornerWidth = 0;
int cornerHeight = 0;
std::vector<GLubyte> corner;  // RGBA rows, bottom first; grows with the window only

int dividedRoundingUp(int length, int scale) { return (length + scale - 1) / scale; }

}  // namespace

void beginScaledPicture(int scale, int windowWidth, int windowHeight) {
    pictureScale = scale;
    cornerWidth = dividedRoundingUp(windowWidth, scale);
    cornerHeight = dividedRoundingUp(windowHeight, scale);
    const auto bytes = static_cast<std::size_t>(cornerWidth) * static_cast<std::size_t>(cornerHeight) * 4;
    if (corner.size() < bytes) corner.resize(bytes);
    glViewport(0, 0, cornerWidth, cornerHeight);
}

void endScaledPicture() {
    glReadPixels(0, 0, cornerWidth, cornerHeight, GL_RGBA, GL_UNSIGNED_BYTE, corner.data());
    // The drawing space's origin is the window's lower-left pixel: the zoomed copy starts there.
    glRasterPos2i(0, 0);
    glPixelZoom(static_cast<GLfloat>(pictureScale), static_cast<GLfloat>(pictureScale));
    glDrawPixels(cornerWidth, cornerHeight, GL_RGBA, GL_UNSIGNED_BYTE, corner.data());
    glPixelZoom(1, 1);
    glFlush();
}
