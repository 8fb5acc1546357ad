/*
 * Requests for a change, a call or a return are only stored when made; Update applies them at
 * fixed points, so a state can ask for a move from inside its own Update and still finish it. A
 * status struct holds what belongs to one call level: a call pushes a copy of it and a return pops
 * it. States reach their machine through the owner pointer that AddState sets.
 */
#include "game/statemachine/StateMachine.h"

#include <algorithm>

#include "game/app/GameData.h"

// ---- StateMachineState --------------------------------------------------------------------------

void StateMachineState::OwnerSetNextState(int32_t id, float delay) {
  // A state that was not added to a machine has no owner, and its request is dropped.
  if (m_owner != nullptr) m_owner->SetNextState(id, delay);
}

void StateMachineState::OwnerCallState(int32_t id) {
  if (m_owner != nullptr) m_owner->CallState(id);
}

void StateMachineState::OwnerReturnFromState(int32_t value) {
  if (m_owner != nullptr) m_owner->ReturnFromState(value);
}

int32_t StateMachineState::OwnerGetReturnVal() const {
  return m_owner != nullptr ? m_owner->GetReturnVal() : 0;
}

void StateMachineState::OwnerResetReturnVal() {
  if (m_owner != nullptr) m_owner->ResetReturnVal();
}

// ---- StateMachineStatus -------------------------------------------------------------------------

void StateMachineStatus::SetState(StateMachineState* state) {
  // Re-entering the current state keeps its time and the previous state.
  if (state == m_current) {
    if (state != nullptr) state->Reset();
    return;
  }
  if (m_current != nullptr) m_current->Shutdown();
  m_previous = m_current;
  m_current = state;
  if (state != nullptr) state->Startup();
  m_secondsInCurrentState = 0.0f;
}

void StateMachineStatus::ShutdownCurState() {
  if (m_current != nullptr) m_current->Shutdown();
  m_current = nullptr;
}

void StateMachineStatus::UpdateCurState(float dt) {
  if (m_current != nullptr) m_current->Update(dt);
}

void StateMachineStatus::DrawCurState(ERC* rc) {
  if (m_current != nullptr) m_current->Draw(rc);
}

void StateMachineStatus::DrawTopmostCurState(ERC* rc) {
  if (m_current != nullptr) m_current->DrawTopmost(rc);
}

// ---- StateMachine -------------------------------------------------------------------------------

StateMachine::StateMachine(int32_t stateId, int32_t machineId)
    : StateMachineState(stateId), m_machineId(machineId) {}

StateMachine::~StateMachine() {
  // States still in the list are owned here; they are not shut down any more.
  for (StateMachineState* state : m_states) delete state;
}

StateMachineState* StateMachine::AddState(StateMachineState* state) {
  // A pointer listed twice would be deleted twice. Ids are not compared, so of two states with one
  // id only the first added can be found by it.
  if (state != nullptr && FindState(state) == nullptr) {
    m_states.push_back(state);
    state->SetStateMachine(this);
  }
  return state;
}

StateMachineState* StateMachine::FindStateById(int32_t id) const {
  for (StateMachineState* state : m_states) {
    if (state->GetStateId() == id) return state;
  }
  return nullptr;
}

StateMachineState* StateMachine::FindState(const StateMachineState* state) const {
  auto found = std::find(m_states.begin(), m_states.end(), state);
  return found != m_states.end() ? *found : nullptr;
}

void StateMachine::SetNextState(int32_t id, float delaySeconds) {
  StateMachineState* state = FindStateById(id);
  if (state == nullptr) return;
  m_status.m_next = state;
  m_status.m_secondsBeforeNextState = delaySeconds;
}

void StateMachine::CallState(int32_t id) {
  StateMachineState* state = FindStateById(id);
  if (state != nullptr) m_pendingCall = state;
}

void StateMachine::ReturnFromState(int32_t value) {
  m_returnPending = true;
  m_pendingReturnValue = value;
}

int32_t StateMachine::GetCurStateId() const {
  return m_status.m_current != nullptr ? m_status.m_current->GetStateId() : -1;
}

void StateMachine::DeleteAllStates() {
  m_status.ShutdownCurState();
  m_status.m_next = nullptr;
  m_status.m_secondsBeforeNextState = 0.0f;
  for (StateMachineState* state : m_states) delete state;
  m_states.clear();
}

void StateMachine::Shutdown() { m_status.ShutdownCurState(); }

void StateMachine::SetState(StateMachineState* state) {
  m_status.SetState(state);
  m_returnValue = 0;
}

void StateMachine::Update(float dt) {
  // Stored requests, the delay and the times stay as they are while the machine is stopped.
  if (!m_enabled || m_updatePaused) return;
  m_frameDeltaTime = dt;
  // Added before a call saves the status, so the caller's saved time includes this dt; a state
  // newly entered below starts at 0.
  m_status.m_secondsInCurrentState += dt;
  bool changed = false;

  // Calls: the caller is frozen in the saved status, neither shut down nor reset.
  while (m_pendingCall != nullptr) {
    changed = true;
    StateMachineState* caller = m_status.m_current;
    StateMachineState* called = m_pendingCall;
    // Cleared first, because the called state's Startup may post a call of its own, which this
    // loop then takes: calling D, which calls C, ends two levels deep.
    m_pendingCall = nullptr;
    m_statusStack.push_back(m_status);
    // With no current state left, SetState below does not shut the caller down. m_calling has to
    // be set after this, since the reset nulls it.
    m_status.StatusReset();
    m_status.m_calling = caller;
    SetState(called);
  }

  // Return: the caller is current again with its own pending change and times.
  if (m_returnPending) {
    StateMachineState* returning = m_status.m_current;
    m_status.ShutdownCurState();
    if (!m_statusStack.empty()) {
      m_status = m_statusStack.back();
      m_statusStack.pop_back();
    }
    // Replaces the restored previous state with the one that returned. A return alone leaves
    // changed false, so the caller is updated without a Reset.
    m_status.m_previous = returning;
    m_returnPending = false;
    m_returnValue = m_pendingReturnValue;
  }

  if (m_status.m_secondsBeforeNextState > 0.0f) {
    m_status.m_secondsBeforeNextState -= dt;
    // The loop below tests for exactly 0: a delay of 0.3 with dt 0.25 leaves about 0.05, then 0
    // and not -0.2.
    if (m_status.m_secondsBeforeNextState < 0.0f) m_status.m_secondsBeforeNextState = 0.0f;
  }

  while (m_status.m_next != nullptr && m_status.m_secondsBeforeNextState == 0.0f) {
    StateMachineState* next = m_status.m_next;
    // Cleared before SetState so that a next state posted by the Startup survives; with delay 0 it
    // is taken in this same update. A call posted there waits for the next Update.
    m_status.m_next = nullptr;
    // Goes to the status directly, so unlike a call it keeps the last return value.
    m_status.SetState(next);
    changed = true;
  }

  // One Reset for the state that ends up current, however many were passed through.
  if (changed && m_status.m_current != nullptr) m_status.m_current->Reset();
  m_status.UpdateCurState(dt);
}

void StateMachine::Draw(ERC* rc) {
  if (m_enabled) m_status.DrawCurState(rc);
}

void StateMachine::DrawTopmost(ERC* rc) {
  if (_gd.IsFrameDrawn() && m_enabled) m_status.DrawTopmostCurState(rc);
}
