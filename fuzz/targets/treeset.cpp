// Behaviour-tree sets (ERQueltTreeSet) as their manager loads them, then every tree looked up by
// index.
#include "engine/resource/ERQueltTreeSet.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERQueltTreeSet set;
    set.Load(&file, length);
    FuzzResult r = {static_cast<uint64_t>(set.GetTreeCount()), set.GetResSize()};
    for (int i = 0; i < set.GetTreeCount(); ++i) {
      const int id = set.GetTreeIDByIndex(i);
      r.push_back(static_cast<uint64_t>(id));
      r.push_back(set.GetBehaviorTree(id) != nullptr);
    }
    return r;
  });
  return 0;
}
