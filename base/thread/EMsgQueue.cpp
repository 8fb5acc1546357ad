/*
 * Send takes a unit of m_freeSlots, stores into the ring and gives a unit to m_messages; Receive
 * goes the other way round. The semaphores do all the waiting, and interrupts are off only while
 * the ring and an index change. A nonzero m_capacity marks a created queue; without one the
 * semaphores refuse, so even blocking calls return false at once.
 */
#include "base/thread/EMsgQueue.h"

#include "base/memory/QvHeap.h"

namespace {
// Keeps the ring's size in bytes within the heap's 32-bit request sizes.
constexpr int kMaxSlots = 0x0FFFFFFE;
}  // namespace

EMsgQueue::EMsgQueue()
    : m_writeIndex(0),
      m_readIndex(0),
      m_capacity(0),
      m_buffer(nullptr),
      m_ownsBuffer(false),
      m_totalSent(0),
      m_peakCount(0) {}

EMsgQueue::~EMsgQueue() {
  if (m_capacity != 0) Destroy();
}

bool EMsgQueue::Create(int slots) {
  if (m_capacity != 0) Destroy();
  if (slots < 0 || slots > kMaxSlots) return false;
  // The spare slot tells full from empty: with 4 slots and capacity 5, a full ring counts 4, while
  // equal indices mean 0.
  const uint32_t capacity = static_cast<uint32_t>(slots) + 1;
  m_buffer = static_cast<uintptr_t*>(MainHeap()->MallocWrapper(capacity * sizeof(uintptr_t), 0));
  if (m_buffer == nullptr) return false;
  m_ownsBuffer = true;
  if (!m_freeSlots.Create(slots, slots) || !m_messages.Create(slots, 0)) {
    MainHeap()->Free(m_buffer);
    m_buffer = nullptr;
    m_ownsBuffer = false;
    m_freeSlots.Destroy();
    m_messages.Destroy();
    return false;
  }
  m_writeIndex = 0;
  m_readIndex = 0;
  m_capacity = capacity;
  return true;
}

void EMsgQueue::Destroy() {
  m_capacity = 0;
  m_freeSlots.Destroy();
  m_messages.Destroy();
  if (m_ownsBuffer && m_buffer != nullptr) MainHeap()->Free(m_buffer);
  m_buffer = nullptr;
  m_ownsBuffer = false;
}

bool EMsgQueue::Send(uintptr_t message, bool block) {
  if (!m_freeSlots.Acquire(block ? ESyncObject::kInfinite : 0)) return false;
  BOOL level = OSDisableInterrupts();
  m_buffer[m_writeIndex] = message;
  m_writeIndex = (m_writeIndex + 1) % m_capacity;
  ++m_totalSent;
  OSRestoreInterrupts(level);
  // Released only after the word is stored, since a woken receiver may read it at once.
  m_messages.Release();
  uint32_t count = GetCount();
  if (count > m_peakCount) m_peakCount = count;
  return true;
}

bool EMsgQueue::Receive(uintptr_t* message, bool block) {
  if (!m_messages.Acquire(block ? ESyncObject::kInfinite : 0)) return false;
  BOOL level = OSDisableInterrupts();
  if (message != nullptr) *message = m_buffer[m_readIndex];
  m_readIndex = (m_readIndex + 1) % m_capacity;
  OSRestoreInterrupts(level);
  m_freeSlots.Release();
  return true;
}

uint32_t EMsgQueue::GetCount() const {
  if (m_capacity == 0) return 0;
  // Adding m_capacity first keeps the unsigned difference from wrapping below zero: write 1, read
  // 4, capacity 5 gives 2.
  return (m_writeIndex + m_capacity - m_readIndex) % m_capacity;
}
