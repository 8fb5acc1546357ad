// Live mode's staged initialisation of a lot (state 19 of the game flow), called by live mode while
// it is not initialised: 35 stages behind the loading screen load the level-wide data, set the
// current house, load the house's contents and the house itself, initialise it, select the
// player's persons, start the simulator, and finally mark live mode initialised and return. A
// stage that waits runs again on the next update; the stage timing closes with the label of the
// game state ("StoryMode", "Continue", "FreePlay", "Unknown").
#pragma once

#include <cstdint>

#include "game/statemachine/StateMachineState.h"
#include "game/statemachine/TheTuksStateMachine.h"

class ELiveMode;

class LiveModeInitState : public StateMachineState {
 public:
  static constexpr const char* kTimingName = "LiveModeInitState::Update()";
  static constexpr int32_t kStageCount = 35;
  static constexpr int32_t kLastStage = 34;

  LiveModeInitState() : StateMachineState(TheTuksStateMachine::kLiveModeInit) {}
  ~LiveModeInitState() override;
  void Reset() override;
  void Update(float dt) override;
  void Shutdown() override;

  bool DatasetPendingAddRefAsync() const { return m_datasetId != 0; }
  void DatasetFinishAddRefAsync();

  // The stage-end label of a GameData game state.
  static const char* LabelForGameState(int32_t gameState);

 private:
  // One stage's work; true when the next stage runs in the same update.
  bool RunStage(ELiveMode* live);
  // Starts loading the named data set and keeps its identifier (0 for a set the archive lacks).
  void StartDataset(const char* name);
  // The kept data set is loaded (or there is none to wait for).
  bool DatasetLoaded() const;

  uint32_t m_datasetId = 0;
  uint32_t m_globalId = 0;
};
