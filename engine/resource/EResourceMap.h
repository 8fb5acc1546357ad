// The id map of a resource manager: a sorted array from resource id to resource (ascending unsigned
// ids, no duplicates), searched by halving on every reference. It has no lock of its own: every
// caller holds the owning manager's lock.
#pragma once

#include <cstdint>

class EResource;
class EResourceManager;

class EResourceMap {
 public:
  struct MapEntry {
    uint32_t id;
    EResource* resource;
  };

  EResourceMap() = default;
  ~EResourceMap() { RemoveAll(); }
  EResourceMap(const EResourceMap&) = delete;
  EResourceMap& operator=(const EResourceMap&) = delete;

  // Grows the array to n entries (from MainHeap); a smaller or equal n, or a failed allocation,
  // changes nothing.
  void SetCapacity(int n, const char* name = nullptr);
  // The index of the entry with the id, or the index where it would be inserted (0 to count).
  int Search(uint32_t id) const;
  // True when an entry has the id; its resource then goes to *out (when out is not null).
  bool Find(uint32_t id, EResource** out) const;
  // Enters the pair, growing by half when full (or, when growing fails, having the manager free
  // unreferenced resources). False when the id is already there or no room can be made (a map
  // emptied by RemoveAll has no room until its capacity is set again).
  bool Insert(EResourceManager* manager, uint32_t id, EResource* resource,
              const char* name = nullptr);
  // Takes the id out and clears its resource's owner. False when absent.
  bool Remove(uint32_t id);
  // Frees the array (not the resources) and zeroes everything.
  void RemoveAll();

  int GetCount() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  int GetPeakCount() const { return m_peakCount; }
  int GetPeakReferencedCount() const { return m_peakReferencedCount; }
  const MapEntry& GetEntry(int i) const { return m_entries[i]; }

 private:
  MapEntry* m_entries = nullptr;
  int32_t m_count = 0;
  int32_t m_capacity = 0;
  int32_t m_peakCount = 0;
  int32_t m_peakReferencedCount = 0;
};
