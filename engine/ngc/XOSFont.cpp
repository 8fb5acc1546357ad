/*
 * Measures and draws text by having the OS font render one glyph cell at a time and writing the
 * cell's pixels, two bytes each, into the frame buffer. The font and the buffer's address, width
 * and size are shared globals, so XOSFontStartup has to run before text is measured or drawn, and
 * XOSFontSetXFB before anything can appear. XOSFontDrawString measures a word through the same
 * glyph rendering that then draws it.
 */
#include "engine/ngc/XOSFont.h"

#include <cstring>

#include "base/memory/QvHeap.h"
#include "platform/os/os.h"
#include "platform/os/osfont.h"

void* s_OSFontData = nullptr;
void* s_OSFontTempArea = nullptr;
uint8_t* s_OSFontXfb = nullptr;
int s_OSFontXfbWidth = 0;
int s_OSFontXfbSize = 0;

namespace {

constexpr uint16_t kLineBreak = 0x000A;
constexpr uint16_t kLineBreakWide = 0x0A00;
constexpr uint16_t kTab = 0x0009;
constexpr uint16_t kSpace = 0x0020;
constexpr uint16_t kTrademark = 0x2122;
constexpr int kMargin = 48;
constexpr int kTabWidth = 48;

// The wide form is the line feed with its bytes swapped; the whole unit is compared because its
// low byte alone is 0.
bool IsLineBreak(uint16_t unit) { return unit == kLineBreak || unit == kLineBreakWide; }

// The font's character of a unit.
char FontCharacter(uint16_t unit) { return unit == kTrademark ? char(0x99) : char(unit & 0xFF); }

// Renders the unit's glyph into a cleared cell; its width.
int RenderGlyph(uint16_t unit, uint32_t* cell) {
  // XOSFontDrawString reuses one cell for all its glyphs, so clearing leaves nothing of the
  // previous glyph behind.
  std::memset(cell, 0, kXOSFontCellBytes);
  const char text[2] = {FontCharacter(unit), 0};
  int32_t width = 0;
  OSGetFontTexel(text, cell, 0, kXOSFontCell, &width);
  return width;
}

int GlyphWidth(uint16_t unit) {
  uint32_t cell[kXOSFontCellBytes / 4];
  return RenderGlyph(unit, cell);
}

}  // namespace

void XOSFontStartup() {
  if (s_OSFontData != nullptr) return;
  const bool sjis = OSGetFontEncode() == OS_FONT_ENCODE_SJIS;
  const uint32_t fontSize = sjis ? 593636 : 65824;
  const uint32_t tempSize = sjis ? 315392 : 12288;
  s_OSFontData = MainHeap()->MallocAlignedWrapper(fontSize, 32, 0, 0);
  s_OSFontTempArea = MainHeap()->MallocAlignedWrapper(tempSize, 32, 0, 0);
  OSLoadFont(static_cast<OSFontHeader*>(s_OSFontData), s_OSFontTempArea);
  // The work area is needed only while OSLoadFont unpacks the font.
  MainHeap()->Free(s_OSFontTempArea);
  s_OSFontTempArea = nullptr;
}

void XOSFontShutdown() {
  if (s_OSFontData != nullptr) MainHeap()->Free(s_OSFontData);
  s_OSFontData = nullptr;
  // The size may keep its old value, since clearing and drawing test this pointer first.
  s_OSFontXfb = nullptr;
  s_OSFontXfbWidth = 0;
}

void XOSFontSetXFB(void* xfb, int width, int size) {
  s_OSFontXfb = static_cast<uint8_t*>(xfb);
  s_OSFontXfbWidth = width;
  s_OSFontXfbSize = size;
}

void XOSFontClearScreen() {
  if (s_OSFontXfb == nullptr) return;
  // The 32-bit black value 0x10801080: two pixels of Y 0x10 with neutral chrominance.
  static const uint8_t kBlack[4] = {0x10, 0x80, 0x10, 0x80};
  // Only whole groups of 4 bytes are written, so a remainder of up to 3 bytes stays as it was.
  for (int i = 0; i + 4 <= s_OSFontXfbSize; i += 4) std::memcpy(s_OSFontXfb + i, kBlack, 4);
}

void XOSFontGetWordSize(const uint16_t* text, int& width, int& count) {
  width = 0;
  count = 0;
  if (text[0] == kSpace) {
    width = GlyphWidth(kSpace);
    count = 1;
    return;
  }
  // An empty text or one at a line break gives width 0 and count 0. The body raises count before
  // the next unit is read from text[count].
  for (uint16_t unit = text[0]; unit != 0 && unit != kSpace && !IsLineBreak(unit);
       unit = text[count]) {
    width += GlyphWidth(unit);
    ++count;
  }
}

