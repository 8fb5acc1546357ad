// The game-wide state's answers to the behaviour machine's generic calls: the loading screen, the
// game flow, the game data's modes and flags, the selection and the player's camera, the lot
// transition state, and the HUD, in-game and keyboard screens as far as the UI installs them.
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
  int32_t GetInitialTukSelection() override;
  void SetQuitToMainMenu() override;
  void SetPauseMenuLockout(bool on) override;
  void ToggleFireCodeOverride() override;
  int32_t GetGameTimeSeconds() override;
  void SetUIDBInt(const char* name, int value) override;
  cXObject* GetSelectedPerson() override;
  short GetSelectedNeighborID() override;
  void AdvanceSelectedPerson() override;
  void ReverseSelectedPerson() override;
  void SetSelectedPerson(cXObject* person) override;
  bool SwitchPerson(cXObject* person) override;
  bool HaveInteractionWithBabyInArms(cXObject* person, cXObject* target) override;
  bool IsInteractionValidWithBabyInArms(cXObject* person, cXObject* target) override;
  bool CollectInteractionsForObject(cXObject* object, InteractionList& list, int limit) override;
  void CenterCameraOnSelectedTuk() override;
  bool IsCameraDirectorInControl() override;
  // The HUD, in-game and keyboard screens through the UI's hooks; the game data's modes.
  bool HasHudTarget() override;
  int GetHudTransitionTarget() override;
  // Player 0's interactor and its object action menu, through the interactor service; whether
  // player 0's direct control lets the selected Tuk act on its own.
  bool HasPlayerInteractor() override;
  void StopObjectActionMenu() override;
  void ExecuteObjectActionMenu(cXObject* object) override;
  bool IsPlayerInteractorAutonomous() override;
  bool RequestHUD(int type, int jobLevel, int flags) override;
  bool AddHUDControl(int controlType, int hud, short* control) override;
  bool RemoveHUDControl(int hud, int control) override;
  bool ApplyMotiveCurveArray(uint32_t behaviourNamespace, short curve) override;
  int ManageHUD(int hud, int operation, int player) override;
  bool CreateTukPickerTarget(int filter, int skill, int flags, bool checkBoxA) override;
  bool LaunchRuqInGame(int mode, cXObject* person) override;
  bool CreateTownView(int mode, int first, int second) override;
  bool StartShopping(int shop, short stackObject) override;
  bool CreateInGameTarget(int target) override;
  InGameResult GetInGameResult() override;
  void SetNeighborToBeNamed(short recordID) override;
  bool GotoXamMode(int mode, int lot, int extra) override;
  bool CustomUiMode(int kind) override;
  // The player's primary person and the game-wide transition state.
  bool IsPrimaryTuk(cXObject* person, int player) override;
  short GetPrimaryNeighborID() override;
  int GetTransitionType() override;
  short GetTransitioningNeighborID() override;
  void SetTransitionType(int type) override;
  void SetPreviousLot(int lot) override;
  // The in-game screen's upper-left action panel, through the UI's hooks.
  bool HasUpperLeftPanel() override;
  void ShowRelation(int mode, cXObject* person, int flag) override;
  void NotifyRelationChanged() override;
  void SetActionShaderId(uint32_t shader) override;
  bool HasInGameScreen() override;
  bool SpawnOpportunity(uint32_t icon, const unsigned short* name,
                        const unsigned short* description, void (*answer)(void*, int),
                        void* context) override;
  bool HasCareerActionScreen() override;
  bool StartCareerAction(CareerActionAnswers* answers, short careerId, short level,
                         bool partTime) override;
  void NotifyCareerAction(int notice) override;
  bool OfferCareerAction(short index) override;
  void PlaySting(const char* name) override;
  void PlayUISound(uint32_t soundId) override;
  void SpawnYesNoDialog(const char* textKey, const char* secondTextKey, int flag,
                        void (*answer)(void* context, int selection), void* context) override;
  void StartEndGameCredits() override;
  void ShowTutorialText(const unsigned short* text) override;
  // The routing diagnostics' two switches.
  void ToggleNpcDrawTextInfo() override;
  void ToggleNpcDrawRouteInfo() override;
  // The trip's destination: the one the town view chose, (0, 0, 0) without an in-game screen.
  EVec3 GetTripDestination() override;
  // PENDING(InGameTarget party guest list): the in-game screens keep no party guest list, so the
  // default (no guests) stays. The pie menu's harvest count has no effect, so its default stays.
};

// Installs the game-wide state's service for the generic calls (once, at start-up).
void InstallGameFlowLinks();
