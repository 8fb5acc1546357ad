// Sound events (ERSoundEvent) as the sound-event manager loads them.
#include "engine/resource/ERSoundEvent.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERSoundEvent event;
    const bool loaded = event.Load(&file, length);
    // Read even after a failed load, so the counts and sizes have to be readable in an event that
    // loaded only in part or not at all.
    return FuzzResult{loaded, event.GetWordA(), event.GetWordB(),
                      static_cast<uint64_t>(event.GetHitLists().GetSize()), event.GetResSize()};
  });
  return 0;
}
