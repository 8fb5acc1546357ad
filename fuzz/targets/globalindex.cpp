// A global resource index file: the folder validated as the index loader does, then each pair of
// blocks (the type's name and its index block) walked and every entry looked up.
#include <vector>

#include "engine/resource/EFolder.h"
#include "engine/resource/EGlobalIndex.h"
#include "engine/resource/EIndexBlock.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  if (!EGlobalIndex::ValidateIndexFolder(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    return 0;
  }
  const EFolder folder(bytes.data());
  for (uint32_t pair = 0; pair + 1 < folder.GetCount(); pair += 2) {
    const uint8_t* name = folder[pair];
    uint32_t nameLength = 0;
    while (nameLength < folder.GetBlockSize(pair) && name[nameLength] != 0) ++nameLength;
    const EIndexBlock block(folder[pair + 1]);
    for (uint32_t i = 0; i < block.GetIndexSize() && i < 4096; ++i) {
      uint32_t position = 0, length = 0;
      if (!block.LookupIndex(i, position, length)) FuzzFail("an entry of a valid block is missing");
      block.LookupId(block.GetKeyByIndex(i), position, length);
    }
  }
  return 0;
}
