#include "tools/resindex/StructureWriter.h"

#include "tools/resindex/ByteWriter.h"

void StructureWriter::AddGroup(uint32_t key, uint16_t version, const std::vector<std::vector<uint8_t>>& objects) {
  groups_.push_back(Group{key, version, objects});
}

std::vector<uint8_t> StructureWriter::Write() const {
  uint32_t count = 0;
  for (const Group& g : groups_) count += static_cast<uint32_t>(g.objects.size());
  ByteWriter w;
  w.U32(countSet_ ? count_ : count);
  for (const Group& g : groups_) w.U32(g.key).U16(g.version).I32(static_cast<int32_t>(g.objects.size()));
  for (const Group& g : groups_) {
    for (const std::vector<uint8_t>& data : g.objects) w.Bytes(data).U8(kSeparator);
  }
  w.U32(root_);
  return w.take();
}
