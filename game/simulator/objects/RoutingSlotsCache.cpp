/*
 * Keeps one map of routing-slot lists and hands out pointers into it. The count and single-slot
 * queries both go through GetRoutingSlots, so a missing key is handled in one place.
 */
#include "game/simulator/objects/RoutingSlotsCache.h"

RoutingSlotsCache& RoutingSlotsCache::Instance() {
  static RoutingSlotsCache s_instance;
  return s_instance;
}

void RoutingSlotsCache::AddRoutingSlots(uint32_t namespaceID, uint32_t semiNamespaceID,
                                        int16_t slotListID, const std::vector<RoutingSlot>& slots) {
  const SlotsCacheKey key{namespaceID, semiNamespaceID, slotListID};
  if (!AlreadyExistsInCache(key)) InsertSlotsInCache(key, slots);
}

const std::vector<RoutingSlot>* RoutingSlotsCache::GetRoutingSlots(const SlotsCacheKey& key) const {
  auto it = m_entries.find(key);
  // The pointer stays good while other lists are added, because std::map does not move its
  // elements and no method here removes one.
  return it != m_entries.end() ? &it->second : nullptr;
}

int RoutingSlotsCache::GetNumRoutingSlots(const SlotsCacheKey& key) const {
  const std::vector<RoutingSlot>* slots = GetRoutingSlots(key);
  return slots != nullptr ? static_cast<int>(slots->size()) : 0;
}

const RoutingSlot* RoutingSlotsCache::GetRoutingSlot(const SlotsCacheKey& key, int n) const {
  const std::vector<RoutingSlot>* slots = GetRoutingSlots(key);
  if (slots == nullptr || n < 0 || n >= static_cast<int>(slots->size())) return nullptr;
  return &(*slots)[n];
}
