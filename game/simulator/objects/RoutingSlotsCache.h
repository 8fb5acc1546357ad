// The routing slots of object definitions, shared: objects of one definition read the one list
// their definition's slot list gave, kept under (namespace, semi-global namespace, slot list). The
// first object of a definition fills the entry when it loads its slots; the entry then lives as
// long as the program.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "game/simulator/objects/Slot.h"

class RoutingSlotsCache {
 public:
  struct SlotsCacheKey {
    uint32_t namespaceID = 0;
    uint32_t semiNamespaceID = 0;
    int16_t slotListID = 0;
    bool operator<(const SlotsCacheKey& o) const {
      return std::tie(namespaceID, semiNamespaceID, slotListID) <
             std::tie(o.namespaceID, o.semiNamespaceID, o.slotListID);
    }
  };

  // The one cache, made on first use.
  static RoutingSlotsCache& Instance();

  // Keeps the list under the key unless the key already has one (the first list stays).
  void AddRoutingSlots(uint32_t namespaceID, uint32_t semiNamespaceID, int16_t slotListID,
                       const std::vector<RoutingSlot>& slots);
  bool AlreadyExistsInCache(const SlotsCacheKey& key) const { return m_entries.count(key) != 0; }
  // The entry of the key; null when there is none.
  const std::vector<RoutingSlot>* GetRoutingSlots(const SlotsCacheKey& key) const;
  // Its length, 0 without entry.
  int GetNumRoutingSlots(const SlotsCacheKey& key) const;
  // Its slot n; null without entry or outside it.
  const RoutingSlot* GetRoutingSlot(const SlotsCacheKey& key, int n) const;

 private:
  void InsertSlotsInCache(const SlotsCacheKey& key, const std::vector<RoutingSlot>& slots) {
    m_entries.emplace(key, slots);
  }

  std::map<SlotsCacheKey, std::vector<RoutingSlot>> m_entries;
};
