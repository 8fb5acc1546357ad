/*
 * Turns big-endian build addresses inside a loaded block into signed distances from each word to
 * its target. Check does the validation and leaves the block unchanged; Fix runs it, then rewrites
 * the word in place, and FixRun repeats Fix over consecutive words. A fixed word no longer holds
 * an address, so each word must be fixed just once.
 */
#include "base/RelPtr.h"

#include "base/ByteOrder.h"

#include <cstring>

const char* RelocStatusText(RelocStatus status) {
  switch (status) {
    case RelocStatus::kOk:
      return "ok";
    case RelocStatus::kWordOutside:
      return "pointer word outside the data";
    case RelocStatus::kWordMisaligned:
      return "pointer word not 4-byte aligned";
    case RelocStatus::kTargetOutside:
      return "pointer target outside the data";
    case RelocStatus::kTargetIsWord:
      return "pointer word points at itself";
  }
  return "unknown";
}

ImageRelocator::ImageRelocator(void* block, uint32_t size, uint32_t buildAddress)
    : m_block(static_cast<unsigned char*>(block)),
      m_size(size),
      m_buildAddress(buildAddress),
      m_regionBegin(0),
      m_regionLength(size) {}

// Comparing length with the room left avoids a wrapping sum: in a 32-byte block, begin 8 and
// length 0xFFFFFFFC would add up to 4, but only 24 bytes remain, so the range is refused.
bool ImageRelocator::SetRegion(uint32_t begin, uint32_t length) {
  if (begin > m_size || length > m_size - begin) return false;
  m_regionBegin = begin;
  m_regionLength = length;
  return true;
}

RelocStatus ImageRelocator::Check(uint32_t offset) const {
  // 64-bit arithmetic so that no offset near 4 GiB can wrap into the region.
  const uint64_t wordInRegion = offset;
  const uint64_t word = m_regionBegin + wordInRegion;
  // Stored before the tests, so each failure return below leaves its own word's offset for the
  // message.
  m_lastFailed = static_cast<uint32_t>(word);
  if (wordInRegion + 4 > m_regionLength) return RelocStatus::kWordOutside;
  if ((word & 3) != 0) return RelocStatus::kWordMisaligned;

  const uint32_t address = LoadBE32(m_block + word);
  const uint32_t target = address - m_buildAddress;  // wraps for addresses below the build address
  if (address < m_buildAddress || target >= m_size) return RelocStatus::kTargetOutside;
  // A distance of 0 would read back as null.
  if (target == word) return RelocStatus::kTargetIsWord;
  // Block sizes are 32-bit; a distance that needs more than 32 bits with sign (blocks over 2 GiB,
  // which are never images) is refused.
  const int64_t distance = static_cast<int64_t>(target) - static_cast<int64_t>(word);
  if (distance < INT32_MIN || distance > INT32_MAX) return RelocStatus::kTargetOutside;
  return RelocStatus::kOk;
}

RelocStatus ImageRelocator::Fix(uint32_t offset) {
  const RelocStatus status = Check(offset);
  if (status != RelocStatus::kOk) return status;
  unsigned char* p = m_block + m_regionBegin + offset;
  const uint32_t target = LoadBE32(p) - m_buildAddress;
  const int32_t stored = static_cast<int32_t>(static_cast<int64_t>(target) -
                                              static_cast<int64_t>(m_regionBegin + offset));
  std::memcpy(p, &stored, sizeof stored);
  return RelocStatus::kOk;
}

// Words fixed before a failure stay fixed; a count of 0 succeeds.
RelocStatus ImageRelocator::FixRun(uint32_t offset, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = static_cast<uint64_t>(offset) + 4ull * i;
    // Narrowed to 32 bits, 0x100000000 would become 0 and name the region's first word.
    if (at > UINT32_MAX) {
      m_lastFailed = UINT32_MAX;
      return RelocStatus::kWordOutside;
    }
    const RelocStatus status = Fix(static_cast<uint32_t>(at));
    if (status != RelocStatus::kOk) return status;
  }
  return RelocStatus::kOk;
}
