// The simulation event bus: parts of the game learn that something happened to a person without
// knowing who raised it. A listener registers for an event id and a type (0xFFFFFFFF: any type);
// Notify delivers at once, on the raiser's call stack, to the matching registrations in the order
// they were added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class cXObject;
struct StackElem;
struct XPrimParam;

namespace Simulation::Events {

typedef int32_t EventID;

constexpr uint32_t kAnyEventType = 0xFFFFFFFFu;

struct EventNotifyParams {
  EventNotifyParams() = default;
  StackElem* stackElem = nullptr;
  XPrimParam* primParams = nullptr;
  cXObject* object = nullptr;
};

class EventListener {
 public:
  // Removes every registration of the listener from the game's bus.
  virtual ~EventListener();
  // A behaviour result code; 4 stops the raiser's tree.
  virtual int ProcessEvent(EventID id, unsigned int type, const EventNotifyParams& params) = 0;
};

class Event {
 public:
  Event(EventListener* listener, EventID id, unsigned int type)
      : m_id(id), m_type(type), m_listener(listener) {}
  EventID GetEventId() const { return m_id; }
  unsigned int GetEventTypeId() const { return m_type; }
  EventListener* GetEventListener() const { return m_listener; }

 private:
  EventID m_id;
  uint32_t m_type;
  EventListener* m_listener;
};

struct RemoveEventListenerPred {
  explicit RemoveEventListenerPred(EventListener* listener) : m_listener(listener) {}
  bool operator()(const Event& e) const { return e.GetEventListener() == m_listener; }
  EventListener* m_listener;
};

class EventManager {
 public:
  EventManager() = default;
  virtual ~EventManager();
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  // A listener may register one pair more than once and then hears it once per registration.
  void AddEvent(EventListener* listener, EventID id, unsigned int type);
  // The first registration equal in listener, id and type (compared exactly).
  void RemoveEvent(EventListener* listener, EventID id, unsigned int type);
  void RemoveEvents(EventListener* listener);
  // 4 when any listener returned 4, else 1. A listener may remove registrations while it is
  // called: every registration present when the delivery began and still present at its turn
  // hears the event once; a registration added meanwhile does not hear this one.
  int Notify(EventID id, unsigned int type, const EventNotifyParams& params);
  int Notify(EventID id, unsigned int type, cXObject* object);

  size_t GetRegistrationCount() const { return m_events.size(); }

 private:
  // Each registration with a serial number of its own, so that a delivery in progress can tell
  // whether the registration it is about to reach is still there.
  struct Registration {
    Event event;
    uint64_t serial;
  };
  bool IsRegistered(uint64_t serial) const;

  std::vector<Registration> m_events;
  uint64_t m_nextSerial = 0;
};

}  // namespace Simulation::Events
