// What the game asks of the user interface above it: the UI's start-up when the intro requirements
// load and its part of the game-wide reset, the viewer's queued navigation steps, calls of the
// movie's script functions, the integers of the UI database, and the live-mode screens (HUD,
// in-game screens, keyboard) that behaviour trees open. The UI installs its answers once at
// start-up (InstallGameUi of the screens); a member left null does nothing.
#pragma once

#include <cstdint>

#include "base/ENodeList.h"
#include "game/simulator/objects/GameFlowService.h"

class ERC;
class FlashPiMenu;
class NghResFile;
class Neighbor;
class cXObject;

struct GameUi {
  // The viewer with the player's start-up, the shared tables, the router and the service targets,
  // then the root movie.
  void (*loadIntroRequirements)() = nullptr;
  // The service targets deleted, the shared tables shut down, the viewer deleted last.
  void (*reset)() = nullptr;
  // A navigation step queued for the controller's next read (KelViewer::AddUpToQue, AddDownToQue).
  void (*addUpToQue)(int controller) = nullptr;
  void (*addDownToQue)(int controller) = nullptr;
  // A script function of the clip at `path` (null: the root) with up to five text arguments.
  void (*callFunction)(const char* function, const char* path, int count,
                       const char** args) = nullptr;
  // The in-game screen's upper-left action panel (UI::UpperLeftTarget): whether it exists, its
  // relation display with a person's record (ShowRelation, NotifyRelationChanged) and its action
  // shader. Without the panel they do nothing.
  bool (*hasUpperLeftPanel)() = nullptr;
  void (*showRelation)(bool show, Neighbor* other, bool delayed) = nullptr;
  void (*notifyRelationChanged)() = nullptr;
  void (*setActionShaderId)(unsigned shader) = nullptr;
  // Registers an image of the 2D table under a movie name with a texture's resource identifier
  // (UI2D::InstallEntry(name, texture, "GlobalShaders", 0)).
  void (*installGlobalImage)(const char* name, unsigned texture) = nullptr;
  // Sets an integer of the UI database (UIDB::UIDBSetInt).
  void (*setUIDBInt)(const char* name, int value) = nullptr;
  // The UI database's integer of the name (UIDB::UIDBGetInt): 0 when there is none.
  int (*uidbGetInt)(const char* name) = nullptr;
  // Sets a text of the UI database (UIDB::UIDBSetString).
  void (*setUIDBString)(const char* name, const unsigned short* text) = nullptr;
  // The UI database's default game sections (SerializeUIGameData::SetupDefaultUIData).
  void (*setupDefaultUIData)() = nullptr;
  // The UI's sections of the new save file registered ('Uixx') and their load buffers made
  // (SerializeUIGameData::Register): whether the registry is registered.
  bool (*registerUIDataSections)(NghResFile* file) = nullptr;

  // The application's frame. The viewer's controller reading and update
  // (KelViewer::NewReadController(0, false, 0, true), then UpdateAll); its drawing; its settings.
  void (*updateViewer)() = nullptr;
  void (*drawViewer)(ERC* rc) = nullptr;
  void (*setUnmappedControllerRead)(int setting) = nullptr;
  void (*allowControllerReading)(bool allow) = nullptr;
  void (*setUseButtonFilters)(bool use) = nullptr;
  // UIAUDIO::Update and UIAMBIENT::Update.
  void (*updateAudio)() = nullptr;
  // The HOME-button menu's draw and post-frame step, told whether HOME was pressed.
  void (*homeButtonUpdateDraw)(bool pressed) = nullptr;
  void (*homeButtonPostFrameUpdate)(bool pressed) = nullptr;
  // The HOME-button menu's start-up at the system load (YulpHomeButton::Init, then Disable(0, 200)).
  void (*initHomeButton)() = nullptr;
  // The controller button images shown inside texts, started at the system load
  // (UIButtonImages::Startup; later calls do nothing).
  void (*startButtonImages)() = nullptr;
  // The UI's language (LanguageSel::SetLanguage) and the loading screen's resources.
  void (*setLanguage)(int language) = nullptr;
  void (*loadLoadingScreenResources)() = nullptr;
  // The message queue's tutorial window with the text (UI::NewTrcTarget::ShowDefaultTutorialWindow).
  void (*showDefaultTutorialWindow)(const unsigned short* text) = nullptr;
  // The gender flags of the person the creation screens make or edit (0x2000 female, 0x1000
  // male): the family screen's target person, else the person-creation screen's; 0 without one.
  uint32_t (*creationGenderFlags)() = nullptr;
  // The destination the town view chose for a trip (the in-game screen's result position); false
  // without an in-game screen.
  bool (*tripDestination)(EVec3* destination) = nullptr;
  // The in-game screen's opportunity offer (InGameTarget::SpawnOpportunity) with the icon, name and
  // description; the player's button (0 accepts) comes back through the callback. False when no
  // offer opened (no in-game screen, or the arbiter refused it).
  bool (*spawnOpportunity)(uint32_t icon, const unsigned short* name,
                           const unsigned short* description, void (*answer)(void*, int),
                           void* context) = nullptr;
  // The generic dialog as a yes/no question of the UI text keys (buttons "DEF_yes" and "DEF_no");
  // the button chosen (0 the first) comes back through the callback.
  void (*spawnYesNoDialog)(const char* textKey, const char* secondTextKey, int flag,
                           void (*answer)(void*, int), void* context) = nullptr;
  // EndGameCreditsManager::StartCredits.
  void (*startEndGameCredits)() = nullptr;
  // The in-game screen's career action screen (InGameTarget::StartCareerAction and
  // GetCareerAction): whether there is an in-game screen to show it on; the screen started for a
  // job with its accept and cancel bound to the answers; a notice of the career (a
  // GameFlowService::CareerActionNotice) told to the open screen; the game's choice of action
  // shown on the open screen (false without one).
  bool (*hasCareerActionScreen)() = nullptr;
  bool (*startCareerAction)(GameFlowService::CareerActionAnswers* answers, short careerId,
                            short level, bool partTime) = nullptr;
  void (*notifyCareerAction)(int notice) = nullptr;
  bool (*offerCareerAction)(short index) = nullptr;
  // The UI cursor (CURTarget) the pointer interactors steer: its highlight, its position, and its
  // opacity in percent (SetCursorAlpha; the low 35, SetCursorAlpha_Low; the full 100,
  // SetCursorAlpha_Max).
  void (*setCursorHighlight)(bool highlight) = nullptr;
  void (*setCursorPosition)(int x, int y) = nullptr;
  void (*setCursorAlpha)(int percent) = nullptr;
  void (*setCursorAlphaLow)() = nullptr;
  void (*setCursorAlphaMax)() = nullptr;

