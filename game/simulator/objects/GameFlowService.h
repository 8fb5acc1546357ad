// What the generic calls of the behaviour machine ask of the game-wide state and the screens above
// the objects: the loading screen, the game flow and its modes, the selected person and family,
// the player's camera and camera director, the game-wide flags, the movie variables of the
// person-creation hand-over, and the in-game screens (HUD, pie menu, upper-left action panel,
// party guests, the trip destination). The game application installs its service with
// SetGameFlowService; until then the defaults below answer: no load, no flow, no selection, no
// screens.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec3.h"

class InteractionList;
class cXObject;

class GameFlowService {
 public:
  virtual ~GameFlowService() = default;

  // --- The loading screen and the live mode.
  // LoadingScreenStateMachine::StartingLoad, LoadInProgress, IsIrisTransitionInComplete and
  // LoadFinishing.
  virtual void StartingLoad(int mode) {}
  virtual bool LoadInProgress() { return false; }
  virtual bool IsIrisTransitionInComplete() { return false; }
  virtual void LoadFinishing() {}
  // The live mode's intro-camera countdown := 0.
  virtual void ClearIntroCameraCountdown() {}

  // --- Game flow and game-wide state.
  virtual void SetFlowRequest(int request) {}
  virtual bool IsBuildBuyMode() { return false; }
  virtual bool IsAuthorMode() { return false; }
  // GameData's selected family number (0 for none).
  virtual int GetSelectedFamilyNumber() { return 0; }
  // GameData's initial selection: the record ID of the person to select (0 for none).
  virtual void SetInitialTukSelection(int32_t neighborID) {}
  virtual int32_t GetInitialTukSelection() { return 0; }
  virtual void SetQuitToMainMenu() {}
  virtual void SetPauseMenuLockout(bool on) {}
  virtual void ToggleFireCodeOverride() {}
  // The current game time in seconds.
  virtual int32_t GetGameTimeSeconds() { return 0; }
  // UIDB::UIDBSetInt.
  virtual void SetUIDBInt(const char* name, int value) {}

  // --- Selection and camera.
  // The game's selected person (null for none) and its record's ID (0 for none).
  virtual cXObject* GetSelectedPerson() { return nullptr; }
  virtual short GetSelectedNeighborID() { return 0; }
  // EGlobal::AdvanceSelectedPerson (nothing without a selected person),
  // EGlobal::ReverseSelectedPerson; EGlobal::SetSelectedPerson.
  virtual void AdvanceSelectedPerson() {}
  virtual void ReverseSelectedPerson() {}
  virtual void SetSelectedPerson(cXObject* person) {}
  // EGlobal::SwitchPerson: control passes to the person (a person only); false when the game does
  // not switch (no game-wide state).
  virtual bool SwitchPerson(cXObject* person) { return false; }
  // EGlobal::HaveInteractionWithBabyInArms and IsInteractionValidWithBabyInArms: the person
  // carries a baby and the target is another object, not a person; the target is one that may be
  // used with a baby in arms. Defaults: no baby is carried; every target is valid.
  virtual bool HaveInteractionWithBabyInArms(cXObject* person, cXObject* target) { return false; }
  virtual bool IsInteractionValidWithBabyInArms(cXObject* person, cXObject* target) { return true; }
  // EGlobal::CollectInteractionsForObject(object, list, limit): the menu interactions the object
  // offers the selected person; false when the game does not collect them (no game-wide state).
  virtual bool CollectInteractionsForObject(cXObject* object, InteractionList& list, int limit) {
    return false;
  }
  // ETuksCam::CenterOnSelectedTuk when the game has a player camera.
  virtual void CenterCameraOnSelectedTuk() {}
  // CameraDirector::IsInControl is 1.
  virtual bool IsCameraDirectorInControl() { return false; }
  // NPCMgr::ToggleDrawTextInfo and ToggleDrawRouteInfo.
  virtual void ToggleNpcDrawTextInfo() {}
  virtual void ToggleNpcDrawRouteInfo() {}

