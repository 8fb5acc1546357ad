// The resource loader's command queue: a bounded first-in first-out queue of message words (a
// command pointer each, so pointer-sized on this host) over a fixed array of nodes, with its own
// lock, a free-slot semaphore and a waiting-message semaphore. Unlike a plain ring it can be
// searched under its lock while the loader serves another command (IsInQueue, CollapseDelRef).
#pragma once

#include <atomic>
#include <cstdint>

#include "base/thread/EMutex.h"
#include "base/thread/ESemaphore.h"

class EResourceManager;

class EResLoaderMsgPriQueue {
 public:
  EResLoaderMsgPriQueue() = default;
  ~EResLoaderMsgPriQueue() { Destroy(); }
  EResLoaderMsgPriQueue(const EResLoaderMsgPriQueue&) = delete;
  EResLoaderMsgPriQueue& operator=(const EResLoaderMsgPriQueue&) = delete;

  // capacity nodes from MainHeap, all free. False (nothing kept) when they cannot be had.
  bool Create(int capacity);
  void Destroy();

  // With `wait`, waits for a free slot; otherwise false at once when the queue is full.
  bool Send(uintptr_t message, bool wait);
  // The oldest message. With `wait`, waits for one; otherwise false at once when the queue is
  // empty.
  bool Receive(uintptr_t* message, bool wait);

  // Read without the lock, by any thread.
  int GetCount() const { return m_waiting.load(std::memory_order_relaxed); }
  void GetStats(int& waiting, int& peak, int& totalSent, int& capacity) const;
  // A waiting load command of the manager and id exists.
  bool IsInQueue(EResourceManager* manager, unsigned int id);
  // Cancels the newest waiting load command of the manager and id (its code becomes 0); true when
  // there was one.
  bool CollapseDelRef(EResourceManager* manager, unsigned int id);

 private:
  struct Node {
    uintptr_t message;
    Node* older;  // toward the oldest waiting node
    Node* newer;
  };

  // Under the lock: the waiting node holding a load of the manager and id, newest first, or null.
  Node* FindLoad(EResourceManager* manager, unsigned int id) const;

  // Guards the lists and the counts; the waiting count is also read without it (GetCount).
  mutable EMutex m_lock;
  ESemaphore m_freeSlots;
  ESemaphore m_waitingMessages;
  int32_t m_capacity = 0;
  std::atomic<int32_t> m_waiting{0};
  int32_t m_peak = 0;
  int32_t m_totalSent = 0;
  Node* m_newest = nullptr;  // the waiting list, newest first
  Node* m_oldest = nullptr;  // cached oldest waiting node
  Node* m_freeList = nullptr;
  Node* m_nodes = nullptr;
  bool m_ownsNodes = false;
};
