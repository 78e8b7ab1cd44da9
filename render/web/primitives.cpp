// The browser's drawing primitives: its GL emulation has neither polygons nor bitmap fonts, so
// quads are triangle fans and text comes from the glyph table made from the same X11 font.
#include "render/primitives.h"

#include <GL/gl.h>

#include "render/web/glyphs.h"

namespace {

// There is one font, the generated table; the handle only stands for it.
char glyphTableFont;

}  // namespace

void* const statusFont = &glyphTableFont;

void drawQuad(int x1, int y1, int x2, int y2) {
    glBegin(GL_TRIANGLE_FAN);
    glVertex2f(static_cast<float>(x1), static_cast<float>(y1));
    glVertex2f(static_cast<float>(x2), static_cast<float>(y1));
    glVertex2f(static_cast<float>(x2), static_cast<float>(y2));
    glVertex2f(static_cast<float>(x1), static_cast<float>(y2));
    glEnd();
}

void drawText(float x, float y, void*, const char* text) { drawGlyphText(x, y, text); }
