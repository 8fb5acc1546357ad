// Effects attachments (REffectsAttachment, current and old versions) as their manager loads them.
#include "engine/resource/REffectsAttachment.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    REffectsAttachment attachment;
    const bool loaded = attachment.Load(&file, length);
    return FuzzResult{loaded, static_cast<uint64_t>(attachment.GetNodes().GetSize()),
                      attachment.GetResSize()};
  });
  return 0;
}
