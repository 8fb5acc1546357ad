// The second top machine ('MUST'): runs the save and load requests that the level code needs while
// the game flow is in the middle of a scene change. A requester posts a request number, polls for
// the result on later frames and may then read the save device's status for it:
//
//   MUStateMachine::MURequest(MUStateMachine::kMURequestLoadHouse);              // frame n
//   if (MUStateMachine::MUPollForResult(MUStateMachine::kMURequestLoadHouse))    // frames n+1...
//     ok = MUStateMachine::MUGetResultStatus(MUStateMachine::kMURequestLoadHouse) == 1;
//
// One request at a time: a request posted while another is pending is refused. The game-flow
// machine does not update while a house loads; it keeps updating during a save.
//
// States: 0 takes requests and reports results, 1 loads the current house's contents, 2 runs a save
// of the existing game by calling 3, which is the save itself.
#pragma once

#include <cstdint>

#include "game/statemachine/StateMachine.h"

class MUStateMachine : public StateMachine {
 public:
  static constexpr int32_t kMachineId = ('M' << 24) | ('U' << 16) | ('S' << 8) | 'T';
  enum eMURequest : int32_t {
    kMURequestNone = 0,
    kMURequestLoadHouse = 1,
    kMURequestAutoSaveExisting = 2,
  };
  enum StateId : int32_t {
    kProcessRequests = 0,
    kLoadHouse = 1,
    kTransitionAutoSaveExisting = 2,
    kTransitionSaveExistingGame = 3,
  };
  // What a called state returns when its work has run.
  static constexpr int32_t kReturnDone = 2;
  // The status reported for a house load when there is no current house (nothing is loaded).
  static constexpr int32_t kStatusNoHouse = 0;

  MUStateMachine() : StateMachine(0, kMachineId) {}

  // Stores a request of 1 or 2 when none is pending, clears the result, its request and its status
  // and answers the request; otherwise answers 0 and changes nothing.
  static int32_t MURequest(eMURequest request);
  // 1 once the request has been carried out, 0 before (and for any other request). Polling does
  // not clear the result; the next accepted request does.
  static int32_t MUPollForResult(eMURequest request);
  // The save device's status of the carried-out request (1 success); 0 while no result is reported
  // for that request.
  static int32_t MUGetResultStatus(eMURequest request);

  // Initialises the save-device glue, adds the four states and resets.
  void Startup() override;
  // Next state 0.
  void Reset() override;
  // The current state's Shutdown, then every state deleted.
  void Shutdown() override;
  // Only on frames that the game flow drew.
  void Draw(ERC* rc) override;

  static int32_t m_pendingRequest;
  static int32_t m_resultRequest;
  static int32_t m_result;
  static int32_t m_resultStatus;
};

class MUStatesProcessRequests : public StateMachineState {
 public:
  MUStatesProcessRequests() : StateMachineState(MUStateMachine::kProcessRequests) {}
  void Update(float dt) override;
};

class MUStatesLoadHouse : public StateMachineState {
 public:
  // The delay before the load, and the timer left when the load may run.
  static constexpr float kStartTimer = 0.01f;
  static constexpr float kLoadAtTimer = 0.005f;

  MUStatesLoadHouse() : StateMachineState(MUStateMachine::kLoadHouse) {}
  void Reset() override { m_step = 0; }
  void Update(float dt) override;
  int32_t GetStep() const { return m_step; }

 private:
  int32_t m_step = 0;
  float m_timer = 0.0f;
};

class MUStatesTransitionAutoSaveExisting : public StateMachineState {
 public:
  MUStatesTransitionAutoSaveExisting()
      : StateMachineState(MUStateMachine::kTransitionAutoSaveExisting) {}
  void Update(float dt) override;

 private:
  int32_t m_called = 0;
};

class MUStatesTransitionSaveExistingGame : public StateMachineState {
 public:
  MUStatesTransitionSaveExistingGame()
      : StateMachineState(MUStateMachine::kTransitionSaveExistingGame) {}
  void Reset() override { m_step = 0; }
  void Update(float dt) override;

 private:
  int32_t m_step = 0;
};
