// Writer of font files ("FONT", version 11): the resource file header (or, without one, the name
// as a NUL-terminated string), then the font data as a storable: the 16-bit versions of EFontData
// and of its base, the size count, each size as a structure of its own (the size, its characters
// and its pages; the size is the root), the metrics (upper, lower, design height, default
// kerning, line height, missing-glyph advance) and the kerning table (bucket count, entry count,
// then key and value each). All values big-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FontGlyph {
  uint32_t code = 0;
  int32_t left = 0;
  int32_t right = 0;
  uint16_t row = 0;
  uint16_t page = 0;
};

struct FontPageRecord {
  uint32_t shaderId = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct FontSizeRecord {
  int32_t nominalSize = 16;
  int32_t rowHeight = 16;
  int32_t pixelAligned = 1;
  uint32_t buckets = 237;
  std::vector<FontGlyph> glyphs;
  std::vector<FontPageRecord> pages;
};

struct FontKerning {
  uint32_t first = 0;
  uint32_t second = 0;
  int32_t value = 0;
};

struct FontFile {
  std::string name = "font";
  uint32_t version = 11;
  bool withHeader = true;
  uint16_t dataVersion = 0;
  std::vector<FontSizeRecord> sizes;
  int32_t upperMetric = 12;
  int32_t lowerMetric = -4;
  int32_t designHeight = 16;
  int32_t defaultKerning = 0;
  int32_t lineHeight = 0;
  int32_t missingGlyphAdvance = 8;
  uint32_t kerningBuckets = 237;
  std::vector<FontKerning> kerning;
};

// One size as the structure of storables that holds it.
std::vector<uint8_t> WriteFontSizeStructure(const FontSizeRecord& size);
std::vector<uint8_t> WriteFontBody(const FontFile& font);
std::vector<uint8_t> WriteFontFile(const FontFile& font);
// The kerning key of a pair.
inline uint32_t FontKerningKey(uint32_t first, uint32_t second) {
  return (first << 16) | (second & 0xFFFF);
}
