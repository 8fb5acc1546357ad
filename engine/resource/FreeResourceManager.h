// The unreferenced-resource cache of a resource manager: resources that have no reference but stay
// loaded until memory is needed, in the order they were added (at most 800). MakeSpace frees the
// oldest ones. Lock order: the manager's lock, then the cache's own.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/thread/EMutex.h"

class EResource;
class EThreadMutex;
class QvHeap;

// Resources passed over by MakeSpace because they were in the spared heap or not safe to delete.
// Counted under each cache's own lock, so caches walked on different threads count atomically.
extern std::atomic<int> gUnsafeToFreeResourceEncountered;

class FreeResourceManager {
 public:
  static constexpr int kCapacity = 800;
  // At most this many resources are freed by one MakeSpace.
  static constexpr int kMaxFreedPerCall = 256;

  FreeResourceManager() = default;
  FreeResourceManager(const FreeResourceManager&) = delete;
  FreeResourceManager& operator=(const FreeResourceManager&) = delete;

  // Binds the cache to its manager's lock; without one the cache is not usable.
  void SetManagerLock(EThreadMutex* lock) { m_managerLock = lock; }

  // Appends the resource; when the cache is full even after MakeSpace(5), the resource is deleted
  // at once instead.
  void AddItem(EResource* resource);
  // True when the resource was found and taken out; the rest keep their order.
  bool RemoveItem(EResource* resource);
  int GetUnreferencedResourceCount() const { return m_count; }
  uint32_t MakeSpace(int n) { return MakeSpaceExceptInThisHeap(nullptr, n); }
  // Frees up to n of the oldest resources (at most 256), passing over those whose memory is in
  // `heap` (when given) and those not safe to delete; each is taken out of its owner's id map and
  // deleted after both locks are released. The sum of (size + 1) over the freed ones; 0 for none.
  uint32_t MakeSpaceExceptInThisHeap(QvHeap* heap, int n);

  EResource* GetItem(int i) const { return m_items[i]; }

 private:
  EMutex m_lock;
  EThreadMutex* m_managerLock = nullptr;
  EResource* m_items[kCapacity] = {};
  int32_t m_count = 0;
  int32_t m_capacity = kCapacity;
};
