// The game-wide state's answers to the behaviour machine's generic calls: the loading screen, the
// game flow, the game data's modes and flags, the selection and the player's camera. The in-game
// screens are not built yet, so their parts of the service keep the defaults (no screens).
#pragma once

#include "game/simulator/objects/GameFlowService.h"

class GameFlowLinks : public GameFlowService {
 public:
  void StartingLoad(int mode) override;
  bool LoadInProgress() override;
  bool IsIrisTransitionInComplete() override;
  void LoadFinishing() override;
  void ClearIntroCameraCountdown() override;
  void SetFlowRequest(int request) override;
  bool IsBuildBuyMode() override;
  bool IsAuthorMode() override;
  int GetSelectedFamilyNumber() override;
  void SetInitialTukSelection(int32_t neighborID) override;
  void SetQuitToMainMenu() override;
  void SetPauseMenuLockout(bool on) override;
  void ToggleFireCodeOverride() override;
  int32_t GetGameTimeSeconds() override;
  void SetUIDBInt(const char* name, int value) override;
  cXObject* GetSelectedPerson() override;
  short GetSelectedNeighborID() override;
  void ReverseSelectedPerson() override;
  void SetSelectedPerson(cXObject* person) override;
  void CenterCameraOnSelectedTuk() override;
  bool IsCameraDirectorInControl() override;
  // PENDING(NPCMgr): ToggleDrawTextInfo and ToggleDrawRouteInfo. PENDING(HUDTarget),
  // PENDING(UI::PieMenu), PENDING(UI::UpperLeftTarget), PENDING(InteractorManager): the HUD's
  // transition target, the pie menu and its harvest count, the upper-left action panel, the party
  // guest list, the trip destination and the player's interactor keep the defaults until the
  // in-game screens exist.
};

// Installs the game-wide state's service for the generic calls (once, at start-up).
void InstallGameFlowLinks();
