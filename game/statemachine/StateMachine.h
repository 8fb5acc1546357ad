// A hierarchical state machine, itself a state: it holds its states, exactly one of which is
// current, changes to a requested next state after an optional delay, and can call a state as a
// subroutine (the caller's status is saved on a stack and comes back, unchanged, when the called
// state returns). The manager (StateMachineManager) updates and draws the top machines.
//
//   machine.AddState(new WaitState(0));
//   machine.SetNextState(0, 0.0f);   // current from the next Update
//   ...in a state: OwnerCallState(5); later, in state 5: OwnerReturnFromState(2);
//
// Each Update: pending calls, then a pending return, then the delay, then pending changes (each
// change shuts the old state down and starts the new one), then Reset of the current state when
// anything changed, then the current state's Update.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/statemachine/StateMachineState.h"

class StateMachineManager;

// The changeable part of a machine, copied whole onto the call stack.
struct StateMachineStatus {
  StateMachineState* m_current = nullptr;
  StateMachineState* m_next = nullptr;
  StateMachineState* m_previous = nullptr;
  StateMachineState* m_calling = nullptr;
  float m_secondsBeforeNextState = 0.0f;
  float m_secondsInCurrentState = 0.0f;

  // Makes the state current: Reset only when it already is; otherwise the old state's Shutdown,
  // the old state becomes the previous one, the new one's Startup, and the time in state restarts.
  void SetState(StateMachineState* state);
  // The current state's Shutdown; no state is current afterwards.
  void ShutdownCurState();
  void UpdateCurState(float dt);
  void DrawCurState(ERC* rc);
  void DrawTopmostCurState(ERC* rc);
  // All four pointers null, both times 0.
  void StatusReset() { *this = StateMachineStatus(); }
};

class StateMachine : public StateMachineState {
 public:
  StateMachine(int32_t stateId, int32_t machineId);
  ~StateMachine() override;

  // Appends the state unless it is in the list already and becomes its owner; the state.
  StateMachineState* AddState(StateMachineState* state);
  // The first state with the id in adding order, else null.
  StateMachineState* FindStateById(int32_t id) const;
  StateMachineState* FindState(const StateMachineState* state) const;

  // With a state of that id: it becomes the next state after the delay, replacing a pending one.
  // Unknown ids are ignored.
  void SetNextState(int32_t id, float delaySeconds);
  // With a state of that id: it becomes the pending call, replacing an earlier one.
  void CallState(int32_t id);
  // Every return must match a call.
  void ReturnFromState(int32_t value);
  int32_t GetReturnVal() const { return m_returnValue; }
  void ResetReturnVal() { m_returnValue = 0; }

  // The current state's id, -1 when none.
  int32_t GetCurStateId() const;
  StateMachineState* GetCurState() const { return m_status.m_current; }
  StateMachineState* GetPrevState() const { return m_status.m_previous; }
  StateMachineState* GetCallingState() const { return m_status.m_calling; }
  float GetTimeInState() const { return m_status.m_secondsInCurrentState; }
  float GetFrameDeltaTime() const { return m_frameDeltaTime; }
  int32_t GetMachineId() const { return m_machineId; }
  size_t GetCallDepth() const { return m_statusStack.size(); }

  void Enable() { m_enabled = true; }
  void Disable() { m_enabled = false; }
  bool IsEnabled() const { return m_enabled; }
  void PauseUpdate() { m_updatePaused = true; }
  void UnpauseUpdate() { m_updatePaused = false; }
  bool IsPausedUpdate() const { return m_updatePaused; }

  StateMachineManager* GetManager() const { return m_manager; }
  void SetManager(StateMachineManager* manager) { m_manager = manager; }

  // Shuts the current state down, drops the pending change, deletes every state.
  void DeleteAllStates();

  void Startup() override {}
  // The current state's Shutdown; no state is current afterwards.
  void Shutdown() override;
  void Reset() override {}
  void Update(float dt) override;
  void Draw(ERC* rc) override;
  // Only on frames that were drawn (GameData's frame-drawn flag).
  void DrawTopmost(ERC* rc) override;

 protected:
  // The status change of a machine: also sets the return value to 0.
  void SetState(StateMachineState* state);

 private:
  int32_t m_machineId;
  StateMachineManager* m_manager = nullptr;
  bool m_updatePaused = false;
  float m_frameDeltaTime = 0.0f;
  std::vector<StateMachineState*> m_states;
  StateMachineStatus m_status;
  std::vector<StateMachineStatus> m_statusStack;
  StateMachineState* m_pendingCall = nullptr;
  bool m_returnPending = false;
  int32_t m_pendingReturnValue = 0;
  int32_t m_returnValue = 0;
  bool m_enabled = true;
};
