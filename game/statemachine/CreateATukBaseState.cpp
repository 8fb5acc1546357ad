/*
 * Runs person and family creation as a polled state: each Update first takes a called state's
 * result, then advances loading, a pending quit or the screens' requests, and records the outcome
 * in the accepted and cancelled flags. Loading goes through numbered stages that fetch a data set,
 * have a creation target made in the background and load its screen. The derived states call the
 * base Update first, then read the flags and return to their caller, one after a loading screen
 * handshake, the other after stepping back into the level. The targets are shared through _gd,
 * where a null pointer means no screen.
 */
#include "game/statemachine/CreateATukBaseState.h"

#include <cstring>

#include "engine/core/EEngine.h"
#include "base/EVec2.h"
#include "base/EVec4.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERShader.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/HDDThread.h"
#include "game/animation/TukAnimators.h"
#include "game/app/BG.h"
#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/level/streaming/StreamerMgr.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/PreGameState.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/weather/WeatherManager.h"
#include "game/world/EHouse.h"

// Static, so the progress belongs to no single instance and Reset leaves it alone; the last step
// puts it back to 0 for the next visit.
int32_t InLevelCreateATukState::s_returnStep = 0;

namespace {

// Gives 0 when the hook is not set, which callers cannot tell from a stored 0: MEM_result then
// takes the branch that closes the memory menu.
int CreateATukUIDBInt(const char* name) {
  return GetGameUi().uidbGetInt != nullptr ? GetGameUi().uidbGetInt(name) : 0;
}

void CreateATukUI(bool on) {
  _globals.SetUIUpdateEnable(on);
  _globals.SetUIDrawEnable(on);
}

// The pointer in _gd is cleared even without a delete hook, so a second call does nothing and
// later checks find no target.
void CreateATukDeleteFamilyTarget() {
  if (UI::CreateAFamilyTarget* target = _gd.GetCreateAFamilyTarget()) {
    if (GetStateMachineScreens().deleteCreateAFamilyTarget)
      GetStateMachineScreens().deleteCreateAFamilyTarget(target);
    _gd.SetCreateAFamilyTarget(nullptr);
  }
}

void CreateATukDeletePersonTarget() {
  if (UI::CreateATukTarget* target = _gd.GetCreateATukTarget()) {
    if (GetStateMachineScreens().deleteCreateATukTarget)
      GetStateMachineScreens().deleteCreateATukTarget(target);
    _gd.SetCreateATukTarget(nullptr);
  }
}

void CreateATukDeleteMemoryMenu() {
  if (M2MTarget* target = _gd.GetMemoryMenuTarget()) {
    if (GetStateMachineScreens().deleteMemoryMenuTarget)
      GetStateMachineScreens().deleteMemoryMenuTarget(target);
    _gd.SetMemoryMenuTarget(nullptr);
  }
}

// A missing target or hook counts as no, which leaves a back request pending.
bool CreateATukFamilyWantsExit() {
  UI::CreateAFamilyTarget* target = _gd.GetCreateAFamilyTarget();
  const StateMachineScreens& screens = GetStateMachineScreens();
  return target != nullptr && screens.createAFamilyToExit != nullptr &&
         screens.createAFamilyToExit(target);
}

bool CreateATukPersonWantsExit() {
  UI::CreateATukTarget* target = _gd.GetCreateATukTarget();
  const StateMachineScreens& screens = GetStateMachineScreens();
  return target != nullptr && screens.createATukToExit != nullptr &&
         screens.createATukToExit(target);
}

}  // namespace

// The buffer needs room for 12 bytes: the 11 letters of "createacrew" and the terminator.
void CreateATukBaseState::GetDatasetName(char* out) const {
  std::strcpy(out, CreateATukUIDBInt("RUQ_mode") == kFamilyMode ? "createacrew" : "createatuk");
}

void CreateATukBaseState::Startup() {
  g_hddThread.SetPriorityHigh();
  AdultMaleTukAnimator::CreateBoneTranslationTable();
  _globals.TraceStallTimer("CreateATukBaseState::Startup");
  StateMachineFlow::Startup();
}

void CreateATukBaseState::Reset() {
  if (WeatherManager* weather = GetWeatherManager()) weather->Suspend();
  StateMachineFlow::Reset();
  m_accepted = 0;
  m_cancelled = 0;
  // Update takes a leftover return value for the result of a called state, and an old
  // kCallFinished would accept creation at once.
  OwnerResetReturnVal();
  m_loading = 1;
  m_exitPending = 0;
  SetStage(0);
  GameData::StageInitTiming(nullptr, 8);
}

void CreateATukBaseState::Shutdown() {
  StateMachineFlow::Shutdown();
  // The id is still set only when the state ends before stage 1 has given the reference back, so
  // the reference is released once.
  if (m_datasetId != 0) {
    _datasetman.DelRefAsync(m_datasetId, EResourceManager::kDelRefNormal);
    m_datasetId = 0;
  }
  ERShader::SetDefaultShaderState(0);
}

