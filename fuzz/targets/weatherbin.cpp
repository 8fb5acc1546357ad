// The weather's sun and moon sequences ("WEATHER_BIN") as the world lighting reads them: data that
// is taken holds four sequences of at least one entry each, and every sequence blends at any time
// of day from two of its own entries.
#include <cmath>

#include "game/level/WorldLighting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WorldLighting::Sequences sequences;
  const bool read =
      WorldLighting::ParseSunMoonLightingData(data, static_cast<uint32_t>(size), sequences);
  if (!read) {
    if (!sequences.empty()) __builtin_trap();  // refused data leaves nothing behind
    return 0;
  }
  if (sequences.size() != WorldLighting::kNumStateTypes) __builtin_trap();
  for (const auto& q : sequences) {
    if (q == nullptr || q->entries.empty()) __builtin_trap();
    const int n = int(q->entries.size());
    for (uint32_t s : {0u, 1u, 3600u, 43200u, 86399u, 90000u, 0xFFFFFFFFu}) {
      int a = -1, b = -1;
      q->GetEntries(s, a, b);
      if (a < 0 || a >= n || b < 0 || b >= n) __builtin_trap();
    }
    for (float s : {0.0f, 21600.5f, 86399.0f})
      (void)q->BlendedAt(s);
  }
  return 0;
}
