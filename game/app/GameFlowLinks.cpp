#include "game/app/GameFlowLinks.h"

#include "game/statemachine/ELiveMode.h"

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/ELiveMode.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/world/ETuksCam.h"
#include "game/world/camera/CameraDirector.h"

void GameFlowLinks::StartingLoad(int mode) { LoadingScreenStateMachine::StartingLoad(mode); }

bool GameFlowLinks::LoadInProgress() { return LoadingScreenStateMachine::LoadInProgress(); }

bool GameFlowLinks::IsIrisTransitionInComplete() {
  LoadingScreenStateMachine* machine = LoadingScreenStateMachine::GetSingleton();
  return machine != nullptr && machine->IsIrisTransitionInComplete();
}

void GameFlowLinks::LoadFinishing() { LoadingScreenStateMachine::LoadFinishing(); }

void GameFlowLinks::ClearIntroCameraCountdown() {
  if (ELiveMode* live = _gd.GetLiveMode()) live->SetIntroTimer(0.0f);
}

void GameFlowLinks::SetFlowRequest(int request) {
  StateMachineFlow::SetFlowRequest(static_cast<StateMachineFlow::eGameState>(request));
}

bool GameFlowLinks::IsBuildBuyMode() { return _gd.IsBuildBuyMode(); }
bool GameFlowLinks::IsAuthorMode() { return _gd.IsAuthorMode(); }
int GameFlowLinks::GetSelectedFamilyNumber() { return _gd.GetSelectedFamily(); }
void GameFlowLinks::SetInitialTukSelection(int32_t id) { _gd.SetInitialTukSelection(id); }
void GameFlowLinks::SetQuitToMainMenu() { _gd.SetQuitToMainMenu(1); }
void GameFlowLinks::SetPauseMenuLockout(bool on) { _globals.SetPauseMenuLockout(on); }

void GameFlowLinks::ToggleFireCodeOverride() {
  _globals.SetFireCodeOverride(!_globals.IsFireCodeOverridden());
}

int32_t GameFlowLinks::GetGameTimeSeconds() { return GameTime::Now().GetSecondsSinceEpoch(); }

void GameFlowLinks::SetUIDBInt(const char* name, int value) {
  if (GetGameUi().setUIDBInt != nullptr) GetGameUi().setUIDBInt(name, value);
}

cXObject* GameFlowLinks::GetSelectedPerson() { return _globals.GetSelectedPerson(); }

short GameFlowLinks::GetSelectedNeighborID() {
  cXPerson* person = _globals.GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr ? record->GetID() : 0;
}

void GameFlowLinks::ReverseSelectedPerson() { _globals.ReverseSelectedPerson(); }

void GameFlowLinks::SetSelectedPerson(cXObject* person) {
  if (auto* tuk = dynamic_cast<cXPerson*>(person)) _globals.SetSelectedPerson(tuk);
}

void GameFlowLinks::CenterCameraOnSelectedTuk() {
  ETuksCam* camera = _gd.GetPlayerCamera();
  cXPerson* person = _globals.GetSelectedPerson();
  if (camera != nullptr && person != nullptr)
    camera->CenterOnSelectedTuk(person->GetObjectPosition());
}

bool GameFlowLinks::IsCameraDirectorInControl() {
  CameraDirector* director = _globals.GetCameraDirector();
  if (director == nullptr) director = CameraDirector::GetInstance();
  return director->IsInControl();
}

void InstallGameFlowLinks() {
  static GameFlowLinks s_links;
  SetGameFlowService(&s_links);
  // The neighbourhood's save keeps the memory meter's initial usage.
  HouseholdServices household = GetHouseholdServices();
  household.memoryMeterDoStream = [](ReconBuffer* stream, int version) {
    _gd.GetMemoryMeterWin().DoStream(stream, version);
  };
  SetHouseholdServices(&household);
}
