// Text drawn straight into a YUV external frame buffer with the console's built-in font, for the
// disc-error screen, which must draw while the game, its renderer and its fonts are frozen. Texts
// are 16-bit units whose low byte is the font's character (0x2122 is the trademark sign, character
// 0x99); 0x000A and 0x0A00 end a line, 0x0009 is a tab, 0 ends the text. Glyph pixels are grey
// levels.
#pragma once

#include <cstdint>

// Glyph cells are 24 x 24 pixels, four bits a pixel, in the font's 8 x 8 tile order (288 bytes).
constexpr int kXOSFontCell = 24;
constexpr int kXOSFontCellBytes = kXOSFontCell * kXOSFontCell / 2;

// Loads the font on MainHeap when it is not loaded.
void XOSFontStartup();
// Frees the font; forgets the frame buffer.
void XOSFontShutdown();
// The frame buffer drawn into, its width in pixels and its size in bytes.
void XOSFontSetXFB(void* xfb, int width, int size);
// The whole frame buffer black.
void XOSFontClearScreen();
// From text to the end of its word (before a line break or a space; a word that starts with a space
// is that space): the sum of the glyph widths and the number of units.
void XOSFontGetWordSize(const uint16_t* text, int& width, int& count);
// The width of the widest line and the largest number of units in a line.
void XOSFontGetStringLineSize(const uint16_t* text, int& width, int& count);
// Copies a glyph cell to the frame buffer at (x, y), each pixel through the grey-level table;
// pixels outside the frame buffer are not drawn.
void XOSFontDrawChar(const uint32_t* glyph, int x, int y);
// Draws the text from (x, y), wrapping words at 48 pixels from the right edge and never starting
// left of 48 pixels. Returns 0.
int XOSFontDrawString(int x, int y, const uint16_t* text);

// What the font routines hold.
extern void* s_OSFontData;
extern void* s_OSFontTempArea;
extern uint8_t* s_OSFontXfb;
extern int s_OSFontXfbWidth;
extern int s_OSFontXfbSize;
