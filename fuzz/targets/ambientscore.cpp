// Ambient scores (ERAmbientScore, no file header) as their manager loads them.
#include "engine/resource/ERAmbientScore.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERAmbientScore score;
    const bool loaded = score.Load(&file, length);
    return FuzzResult{loaded, score.GetResSize()};
  });
  return 0;
}
