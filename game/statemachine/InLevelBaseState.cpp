/*
 * Drives a running level's part of the game flow: each frame it updates the current game mode,
 * then answers at most one pending flow request. The wardrobe request stays pending over several
 * frames, with its progress kept in a static stage number, while the other handled requests are
 * accepted in the frame that sees them. Screens, interactors and UI are reached through tables of
 * callbacks that are tested before they are called, so a missing one only skips its step.
 */
#include "game/statemachine/InLevelBaseState.h"

#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/level/streaming/StreamerMgr.h"
#include "game/simulator/objects/TrafficManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/statemachine/EGameStateMan.h"
#include "game/statemachine/InteractorService.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/weather/WeatherManager.h"
#include "game/world/EHouse.h"

// 0 means no wardrobe request is under way; 1 to 3 is the step that the next WardrobeStep call
// tries.
int32_t InLevelBaseState::goingToRuqStage = 0;

namespace {

constexpr int kInLevelPlayer = 0;
constexpr const char* kInLevelWardrobeTrace1 = "GAMESTATE_WARDROBE goingToRuqStage 1";
constexpr const char* kInLevelWardrobeTrace2 = "GAMESTATE_WARDROBE goingToRuqStage 2";

void InLevelSetAnalogNavigation(int value) {
  if (GetGameUi().setUIDBInt != nullptr) GetGameUi().setUIDBInt("DisableAnalogNavigation", value);
}

// A service without the callback counts as a player without an interactor.
bool InLevelHasInteractor() {
  const InteractorService& service = GetInteractorService();
  return service.hasPlayerInteractor != nullptr && service.hasPlayerInteractor(kInLevelPlayer);
}

void InLevelResetInteractorInput() {
  const InteractorService& service = GetInteractorService();
  if (InLevelHasInteractor() && service.resetPlayerInputState != nullptr)
    service.resetPlayerInputState(kInLevelPlayer);
}

// The pointer is cleared even when no delete callback is installed, because ReturnToLiveMode makes
// a new HUD only when it finds null here.
void InLevelDeleteHUD() {
  if (HUDTarget* hud = _gd.GetHUDTarget()) {
    if (GetStateMachineScreens().deleteHUDTarget) GetStateMachineScreens().deleteHUDTarget(hud);
    _gd.SetHUDTarget(nullptr);
  }
}

void InLevelDeleteMemoryMenu() {
  if (M2MTarget* target = _gd.GetMemoryMenuTarget()) {
    if (GetStateMachineScreens().deleteMemoryMenuTarget)
      GetStateMachineScreens().deleteMemoryMenuTarget(target);
    _gd.SetMemoryMenuTarget(nullptr);
  }
}

void InLevelClearHouseRenderFlag() {
  EHouse* house = _globals.GetCurHouse();
  if (house != nullptr && house->GetRenderFlag()) house->SetRenderFlag(false);
}

}  // namespace

InLevelBaseState::~InLevelBaseState() { DeleteLauncher(); }

// Nulling m_launcher makes a repeated call do nothing, so Shutdown and then the destructor can
// both call it.
void InLevelBaseState::DeleteLauncher() {
  if (m_launcher == nullptr) return;
  if (GetStateMachineScreens().deleteKBXTarget) GetStateMachineScreens().deleteKBXTarget(m_launcher);
  m_launcher = nullptr;
}

void InLevelBaseState::Reset() {
  _gd.SetInLevel(true);
  _gd.SetInGameDialog(false);
}

void InLevelBaseState::Shutdown() {
  InLevelDeleteHUD();
  DeleteLauncher();
  _gd.SetInLevel(false);
}

void InLevelBaseState::Draw(ERC* rc) {
  EGameStateMan* modes = _gd.GetModeManager();
  if (_gd.IsInLiveMode() && modes != nullptr && modes->GetCurrentState() != nullptr)
    modes->Draw(rc);
}

void InLevelBaseState::HandleFlowToIngameDialog() {
  AcceptFlowRequest();
  InLevelResetInteractorInput();
  InLevelSetAnalogNavigation(0);
}

// The level keeps running after this; Update returns to the caller only once it sees the
// back-to-menu flag.
void InLevelBaseState::HandleExitToMainMenu() {
  InLevelDeleteHUD();
  InLevelDeleteMemoryMenu();
  DeleteLauncher();
  InLevelClearHouseRenderFlag();
  _gd.SetLeavingLevel(true);
}

void InLevelBaseState::ReturnToLiveMode() {
  AcceptFlowRequest();
  DeleteLauncher();
  _gd.SetInGameDialog(false);
  const InteractorService& service = GetInteractorService();
  if (!InLevelHasInteractor() && service.changeActiveInteractor != nullptr) {
    // Only types 0 to 2 are restored: a saved 2 gives 2, while 3 or -1 gives 0.
    const int32_t type = m_savedInteractorType >= 0 && m_savedInteractorType <= 2
                             ? m_savedInteractorType
                             : 0;
    service.changeActiveInteractor(kInLevelPlayer, type);
  }
  InLevelDeleteMemoryMenu();
  const StateMachineScreens& screens = GetStateMachineScreens();
  if (_gd.GetHUDTarget() == nullptr && screens.createHUDTarget)
    _gd.SetHUDTarget(screens.createHUDTarget());
  InLevelSetAnalogNavigation(1);
  if (H2DTarget* h2d = _gd.GetH2DTarget(); h2d != nullptr && screens.startFireIfRequested)
    screens.startFireIfRequested(h2d);
  // Ends the suspension that the build/buy request put on the weather.
  if (WeatherManager* weather = GetWeatherManager()) weather->Resume();
}

