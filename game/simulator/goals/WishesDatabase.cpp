#include "game/simulator/goals/WishesDatabase.h"

WishesDatabase::WishesDatabase() { s_current = this; }

WishesDatabase::~WishesDatabase() {
  if (s_current == this) s_current = nullptr;
}

const Wishes::Event* WishesDatabase::GetEventInList(const Wishes::Event* list, size_t count,
                                                    uint16_t eventId) {
  if (list == nullptr || count == 0) return nullptr;
  long low = 0;
  long high = static_cast<long>(count) - 1;
  long middle = (low + high) / 2;
  while (high > low) {
    const uint16_t id = list[middle].GetEventId();
    if (eventId < id)
      high = middle - 1;
    else if (eventId > id)
      low = middle + 1;
    else
      return &list[middle];
    middle = (low + high) / 2;
  }
  return list[middle].GetEventId() == eventId ? &list[middle] : nullptr;
}
