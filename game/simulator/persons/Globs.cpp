#include "game/simulator/persons/Globs.h"

#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/cSimulator.h"

cSimulator* Globs::pSimulator = nullptr;
AlarmManager* Globs::pAlarmManager = nullptr;
ObjectModule* Globs::pObjectModule = nullptr;
Simulation::Events::EventManager* Globs::pEventManager = nullptr;

cSimulator* GetSimulator() { return Globs::pSimulator; }
AlarmManager* GetAlarmManager() { return Globs::pAlarmManager; }
ObjectModule* GetObjectModule() { return Globs::pObjectModule; }
Simulation::Events::EventManager* GetEventManager() { return Globs::pEventManager; }

namespace {

// The behaviour machine's operands reach the live objects and the simulator's globals through the
// singletons here.
cXObject* FindLiveObject(short id) {
  ObjectModule* objects = GetObjectModule();
  return objects == nullptr ? nullptr : objects->GetObject(id);
}

bool GetSimulatorGlobal(short i, short** ref, short* value) {
  cSimulator* simulator = GetSimulator();
  if (simulator == nullptr) {
    *value = 0;
    return false;
  }
  if (simulator->GetGlobalRef(i, ref)) return true;
  *value = simulator->GetGlobal(i);
  return false;
}

void SetSimulatorGlobal(short i, short value) {
  if (cSimulator* simulator = GetSimulator()) simulator->SetGlobal(i, value);
}

// PENDING(EGlobal): SwitchPerson makes the person the selected one; until it exists the selected
// person's global names it.
void SwitchToPerson(cXObject* person) {
  SetSimulatorGlobal(cSimulator::kSelectedPerson, person->GetObjectID());
}

const bool s_operandHooksInstalled = [] {
  cXObject::sOperandHooks.findObject = &FindLiveObject;
  cXObject::sOperandHooks.getGlobal = &GetSimulatorGlobal;
  cXObject::sOperandHooks.setGlobal = &SetSimulatorGlobal;
  cXObject::sOperandHooks.switchPerson = &SwitchToPerson;
  return true;
}();

}  // namespace
