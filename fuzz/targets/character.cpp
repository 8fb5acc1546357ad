// Characters (ERCharacter) as the character manager loads them, with or without the file header.
#include "engine/resource/ERCharacter.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERCharacter character;
    const bool loaded = character.Load(file, length);
    return FuzzResult{loaded, static_cast<uint64_t>(character.GetNodeCount()),
                      character.GetMirrorMap().size(), character.GetResSize()};
  });
  return 0;
}
