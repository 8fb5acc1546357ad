// Font resources as their manager loads them: the font data with each size's structure of glyph
// records and pages, the metrics and the kerning table; a loaded font measures a few strings.
#include "engine/graphics/ERFont.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERFont font;
    const bool loaded = font.Load(file, length);
    FuzzResult result{loaded, font.GetResSize(), file.Tell()};
    if (loaded) {
      font.SetSize(20.0f, 0.5f);
      for (const char* text : {"AV", "Tuk \xC3\xA9", "\xE2\x82"}) {
        const EVec2 s = font.GetStringSize(text);
        result.push_back(uint64_t(int64_t(s.x * 16.0f)));
        result.push_back(uint64_t(int64_t(s.y * 16.0f)));
      }
    }
    return result;
  });
  return 0;
}
