#include "base/memory/FastAllocPool.h"

#include "base/memory/AsanPoison.h"
#include "base/memory/QvHeap.h"

// The second word of a free block names the next free block by its index plus one (0: none), so
// that an 8-byte block holds both words on a 64-bit host.

FastAllocPool::FastAllocPool(const char* name, void* buffer, uint32_t blockSize,
                             uint32_t blockCount)
    : m_first(nullptr),
      m_last(nullptr),
      m_freeHead(nullptr),
      m_freeHeadLink(0),
      m_indexFactor(0),
      m_blockCount(0),
      m_blockSize(0),
      m_alignment(0),
      m_poolID(QvHeap::s_nNextHeapID++),
      m_linkPending(false) {
  (void)name;
  // Linking the blocks writes the whole buffer: the static pools' buffers (over half a megabyte
  // each) would be written by every program at start-up, used or not.
  if (buffer && blockSize && blockCount) InitOnFirstUse(buffer, blockSize, blockCount);
}

FastAllocPool::~FastAllocPool() {
  if (m_blockCount) QvAsanUnpoison(m_first, GetPoolSize());
}

const char* FastAllocPool::GetPoolType() const { return "FastAllocPool"; }

void FastAllocPool::SetRange(void* buffer, uint32_t blockSize, uint32_t blockCount) {
  if (blockSize < 8) blockSize = 8;
  m_first = static_cast<char*>(buffer);
  m_blockSize = blockSize;
  m_blockCount = blockCount;
  m_last = m_first + static_cast<uint64_t>(blockSize) * blockCount - 1;
  const uint32_t bits =
      blockSize | static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer) & 0xFFFFFF);
  m_alignment = bits & (~bits + 1);
  m_freeHead = nullptr;
  m_freeHeadLink = 0;
  m_indexFactor = UINT64_MAX / blockSize + 1;
}

QV_NO_ASAN void FastAllocPool::Init(void* buffer, uint32_t blockSize, uint32_t blockCount) {
  SetRange(buffer, blockSize, blockCount);
  m_linkPending = false;
  for (uint32_t i = 0; i < m_blockCount; ++i) {
    FastAllocPoolWord* words = reinterpret_cast<FastAllocPoolWord*>(m_first + static_cast<uint64_t>(i) * m_blockSize);
    words[0] = kFreeStamp;
    words[1] = i;  // the previous block's index + 1, 0 for the first block
    m_freeHead = reinterpret_cast<char*>(words);
    m_freeHeadLink = i + 1;
  }
  if (m_blockCount) QvAsanPoison(m_first, GetPoolSize());
}

void FastAllocPool::InitOnFirstUse(void* buffer, uint32_t blockSize, uint32_t blockCount) {
  SetRange(buffer, blockSize, blockCount);
  m_linkPending = m_blockCount != 0;
  if (m_blockCount) QvAsanPoison(m_first, GetPoolSize());
}

void FastAllocPool::LinkPendingBlocks() { Init(m_first, m_blockSize, m_blockCount); }
