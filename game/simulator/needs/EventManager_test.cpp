#include "game/simulator/needs/EventManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/simulator/needs/CommunityEventAlarm.h"
#include "game/simulator/persons/Globs.h"

namespace {

using namespace Simulation::Events;

std::vector<std::string> g_busLog;

struct NamedListener : EventListener {
  explicit NamedListener(std::string name) : name(std::move(name)) {}
  int ProcessEvent(EventID id, unsigned int type, const EventNotifyParams& params) override {
    g_busLog.push_back(name + ":" + std::to_string(id) + "/" + std::to_string(type));
    if (onEvent) onEvent();
    return result;
  }
  std::string name;
  int result = 1;
  std::function<void()> onEvent;
};

// The game's bus, published for the listeners' destructors and cleared at the end.
struct BusFixture : ::testing::Test {
  BusFixture() {
    Globs::pEventManager = &bus;
    g_busLog.clear();
  }
  ~BusFixture() override { Globs::pEventManager = nullptr; }
  EventManager bus;
};

TEST_F(BusFixture, DeliversMatchingRegistrationsInOrder) {
  NamedListener a("a"), b("b");
  EXPECT_EQ(bus.Notify(32, 0, nullptr), 1);  // nobody registered
  bus.AddEvent(&a, 32, 5);
  bus.AddEvent(&b, 32, kAnyEventType);
  bus.AddEvent(&a, 32, 5);  // twice: heard twice
  bus.AddEvent(&a, 43, 5);
  EXPECT_EQ(bus.Notify(32, 5, nullptr), 1);
  EXPECT_EQ(g_busLog, (std::vector<std::string>{"a:32/5", "b:32/5", "a:32/5"}));
  g_busLog.clear();
  bus.Notify(32, 6, nullptr);
  EXPECT_EQ(g_busLog, (std::vector<std::string>{"b:32/6"}));
  b.result = 4;
  EXPECT_EQ(bus.Notify(32, 6, nullptr), 4);
  // The type is compared exactly when removing.
  bus.RemoveEvent(&b, 32, 6);
  bus.RemoveEvent(&a, 43, kAnyEventType);
  EXPECT_EQ(bus.GetRegistrationCount(), 4u);
  bus.RemoveEvents(&a);
  EXPECT_EQ(bus.GetRegistrationCount(), 1u);
}

TEST_F(BusFixture, ListenersMayRemoveRegistrationsWhileCalled) {
  NamedListener first("first"), second("second"), third("third");
  bus.AddEvent(&first, 22, 1);
  bus.AddEvent(&second, 22, 1);
  bus.AddEvent(&second, 22, 1);
  bus.AddEvent(&third, 22, 1);
  // The first removes its own registration and the third's: the second still hears it twice, the
  // third not at all.
  first.onEvent = [&] {
    bus.RemoveEvent(&first, 22, 1);
    bus.RemoveEvent(&third, 22, 1);
  };
  // The second removes one of its two registrations on its first call: its other one is still
  // there and hears the event once more.
  bool removed = false;
  second.onEvent = [&] {
    if (!removed) bus.RemoveEvent(&second, 22, 1);
    removed = true;
  };
  bus.Notify(22, 1, nullptr);
  EXPECT_EQ(g_busLog, (std::vector<std::string>{"first:22/1", "second:22/1", "second:22/1"}));
  g_busLog.clear();
  {
    NamedListener leaving("leaving");
    bus.AddEvent(&leaving, 22, kAnyEventType);
  }
  bus.Notify(22, 1, nullptr);
  EXPECT_EQ(g_busLog, (std::vector<std::string>{"second:22/1"}));
}

struct PartyEvent : Simulation::ICommunityEvent {
  explicit PartyEvent(Simulation::CommunityEventTypes type) : type(type) {}
  Simulation::CommunityEventTypes GetType() const override { return type; }
  Simulation::CommunityEventTypes type;
};

TEST(CommunityEventAlarmTest, RecordsAndSearches) {
  Simulation::CommunityEventAlarm alarm(GameTime(3600), 2);
  EXPECT_EQ(alarm.alarmId, 0u);
  alarm.alarmId = 77;
  const Simulation::CommunityEventAlarm copy = alarm;
  EXPECT_EQ(copy.alarmId, 77u);
  EXPECT_EQ(int(copy.time), 3600);
  PartyEvent a(2), b(2), c(3);
  std::vector<Simulation::ICommunityEvent*> running = {&c, &a, &b};
  EXPECT_EQ(*std::find_if(running.begin(), running.end(), Simulation::FindCommunityEventPred(2)),
            &a);
  EXPECT_EQ(*std::find_if(running.begin(), running.end(), Simulation::FindCommunityEventPtr(&b)),
            &b);
  Simulation::IEventCount dishes;
  dishes.IncreaseCount();
  dishes.IncreaseCount();
  EXPECT_EQ(dishes.GetCount(), 2);
}

}  // namespace
