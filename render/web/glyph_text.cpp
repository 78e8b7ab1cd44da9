// Text from the generated glyph table, each run of lit pixels a quad one pixel high.
#include "render/web/glyphs.h"

#include <GL/gl.h>

#include <cmath>

#include "render/web/glyph_table.h"

namespace {

const Glyph* glyphOf(int character) {
    if (character < kFirstGlyph || character > kLastGlyph) return nullptr;
    return &kGlyphs[character - kFirstGlyph];
}

}  // namespace

int glyphAdvance(int character) {
    const Glyph* glyph = glyphOf(character);
    return glyph == nullptr ? 0 : glyph->advance;
}

// Like a raster position, the start is whole pixels: x truncated, then each glyph's lower-left
// pixel lies at the floor of its origin.
void drawGlyphText(float x, float y, const char* text) {
    int runningX = static_cast<int>(x);
    const int baseline = static_cast<int>(std::floor(y));
    glBegin(GL_QUADS);
    for (const char* c = text; *c != '\0'; ++c) {
        const Glyph* glyph = glyphOf(static_cast<unsigned char>(*c));
        if (glyph == nullptr) continue;
        for (int i = glyph->firstRun; i < glyph->firstRun + glyph->runCount; ++i) {
            const GlyphRun& run = kGlyphRuns[i];
            const float left = static_cast<float>(runningX + run.x);
            const float right = left + static_cast<float>(run.length);
            const float bottom = static_cast<float>(baseline + run.y);
            glVertex2f(left, bottom);
            glVertex2f(right, bottom);
            glVertex2f(right, bottom + 1);
            glVertex2f(left, bottom + 1);
        }
        runningX += glyph->advance;
    }
    glEnd();
}