  // --- The in-game screens.
  // Whether there is a HUD screen target, and its transition target.
  virtual bool HasHudTarget() { return false; }
  virtual int GetHudTransitionTarget() { return 0; }
  // Whether player 0 has a player interactor; its object action menu stopped, or started on the
  // object.
  virtual bool HasPlayerInteractor() { return false; }
  virtual void StopObjectActionMenu() {}
  virtual void ExecuteObjectActionMenu(cXObject* object) {}
  // UI::PieMenu::SetupHarvestCount when the in-game screen has a pie menu.
  virtual void SetupHarvestCount(int count) {}
  // The party guest list of the in-game screen (person IDs); empty without one.
  virtual std::vector<short> GetPartyGuests() { return {}; }
  // The destination position the in-game screen holds for a trip.
  virtual EVec3 GetTripDestination() { return EVec3(0.0f, 0.0f, 0.0f); }
  // Whether the in-game screen has its upper-left action panel; its action shader.
  virtual bool HasUpperLeftPanel() { return false; }
  // The upper-left panel's relation: UpperLeftTarget::ShowRelation(mode, person, flag) shows the
  // selected person's relation with the person; NotifyRelationChanged refreshes it.
  virtual void ShowRelation(int mode, cXObject* person, int flag) {}
  virtual void NotifyRelationChanged() {}
  virtual void SetActionShaderId(uint32_t shader) {}

  // --- The HUD screen and the full screens the custom-UI primitive opens (each asked only while
  // HasHudTarget, or the in-game screen, is there; the defaults refuse).
  // HUDTarget::RequestHUD(type, job level, flags): whether the special HUD was requested.
  virtual bool RequestHUD(int type, int jobLevel, int flags) { return false; }
  // HUDTarget::AddHUDControl: false when refused, else the new control's number in *control.
  virtual bool AddHUDControl(int controlType, int hud, short* control) { return false; }
  virtual bool RemoveHUDControl(int hud, int control) { return false; }
  // HUDTarget::ApplyMotiveCurveArray with a behaviour namespace and a curve number.
  virtual bool ApplyMotiveCurveArray(uint32_t behaviourNamespace, short curve) { return false; }
  // HUDTarget::ManageHUD(HUD, operation, player): non-zero when done.
  virtual int ManageHUD(int hud, int operation, int player) { return 0; }
  // The in-game screen arbiter (InGameTarget): each opens its screen and answers true, or answers
  // false when there is no in-game screen. The person picker (filter 0 to 15, skill, flags, check
  // box A); person creation in game for the person's record (mode 1 or 2); the town view; shopping
  // in a shop with the stack object's ID (0 for none); in-game screen n.
  virtual bool CreateTukPickerTarget(int filter, int skill, int flags, bool checkBoxA) {
    return false;
  }
  virtual bool LaunchRuqInGame(int mode, cXObject* person) { return false; }
  virtual bool CreateTownView(int mode, int first, int second) { return false; }
  virtual bool StartShopping(int shop, short stackObject) { return false; }
  virtual bool CreateInGameTarget(int target) { return false; }
  // What the last full screen answered (InGameTarget::stQueltResult): the first value (-1 for
  // none, else the picked person), the second value and the flag.
  struct InGameResult {
    short first = -1;
    short second = 0;
    bool flag = false;
  };
  virtual InGameResult GetInGameResult() { return {}; }
  // KBXTarget::SetNeighborToBeNamed with the person record of the ID.
  virtual void SetNeighborToBeNamed(short recordID) {}
  // GameData::GotoXamMode and CustomUiMode: whether a screen is being opened.
  virtual bool GotoXamMode(int mode, int lot, int extra) { return false; }
  virtual bool CustomUiMode(int kind) { return false; }

