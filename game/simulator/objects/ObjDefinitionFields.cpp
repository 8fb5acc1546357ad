#include "game/simulator/objects/ObjDefinitionFields.h"

#include "base/ByteOrder.h"
#include "platform/os/os.h"

namespace ObjDefFields {

int16_t Word(const ObjDefinition& def, int offset) {
  const bool inRange = (offset >= 4 && offset <= 26) || (offset >= 32 && offset <= 138) ||
                       (offset >= 148 && offset <= 182);
  if (!inRange || offset % 2 != 0) return 0;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&def);
  return static_cast<int16_t>(LoadBE16(bytes + offset));
}

int16_t Field(const ObjDefinition& def, int n) {
  if (n < 0 || n >= kNumFields) return 0;
  return static_cast<int16_t>(LoadBE16(reinterpret_cast<const unsigned char*>(&def) + 2 * n));
}

bool CheckDataSets(const void* image, uint32_t size, const ResFile* entries, uint32_t count) {
  const auto* begin = static_cast<const unsigned char*>(image);
  for (uint32_t i = 0; i < count; ++i) {
    for (const ObjDefinition& def : entries[i].definitions) {
      const unsigned char* set = DataSet(def);
      if (set == nullptr) continue;
      if (set < begin || static_cast<uint64_t>(set - begin) + kDataSetSize > size ||
          reinterpret_cast<uintptr_t>(set) % 4 != 0) {
        OSReport("objects: a definition of build-file entry %u points outside the image\n", i);
        return false;
      }
    }
  }
  return true;
}

bool IsPoolDataSet(const ObjDefinition& def) {
  const unsigned char* set = DataSet(def);
  return set != nullptr && set[8] != 0;
}

uint32_t DataSetShaderID(const ObjDefinition& def) {
  const unsigned char* set = DataSet(def);
  return set != nullptr ? LoadBE32(set + 28) : 0;
}

}  // namespace ObjDefFields
