/*
 * Keeps event registrations in one vector and delivers events to them synchronously. Each
 * registration gets a growing serial, and both ways of removing keep the remaining order, so the
 * vector stays sorted by serial. Notify relies on that to look up, before each call, whether a
 * registration collected at the start still exists.
 */
#include "game/simulator/needs/EventManager.h"

#include <algorithm>

#include "game/simulator/persons/Globs.h"

namespace Simulation::Events {

EventListener::~EventListener() {
  // The bus may already be gone when a listener dies, hence the null test.
  if (EventManager* bus = GetEventManager()) bus->RemoveEvents(this);
}

EventManager::~EventManager() { m_events.clear(); }

void EventManager::AddEvent(EventListener* listener, EventID id, unsigned int type) {
  m_events.push_back({Event(listener, id, type), m_nextSerial++});
}

void EventManager::RemoveEvent(EventListener* listener, EventID id, unsigned int type) {
  auto it = std::find_if(m_events.begin(), m_events.end(), [&](const Registration& r) {
    return r.event.GetEventListener() == listener && r.event.GetEventId() == id &&
           r.event.GetEventTypeId() == type;
  });
  if (it != m_events.end()) m_events.erase(it);
}

void EventManager::RemoveEvents(EventListener* listener) {
  const RemoveEventListenerPred matches(listener);
  m_events.erase(std::remove_if(m_events.begin(), m_events.end(),
                                [&](const Registration& r) { return matches(r.event); }),
                 m_events.end());
}

bool EventManager::IsRegistered(uint64_t serial) const {
  // Serials grow along the vector, so the search is a binary one.
  auto it = std::lower_bound(m_events.begin(), m_events.end(), serial,
                             [](const Registration& r, uint64_t s) { return r.serial < s; });
  return it != m_events.end() && it->serial == serial;
}

int EventManager::Notify(EventID id, unsigned int type, const EventNotifyParams& params) {
  // Listeners may add or remove registrations while called, which would invalidate iterators into
  // m_events, so the matches are copied first.
  std::vector<std::pair<uint64_t, EventListener*>> matching;
  for (const Registration& r : m_events) {
    const uint32_t t = r.event.GetEventTypeId();
    if (r.event.GetEventId() == id && (t == type || t == kAnyEventType))
      matching.emplace_back(r.serial, r.event.GetEventListener());
  }
  int result = 1;
  for (const auto& [serial, listener] : matching) {
    // This test must come before the pointer is used: a listener destroyed meanwhile has removed
    // its registrations in its destructor.
    if (!IsRegistered(serial)) continue;  // removed by an earlier listener of this delivery
    // A result of 4 is remembered but does not end the delivery; later listeners are still called.
    if (listener->ProcessEvent(id, type, params) == 4) result = 4;
  }
  return result;
}

int EventManager::Notify(EventID id, unsigned int type, cXObject* object) {
  EventNotifyParams params;
  params.object = object;
  return Notify(id, type, params);
}

}  // namespace Simulation::Events
