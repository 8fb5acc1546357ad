// The console's built-in font as the OS gives it: the font's encoding, loading it into the caller's
// memory, and rendering one character's glyph as a four-bit image. Our own declarations of the
// calls the game makes.
//
// The stand-in's console has the Latin font (Windows-1252, characters 0x20 to 0xFF): each glyph is
// a 24 x 24 cell of 16 grey levels with its advance width. OSLoadFont renders the glyphs from the
// DejaVu Sans font of the host (Debian package fonts-dejavu-core) through FreeType, so every run on
// the same packages gives the same pixels.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

enum {
  OS_FONT_ENCODE_ANSI = 0,
  OS_FONT_ENCODE_SJIS = 1,
};

// Memory the caller gives OSLoadFont for the font, and for its temporary area, per encoding.
constexpr uint32_t OS_FONT_SIZE_ANSI = 65824;
constexpr uint32_t OS_FONT_SIZE_SJIS = 593636;
constexpr uint32_t OS_FONT_ROM_SIZE_ANSI = 12288;
constexpr uint32_t OS_FONT_ROM_SIZE_SJIS = 315392;

// Glyph cells.
constexpr int OS_FONT_CELL = 24;

// The loaded font, laid out by OSLoadFont in the caller's memory.
struct OSFontHeader;

// The encoding of the console's font.
uint16_t OSGetFontEncode();
// Builds the font in fontData (at least OS_FONT_SIZE_ANSI bytes, see OSGetFontEncode) and makes it
// the font OSGetFontTexel draws with; temp is the loader's scratch memory. TRUE. A host without the
// font file halts the program with a message naming the package.
BOOL OSLoadFont(OSFontHeader* fontData, void* temp);
// Draws the glyph of the first character of string into image, a four-bit (I4) image of stride
// texels a row in 8 x 8 tiles, 24 rows high, with the cell's left edge at texel column pos; only
// the glyph's lit texels are written. *width receives the character's advance in pixels. Returns
// the next character of string. Characters below 0x20 draw nothing and are 0 wide.
const char* OSGetFontTexel(const char* string, void* image, int32_t pos, int32_t stride,
                           int32_t* width);
