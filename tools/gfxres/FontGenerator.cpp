#include "tools/gfxres/FontGenerator.h"

#include <utility>

#include "platform/os/osfont.h"

namespace {

// The byte of texel (x, y) of an I4 page `stride` texels wide, in 8 x 8 tiles of 32 bytes, and
// whether the texel is its high half.
uint8_t& FontPageByte(std::vector<uint8_t>& page, int stride, int x, int y, bool& high) {
  const int tile = (y / 8) * (stride / 8) + x / 8;
  high = (x % 2) == 0;
  return page[size_t(tile * 32 + (y % 8) * 4 + (x % 8) / 2)];
}

// Turns the page upside down: the console's rectangles put a texture's first row at their lower
// edge, so a page is stored bottom row first.
void FlipFontPage(std::vector<uint8_t>& page, int width, int height) {
  for (int y = 0; y < height / 2; ++y)
    for (int x = 0; x < width; ++x) {
      bool highA = false, highB = false;
      uint8_t& a = FontPageByte(page, width, x, y, highA);
      uint8_t& b = FontPageByte(page, width, x, height - 1 - y, highB);
      uint8_t ta = highA ? uint8_t(a >> 4) : uint8_t(a & 0xF);
      uint8_t tb = highB ? uint8_t(b >> 4) : uint8_t(b & 0xF);
      std::swap(ta, tb);
      a = highA ? uint8_t((a & 0x0F) | (ta << 4)) : uint8_t((a & 0xF0) | ta);
      b = highB ? uint8_t((b & 0x0F) | (tb << 4)) : uint8_t((b & 0xF0) | tb);
    }
}

}  // namespace

GeneratedFont GenerateFont(const std::string& characters, uint32_t shaderId) {
  static std::vector<uint8_t> s_fontMemory;
  if (s_fontMemory.empty()) {
    s_fontMemory.assign(OS_FONT_SIZE_ANSI, 0);
    std::vector<uint8_t> temp(OS_FONT_ROM_SIZE_ANSI, 0);
    OSLoadFont(reinterpret_cast<OSFontHeader*>(s_fontMemory.data()), temp.data());
  }
  GeneratedFont out;
  out.pageWidth = int((characters.size() * OS_FONT_CELL + 7) / 8 * 8);
  if (out.pageWidth == 0) out.pageWidth = 8;
  out.pageHeight = OS_FONT_CELL;
  out.page.assign(size_t(out.pageWidth) * out.pageHeight / 2, 0);
  FontSizeRecord size;
  size.nominalSize = OS_FONT_CELL;
  size.rowHeight = OS_FONT_CELL;
  size.pages = {{shaderId, out.pageWidth, out.pageHeight}};
  for (size_t i = 0; i < characters.size(); ++i) {
    const int x = int(i) * OS_FONT_CELL;
    const char text[2] = {characters[i], 0};
    int32_t advance = 0;
    OSGetFontTexel(text, out.page.data(), x + 1, out.pageWidth, &advance);
    FontGlyph g;
    g.code = uint8_t(characters[i]);
    g.left = x;
    g.right = x + advance + 2;
    size.glyphs.push_back(g);
  }
  FlipFontPage(out.page, out.pageWidth, out.pageHeight);
  out.font.name = "generated";
  out.font.sizes = {size};
  out.font.designHeight = OS_FONT_CELL;
  out.font.upperMetric = 18;
  out.font.lowerMetric = -6;
  out.font.missingGlyphAdvance = OS_FONT_CELL / 2;
  return out;
}
