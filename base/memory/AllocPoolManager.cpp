#include "base/memory/AllocPoolManager.h"

#include "base/memory/AsanPoison.h"
#include "base/memory/ProtectedAllocPool.h"
#include "base/memory/QvHeap.h"

template <class Pool>
AllocPoolManager<Pool>::AllocPoolManager()
    : m_bufferStart(nullptr),
      m_bufferEnd(nullptr),
      m_pools(),
      m_addressOrder(),
      m_partShift(0),
      m_nextInAddressOrder(),
      m_partFirstPool() {}

template <class Pool>
AllocPoolManager<Pool>::~AllocPoolManager() = default;

template <class Pool>
char* AllocPoolManager<Pool>::InitPoolByIndex(int index, const uint32_t* counts, char* address) {
  const uint32_t blockSize = static_cast<uint32_t>(index + 1) * 8;
  // Linked on first use: the sixteen pools' blocks are some seven megabytes, which every program
  // that builds the heap layout would otherwise write at once, most of them for pools it never
  // uses.
  m_pools[index].InitOnFirstUse(address, blockSize, counts[index]);
  return address + static_cast<uint64_t>(blockSize) * counts[index];
}

template <class Pool>
bool AllocPoolManager<Pool>::InitAllocPools(const uint32_t* counts) {
  if (m_bufferStart) return false;
  uint64_t total = 0;
  for (int i = 0; i < kPoolCount; ++i) total += uint64_t{counts[i]} * (i + 1) * 8;
  if (total == 0 || total > 0xFFFFFFFFu) return false;
  char* buffer =
      static_cast<char*>(MainHeap()->MallocAlignedWrapper(static_cast<uint32_t>(total), 64, 0, 0));
  if (!buffer) return false;
  m_bufferStart = buffer;

  // By alignment class (64, 32, 16, 8), and inside a class from the largest block size down, so
  // every pool starts aligned to its block size's largest power-of-two factor, up to 64.
  bool laidOut[kPoolCount] = {};
  int order = 0;
  char* address = buffer;
  for (uint32_t classSize = 64; classSize >= 8; classSize /= 2) {
    for (int i = kPoolCount - 1; i >= 0; --i) {
      const uint32_t blockSize = static_cast<uint32_t>(i + 1) * 8;
      if (laidOut[i] || blockSize % classSize != 0) continue;
      laidOut[i] = true;
      m_addressOrder[order++] = static_cast<uint8_t>(i);
      address = InitPoolByIndex(i, counts, address);
    }
  }
  m_bufferEnd = address;

  // The pools lie back to back in address order, so the first pool whose last byte is at or after a
  // part's first byte holds it.
  for (int position = 0; position < kPoolCount; ++position) {
    m_nextInAddressOrder[m_addressOrder[position]] =
        m_addressOrder[position + 1 < kPoolCount ? position + 1 : position];
  }
  const uint64_t size = static_cast<uint64_t>(m_bufferEnd - m_bufferStart);
  while (((size - 1) >> m_partShift) >= static_cast<uint64_t>(kPartCount)) ++m_partShift;
  int position = 0;
  for (int part = 0; part < kPartCount; ++part) {
    const uint64_t first = uint64_t{static_cast<uint32_t>(part)} << m_partShift;
    while (first < size && position < kPoolCount - 1 &&
           m_bufferStart + first >
               static_cast<const char*>(m_pools[m_addressOrder[position]].GetPoolEnd())) {
      ++position;
    }
    m_partFirstPool[part] = m_addressOrder[position];
  }
  return true;
}

template class AllocPoolManager<ProtectedAllocPool>;
template class AllocPoolManager<FastAllocPool>;
