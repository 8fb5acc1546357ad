/*
 * Reads 16-bit big-endian words from an object definition and bytes and words from the data-set
 * record it links to. CheckDataSets walks all definitions of a build file once; the accessors
 * after it do no bounds checks of their own, so it has to succeed before they are used. A
 * definition without a data set is valid and gives null, 0 or false.
 */
#include "game/simulator/objects/ObjDefinitionFields.h"

#include "base/ByteOrder.h"
#include "platform/os/os.h"

namespace ObjDefFields {

int16_t Word(const ObjDefinition& def, int offset) {
  // An offset in a gap between the ranges, such as 30 or 140, gives 0, as does an odd one.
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
      // Testing the start first keeps the difference from going negative before the cast. In an
      // image of 1000 bytes a record at 968 just fits (968 + 32 = 1000), while one at 972 is
      // refused.
      if (set < begin || static_cast<uint64_t>(set - begin) + kDataSetSize > size ||
          reinterpret_cast<uintptr_t>(set) % 4 != 0) {
        OSReport("objects: a definition of build-file entry %u points outside the image\n", i);
        return false;
      }
      // The animation definitions: the count word and every definition inside the image.
      const auto* defs = reinterpret_cast<const VECTOR<ObjAnimDef>*>(set);
      const unsigned char* first = reinterpret_cast<const unsigned char*>(defs->begin());
      if (first == nullptr) continue;
      const uint64_t end = static_cast<uint64_t>(size);
      // The count word sits 4 bytes before the first definition, so it is read only once that
      // place is known to lie inside the image. The product is taken in 64 bits and cannot wrap.
      // With 100 bytes left, 3 definitions (96 bytes) pass and 4 (128) fail.
      if (first < begin + 4 || reinterpret_cast<uintptr_t>(first) % 4 != 0 ||
          static_cast<uint64_t>(first - begin) > end ||
          static_cast<uint64_t>(LoadBE32(first - 4)) * sizeof(ObjAnimDef) >
              end - static_cast<uint64_t>(first - begin)) {
        OSReport("objects: the animation definitions of build-file entry %u lie outside the image\n",
                 i);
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

const ObjAnimDef* AnimDefs(const ObjDefinition& def, uint32_t* count) {
  *count = 0;
  const unsigned char* set = DataSet(def);
  if (set == nullptr) return nullptr;
  const auto* defs = reinterpret_cast<const VECTOR<ObjAnimDef>*>(set);
  *count = defs->size();
  return *count != 0 ? defs->begin() : nullptr;
}

uint8_t GraphicsByteOf(const ObjDefinition& def, GraphicsByte which) {
  const unsigned char* set = DataSet(def);
  return set != nullptr ? set[which] : 0;
}

uint32_t CharacterID(const ObjDefinition& def) {
  const unsigned char* set = DataSet(def);
  return set != nullptr ? LoadBE32(set + 4) : 0;
}

uint32_t DataSetShaderID(const ObjDefinition& def) {
  const unsigned char* set = DataSet(def);
  return set != nullptr ? LoadBE32(set + 28) : 0;
}

}  // namespace ObjDefFields