// True lets Update run the next stage at once; false ends this frame's loading work, to poll the
// same stage again or to leave the last stage to the next update. With no set to wait for and no
// background call running, stages 0, 1 and 2 pass in one update.
bool CreateATukBaseState::RunLoadingStage() {
  switch (GetStage()) {
    case 0: {
      ERShader::SetDefaultShaderState(1);
      char name[16];
      GetDatasetName(name);
      const uint32_t id = EResourceManager::CalcId(name, true);
      // A set the archive lacks is never loaded: nothing to wait for.
      m_datasetId = 0;
      // A set that is already loaded takes no reference either, so the id stays 0 and stage 1 goes
      // straight on.
      if (_datasetman.IsValid(id) && !_datasetman.IsLoaded(id)) {
        _datasetman.AddRefAsync(id);
        m_datasetId = id;
      }
      SetStage(1);
      return true;
    }
    case 1:
      if (m_datasetId != 0) {
        if (!_datasetman.IsLoaded(m_datasetId)) return false;
        _datasetman.DelRefAsync(m_datasetId, EResourceManager::kDelRefNormal);
        m_datasetId = 0;
      }
      SetStage(2);
      return true;
    case 2:
      // An earlier background call must end before this one starts; stage 3 then waits for this
      // one, because it reads the targets made by it.
      if (!BGCall_IsComplete()) return false;
      BGCall_RUQTargetInit(false);
      SetStage(3);
      return true;
    case 3: {
      if (!BGCall_IsComplete()) return false;
      const StateMachineScreens& screens = GetStateMachineScreens();
      if (UI::CreateAFamilyTarget* family = _gd.GetCreateAFamilyTarget()) {
        if (screens.loadCreateAFamilyMainScreen) screens.loadCreateAFamilyMainScreen(family);
      } else if (UI::CreateATukTarget* person = _gd.GetCreateATukTarget()) {
        if (screens.loadCreateATukScreen) screens.loadCreateATukScreen(person);
      }
      // No case handles 5, so the next update reaches the default case and ends loading.
      SetStage(5);
      return false;
    }
    default:
      m_loading = 0;
      GameData::StageEnd(kTimingName, "RUQNew", false);
      CreateATukUI(true);
      LoadingScreenStateMachine::LoadFinishing();
      return false;
  }
}

// A request that is not accepted here stays pending and is looked at again on the next update;
// that is how a request waits for a screen to ask to exit.
void CreateATukBaseState::HandleRequests() {
  if (!IsFlowRequestPending()) return;
  const int memResult = CreateATukUIDBInt("MEM_result");
  // With MEM_result 1 the resume becomes a live request, which the second pending check lets
  // through in this same call. With 0 the menu closes but the resume stays pending, so a later 1
  // still takes effect.
  if (GetFlowRequest() == GAMESTATE_CREATION_RESUME) {
    if (memResult == 1) {
      AcceptFlowRequest();
      SetFlowRequest(GAMESTATE_LIVE);
    } else if (memResult == 0) {
      CreateATukDeleteMemoryMenu();
    }
  }
  if (!IsFlowRequestPending()) return;
  switch (GetFlowRequest()) {
    case GAMESTATE_LIVE:
      if (memResult == 1) {
        // A family is accepted at once, while a person waits until the creation screen asks to
        // exit.
        if (_gd.GetCreateAFamilyTarget() != nullptr) {
          AcceptFlowRequest();
          CreateATukDeleteFamilyTarget();
          m_accepted = 1;
        } else if (CreateATukPersonWantsExit()) {
          AcceptFlowRequest();
          CreateATukDeletePersonTarget();
          m_accepted = 1;
        }
      } else if (memResult == 0) {
        AcceptFlowRequest();
        CreateATukDeleteMemoryMenu();
      }
      return;
    case GAMESTATE_CREATION_CANCEL:
      OnBackOut();
      return;
    case GAMESTATE_CREATION_BACK:
      if (CreateATukFamilyWantsExit()) {
        CreateATukDeleteFamilyTarget();
        AcceptFlowRequest();
        m_cancelled = 1;
      } else if (CreateATukPersonWantsExit()) {
        CreateATukDeletePersonTarget();
        AcceptFlowRequest();
        m_cancelled = 1;
      }
      return;
    default:
      return;
  }
}

