// The small value types with which the town's community event manager keeps and searches its
// events: the record of a scheduled event's alarm, the two search predicates over the running
// events, and an event's occurrence counter.
#pragma once

#include <cstdint>

#include "game/simulator/persons/GameTime.h"

namespace Simulation {

typedef uint32_t CommunityEventTypes;

class ICommunityEvent {
 public:
  virtual ~ICommunityEvent() = default;
  virtual CommunityEventTypes GetType() const = 0;
};

struct CommunityEventAlarm {
  // Alarm id 0: the manager stores the id once it has registered the alarm.
  CommunityEventAlarm(const GameTime& when, unsigned int type) : time(when), eventType(type) {}
  GameTime time;
  uint32_t eventType;
  uint32_t alarmId = 0;
};

struct FindCommunityEventPtr {
  explicit FindCommunityEventPtr(ICommunityEvent* event) : m_event(event) {}
  bool operator()(ICommunityEvent*& e) const { return e == m_event; }
  ICommunityEvent* m_event;
};

struct FindCommunityEventPred {
  explicit FindCommunityEventPred(CommunityEventTypes type) : m_type(type) {}
  bool operator()(ICommunityEvent*& e) const { return e->GetType() == m_type; }
  CommunityEventTypes m_type;
};

class IEventCount {
 public:
  void IncreaseCount() { ++m_count; }
  int32_t GetCount() const { return m_count; }

 private:
  int32_t m_count = 0;
};

}  // namespace Simulation