  // --- The live-mode screens behaviour trees reach (null: that screen is absent).
  // The HUD screen (HUDTarget): whether it exists, RequestHUD, AddHUDControl (the new control in
  // *added), RemoveHUDControl, ApplyMotiveCurveArray and ManageHUD.
  bool (*hudPresent)() = nullptr;
  bool (*requestHUD)(short mode, short subMode, short value) = nullptr;
  bool (*addHUDControl)(short control, short hud, short* added) = nullptr;
  bool (*removeHUDControl)(short hud, short control) = nullptr;
  bool (*applyMotiveCurveArray)(unsigned resource, short count) = nullptr;
  int (*manageHUD)(short value, short kind, short player) = nullptr;
  // HUDTarget::GetHudTransitionTarget: 1 while the game goes back to the main menu; 0 without a
  // HUD.
  int (*hudTransitionTarget)() = nullptr;
  // HUDTarget::GetHUDMode: the HUD is in a HUD mode; false without a HUD.
  bool (*hudInMode)() = nullptr;
  // The in-game screen arbiter (InGameTarget), each false when there is no in-game screen: the
  // person picker, person creation in game for a record, the town view, shopping (shop, stack
  // object ID), and screen n.
  bool (*createTukPickerTarget)(int filter, int skill, int flags, bool checkBoxA) = nullptr;
  bool (*launchRuqInGame)(int mode, Neighbor* record) = nullptr;
  bool (*createTownView)(int mode, int first, int second) = nullptr;
  bool (*startShopping)(int shop, short stackObject) = nullptr;
  bool (*createInGameTarget)(int target) = nullptr;
  // InGameTarget::stQueltResult: the first value (-1 for none), the second value and the flag.
  void (*inGameResult)(short* first, short* second, bool* flag) = nullptr;
  // InGameTarget::ResetAllExcept: every in-game screen closed but the one of the id.
  void (*resetInGameTargetsExcept)(int keep) = nullptr;
  // The in-game arbiter's pie menu exists and is available (UI::PieMenu::IsMenuAvailable), and no
  // modal dialog of the 2D screen is open; false without a pie menu.
  bool (*pieMenuAvailable)() = nullptr;
  // The HUD screen and the arbiter exist, the cursor is not over the HUD's super panel and no HUD
  // return is pending (H2DTarget::IsCursorOverSuperHud, IsHudReturnPending).
  bool (*hudCursorFree)() = nullptr;
  // FlashPiMenu::CreateObjectMenuFromObjList of the player's builder: the pie menu of the objects
  // under the cursor built for the selected Tuk and shown; false without a builder.
  bool (*createObjectMenuFromObjList)(TNodeList<cXObject*>& objects) = nullptr;
  // The player's pie-menu builder, made when the player record is reset and deleted with it.
  FlashPiMenu* (*makePlayerPiMenu)() = nullptr;
  void (*deletePlayerPiMenu)(FlashPiMenu* builder) = nullptr;
  // The keyboard screen (KBXTarget::SetNeighborToBeNamed).
  void (*setNeighborToBeNamed)(Neighbor* record) = nullptr;
};

void SetGameUi(const GameUi& ui);
const GameUi& GetGameUi();
