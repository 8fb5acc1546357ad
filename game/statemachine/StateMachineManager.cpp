/*
 * Runs the top machines from one shared list behind static functions, so callers need no instance.
 * Startup has to come first: without it an added machine is handed back unregistered, searches
 * give null and the per-frame passes do nothing. The list holds plain pointers and does not own
 * the machines.
 */
#include "game/statemachine/StateMachineManager.h"

#include "game/statemachine/StateMachine.h"

StateMachineManager* StateMachineManager::s_pStateMachineManager = nullptr;

void StateMachineManager::Startup() {
  // A repeated Startup keeps the existing list.
  if (s_pStateMachineManager == nullptr) s_pStateMachineManager = new StateMachineManager();
}

void StateMachineManager::Shutdown() {
  delete s_pStateMachineManager;
  s_pStateMachineManager = nullptr;
}

StateMachine* StateMachineManager::AddMachine(StateMachine* machine) {
  // A machine listed twice would be started again and updated twice per frame.
  if (machine != nullptr && s_pStateMachineManager != nullptr && FindMachine(machine) == nullptr) {
    s_pStateMachineManager->m_machines.push_back(machine);
    // Set before the machine's Startup, which can then already ask for its manager.
    machine->SetManager(s_pStateMachineManager);
    machine->Startup();
  }
  return machine;
}

StateMachine* StateMachineManager::FindMachineById(int32_t machineId) {
  if (s_pStateMachineManager == nullptr) return nullptr;
  for (StateMachine* machine : s_pStateMachineManager->m_machines) {
    if (machine->GetMachineId() == machineId) return machine;
  }
  return nullptr;
}

StateMachine* StateMachineManager::FindMachine(const StateMachine* machine) {
  if (s_pStateMachineManager == nullptr) return nullptr;
  for (StateMachine* m : s_pStateMachineManager->m_machines) {
    if (m == machine) return m;
  }
  return nullptr;
}

void StateMachineManager::UpdateMachines(float dt) {
  if (s_pStateMachineManager == nullptr) return;
  for (StateMachine* machine : s_pStateMachineManager->m_machines) machine->Update(dt);
}

void StateMachineManager::DrawMachines(ERC* rc) {
  if (s_pStateMachineManager == nullptr) return;
  for (StateMachine* machine : s_pStateMachineManager->m_machines) machine->Draw(rc);
}

void StateMachineManager::DrawTopmostMachines(ERC* rc) {
  if (s_pStateMachineManager == nullptr) return;
  for (StateMachine* machine : s_pStateMachineManager->m_machines) machine->DrawTopmost(rc);
}
