#include "game/simulator/persons/Globs.h"

cSimulator* Globs::pSimulator = nullptr;
AlarmManager* Globs::pAlarmManager = nullptr;
ObjectModule* Globs::pObjectModule = nullptr;
Simulation::Events::EventManager* Globs::pEventManager = nullptr;

cSimulator* GetSimulator() { return Globs::pSimulator; }
AlarmManager* GetAlarmManager() { return Globs::pAlarmManager; }
ObjectModule* GetObjectModule() { return Globs::pObjectModule; }
Simulation::Events::EventManager* GetEventManager() { return Globs::pEventManager; }
