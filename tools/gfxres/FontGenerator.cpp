#include "tools/gfxres/FontGenerator.h"

#include "platform/os/osfont.h"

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
  out.font.name = "generated";
  out.font.sizes = {size};
  out.font.designHeight = OS_FONT_CELL;
  out.font.upperMetric = 18;
  out.font.lowerMetric = -6;
  out.font.missingGlyphAdvance = OS_FONT_CELL / 2;
  return out;
}
