// A bounded first-in first-out queue of word messages between threads: a ring buffer with one spare
// slot and two semaphores (free slots, queued messages). Any number of senders and receivers. A
// message holds an integer or a pointer, so it is pointer-sized on this host.
#pragma once

#include <cstdint>

#include "base/thread/ESemaphore.h"

class EMsgQueue {
 public:
  EMsgQueue();
  ~EMsgQueue();
  EMsgQueue(const EMsgQueue&) = delete;
  EMsgQueue& operator=(const EMsgQueue&) = delete;

  // A queue of `slots` messages, its ring taken from MainHeap. False when it cannot be made.
  bool Create(int slots);
  void Destroy();

  // With `block`, wait for a free slot; otherwise false at once when the queue is full.
  bool Send(uintptr_t message, bool block);
  // With `block`, wait for a message; otherwise false at once when the queue is empty. A null
  // `message` discards the message taken.
  bool Receive(uintptr_t* message, bool block);

  uint32_t GetCount() const;
  bool IsEmpty() const { return GetCount() == 0; }
  uint32_t GetTotalSent() const { return m_totalSent; }
  uint32_t GetPeakCount() const { return m_peakCount; }

 private:
  ESemaphore m_freeSlots;
  ESemaphore m_messages;
  uint32_t m_writeIndex;
  uint32_t m_readIndex;
  uint32_t m_capacity;  // slots plus one
  uintptr_t* m_buffer;
  bool m_ownsBuffer;
  uint32_t m_totalSent;
  uint32_t m_peakCount;
};