void CreateATukBaseState::Update(float) {
  const int32_t returned = OwnerGetReturnVal();
  if (returned != TheTuksStateMachine::kCallNone) {
    // Cleared at once so that one return is handled in one update; values other than kCallFinished
    // change no flag.
    OwnerResetReturnVal();
    if (returned == TheTuksStateMachine::kCallFinished) m_accepted = 1;
    return;
  }
  if (m_loading != 0) {
    GameData::StageStartFrame();
    const int32_t from = GetStage();
    while (m_loading != 0 && RunLoadingStage()) {
    }
    GameData::StageEndFrame(kTimingName, from, GetStage());
    // When the last stage has just run, control goes on, so a request already pending is handled
    // in this update too.
    if (m_loading != 0) return;
  }
  // RUQAccepted and RUQCanceled read false while the exit is pending, which holds the derived
  // states back until the loading screen has faded in.
  if (m_exitPending != 0) {
    if (!LoadingScreenStateMachine::IsFadedIn()) return;
    m_exitPending = 0;
    if (_gd.IsCreationQuitRequested()) {
      // Left set, the request would start the exit again on the next update.
      _gd.SetCreationQuitRequested(false);
      _gd.SetCreationLeft(true);
    }
    return;
  }
  if (_gd.IsCreationQuitRequested()) {
    m_exitPending = 1;
    if (GetGameUi().setUseButtonFilters != nullptr) GetGameUi().setUseButtonFilters(false);
    _globals.SetCreationByte(false);
    m_cancelled = 1;
  }
  HandleRequests();
}

// ---- family creation ----

void PreGameCreateAFamilyState::Reset() {
  CreateATukBaseState::Reset();
  _gd.PrepCreateAFamilyData(_globals.IsNewGame() ? 1 : 0);
}

void PreGameCreateAFamilyState::Update(float dt) {
  CreateATukBaseState::Update(dt);
  if (RUQAccepted() || RUQCanceled()) {
    // Asked again on each update until it answers true; only then does the state return, and
    // accepted wins if both flags are set.
    if (TuksLoadingScreenHandshake(kLeaveLoadingMode)) {
      OwnerReturnFromState(RUQAccepted() ? TheTuksStateMachine::kCallFinished
                                         : TheTuksStateMachine::kCallBackedOut);
    }
  }
  // The base never accepts a move-in request, so the check for a load in progress keeps later
  // updates from starting the load again.
  if (IsFlowRequestPending() && GetFlowRequest() == GAMESTATE_MOVE_IN &&
      !LoadingScreenStateMachine::LoadInProgress())
    LoadingScreenStateMachine::StartingLoad(kLevelLoadingMode);
}

// ---- in-level person creation ----

void InLevelCreateATukState::Reset() {
  CreateATukBaseState::Reset();
  _gd.PrepareTukData(CreateATukUIDBInt("RUQ_neighborID"), 0);
}

// Takes at most one step per update, and a step that has to wait returns with s_returnStep
// unchanged. Without a house the level load is skipped but the other steps still run.
void InLevelCreateATukState::Update(float dt) {
  CreateATukBaseState::Update(dt);
  if (!RUQAccepted() && !RUQCanceled()) return;
  EHouse* house = _globals.GetCurHouse();
  StreamerMgr* streamer = _app.GetStreamerMgr();
  switch (s_returnStep) {
    case 0:
      LoadingScreenStateMachine::StartingLoad(kLoadingMode);
      CreateATukUI(false);
      if (house != nullptr) house->StartLoadingLevel();
      s_returnStep = 1;
      return;
    case 1:
      if (house != nullptr) {
        if (!house->IsLevelLoaded()) return;
        house->OnLevelLoaded();
      }
      BGCall_CurHouseInit();
      s_returnStep = 2;
      return;
    case 2:
      if (!BGCall_IsComplete()) return;
      // The selected Tuk streams in first.
      if (ViewableRegionMgr* region = _app.GetViewableRegionMgr())
        region->InitStartupObjects(ViewableRegionMgr::kFilterSelected);
      s_returnStep = 3;
      return;
    case 3:
      if (streamer != nullptr && streamer->IsWorking()) return;
      // Then every object around the persons, and the mid-lot scenery.
      if (ViewableRegionMgr* region = _app.GetViewableRegionMgr()) {
        region->InitStartupObjects(ViewableRegionMgr::kNoFilter);
        region->InitStartupMidLotObjects();
      }
      s_returnStep = 4;
      return;
    case 4: {
      // Streaming may still be going on here: only a streamer that is both working and short of
      // memory holds the step back, so live mode can begin while objects arrive.
      if (streamer != nullptr && streamer->IsWorking() && streamer->IsMissingMemory()) return;
      _globals.RecalcHouse();
      const StateMachineScreens& screens = GetStateMachineScreens();
      if (_gd.GetHUDTarget() == nullptr && screens.createHUDTarget)
        _gd.SetHUDTarget(screens.createHUDTarget());
      LoadingScreenStateMachine::LoadFinishing();
      CreateATukUI(true);
      _gd.GotoLiveMode();
      if (cSimulator* simulator = GetSimulator()) simulator->ReleasePause();
      if (_pEngine != nullptr && house != nullptr)
        _pEngine->SetCurrentLevel(house->GetCurrentERLevel());
      OwnerReturnFromState(RUQAccepted() ? TheTuksStateMachine::kCallFinished
                                         : TheTuksStateMachine::kCallBackedOut);
      s_returnStep = 0;
      return;
    }
    default:
      s_returnStep = 0;
      return;
  }
}
