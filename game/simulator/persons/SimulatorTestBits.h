// A simulator published as the game's, with an alarm manager and an object module, restored when
// the test ends.
#pragma once

#include "engine/core/EEngine.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"

struct SimulatorTestWorld {
  SimulatorTestWorld() {
    Globs::pSimulator = &simulator;
    Globs::pAlarmManager = &alarms;
    Globs::pObjectModule = &objects;
    simulator.Init();
  }
  ~SimulatorTestWorld() {
    Globs::pSimulator = nullptr;
    Globs::pAlarmManager = nullptr;
    Globs::pObjectModule = nullptr;
    _dt = savedDt;
    cSimulator::bSkipATimeAdvance = false;
  }
  // One tick, then a frame of every person's animator lasting the tick's time, as live mode's
  // frames move the persons along their routes between the ticks.
  void TickAndAnimate() {
    simulator.SimulateOneTick();
    // The animators scale the frame time by the simulator's speed: a tick's 42 ms of animation.
    const float speed = simulator.GetSpeedMultiplier();
    const float saved = _dt;
    _dt = speed > 0.0f ? kTickSeconds / speed : kTickSeconds;
    for (cXObject* o = objects.GetFirst(); o != nullptr; o = o->GetNext())
      if (o->IsPerson())
        if (SAnimator2* animator = static_cast<cXPerson*>(o)->GetSAnimator()) animator->AnimateFrame();
    _dt = saved;
  }
  static constexpr float kTickSeconds = 0.042f;
  float savedDt = _dt;
  ObjectModule objects;
  AlarmManager alarms;
  cSimulator simulator;
};
