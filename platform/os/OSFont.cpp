// The console's font: glyphs rendered from the host's DejaVu Sans through FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "platform/os/osfont.h"

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kPixelSize = 20;
constexpr uint32_t kMagic = 0x4F534654;  // "OSFT"
constexpr int kFirst = 0x20;
// There are 224 codes, 0x20 to 0xFF, so any byte from kFirst up has a slot at code - kFirst.
constexpr int kCount = 0x100 - kFirst;
// Four bits a texel put two texels in a byte: a cell of 24 by 24 takes 288 bytes, which is nine
// tiles of 32.
constexpr int kGlyphBytes = OS_FONT_CELL * OS_FONT_CELL / 2;
constexpr uint32_t kGlyphOffset = 256;

// What OSLoadFont lays out at the start of the caller's memory; the glyphs follow at kGlyphOffset.
struct FontLayout {
  uint32_t magic;
  uint16_t encode;
  uint16_t first;
  uint16_t count;
  uint16_t baseline;
  uint8_t widths[kCount];
};
// Magic, four 16-bit fields and 224 widths come to 236 bytes, below the 256 where the glyphs
// begin.
static_assert(sizeof(FontLayout) <= kGlyphOffset, "the widths fit before the glyphs");
static_assert(kGlyphOffset + uint32_t(kCount) * kGlyphBytes <= OS_FONT_SIZE_ANSI,
              "the font fits its memory");

// The font OSGetFontTexel draws with.
const uint8_t* s_font = nullptr;

// Unicode of the Windows-1252 characters 0x80 to 0x9F (0 where the code page has none); 0xA0 to
// 0xFF are Latin-1 itself.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A result of 0 marks a code without a character, which OSLoadFont skips. Code 0x99 reads entry 25
// and gives 0x2122.
uint32_t Unicode(int code) {
  if (code >= 0x80 && code < 0xA0) return kCp1252High[code - 0x80];
  return uint32_t(code);
}

// Texel (x, y) of an I4 image of `stride` texels a row, in 8 x 8 tiles of 32 bytes.
uint8_t* TexelByte(uint8_t* image, int stride, int x, int y) {
  // The stride must be a multiple of 8, since the division drops a partial tile. With stride 24,
  // texel (10, 9) lies in tile 1 * 3 + 1 = 4, at byte 128 + 4 + 1 = 133.
  const int tile = (y / 8) * (stride / 8) + x / 8;
  return image + tile * 32 + (y % 8) * 4 + (x % 8) / 2;
}

// The even column owns the high half of the byte and the odd one the low half; the neighbour's
// half is kept. The level must stay within 0 to 15, or an odd column would spill into its
// neighbour.
void PutTexel(uint8_t* image, int stride, int x, int y, uint8_t level) {
  uint8_t* b = TexelByte(image, stride, x, y);
  if ((x & 1) == 0) {
    *b = uint8_t((*b & 0x0F) | (level << 4));
  } else {
    *b = uint8_t((*b & 0xF0) | level);
  }
}

uint8_t GetTexel(const uint8_t* image, int stride, int x, int y) {
  const uint8_t b = *TexelByte(const_cast<uint8_t*>(image), stride, x, y);
  return (x & 1) == 0 ? uint8_t(b >> 4) : uint8_t(b & 0x0F);
}

}  // namespace

uint16_t OSGetFontEncode() { return OS_FONT_ENCODE_ANSI; }

