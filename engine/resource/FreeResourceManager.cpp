/*
 * Keeps loaded but unreferenced resources in an array and deletes some from its front when room is
 * wanted. AddItem makes room itself when the array is full. Making space unlinks the chosen
 * resources from the array and from their owners' id maps under both locks, and destroys them only
 * afterwards.
 */
#include "engine/resource/FreeResourceManager.h"

#include "base/memory/QvHeap.h"
#include "base/thread/EThreadMutex.h"
#include "engine/resource/EResource.h"
#include "engine/resource/EResourceManager.h"

std::atomic<int> gUnsafeToFreeResourceEncountered{0};

void FreeResourceManager::AddItem(EResource* resource) {
  if (m_managerLock == nullptr || resource == nullptr) return;
  m_lock.Acquire(ESyncObject::kInfinite);
  if (m_count == m_capacity) {
    // MakeSpace takes the manager's lock before this one, so holding this one across the call
    // would reverse the lock order and could deadlock.
    m_lock.Release();
    MakeSpace(5);
    m_lock.Acquire(ESyncObject::kInfinite);
    if (m_count == m_capacity) {
      m_lock.Release();
      resource->SafeDelete();
      return;
    }
  }
  m_items[m_count++] = resource;
  m_lock.Release();
}

bool FreeResourceManager::RemoveItem(EResource* resource) {
  m_lock.Acquire(ESyncObject::kInfinite);
  bool found = false;
  for (int i = 0; i < m_count; ++i) {
    if (m_items[i] != resource) continue;
    for (int j = i; j + 1 < m_count; ++j) m_items[j] = m_items[j + 1];
    m_items[--m_count] = nullptr;
    found = true;
    break;
  }
  m_lock.Release();
  return found;
}

uint32_t FreeResourceManager::MakeSpaceExceptInThisHeap(QvHeap* heap, int n) {
  if (m_managerLock == nullptr) return 0;
  m_managerLock->Acquire(ESyncObject::kInfinite);
  m_lock.Acquire(ESyncObject::kInfinite);

  int k = n;
  if (m_count < k) k = m_count;
  if (kMaxFreedPerCall < k) k = kMaxFreedPerCall;
  if (k < 0) k = 0;
  EResource* chosen[kMaxFreedPerCall];
  int chosenCount = 0;
  for (int i = 0; i < k;) {
    EResource* item = m_items[i];
    // A passed-over item swaps with the last of the window, which then shrinks: with A B C D, k =
    // 3 and A unsafe, C and B are freed and A D stay.
    if ((heap != nullptr && heap->BlockIsInHeap(item)) || !item->IsSafeToDelete()) {
      m_items[i] = m_items[k - 1];
      m_items[k - 1] = item;
      --k;
      gUnsafeToFreeResourceEncountered.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    chosen[chosenCount++] = item;
    if (EResourceManager* owner = item->GetOwner())
      owner->GetResourceMap().Remove(item->GetResId());
    ++i;
  }
  for (int j = k; j < m_count; ++j) m_items[j - k] = m_items[j];
  for (int j = m_count - k; j < m_count; ++j) m_items[j] = nullptr;
  m_count -= k;

  m_managerLock->Release();
  m_lock.Release();

  uint32_t freed = 0;
  for (int i = 0; i < chosenCount; ++i) {
    // The extra one lets a resource of size 0 still count as freed.
    freed += chosen[i]->GetResSize() + 1;
    chosen[i]->SafeDelete();
  }
  return freed;
}
