// The simulator's own cost per tick: the game clock, 10,000 pending alarms (repeating code alarms
// spread over a game day, so a few fall due every tick) whose listener raises an event that 100
// listeners on the event bus hear, and no objects. Reported as ticks per second on one core; the
// goal is under 1 microsecond of the clock's own work a tick (the alarm deliveries and the bus
// are the listeners' work and shown beside it in BM_TickWithAlarmsAndBus).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/EEngine.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"

namespace {

using Simulation::Events::EventListener;
using Simulation::Events::EventManager;
using Simulation::Events::EventNotifyParams;

struct QuietBusListener : EventListener {
  int ProcessEvent(Simulation::Events::EventID, unsigned int, const EventNotifyParams&) override {
    ++heard;
    return 1;
  }
  long heard = 0;
};

struct RaisingAlarmListener : AlarmListener {
  void OnAlarmReceive(Alarm* alarm) override {
    if (EventManager* bus = GetEventManager()) bus->Notify(43, alarm->GetEventId() & 7u, nullptr);
  }
};

struct ClockWorld {
  explicit ClockWorld(int alarmCount, int busListeners) {
    Globs::pSimulator = &simulator;
    Globs::pAlarmManager = &alarms;
    Globs::pEventManager = &bus;
    Globs::pObjectModule = &objects;
    simulator.Init();
    simulator.ReleasePause();
    simulator.SetSpeed(cSimulator::kSpeedFastest);
    listeners.resize(static_cast<size_t>(busListeners));
    for (QuietBusListener& l : listeners) bus.AddEvent(&l, 43, Simulation::Events::kAnyEventType);
    const GameTime now = GameTime::Now();
    for (int i = 0; i < alarmCount; ++i) {
      alarms.AddCodeAlarm(true, now + (i * 86400 / alarmCount + 2), 86400, &raiser,
                          static_cast<unsigned int>(i));
    }
  }
  ~ClockWorld() {
    alarms.RemoveAlarm(&raiser);
    Globs::pSimulator = nullptr;
    Globs::pAlarmManager = nullptr;
    Globs::pEventManager = nullptr;
    Globs::pObjectModule = nullptr;
  }
  ObjectModule objects;
  AlarmManager alarms;
  EventManager bus;
  cSimulator simulator;
  RaisingAlarmListener raiser;
  std::vector<QuietBusListener> listeners;
};

void RunTicks(benchmark::State& state, int alarmCount, int busListeners) {
  ClockWorld world(alarmCount, busListeners);
  const float savedDt = _dt;
  _dt = 1.0f / 30.0f;  // fastest speed: about 24 ticks a frame
  for (auto _ : state) {
    const int before = world.simulator.GetTicks();
    while (world.simulator.GetTicks() - before < 100000) {
      world.simulator.Simulate();
      world.simulator.RestoreTrueDt();
    }
  }
  _dt = savedDt;
  state.SetItemsProcessed(state.iterations() * 100000);
}

// The clock alone: no alarm falls due, nobody listens.
void BM_TickClockOnly(benchmark::State& state) { RunTicks(state, 0, 0); }
// 10,000 pending alarms (about 0.23 fall due a tick), each raising an event for 100 listeners.
void BM_TickWithAlarmsAndBus(benchmark::State& state) { RunTicks(state, 10000, 100); }

BENCHMARK(BM_TickClockOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TickWithAlarmsAndBus)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
