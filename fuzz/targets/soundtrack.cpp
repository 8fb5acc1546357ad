// Sound-track programs (ERSoundTrackData) as their manager loads them.
#include "engine/resource/ERSoundTrackData.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    // A new track for each call, so no state carries over; its sizes are reported whether or not
    // the load succeeds.
    ERSoundTrackData track;
    const bool loaded = track.Load(&file, length);
    return FuzzResult{loaded, static_cast<uint64_t>(track.GetProgramSize()), track.GetResSize()};
  });
  return 0;
}
