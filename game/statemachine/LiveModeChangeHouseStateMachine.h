// The change of house inside the game (state 20 of the game flow, 'CHNG'), which live mode calls
// as a subroutine: behind the loading screen the current house is demolished (0), the existing
// game saved (1), the house's data unloaded (2) and the next house loaded in 27 stages (3). It
// returns 2 when the new house runs in live mode and 1 when the level is being left while the next
// house loads; it leaves the loading screen up for a later client to finish.
#pragma once

#include <cstdint>

#include "game/statemachine/StateMachine.h"
#include "game/statemachine/TheTuksStateMachine.h"

class LiveModeChangeHouseStateMachine : public StateMachine {
 public:
  static constexpr int32_t kMachineId = ('C' << 24) | ('H' << 16) | ('N' << 8) | 'G';
  static constexpr int32_t kLoadingMode = 7;

  LiveModeChangeHouseStateMachine(int32_t stateId, int32_t machineId)
      : StateMachine(stateId, machineId) {}
  LiveModeChangeHouseStateMachine()
      : LiveModeChangeHouseStateMachine(TheTuksStateMachine::kLiveModeChangeHouse, kMachineId) {}

  void Startup() override;
  void Shutdown() override;
  void Reset() override;
  void Update(float dt) override { StateMachine::Update(dt); }
  void Draw(ERC* rc) override { StateMachine::Draw(rc); }
};

class ChangeHouseDemolishHouse : public StateMachineState {
 public:
  ChangeHouseDemolishHouse() : StateMachineState(0) {}
  void Reset() override;
  void Update(float dt) override;
};

class ChangeHouseSaveHouse : public StateMachineState {
 public:
  ChangeHouseSaveHouse() : StateMachineState(1) {}
  void Reset() override;
  void Update(float dt) override;
};

class ChangeHouseUnloadHouse : public StateMachineState {
 public:
  ChangeHouseUnloadHouse() : StateMachineState(2) {}
  void Reset() override;
  void Update(float dt) override;
};

class ChangeHouseLoadHouse : public StateMachineState {
 public:
  static constexpr const char* kTimingName = "ChangeHouseLoadHouse::Update()";
  static constexpr int32_t kStageCount = 27;
  static constexpr int32_t kLastStage = 26;

  ChangeHouseLoadHouse() : StateMachineState(3) {}
  ~ChangeHouseLoadHouse() override { DatasetFinishAddRefAsync(); }
  void Reset() override;
  void Update(float dt) override;

  bool DatasetPendingAddRefAsync() const { return m_datasetId != 0; }
  void DatasetFinishAddRefAsync();

 private:
  // One stage's work; true when the next stage runs in the same frame.
  bool RunStage();
  void StartDataset(const char* name);
  bool DatasetLoaded() const { return m_datasetId == 0 || DatasetLoadedId(m_datasetId); }
  static bool DatasetLoadedId(uint32_t id);

  uint32_t m_datasetId = 0;
  uint32_t m_preobjId = 0;
};
