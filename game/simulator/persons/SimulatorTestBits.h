// A simulator published as the game's, with an alarm manager and an object module, restored when
// the test ends.
#pragma once

#include "engine/core/EEngine.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"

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
  float savedDt = _dt;
  ObjectModule objects;
  AlarmManager alarms;
  cSimulator simulator;
};
