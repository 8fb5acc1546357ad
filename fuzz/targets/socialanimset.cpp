// Social animation sets (ERSocialAnimationSet) as their manager loads them.
#include "engine/resource/ERSocialAnimationSet.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERSocialAnimationSet set;
    const bool loaded = set.Load(&file, length);
    return FuzzResult{loaded, static_cast<uint64_t>(set.GetEntries().GetSize()), set.GetResSize()};
  });
  return 0;
}
