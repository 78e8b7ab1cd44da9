// The browser's text drawer, run on the desktop beside GLUT's bitmap text: every printable
// character, and whole lines, must light the same pixels and advance by the same width.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>

#include "gl_window.h"
#include "picture.h"
#include "render/web/glyphs.h"

namespace {

// Every pixel of both pictures; the first few differences, as text.
std::string differences(const Frame& mine, const Frame& glut) {
    std::string found;
    int count = 0;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            if (mine.at(x, y) == glut.at(x, y)) continue;
            if (++count <= 5) {
                found += " (" + std::to_string(x) + "," + std::to_string(y) + "): table " +
                         describe(mine.at(x, y)) + ", GLUT " + describe(glut.at(x, y)) + ";";
            }
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ:" + found;
}

// GLUT's own way: a raster position per character, advanced by its width.
void drawWithGlut(int x, int y, const std::string& text) {
    for (char c : text) {
        glRasterPos2f(static_cast<float>(x), static_cast<float>(y));
        glutBitmapCharacter(GLUT_BITMAP_HELVETICA_12, static_cast<unsigned char>(c));
        x += glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, static_cast<unsigned char>(c));
    }
}

Frame drawn(void (*draw)(int, int, const std::string&), int x, int y, const std::string& text) {
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    draw(x, y, text);
    return Frame::readBack();
}

void drawWithTable(int x, int y, const std::string& text) {
    drawGlyphText(static_cast<float>(x), static_cast<float>(y), text.c_str());
}

using GlyphText = DrawTest;

// Each character alone, then followed by a bar, so that a wrong advance moves the bar.
TEST_F(GlyphText, EveryPrintableCharacterMatchesGlut) {
    for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
        const std::string glyph(1, static_cast<char>(c));
        EXPECT_EQ(glyphAdvance(c), glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, c)) << "'" << glyph << "'";
        EXPECT_EQ(differences(drawn(drawWithTable, 50, 200, glyph + "|"),
                              drawn(drawWithGlut, 50, 200, glyph + "|")), "")
            << "'" << glyph << "'";
    }
}

// The game's own lines at their own places, and a line that starts at a fractional x.
TEST_F(GlyphText, StatusLinesMatchGlut) {
    struct Line {
        int x;
        int y;
        const char* text;
    };
    const Line lines[] = {
        {20, 200, "Game Over - press r to restart"}, {20, 200, "Paused - press r to resume"},
        {5, 370, "Highest: -2147483648"}, {5, 385, "Score: 1234567890"},
        {140, 385, "Level: 10"}, {140, 370, "Lines: 109"},
        {0, 1, " !\"#$%&'()*+,-./0123456789:;<=>?@"}, {0, 30, "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"},
        {0, 60, "abcdefghijklmnopqrstuvwxyz{|}~"},
    };
    for (const Line& line : lines) {
        EXPECT_EQ(differences(drawn(drawWithTable, line.x, line.y, line.text),
                              drawn(drawWithGlut, line.x, line.y, line.text)), "")
            << line.text;
    }
}

}  // namespace
