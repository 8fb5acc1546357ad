// Quick data (ERQuickdata) as the quick-data manager loads it, in the first two languages.
#include "engine/resource/ERQuickdata.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int language = 0; language < 2; ++language) {
    FuzzLoadEntry(data, size, [language](EFile& file, uint32_t length) {
      ERQuickdata quickdata;
      const bool loaded = quickdata.Load(&file, language, length);
      return FuzzResult{loaded, quickdata.GetImageSize(),
                        static_cast<uint64_t>(quickdata.GetTableCount())};
    });
  }
  return 0;
}