void XOSFontGetStringLineSize(const uint16_t* text, int& width, int& count) {
  width = 0;
  count = 0;
  int lineWidth = 0;
  int lineCount = 0;
  for (const uint16_t* p = text; *p != 0; ++p) {
    if (IsLineBreak(*p)) {
      if (lineWidth > width) width = lineWidth;
      if (lineCount > count) count = lineCount;
      lineWidth = 0;
      lineCount = 1;  // the break counts towards the next line
      continue;
    }
    lineWidth += GlyphWidth(*p);
    ++lineCount;
  }
  // The last line has no break to close it, so it is compared here: "ab", a break and "cde" count
  // 2, then 1 + 3 = 4.
  if (lineWidth > width) width = lineWidth;
  if (lineCount > count) count = lineCount;
}

void XOSFontDrawChar(const uint32_t* glyph, int x, int y) {
  // Intensity 0 (black) to 15 (white), Y in the high byte, neutral chrominance in the low one.
  static const uint16_t kColorLUT[16] = {0x1080, 0x1E80, 0x2C80, 0x3980, 0x4780, 0x5580,
                                         0x6380, 0x7080, 0x7E80, 0x8C80, 0x9A80, 0xA780,
                                         0xB580, 0xC380, 0xD180, 0xEB80};
  if (s_OSFontXfb == nullptr || s_OSFontXfbWidth <= 0) return;
  const uint8_t* cell = reinterpret_cast<const uint8_t*>(glyph);
  // Two bytes a pixel: 57600 bytes at width 240 make 57600 / 480 = 120 rows. A partial last row is
  // left out.
  const int64_t rows = int64_t(s_OSFontXfbSize) / (int64_t(s_OSFontXfbWidth) * 2);
  for (int py = 0; py < kXOSFontCell; ++py) {
    const int64_t row = int64_t(y) + py;
    if (row < 0 || row >= rows) continue;
    for (int px = 0; px < kXOSFontCell; ++px) {
      const int64_t column = int64_t(x) + px;
      if (column < 0 || column >= s_OSFontXfbWidth) continue;
      // Tiles of 8 x 8 pixels, three across; each tile row is four bytes, high nibble first.
      const int tile = (py / 8) * 3 + px / 8;
      // Pixel (13, 9) lies in tile 1 * 3 + 1 = 4, at byte 4 * 32 + 1 * 4 + 2 = 134; its column is
      // odd, so it is the low nibble.
      const uint8_t packed = cell[tile * 32 + (py % 8) * 4 + (px % 8) / 2];
      const int level = (px & 1) == 0 ? packed >> 4 : packed & 0xF;
      const uint16_t pixel = kColorLUT[level];
      uint8_t* out = s_OSFontXfb + (row * s_OSFontXfbWidth + column) * 2;
      // Written byte by byte, so Y comes first whatever the processor's byte order.
      out[0] = uint8_t(pixel >> 8);
      out[1] = uint8_t(pixel & 0xFF);
    }
  }
}

int XOSFontDrawString(int x, int y, const uint16_t* text) {
  const int right = s_OSFontXfbWidth - kMargin;
  int pen = x;
  uint32_t cell[kXOSFontCellBytes / 4];
  for (int i = 0; text[i] != 0;) {
    const uint16_t unit = text[i];
    if (IsLineBreak(unit)) {
      pen = x;
      y += kXOSFontCell;
      ++i;
      continue;
    }
    if (unit == kTab) {
      pen += kTabWidth;
      ++i;
      continue;
    }
    int wordWidth = 0;
    int wordCount = 0;
    XOSFontGetWordSize(text + i, wordWidth, wordCount);
    // With a right limit of 192, a word 20 wide at pen 180 would end at 200 and moves down. A word
    // wider than the whole line is not split; it runs past the limit.
    if (pen + wordWidth > right && unit != kSpace) {
      pen = x;
      y += kXOSFontCell;
    }
    // This follows the wrap because x itself may lie left of the margin.
    if (pen < kMargin) pen = kMargin;
    for (int k = 0; k < wordCount; ++k) {
      const int glyphWidth = RenderGlyph(text[i + k], cell);
      XOSFontDrawChar(cell, pen, y);
      pen += glyphWidth;
    }
    // At least 1 here, as the end and line breaks were handled above, so the loop advances.
    i += wordCount;
  }
  return 0;
}
