// The simulation's singletons, reached through free accessors that return the stored pointer (null
// outside the singleton's lifetime). The simulator and the live-object manager belong to the
// current house; the alarm manager and the event bus to the per-game set.
// PENDING(Globs): Startup/Shutdown and InitGameSingletons/ResetGameSingletons make and unmake the
// start-up and per-game sets once the house, neighbourhood and managers exist; until then the owner
// of each object stores it here.
#pragma once

class cSimulator;
class AlarmManager;
class ObjectModule;
namespace Simulation::Events {
class EventManager;
}

struct Globs {
  static cSimulator* pSimulator;
  static AlarmManager* pAlarmManager;
  static ObjectModule* pObjectModule;
  static Simulation::Events::EventManager* pEventManager;
  // The save version with which house and neighbourhood records are written.
  static constexpr int iSaveFileVersion = 226;
};

cSimulator* GetSimulator();
AlarmManager* GetAlarmManager();
ObjectModule* GetObjectModule();
Simulation::Events::EventManager* GetEventManager();
inline int GetSaveFileVersion() { return Globs::iSaveFileVersion; }