  // --- The work day's screens: the in-game screen's career action screen
  // (InGameTarget::GetCareerAction) and the system message queue. Each answers false when there
  // is nothing to show it on.
  // What the career action screen answers with: an action chosen (by index) or the work ended.
  class CareerActionAnswers {
   public:
    virtual bool CareerActionAccept(short index) = 0;
    virtual bool CareerActionCancel() = 0;

   protected:
    ~CareerActionAnswers() = default;
  };
  enum CareerActionNotice {
    kCareerInDetention = 0,
    kCareerWorkDayOver = 1,
    kCareerActionUnlocked = 2,
    kCareerActionCompleted = 3
  };
  virtual bool HasCareerActionScreen() { return false; }
  // Binds the screen's accept and cancel to the answers and starts it for the job
  // (InGameTarget::StartCareerAction).
  virtual bool StartCareerAction(CareerActionAnswers* answers, short careerId, short level,
                                 bool partTime) {
    return false;
  }
  virtual void NotifyCareerAction(int notice) {}
  // CareerActionTarget::OnActionAccept(index, false): the game's choice shown on the screen.
  virtual bool OfferCareerAction(short index) { return false; }
  // The system message queue shows nothing and has no screen waiting to load.
  virtual bool IsMessageQueueIdle() { return true; }
  // A yes/no question of the UI text through the system message queue; the answer (0 yes) comes
  // later through the callback with its context.
  virtual bool ShowYesNoQuestion(const char* uiText, void (*answer)(void* context, int answer),
                                 void* context) {
    return false;
  }
  // Tutorials: whether one was played; showing one ("tutorial.career").
  virtual bool IsTutorialPlayed(int tutorial) { return true; }
  virtual void ShowTutorial(int tutorial, const char* name) {}
  // Opportunities: the in-game screen's offer dialog (InGameTarget::SpawnOpportunity) with the
  // icon, name and description; the player's button (0 accepts) comes back through the callback.
  // False when there is no in-game screen.
  virtual bool HasInGameScreen() { return false; }
  virtual bool SpawnOpportunity(uint32_t icon, const unsigned short* name,
                                const unsigned short* description,
                                void (*answer)(void* context, int button), void* context) {
    return false;
  }
  // A sting played once as music at the options' music volume.
  virtual void PlaySting(const char* name) {}
  // A UI sound by the resource id of its sample (UIAUDIO::PlaySound).
  virtual void PlayUISound(uint32_t soundId) {}
  // The generic dialog as a yes/no question ("DEF_yes", "DEF_no") with the UI texts of the keys
  // and the flag word; the chosen button (0 the first) comes back through the callback.
  virtual void SpawnYesNoDialog(const char* textKey, const char* secondTextKey, int flag,
                                void (*answer)(void* context, int selection), void* context) {}
  // The end-of-game credits (EndGameCreditsManager::StartCredits).
  virtual void StartEndGameCredits() {}
  // The default tutorial window with a text.
  virtual void ShowTutorialText(const unsigned short* text) {}
  // The player's direct-control interactor (player 0) runs its person autonomously.
  virtual bool IsPlayerInteractorAutonomous() { return false; }

  // --- The player's primary person and the game-wide lot transition.
  // cXPerson::IsPrimaryTuk: the person's record is the player's primary person record (player 0
  // or -1 only).
  virtual bool IsPrimaryTuk(cXObject* person, int player) { return false; }
  // The record ID of Player::GetPrimaryNeighbor; 0 for none.
  virtual short GetPrimaryNeighborID() { return 0; }
  // EGlobal's transition type, transitioning person record and previous lot.
  virtual int GetTransitionType() { return 0; }
  virtual short GetTransitioningNeighborID() { return 0; }
  virtual void SetTransitionType(int type) {}
  virtual void SetPreviousLot(int lot) {}
};

// The installed service, or the default one.
GameFlowService* GetGameFlowService();
// Installs a service (null: the default); the previous one.
GameFlowService* SetGameFlowService(GameFlowService* service);