BOOL OSLoadFont(OSFontHeader* fontData, void* temp) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0)
    OSPanic(__FILE__, __LINE__, "OSLoadFont: FreeType does not start");
  if (FT_New_Face(library, kFontPath, 0, &face) != 0) {
    OSPanic(__FILE__, __LINE__,
            "OSLoadFont: the console font %s is missing or unreadable (Debian package "
            "fonts-dejavu-core, "
            "installed by scripts/deps.sh)",
            kFontPath);
  }
  FT_Set_Pixel_Sizes(face, 0, kPixelSize);
  // FreeType gives the ascender in 64ths of a pixel; adding 63 rounds up, so 1184 (18.5 pixels)
  // becomes 19.
  const int baseline = int((face->size->metrics.ascender + 63) >> 6);

  uint8_t* base = reinterpret_cast<uint8_t*>(fontData);
  // Only lit texels are written below, so the cells must start at zero. A character that is
  // skipped keeps an empty cell.
  std::memset(base, 0, kGlyphOffset + size_t(kCount) * kGlyphBytes);
  FontLayout layout{};
  layout.magic = kMagic;
  layout.encode = OS_FONT_ENCODE_ANSI;
  layout.first = kFirst;
  layout.count = kCount;
  layout.baseline = uint16_t(baseline);
  for (int i = 0; i < kCount; ++i) {
    const uint32_t code = Unicode(kFirst + i);
    if (code == 0 || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    // The advance is in 64ths too, but rounded to nearest: 864 (13.5 pixels) gives 14.
    const long advance = (slot->advance.x + 32) >> 6;
    layout.widths[i] = uint8_t(advance < 0 ? 0 : (advance > OS_FONT_CELL ? OS_FONT_CELL : advance));
    const FT_Bitmap& bitmap = slot->bitmap;
    uint8_t* glyph = base + kGlyphOffset + size_t(i) * kGlyphBytes;
    // A glyph that would start left of the cell is shifted right to column 0 instead of losing its
    // left edge.
    const int left = slot->bitmap_left < 0 ? 0 : slot->bitmap_left;
    // bitmap_top counts upward from the baseline while rows count downward: baseline 19 and top 15
    // put the first row at y = 4.
    const int top = baseline - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const int y = top + int(row);
      if (y < 0 || y >= OS_FONT_CELL) continue;
      // Rows are pitch bytes apart, which need not equal the bitmap's width.
      const uint8_t* src = bitmap.buffer + int(row) * bitmap.pitch;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int x = left + int(column);
        if (x >= OS_FONT_CELL) break;
        // 256 grey levels to 16, rounded.
        const uint8_t level = uint8_t((src[column] * 15 + 127) / 255);
        if (level != 0) PutTexel(glyph, OS_FONT_CELL, x, y, level);
      }
    }
  }
  // The widths were gathered in the local copy, so the header goes out only after the loop.
  std::memcpy(base, &layout, sizeof layout);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  // This keeps the caller's pointer, not a copy: the memory must outlive all drawing, and a later
  // load replaces it.
  s_font = base;
  return TRUE;
}

// Draws the first character of the string and returns where the next one starts. At the end of the
// text it returns the same pointer, so a caller can detect that it has not advanced.
const char* OSGetFontTexel(const char* string, void* image, int32_t pos, int32_t stride,
                           int32_t* width) {
  if (s_font == nullptr) OSPanic(__FILE__, __LINE__, "OSGetFontTexel: no font loaded (OSLoadFont)");
  FontLayout layout;
  std::memcpy(&layout, s_font, sizeof layout);
  // The cast keeps characters from 0x80 up positive where char is signed.
  const int code = static_cast<uint8_t>(string[0]);
  if (code == 0) {
    if (width != nullptr) *width = 0;
    return string;
  }
  if (code < kFirst) {
    if (width != nullptr) *width = 0;
    return string + 1;
  }
  const int index = code - kFirst;
  const uint8_t* glyph = s_font + kGlyphOffset + size_t(index) * kGlyphBytes;
  uint8_t* out = static_cast<uint8_t*>(image);
  for (int y = 0; y < OS_FONT_CELL; ++y) {
    for (int x = 0; x < OS_FONT_CELL; ++x) {
      const int column = pos + x;
      // Columns outside the image are clipped, because their address would fall in another tile.
      // With stride 48 and pos 40, only the glyph's first eight columns are drawn.
      if (column < 0 || column >= stride) continue;
      const uint8_t level = GetTexel(glyph, OS_FONT_CELL, x, y);
      if (level != 0) PutTexel(out, stride, column, y, level);
    }
  }
  if (width != nullptr) *width = layout.widths[index];
  return string + 1;
}
