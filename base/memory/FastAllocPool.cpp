#include "base/memory/FastAllocPool.h"

#include "base/memory/AsanPoison.h"
#include "base/memory/QvHeap.h"

namespace {
// Block sizes need not be multiples of 4.
typedef uint32_t __attribute__((aligned(1))) PoolWord;
}  // namespace

// The second word of a free block names the next free block by its index plus one (0: none), so that
// an 8-byte block holds both words on a 64-bit host.

FastAllocPool::FastAllocPool(const char* name, void* buffer, uint32_t blockSize, uint32_t blockCount)
    : mFirst(nullptr),
      mLast(nullptr),
      mFreeHead(nullptr),
      mBlockCount(0),
      mBlockSize(0),
      mAlignment(0),
      mPoolID(QvHeap::s_nNextHeapID++) {
  (void)name;
  if (buffer && blockSize && blockCount) Init(buffer, blockSize, blockCount);
}

FastAllocPool::~FastAllocPool() {
  if (mBlockCount) QvAsanUnpoison(mFirst, GetPoolSize());
}

const char* FastAllocPool::GetPoolType() const { return "FastAllocPool"; }

char* FastAllocPool::BlockAt(uint32_t link) const {
  return link ? mFirst + static_cast<uint64_t>(link - 1) * mBlockSize : nullptr;
}

QV_NO_ASAN void FastAllocPool::Init(void* buffer, uint32_t blockSize, uint32_t blockCount) {
  if (blockSize < 8) blockSize = 8;
  mFirst = static_cast<char*>(buffer);
  mBlockSize = blockSize;
  mBlockCount = blockCount;
  mLast = mFirst + static_cast<uint64_t>(blockSize) * blockCount - 1;
  const uint32_t bits = blockSize | static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer) & 0xFFFFFF);
  mAlignment = bits & (~bits + 1);
  mFreeHead = nullptr;
  for (uint32_t i = 0; i < blockCount; ++i) {
    PoolWord* words = reinterpret_cast<PoolWord*>(mFirst + static_cast<uint64_t>(i) * blockSize);
    words[0] = kFreeStamp;
    words[1] = i;  // the previous block's index + 1, 0 for the first block
    mFreeHead = reinterpret_cast<char*>(words);
  }
  if (blockCount) QvAsanPoison(mFirst, GetPoolSize());
}

QV_NO_ASAN void* FastAllocPool::Alloc() {
  char* block = mFreeHead;
  if (!block) return nullptr;
  PoolWord* words = reinterpret_cast<PoolWord*>(block);
  mFreeHead = BlockAt(words[1]);
  words[0] = kUsedStamp;
  QvAsanUnpoison(block, mBlockSize);
  return block;
}

QV_NO_ASAN void FastAllocPool::Free(void* block) {
  if (!block) return;
  QvAsanCheckLive(block);
  PoolWord* words = static_cast<PoolWord*>(block);
  words[0] = kFreeStamp;
  words[1] = mFreeHead ? static_cast<uint32_t>((mFreeHead - mFirst) / mBlockSize) + 1 : 0u;
  mFreeHead = static_cast<char*>(block);
  QvAsanPoison(block, mBlockSize);
}
