// The game-wide wish data: the wish events that notifications name, each with the kind of target
// and of number it carries. Made once per game; reached through GetWishesDatabase.
// PENDING(WishesDatabase): loading "WANTDATA_GC_WFN" (header versions 1 to 3, the wish trees and
// nodes, the lifetime wishes, the category icons); until then the event list is handed in as the
// records the file holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/BE.h"

namespace Wishes {

// One 40-byte event record as it lies in the wish file (big-endian).
struct Event {
  BE<uint16_t> eventId;
  uint8_t eventType;
  uint8_t flags;
  BE<int16_t> stringId;
  uint8_t unused6[4];
  int8_t targetType;
  int8_t numberType;
  BE<uint32_t> shaderIdBase;
  uint8_t unused16[4];
  BE<uint16_t> score;
  uint8_t unused22[18];

  uint16_t GetEventId() const { return eventId; }
  uint8_t GetEventType() const { return eventType; }
  int8_t GetTargetType() const { return targetType; }
  int8_t GetNumberType() const { return numberType; }
  bool UsesSpecificShader() const { return (flags & 1) != 0; }
  uint32_t GetShaderIdBase() const { return shaderIdBase; }
  uint16_t GetScore() const { return score; }
};
static_assert(sizeof(Event) == 40);

}  // namespace Wishes

class WishesDatabase {
 public:
  WishesDatabase();
  ~WishesDatabase();
  WishesDatabase(const WishesDatabase&) = delete;
  WishesDatabase& operator=(const WishesDatabase&) = delete;
  // PENDING(EGlobal): the game-wide state makes and holds the database; the one made last, null
  // when none.
  static WishesDatabase* GetCurrent() { return s_current; }

  // The event list, sorted by event id ascending, used in place.
  void SetEvents(const Wishes::Event* events, size_t count) {
    m_events = events;
    m_eventCount = count;
  }
  // The event with the id, or null.
  const Wishes::Event* GetEvent(uint16_t eventId) const {
    return GetEventInList(m_events, m_eventCount, eventId);
  }
  // Binary search over an ascending list; null when the id is not in it.
  static const Wishes::Event* GetEventInList(const Wishes::Event* list, size_t count,
                                             uint16_t eventId);

 private:
  static inline WishesDatabase* s_current = nullptr;
  const Wishes::Event* m_events = nullptr;
  size_t m_eventCount = 0;
};

inline WishesDatabase* GetWishesDatabase() { return WishesDatabase::GetCurrent(); }
