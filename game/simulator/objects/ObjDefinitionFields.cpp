#include "game/simulator/objects/ObjDefinitionFields.h"

#include "base/ByteOrder.h"

namespace ObjDefFields {

int16_t Word(const ObjDefinition& def, int offset) {
  const bool inRange = (offset >= 4 && offset <= 26) || (offset >= 32 && offset <= 138) ||
                       (offset >= 148 && offset <= 182);
  if (!inRange || offset % 2 != 0) return 0;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&def);
  return static_cast<int16_t>(LoadBE16(bytes + offset));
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
