// A pool of equal blocks over one buffer, without a lock (one thread only). A free block holds the
// stamp 0x45455246 in its first word and the link to the next free block in its second; a block
// handed out holds 0x44455355 in its first word until the caller overwrites it.
#pragma once

#include <cstdint>

#include "base/memory/AsanPoison.h"

class FastAllocPool {
 public:
  static constexpr uint32_t kFreeStamp = 0x45455246u;
  static constexpr uint32_t kUsedStamp = 0x44455355u;

  // Takes the next pool identifier; lays the pool out when buffer, size and count are all given.
  // The name is not kept. A pool made this way (the static pools, constructed as every program
  // starts) links its free list on first use: until then it only records its range, so a program
  // that never uses it never writes its buffer. It hands out the same blocks in the same order.
  explicit FastAllocPool(const char* name = nullptr, void* buffer = nullptr, uint32_t blockSize = 0,
                         uint32_t blockCount = 0);
  virtual ~FastAllocPool();
  FastAllocPool(const FastAllocPool&) = delete;
  FastAllocPool& operator=(const FastAllocPool&) = delete;

  virtual const char* GetPoolType() const;

  // Records the range and frees every block in ascending address order, so the free list starts
  // with the highest block. Blocks are at least 8 bytes.
  void Init(void* buffer, uint32_t blockSize, uint32_t blockCount);
  // Init without writing the buffer: the range is recorded (and poisoned) and the blocks are
  // linked, as Init links them, on the pool's first Alloc or Free. It hands out the same blocks in
  // the same order; a pool that is never used never writes its buffer.
  void InitOnFirstUse(void* buffer, uint32_t blockSize, uint32_t blockCount);
  // The head block of the free list, or null.
  void* Alloc() {
    if (__builtin_expect(m_linkPending, 0)) LinkPendingBlocks();
    return TakeHead();
  }
  // Null is ignored.
  void Free(void* block) {
    if (!block) return;
    QvAsanCheckLive(block);
    if (__builtin_expect(m_linkPending, 0)) LinkPendingBlocks();  // (no block is out; kept sound)
    PutHead(block);
  }

  void* GetPoolStart() const { return m_first; }
  void* GetPoolEnd() const { return m_last; }  // the last byte
  uint32_t GetPoolSize() const { return m_blockSize * m_blockCount; }
  uint32_t GetAlignment() const { return m_alignment; }
  uint32_t GetBlockSize() const { return m_blockSize; }
  uint32_t GetBlockCount() const { return m_blockCount; }
  uint8_t GetPoolID() const { return m_poolID; }
  bool BlockIsInPool(const void* address) const {
    const char* a = static_cast<const char*>(address);
    return m_blockCount != 0 && a >= m_first && a <= m_last;
  }

 private:
  char* BlockAt(uint32_t link) const {
    return link ? m_first + static_cast<uint64_t>(link - 1) * m_blockSize : nullptr;
  }
  // Records the range and alignment only.
  void SetRange(void* buffer, uint32_t blockSize, uint32_t blockCount);
  // Frees every block of a pool whose constructor left that for its first use.
  void LinkPendingBlocks();
  void* TakeHead();
  void PutHead(void* block);

  char* m_first;
  char* m_last;
  char* m_freeHead;
  // The head's link (its index + 1, 0 for none), kept beside it so that a free needs no division.
  uint32_t m_freeHeadLink;
  // floor((2^64 - 1) / block size) + 1: a block's index is its offset times this, shifted down by
  // 64 bits, exact for every 32-bit offset.
  uint64_t m_indexFactor;
  uint32_t m_blockCount;
  uint32_t m_blockSize;
  uint32_t m_alignment;
  uint8_t m_poolID;
  bool m_linkPending;  // the range is recorded, the free list not yet linked
};

// The pool calls are inline: every small heap request and every free of a small block makes one.
typedef uint32_t __attribute__((aligned(1))) FastAllocPoolWord;  // block sizes need not be x4

QV_NO_ASAN inline void* FastAllocPool::TakeHead() {
  char* block = m_freeHead;
  if (!block) return nullptr;
  FastAllocPoolWord* words = reinterpret_cast<FastAllocPoolWord*>(block);
  m_freeHeadLink = words[1];
  m_freeHead = BlockAt(m_freeHeadLink);
  words[0] = kUsedStamp;
  QvAsanUnpoison(block, m_blockSize);
  return block;
}

QV_NO_ASAN inline void FastAllocPool::PutHead(void* block) {
  FastAllocPoolWord* words = static_cast<FastAllocPoolWord*>(block);
  words[0] = kFreeStamp;
  words[1] = m_freeHeadLink;
  const uint64_t offset = static_cast<uint32_t>(static_cast<char*>(block) - m_first);
  m_freeHeadLink =
      static_cast<uint32_t>((static_cast<unsigned __int128>(m_indexFactor) * offset) >> 64) + 1;
  m_freeHead = static_cast<char*>(block);
  QvAsanPoison(block, m_blockSize);
}
