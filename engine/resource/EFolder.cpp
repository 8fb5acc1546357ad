/*
 * Reads the big-endian words of a block folder and checks its offset table against the number of
 * bytes at hand.
 */
#include "engine/resource/EFolder.h"

#include "base/ByteOrder.h"

uint32_t EFolder::Word(uint32_t i) const { return LoadBE32(m_data + 4 * static_cast<uint64_t>(i)); }

bool EFolder::Validate(const void* data, uint32_t size, uint32_t maxBlocks) {
  if (data == nullptr || size < 8) return false;
  const EFolder folder(data);
  const uint32_t count = folder.GetCount();
  if (count > maxBlocks) return false;
  // Computed in 64 bits: a count of 0x40000000 would otherwise wrap to a table of 8 bytes.
  const uint64_t indexSize = 8 + 4 * static_cast<uint64_t>(count);
  if (indexSize > size) return false;
  uint32_t previous = static_cast<uint32_t>(indexSize);
  // The loop includes entry N, so the folder's end is checked like the block starts.
  for (uint32_t i = 0; i <= count; ++i) {
    const uint32_t offset = folder.GetBlockOffset(i);
    if (offset < previous || offset > size) return false;
    previous = offset;
  }
  return folder.GetDataSize() == size;
}
