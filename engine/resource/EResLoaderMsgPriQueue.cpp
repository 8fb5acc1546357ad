/*
 * Passes message words between threads in order of arrival, using nodes that move between a free
 * list and a doubly linked waiting list. Send takes a free slot, links a node at the newest end
 * and releases the waiting semaphore; Receive does the reverse at the oldest end. The semaphores
 * do the blocking and the lock covers only the list changes, so a thread waiting for a slot or a
 * message does not hold the lock. The search methods walk the waiting list under that lock and
 * read each message as a command pointer.
 */
#include "engine/resource/EResLoaderMsgPriQueue.h"

#include "base/memory/QvHeap.h"
#include "base/thread/EAutoMutex.h"
#include "engine/resource/EResLoadCmd.h"

bool EResLoaderMsgPriQueue::Create(int capacity) {
  Destroy();
  if (capacity <= 0) return false;
  m_nodes = static_cast<Node*>(MainHeap()->MallocWrapper(
      static_cast<uint32_t>(capacity) * static_cast<uint32_t>(sizeof(Node)), 0));
  if (m_nodes == nullptr) return false;
  m_ownsNodes = true;
  // All slots start free and no message waits, so the two semaphores start at capacity and 0.
  m_freeSlots.Create(capacity, capacity);
  m_waitingMessages.Create(capacity, 0);
  m_freeList = nullptr;
  // Built from the back so that node 0 heads the list: with capacity 3 the links run 0, 1, 2,
  // null.
  for (int i = capacity - 1; i >= 0; --i) {
    m_nodes[i] = Node{0, nullptr, m_freeList};
    m_freeList = &m_nodes[i];
  }
  m_newest = m_oldest = nullptr;
  m_capacity = capacity;
  m_waiting.store(0, std::memory_order_relaxed);
  m_peak = m_totalSent = 0;
  return true;
}

void EResLoaderMsgPriQueue::Destroy() {
  m_capacity = 0;
  m_freeSlots.Destroy();
  m_waitingMessages.Destroy();
  if (m_ownsNodes && m_nodes != nullptr) MainHeap()->Free(m_nodes);
  m_nodes = nullptr;
  m_ownsNodes = false;
  m_newest = m_oldest = m_freeList = nullptr;
  m_waiting.store(0, std::memory_order_relaxed);
}

bool EResLoaderMsgPriQueue::Send(uintptr_t message, bool wait) {
  if (!m_freeSlots.Acquire(wait ? ESyncObject::kInfinite : 0)) return false;
  {
    EAutoMutex lock(m_lock);
    Node* node = m_freeList;
    if (node == nullptr) return false;  // only after Destroy
    // Free nodes are chained through newer alone; older has meaning only in the waiting list.
    m_freeList = node->newer;
    node->message = message;
    node->older = m_newest;
    node->newer = nullptr;
    if (m_newest != nullptr) m_newest->newer = node;
    m_newest = node;
    if (m_oldest == nullptr) m_oldest = node;
    const int32_t waiting = m_waiting.load(std::memory_order_relaxed) + 1;
    m_waiting.store(waiting, std::memory_order_relaxed);
    ++m_totalSent;
    if (waiting > m_peak) m_peak = waiting;
  }
  // Released only after the node is linked, so a woken receiver finds it.
  m_waitingMessages.Release();
  return true;
}

bool EResLoaderMsgPriQueue::Receive(uintptr_t* message, bool wait) {
  if (!m_waitingMessages.Acquire(wait ? ESyncObject::kInfinite : 0)) return false;
  {
    EAutoMutex lock(m_lock);
    if (m_oldest == nullptr) {
      for (Node* n = m_newest; n != nullptr; n = n->older) m_oldest = n;
    }
    Node* node = m_oldest;
    if (node == nullptr) return false;  // only after Destroy
    if (message != nullptr) *message = node->message;
    m_oldest = node->newer;
    if (m_oldest != nullptr) {
      // The node taken goes back to the free list, so FindLoad's walk through older must end here.
      m_oldest->older = nullptr;
    } else {
      m_newest = nullptr;
    }
    node->newer = m_freeList;
    node->older = nullptr;
    m_freeList = node;
    m_waiting.store(m_waiting.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
  }
  m_freeSlots.Release();
  return true;
}

void EResLoaderMsgPriQueue::GetStats(int& waiting, int& peak, int& totalSent, int& capacity) const {
  EAutoMutex lock(m_lock);
  waiting = m_waiting.load(std::memory_order_relaxed);
  peak = m_peak;
  totalSent = m_totalSent;
  capacity = m_capacity;
}

EResLoaderMsgPriQueue::Node* EResLoaderMsgPriQueue::FindLoad(EResourceManager* manager,
                                                             unsigned int id) const {
  for (Node* n = m_newest; n != nullptr; n = n->older) {
    const auto* command = reinterpret_cast<const EResLoadCmd*>(n->message);
    if (command != nullptr && command->code == EResLoadCmd::kLoad && command->manager == manager &&
        command->id == id) {
      return n;
    }
  }
  return nullptr;
}

bool EResLoaderMsgPriQueue::IsInQueue(EResourceManager* manager, unsigned int id) {
  if (manager == nullptr) return false;
  EAutoMutex lock(m_lock);
  return FindLoad(manager, id) != nullptr;
}

bool EResLoaderMsgPriQueue::CollapseDelRef(EResourceManager* manager, unsigned int id) {
  if (manager == nullptr || id == 0) return false;
  EAutoMutex lock(m_lock);
  Node* node = FindLoad(manager, id);
  if (node == nullptr) return false;
  // The node stays queued and keeps its slot, so a receiver still gets the command, now as kNone.
  // With two loads of one id waiting, a second call cancels the older one.
  reinterpret_cast<EResLoadCmd*>(node->message)->code = EResLoadCmd::kNone;
  return true;
}
