// Datasets (ERDataset) as the dataset manager loads them: the entries are walked (their types have
// no manager here, so each is skipped whole).
#include "engine/resource/ERDataset.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERDataset dataset;
    dataset.Load(&file, length, nullptr, nullptr, 0);
    return FuzzResult{static_cast<uint64_t>(dataset.GetResourceCount()), dataset.GetResSize()};
  });
  return 0;
}
