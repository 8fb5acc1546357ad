// The person- and family-creation states of the game flow ('FRUQ'): the base loads the creation
// data set, makes the creation screen on the background thread and loads its screen, then turns
// the screens' flow requests into an accepted or cancelled result. Family creation (12) is called
// by the pre-game set-up before a new game; in-level person creation (15) by the running level,
// and it loads the way back into the level itself.
#pragma once

#include <cstdint>

#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/TheTuksStateMachine.h"

class CreateATukBaseState : public StateMachineFlow {
 public:
  static constexpr int32_t kMachineId = ('F' << 24) | ('R' << 16) | ('U' << 8) | 'Q';
  static constexpr const char* kTimingName = "CreateATukBaseState::Update()";
  // The creation mode of family creation ("RUQ_mode").
  static constexpr int32_t kFamilyMode = 5;

  explicit CreateATukBaseState(int32_t stateId) : StateMachineFlow(stateId, kMachineId) {}

  // "createacrew" for "RUQ_mode" 5, "createatuk" for every other value.
  void GetDatasetName(char* out) const;
  bool RUQAccepted() const { return m_exitPending == 0 && m_accepted != 0; }
  bool RUQCanceled() const { return m_exitPending == 0 && m_cancelled != 0; }
  // Requests 4 and 5: nothing.
  void OnBackOut() {}
  bool IsLoading() const { return m_loading != 0; }
  bool IsExitPending() const { return m_exitPending != 0; }

  void Startup() override;
  void Shutdown() override;
  void Reset() override;
  void Update(float dt) override;
  void Draw(ERC*) override {}

 private:
  // One loading stage; true when the next runs in the same update.
  bool RunLoadingStage();
  void HandleRequests();

  uint8_t m_loading = 0;
  uint8_t m_exitPending = 0;
  uint8_t m_accepted = 0;
  uint8_t m_cancelled = 0;
  uint32_t m_datasetId = 0;
};

// Family creation before a new game (12): returns 2 when the family is accepted and 1 when creation
// is cancelled, each once the loading screen has faded in (mode 5).
class PreGameCreateAFamilyState : public CreateATukBaseState {
 public:
  static constexpr int32_t kLeaveLoadingMode = 5;
  static constexpr int32_t kLevelLoadingMode = 7;

  PreGameCreateAFamilyState() : CreateATukBaseState(TheTuksStateMachine::kPreGameCreateAFamily) {}
  void Reset() override;
  void Update(float dt) override;
};

// Person creation inside a level (15): once accepted or cancelled, five steps load the way back
// into the level (the house's level, its initialisation, the start-up objects), then live mode,
// and return 2 when accepted and 1 when cancelled.
class InLevelCreateATukState : public CreateATukBaseState {
 public:
  static constexpr int32_t kLoadingMode = 7;

  InLevelCreateATukState() : CreateATukBaseState(TheTuksStateMachine::kInLevelCreateATuk) {}
  void Reset() override;
  void Update(float dt) override;

  // The step of the way back into the level (0 when idle).
  static int32_t GetReturnStep() { return s_returnStep; }

 private:
  static int32_t s_returnStep;
};
