// Effects emitters (REffectsEmitter, every version) as their manager loads them.
#include "engine/resource/REffectsEmitter.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    REffectsEmitter emitter;
    emitter.Load(&file, length);
    return FuzzResult{emitter.GetBlock() != nullptr, emitter.GetInitData() != nullptr,
                      emitter.GetFlags(), emitter.GetResSize()};
  });
  return 0;
}
