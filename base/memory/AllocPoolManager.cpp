#include "base/memory/AllocPoolManager.h"

#include "base/memory/AsanPoison.h"
#include "base/memory/ProtectedAllocPool.h"
#include "base/memory/QvHeap.h"

template <class Pool>
AllocPoolManager<Pool>::AllocPoolManager()
    : mBufferStart(nullptr),
      mBufferEnd(nullptr),
      mPools(),
      mAddressOrder(),
      mPartShift(0),
      mNextInAddressOrder(),
      mPartFirstPool() {}

template <class Pool>
AllocPoolManager<Pool>::~AllocPoolManager() = default;

template <class Pool>
char* AllocPoolManager<Pool>::InitPoolByIndex(int index, const uint32_t* counts, char* address) {
  const uint32_t blockSize = static_cast<uint32_t>(index + 1) * 8;
  mPools[index].Init(address, blockSize, counts[index]);
  return address + static_cast<uint64_t>(blockSize) * counts[index];
}

template <class Pool>
bool AllocPoolManager<Pool>::InitAllocPools(const uint32_t* counts) {
  if (mBufferStart) return false;
  uint64_t total = 0;
  for (int i = 0; i < kPoolCount; ++i) total += uint64_t{counts[i]} * (i + 1) * 8;
  if (total == 0 || total > 0xFFFFFFFFu) return false;
  char* buffer = static_cast<char*>(MainHeap()->MallocAlignedWrapper(static_cast<uint32_t>(total), 64, 0, 0));
  if (!buffer) return false;
  mBufferStart = buffer;

  // By alignment class (64, 32, 16, 8), and inside a class from the largest block size down, so every
  // pool starts aligned to its block size's largest power-of-two factor, up to 64.
  bool laidOut[kPoolCount] = {};
  int order = 0;
  char* address = buffer;
  for (uint32_t classSize = 64; classSize >= 8; classSize /= 2) {
    for (int i = kPoolCount - 1; i >= 0; --i) {
      const uint32_t blockSize = static_cast<uint32_t>(i + 1) * 8;
      if (laidOut[i] || blockSize % classSize != 0) continue;
      laidOut[i] = true;
      mAddressOrder[order++] = static_cast<uint8_t>(i);
      address = InitPoolByIndex(i, counts, address);
    }
  }
  mBufferEnd = address;

  // The pools lie back to back in address order, so the first pool whose last byte is at or after a
  // part's first byte holds it.
  for (int position = 0; position < kPoolCount; ++position) {
    mNextInAddressOrder[mAddressOrder[position]] = mAddressOrder[position + 1 < kPoolCount ? position + 1 : position];
  }
  const uint64_t size = static_cast<uint64_t>(mBufferEnd - mBufferStart);
  while (((size - 1) >> mPartShift) >= static_cast<uint64_t>(kPartCount)) ++mPartShift;
  int position = 0;
  for (int part = 0; part < kPartCount; ++part) {
    const uint64_t first = uint64_t{static_cast<uint32_t>(part)} << mPartShift;
    while (first < size && position < kPoolCount - 1 &&
           mBufferStart + first > static_cast<const char*>(mPools[mAddressOrder[position]].GetPoolEnd())) {
      ++position;
    }
    mPartFirstPool[part] = mAddressOrder[position];
  }
  return true;
}

template <class Pool>
void* AllocPoolManager<Pool>::AttemptPoolAlloc(uint32_t size, uint32_t alignment) {
  if (size == 0 || size > kMaxBlockSize) return nullptr;
  for (int i = static_cast<int>((size - 1) / 8); i < kPoolCount; ++i) {
    Pool& pool = mPools[i];
    if (pool.GetAlignment() < alignment) continue;
    if (void* block = pool.Alloc()) {
      // Only the bytes asked for are the caller's.
      if (size < pool.GetBlockSize()) QvAsanPoison(static_cast<char*>(block) + size, pool.GetBlockSize() - size);
      return block;
    }
  }
  return nullptr;
}

template class AllocPoolManager<ProtectedAllocPool>;
template class AllocPoolManager<FastAllocPool>;
