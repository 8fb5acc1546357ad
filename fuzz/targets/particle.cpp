// Particles (RParticle, with or without the file header) as the particle manager loads them.
#include "engine/resource/RParticle.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    RParticle particle;
    const bool loaded = particle.Load(&file, length);
    return FuzzResult{loaded, particle.GetBlock() != nullptr, particle.GetFlags(),
                      static_cast<uint64_t>(particle.GetSubResourceCount()), particle.GetResSize()};
  });
  return 0;
}
