// Effects sequencers (REffectsSequencer) as their manager loads them.
#include "engine/resource/REffectsSequencer.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    REffectsSequencer sequencer;
    sequencer.Load(&file, length);
    return FuzzResult{sequencer.GetResSize()};
  });
  return 0;
}
