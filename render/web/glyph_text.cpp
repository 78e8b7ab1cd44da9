// Text from the generated glyph table, each run of lit pixels a quad one pixel high, filled
// through the platform's drawQuad.
#include "render/web/glyphs.h"

#include <cmath>

#include "render/primitives.h"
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
    for (const char* c = text; *c != '\0'; ++c) {
        const Glyph* glyph = glyphOf(static_cast<unsigned char>(*c));
        if (glyph == nullptr) continue;
        for (int i = glyph->firstRun; i < glyph->firstRun + glyph->runCount; ++i) {
            const GlyphRun& run = kGlyphRuns[i];
            const int left = runningX + run.x;
            const int bottom = baseline + run.y;
            drawQuad(left, bottom, left + run.length, bottom + 1);
        }
        runningX += glyph->advance;
    }
}
