/*
 * Carries a posted request through static fields and nested state calls. State 0 takes the pending
 * number and calls a working state; that state writes the status and returns kReturnDone, and
 * state 0 turns this into a reported result on a later update. The static fields are shared by
 * requesters and states, so a requester never touches the machine object, but nothing advances
 * unless the machine is updated.
 */
#include "game/statemachine/MUStateMachine.h"

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "game/world/EHouse.h"

int32_t MUStateMachine::m_pendingRequest = 0;
int32_t MUStateMachine::m_resultRequest = 0;
int32_t MUStateMachine::m_result = 0;
int32_t MUStateMachine::m_resultStatus = 0;

namespace {

void MuSetGameFlowPaused(bool paused) {
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  if (flow == nullptr) return;
  paused ? flow->PauseUpdate() : flow->UnpauseUpdate();
}

}  // namespace

int32_t MUStateMachine::MURequest(eMURequest request) {
  if (m_pendingRequest != kMURequestNone) return 0;
  if (request != kMURequestLoadHouse && request != kMURequestAutoSaveExisting) return 0;
  m_pendingRequest = request;
  m_result = 0;
  m_resultRequest = 0;
  m_resultStatus = 0;
  return request;
}

int32_t MUStateMachine::MUPollForResult(eMURequest request) {
  return m_resultRequest == request ? m_result : 0;
}

// The status is written before state 0 reports the result, so m_result is checked too. A 0 can
// mean unfinished or failed; poll first to tell them apart.
int32_t MUStateMachine::MUGetResultStatus(eMURequest request) {
  return m_resultRequest == request && m_result != 0 ? m_resultStatus : 0;
}

void MUStateMachine::Startup() {
  TuksMemCardWrap::Init();
  StateMachine::Startup();
  AddState(new MUStatesProcessRequests());
  AddState(new MUStatesLoadHouse());
  AddState(new MUStatesTransitionAutoSaveExisting());
  AddState(new MUStatesTransitionSaveExistingGame());
  Reset();
}

void MUStateMachine::Reset() {
  StateMachine::Reset();
  SetNextState(kProcessRequests, 0.0f);
}

void MUStateMachine::Shutdown() {
  // Runs before the deletion, so the current state's Shutdown still has a live object.
  StateMachine::Shutdown();
  DeleteAllStates();
}

void MUStateMachine::Draw(ERC* rc) {
  if (_gd.IsFrameDrawn()) StateMachine::Draw(rc);
}

void MUStatesProcessRequests::Update(float) {
  // A finished call is handled before a new request is taken. Without the reset below, this branch
  // would run on every update and no further request would start.
  if (OwnerGetReturnVal() == MUStateMachine::kReturnDone) {
    MUStateMachine::m_result = 1;
    MuSetGameFlowPaused(false);
    OwnerResetReturnVal();
    return;
  }
  const int32_t request = MUStateMachine::m_pendingRequest;
  if (request != MUStateMachine::kMURequestLoadHouse &&
      request != MUStateMachine::kMURequestAutoSaveExisting) {
    return;
  }
  MUStateMachine::m_resultRequest = request;
  MUStateMachine::m_pendingRequest = MUStateMachine::kMURequestNone;
  MuSetGameFlowPaused(true);
  if (request == MUStateMachine::kMURequestLoadHouse) {
    OwnerCallState(MUStateMachine::kLoadHouse);
  } else {
    // Undoes the pause above, since the game flow keeps updating during a save.
    MuSetGameFlowPaused(false);
    OwnerCallState(MUStateMachine::kTransitionAutoSaveExisting);
  }
}

void MUStatesLoadHouse::Update(float dt) {
  if (OwnerGetReturnVal() != 0) return;
  switch (m_step) {
    case 0:
      m_timer = kStartTimer;
      m_step = 1;
      break;
    case 1:
      m_timer -= dt;
      // With dt 0.005 the first step leaves 0.005 and passes; with 0.0049 it leaves 0.0051 and
      // waits one more update.
      if (m_timer <= kLoadAtTimer) m_step = 2;
      break;
    case 2: {
      // Without a current house there is no lot to read: nothing is loaded and the requester
      // sees the failure in the status.
      const EHouse* house = _globals.GetCurHouse();
      MUStateMachine::m_resultStatus = house != nullptr
                                           ? TuksMemCardWrap::LoadHouse(house->GetLotNum())
                                           : MUStateMachine::kStatusNoHouse;
      m_step = 3;
      break;
    }
    case 3:
      // Goes on from what the delay left: at 1/60 s frames the timer is already about -0.0067, so
      // the first update here returns.
      m_timer -= dt;
      if (m_timer <= 0.0f) OwnerReturnFromState(MUStateMachine::kReturnDone);
      break;
    default:
      break;
  }
}

// Calls state 3 on the first update, then passes its kReturnDone up to state 0.
void MUStatesTransitionAutoSaveExisting::Update(float) {
  const int32_t returned = OwnerGetReturnVal();
  if (returned == 0) {
    OwnerCallState(MUStateMachine::kTransitionSaveExistingGame);
    m_called = 1;
  } else if (returned == MUStateMachine::kReturnDone && m_called != 0) {
    OwnerReturnFromState(MUStateMachine::kReturnDone);
  }
}

void MUStatesTransitionSaveExistingGame::Update(float) {
  if (OwnerGetReturnVal() != 0 || m_step != 0) return;
  const MemoryDevicePort_t port = {TuksMemCardWrap::kMemoryOnlyDevice,
                                   TuksMemCardWrap::kMemoryOnlySaveNum};
  // Done is returned even when the save fails; only the status tells.
  MUStateMachine::m_resultStatus = TuksMemCardWrap::SaveGame(port, false);
  OwnerReturnFromState(MUStateMachine::kReturnDone);
}
