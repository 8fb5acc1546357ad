// A type's index block of the global resource index: validated as the loader does, then every
// entry looked up by index and by id.
#include <vector>

#include "engine/resource/EIndexBlock.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  if (!EIndexBlock::Validate(bytes.data(), static_cast<uint32_t>(bytes.size()))) return 0;
  const EIndexBlock block(bytes.data());
  const uint32_t count = block.GetIndexSize();
  for (uint32_t i = 0; i <= count && i < 4096; ++i) {
    uint32_t position = 0, length = 0;
    const bool found = block.LookupIndex(i, position, length);
    if (found != (i < count)) FuzzFail("an index inside the block is not found, or one past it is");
    if (!found) continue;
    // Ids are searched as the format keeps them, in ascending order: a block out of order may
    // miss one, but the search stays inside the block.
    uint32_t idPosition = 0, idLength = 0;
    block.LookupId(block.GetKeyByIndex(i), idPosition, idLength);
    EResourceIndexRecord record;
    block.GetIndexRecord(i, record);
  }
  return 0;
}
