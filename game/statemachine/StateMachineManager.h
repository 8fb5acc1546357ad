// The list of top machines, updated and drawn once per frame in the order they were added. One
// instance, made by Startup and forgotten by Shutdown (the machines stay as they are).
#pragma once

#include <cstdint>
#include <vector>

class ERC;
class StateMachine;

class StateMachineManager {
 public:
  static void Startup();
  // Empties the list and forgets the manager; the machines are neither shut down nor deleted.
  static void Shutdown();
  static StateMachineManager* GetManager() { return s_pStateMachineManager; }

  // With a manager, appends a machine not yet in the list, sets its manager and runs its Startup.
  // Returns the machine in every case.
  static StateMachine* AddMachine(StateMachine* machine);
  static StateMachine* FindMachineById(int32_t machineId);
  static StateMachine* FindMachine(const StateMachine* machine);
  // Each does nothing without a manager.
  static void UpdateMachines(float dt);
  static void DrawMachines(ERC* rc);
  static void DrawTopmostMachines(ERC* rc);

 private:
  static StateMachineManager* s_pStateMachineManager;
  std::vector<StateMachine*> m_machines;
};
