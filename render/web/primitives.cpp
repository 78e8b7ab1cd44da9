// The browser's drawing primitives: every quad of the frame, cells, piece squares and glyph
// pixel runs alike, gathered as two triangles with its colour and its corners carried through
// the current matrix on the CPU, as fixed-function GL would carry them; the picture is drawn
// at the frame's end.
#include "render/primitives.h"

#include <array>
#include <cmath>

#include "render/web/glyphs.h"
#include "render/web/picture.h"

namespace {

// A matrix of the plane: (x, y) goes to (xx x + yx y + dx, xy x + yy y + dy).
struct Affine {
    double xx, xy, yx, yy, dx, dy;
};
constexpr Affine kIdentity = {1, 0, 0, 1, 0, 0};

// GL's projection stack is at least two deep: a push beyond it, or a pop of the last matrix,
// changes nothing, as there.
constexpr int kStackDepth = 2;
std::array<Affine, kStackDepth> stack = {kIdentity, kIdentity};
int top = 0;

PictureVertex pen = {0, 0, 0, 0, 255, 255};  // the current colour; blue, as GL starts
Picture picture;

// Colour components are stored in whole steps of 255, rounded to the nearest, as the desktop's
// framebuffer stores them.
unsigned char channel(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<unsigned char>(std::lround(value * 255.0f));
}

void corner(int x, int y) {
    const Affine& m = stack[top];
    PictureVertex vertex = pen;
    vertex.x = static_cast<float>(m.xx * x + m.yx * y + m.dx);
    vertex.y = static_cast<float>(m.xy * x + m.yy * y + m.dy);
    picture.push_back(vertex);
}

// There is one font, the generated table; the handle only stands for it.
char glyphTableFont;

}  // namespace

void* const statusFont = &glyphTableFont;

void beginPicture() { picture.clear(); }

void endPicture() { showPicture(picture); }

void setColour(const Colour& colour) {
    pen.red = channel(colour.red);
    pen.green = channel(colour.green);
    pen.blue = channel(colour.blue);
}

void pushMatrix() {
    if (top + 1 < kStackDepth) {
        stack[top + 1] = stack[top];
        ++top;
    }
}

void popMatrix() {
    if (top > 0) --top;
}

void translate(double x, double y) {
    Affine& m = stack[top];
    m.dx += m.xx * x + m.yx * y;
    m.dy += m.xy * x + m.yy * y;
}

// The matrix times a turn counter-clockwise by `degrees`, as glRotated about the z axis. The
// game turns by quarter turns, which are exact here; GL's cosine of 90 degrees, 6e-17, moves no
// corner off its pixel. Other angles take the single-precision sine and cosine.
void rotate(double degrees) {
    constexpr float kCos[4] = {1, 0, -1, 0};
    constexpr float kSin[4] = {0, 1, 0, -1};
    const double quarters = degrees / 90;
    double c;
    double s;
    if (quarters == std::floor(quarters) && std::fabs(quarters) < 1e9) {
        const int quarter = ((static_cast<int>(quarters) % 4) + 4) % 4;
        c = kCos[quarter];
        s = kSin[quarter];
    } else {
        const float radians = static_cast<float>(degrees * 3.14159265358979323846 / 180.0);
        c = std::cos(radians);
        s = std::sin(radians);
    }
    Affine& m = stack[top];
    const Affine turned = {m.xx * c + m.yx * s, m.xy * c + m.yy * s,
                           m.yx * c - m.xx * s, m.yy * c - m.xy * s, m.dx, m.dy};
    m = turned;
}

// Two triangles over the same corners, in the same order as the desktop's polygon.
void drawQuad(int x1, int y1, int x2, int y2) {
    corner(x1, y1);
    corner(x2, y1);
    corner(x2, y2);
    corner(x1, y1);
    corner(x2, y2);
    corner(x1, y2);
}

void drawText(float x, float y, void*, const char* text) { drawGlyphText(x, y, text); }
