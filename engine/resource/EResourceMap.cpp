/*
 * Implements a sorted array map in which Search supplies the position that Find, Insert and Remove
 * then check or use. Insert gets room through SetCapacity, then through the manager, and keeps ids
 * ascending by shifting later entries up; Remove shifts them down. Slots from m_count up to
 * m_capacity stay zeroed.
 */
#include "engine/resource/EResourceMap.h"

#include <cstring>

#include "base/memory/QvHeap.h"
#include "engine/resource/EResource.h"
#include "engine/resource/EResourceManager.h"

void EResourceMap::SetCapacity(int n, const char* name) {
  if (n <= m_capacity) return;
  auto* entries = static_cast<MapEntry*>(MainHeap()->MallocWrapper(
      static_cast<uint32_t>(n) * static_cast<uint32_t>(sizeof(MapEntry)), 0));
  // The old array and capacity stay in place on failure, which Insert notices because the count
  // still equals the capacity.
  if (entries == nullptr) return;
  std::memset(entries, 0, static_cast<size_t>(n) * sizeof(MapEntry));
  if (m_entries != nullptr) {
    std::memcpy(entries, m_entries, static_cast<size_t>(m_count) * sizeof(MapEntry));
    MainHeap()->Free(m_entries);
  }
  m_entries = entries;
  m_capacity = n;
}

// Lower-bound search over the half-open range low to high. With ids 3, 5, 9 and id 4: middle 1
// holds 5, so high becomes 1; middle 0 holds 3, so low becomes 1, the result.
int EResourceMap::Search(uint32_t id) const {
  int low = 0;
  int high = m_count;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (m_entries[middle].id < id) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

bool EResourceMap::Find(uint32_t id, EResource** out) const {
  const int i = Search(id);
  if (i >= m_count || m_entries[i].id != id) return false;
  if (out != nullptr) *out = m_entries[i].resource;
  return true;
}

bool EResourceMap::Insert(EResourceManager* manager, uint32_t id, EResource* resource,
                          const char* name) {
  if (m_count == m_capacity) SetCapacity(m_capacity + m_capacity / 2, name);
  if (m_count == m_capacity) {
    // Growing failed (or the map has no capacity, as after RemoveAll): free unreferenced resources.
    if (manager == nullptr || manager->GetUnreferencedResourceCount() == 0) return false;
    manager->MakeSpace();
    if (m_count == m_capacity) return false;
  }
  // The position is worked out after room is made, since freeing resources may change the entries.
  // An id above the last one is appended without a search.
  int at = m_count;
  if (m_count != 0 && !(m_entries[m_count - 1].id < id)) {
    at = Search(id);
    // No bounds check is needed: the last id is not below this one, so Search stops before
    // m_count.
    if (m_entries[at].id == id) return false;
    std::memmove(&m_entries[at + 1], &m_entries[at],
                 static_cast<size_t>(m_count - at) * sizeof(MapEntry));
  }
  m_entries[at].id = id;
  m_entries[at].resource = resource;
  ++m_count;
  if (m_count > m_peakCount) m_peakCount = m_count;
  // Without a manager, all entries count as referenced.
  const int referenced =
      m_count - (manager != nullptr ? manager->GetUnreferencedResourceCount() : 0);
  if (referenced > m_peakReferencedCount) m_peakReferencedCount = referenced;
  return true;
}

bool EResourceMap::Remove(uint32_t id) {
  const int i = Search(id);
  if (i >= m_count || m_entries[i].id != id) return false;
  // Must precede the move, which overwrites this entry.
  if (m_entries[i].resource != nullptr) m_entries[i].resource->SetOwner(nullptr);
  std::memmove(&m_entries[i], &m_entries[i + 1],
               static_cast<size_t>(m_count - i - 1) * sizeof(MapEntry));
  --m_count;
  m_entries[m_count] = MapEntry{0, nullptr};
  return true;
}

void EResourceMap::RemoveAll() {
  if (m_entries != nullptr) MainHeap()->Free(m_entries);
  m_entries = nullptr;
  m_count = 0;
  m_capacity = 0;
  m_peakCount = 0;
  m_peakReferencedCount = 0;
}
