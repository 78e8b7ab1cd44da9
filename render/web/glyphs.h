// Bitmap text without bitmap fonts: the status font's glyphs as runs of pixels, drawn as quads.
#pragma once

// A horizontal run of lit pixels, from the glyph's baseline origin: x to the right, y up.
struct GlyphRun {
    signed char x;
    signed char y;
    signed char length;
};

// One character: its advance and its runs in the run table.
struct Glyph {
    int advance;
    int firstRun;
    int runCount;
};

// The characters the table holds, printable ASCII; any other draws nothing and does not advance.
constexpr int kFirstGlyph = 0x20;
constexpr int kLastGlyph = 0x7E;

// Draws text as the desktop's bitmap text would, in the current colour: the first character's
// baseline origin at (x, y), each next one at the previous one's advance.
void drawGlyphText(float x, float y, const char* text);

// The advance of one character in pixels.
int glyphAdvance(int character);