// Runs once a frame while the wardrobe request is pending. A step that has to wait returns without
// accepting the request, so Update calls again next frame. Stage 0 runs straight on into the
// switch, so step 1 is first tried in the same frame.
void InLevelBaseState::WardrobeStep() {
  if (goingToRuqStage == 0) {
    LoadingScreenStateMachine::StartingLoad(kWardrobeLoadingMode);
    _gd.SetInLiveMode(false);
    InLevelDeleteHUD();
    DeleteLauncher();
    // Inside the stage 0 block, so the pause count rises by one however many frames the later
    // steps wait.
    if (cSimulator* simulator = GetSimulator()) simulator->IncPause();
    goingToRuqStage = 1;
    _globals.SetStartStallTimer();
  }
  switch (goingToRuqStage) {
    case 1: {
      // Without the dialog's shut-down step there is no dialog to wait for.
      const StateMachineScreens& screens = GetStateMachineScreens();
      if (screens.serviceG2DShutdown != nullptr && screens.serviceG2DShutdown()) return;
      goingToRuqStage = 2;
      _globals.TraceStallTimer(kInLevelWardrobeTrace1);
      return;
    }
    case 2:
      // Traffic and the house stay as they are until the loading screen has fully faded in.
      if (!LoadingScreenStateMachine::IsFadedIn()) return;
      if (TrafficManager* traffic = TrafficManager::GetInstance()) traffic->DestroyTraffic();
      if (StreamerMgr* streamer = _app.GetStreamerMgr()) streamer->CancelAllLoadingRequest();
      InLevelClearHouseRenderFlag();
      goingToRuqStage = 3;
      _globals.TraceStallTimer(kInLevelWardrobeTrace1);
      return;
    case 3: {
      const StreamerMgr* streamer = _app.GetStreamerMgr();
      // Cancelled requests may still be winding down, so the house is cleaned up only when the
      // streamer is idle.
      if (streamer != nullptr && streamer->IsWorking()) return;
      // Back to 0 before the state is left, so the next wardrobe request starts with the set-up
      // again.
      goingToRuqStage = 0;
      if (EHouse* house = _globals.GetCurHouse()) house->Cleanup();
      _globals.TraceStallTimer(kInLevelWardrobeTrace2);
      AcceptFlowRequest();
      OwnerCallState(TheTuksStateMachine::kInLevelCreateATuk);
      return;
    }
    default:
      return;
  }
}

// The mode is updated first, so a request or back-to-menu flag that it raises is handled in the
// same frame.
void InLevelBaseState::Update(float) {
  EGameStateMan* modes = _gd.GetModeManager();
  if (modes != nullptr && modes->GetCurrentState() != nullptr) modes->Update();
  if (_gd.IsBackToMenu()) {
    // Cleared before returning, or the flag would end the next level on its first update.
    _gd.SetBackToMenu(false);
    OwnerReturnFromState(TheTuksStateMachine::kCallFinished);
    return;
  }
  // A result left by a called state is dropped here; the level does not branch on it.
  if (OwnerGetReturnVal() != TheTuksStateMachine::kCallNone) OwnerResetReturnVal();
  if (!IsFlowRequestPending()) return;
  switch (GetFlowRequest()) {
    case GAMESTATE_MAIN_MENU:
      AcceptFlowRequest();
      _globals.SetMainMenuByte(false);
      HandleExitToMainMenu();
      InLevelSetAnalogNavigation(0);
      break;
    case GAMESTATE_WARDROBE:
      // WardrobeStep accepts the request itself, after its last step; accepting it here would stop
      // the sequence after one frame.
      WardrobeStep();
      InLevelSetAnalogNavigation(0);
      break;
    case GAMESTATE_LIVE:
      ReturnToLiveMode();
      break;
    case GAMESTATE_LAUNCHER_DIALOG: {
      HandleFlowToIngameDialog();
      // The old launcher goes first, since the next assignment overwrites the only pointer the
      // state has to it.
      DeleteLauncher();
      const StateMachineScreens& screens = GetStateMachineScreens();
      if (screens.createKBXTarget) m_launcher = screens.createKBXTarget();
      _gd.SetInGameDialog(true);
      break;
    }
    case GAMESTATE_PLACE_TOMBSTONE:
      AcceptFlowRequest();
      InLevelDeleteMemoryMenu();
      if (TombstoneTarget* tombstone = _gd.GetTombstoneTarget()) {
        if (GetStateMachineScreens().deleteTombstoneTarget)
          GetStateMachineScreens().deleteTombstoneTarget(tombstone);
        _gd.SetTombstoneTarget(nullptr);
      }
      break;
    case GAMESTATE_BUILD_BUY: {
      AcceptFlowRequest();
      InLevelResetInteractorInput();
      const InteractorService& service = GetInteractorService();
      // Read on the way into build/buy so that ReturnToLiveMode can bring the same type back; 0
      // when the service cannot tell.
      m_savedInteractorType = service.getPlayerInteractorType != nullptr
                                  ? service.getPlayerInteractorType(kInLevelPlayer)
                                  : 0;
      if (cSimulator* simulator = GetSimulator())
        m_savedGameTime = simulator->GetCurrentGameTime();
      if (WeatherManager* weather = GetWeatherManager()) weather->Suspend();
      break;
    }
    default:
      // Left pending while the level runs.
      break;
  }
}
