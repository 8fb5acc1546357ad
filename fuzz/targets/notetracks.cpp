// Note tracks (ERNoteTracks) as their manager loads them.
#include "engine/resource/ERNoteTracks.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    // Built anew on each call, so no tracks carry over from an earlier load.
    ERNoteTracks tracks;
    const bool loaded = tracks.Load(&file, length);
    // Both sizes are read even when Load refuses the data, so a failed load must leave them
    // readable.
    return FuzzResult{loaded, static_cast<uint64_t>(tracks.GetNoteTracks().GetSize()),
                      tracks.GetResSize()};
  });
  return 0;
}
