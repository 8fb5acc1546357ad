/*
 * Finds where a resource lies in its archive from its id. LookupId searches the id list and passes
 * the index it finds to LookupIndex, which reads the pair at the same index in the second list;
 * the header form decides where both lists start. Apart from Validate, nothing here knows the
 * block's size, so a block must pass it before the lookups are used.
 */
#include "engine/resource/EIndexBlock.h"

#include "base/ByteOrder.h"

bool EIndexBlock::HasNewHeader() const { return m_block != nullptr && LoadBE32(m_block) == 0; }

uint32_t EIndexBlock::GetIndexSize() const {
  if (m_block == nullptr) return 0;
  return HasNewHeader() ? LoadBE32(m_block + 4) : LoadBE32(m_block);
}

uint32_t EIndexBlock::GetKeyByIndex(uint32_t i) const {
  return LoadBE32(GetIDList() + 4 * static_cast<uint64_t>(i));
}

int EIndexBlock::BinarySearch(uint32_t id, const uint8_t* list, int count) {
  if (count <= 0) return -1;
  int low = 0;
  int high = count - 1;
  while (low < high) {
    const int middle = (low + high) / 2;
    // In 10, 20, 30 a search for 20 sets high to 1, then low to 1, and ends there. An absent id
    // also ends on some entry, hence the final comparison.
    if (LoadBE32(list + 4 * middle) < id) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return LoadBE32(list + 4 * low) == id ? low : -1;
}

int EIndexBlock::GetIndexById(uint32_t id) const {
  if (m_block == nullptr) return -1;
  return BinarySearch(id, GetIDList(), static_cast<int>(GetIndexSize()));
}

bool EIndexBlock::LookupIndex(uint32_t i, uint32_t& position, uint32_t& length) const {
  if (m_block == nullptr || i >= GetIndexSize()) return false;
  const uint8_t* entry = GetPosLenList() + 8 * static_cast<uint64_t>(i);
  position = LoadBE32(entry);
  length = LoadBE32(entry + 4);
  return true;
}

bool EIndexBlock::LookupId(uint32_t id, uint32_t& position, uint32_t& length) const {
  const int index = GetIndexById(id);
  if (index < 0) return false;
  return LookupIndex(static_cast<uint32_t>(index), position, length);
}

bool EIndexBlock::GetIndexRecord(uint32_t i, EResourceIndexRecord& record) const {
  if (!LookupIndex(i, record.position, record.length)) return false;
  record.id = GetKeyByIndex(i);
  return true;
}

bool EIndexBlock::Validate(const void* block, uint32_t size) {
  if (block == nullptr || size < kOldHeaderSize) return false;
  const EIndexBlock view(block);
  // Kept in 64 bits for the sum below: a count of 0x15555556 times 12 is 2^32 + 8, which 32 bits
  // would cut to 8.
  const uint64_t header = view.HasNewHeader() ? kNewHeaderSize : kOldHeaderSize;
  if (header > size) return false;
  // Each resource takes its id, its position and its length.
  return header + 12 * static_cast<uint64_t>(view.GetIndexSize()) <= size;
}
