// A generated font: the glyphs of the given characters rendered from the console's built-in font
// (OSGetFontTexel) into one glyph page, a four-bit intensity image in 8 x 8 tiles stored bottom row
// first (the console's rectangles put a texture's first row at their lower edge), one 24-texel
// cell a character on a single row, and the font file that describes them (one size of 24 pixels,
// the page drawn by the shader resource `shaderId`). A glyph's record spans its advance and one
// texel of border on each side.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gfxres/FontWriter.h"

struct GeneratedFont {
  FontFile font;
  std::vector<uint8_t> page;  // I4 texels in 8 x 8 tiles, pageWidth x pageHeight
  int pageWidth = 0;
  int pageHeight = 0;
};

// Characters from 0x20 to 0xFF (Windows-1252), each once.
GeneratedFont GenerateFont(const std::string& characters, uint32_t shaderId);
