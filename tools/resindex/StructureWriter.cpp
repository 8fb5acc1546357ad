/*
 * Collects groups of objects and writes them as one structure: the count, every group header, then
 * the objects' data and the root.
 */
#include "tools/resindex/StructureWriter.h"

#include "tools/resindex/ByteWriter.h"

void StructureWriter::AddGroup(uint32_t key, uint16_t version,
                               const std::vector<std::vector<uint8_t>>& objects) {
  m_groups.push_back(Group{key, version, objects});
}

std::vector<uint8_t> StructureWriter::Write() const {
  uint32_t count = 0;
  for (const Group& g : m_groups) count += static_cast<uint32_t>(g.objects.size());
  ByteWriter w;
  // A count given to SetCount wins even when it is 0, hence the separate flag.
  w.U32(m_countSet ? m_count : count);
  for (const Group& g : m_groups)
    w.U32(g.key).U16(g.version).I32(static_cast<int32_t>(g.objects.size()));
  for (const Group& g : m_groups) {
    for (const std::vector<uint8_t>& data : g.objects) w.Bytes(data).U8(kSeparator);
  }
  w.U32(m_root);
  return w.take();
}
