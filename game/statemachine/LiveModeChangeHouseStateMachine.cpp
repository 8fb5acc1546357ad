/*
 * Moves play to another house behind the loading screen, as four states run in number order: stop
 * play and kill the objects, save, unload, then load. Each of the first three asks the machine for
 * the next state, and the last returns the result to whatever called the machine. Loading is cut
 * into numbered stages; data sets, MU requests and BGCall jobs are started in one stage and polled
 * in a later one, so a frame does not block on them. The house to load is read from
 * _globals.GetHouseNumberToEnter, which must be set beforehand.
 */
#include "game/statemachine/LiveModeChangeHouseStateMachine.h"

#include <cstdio>

#include "engine/effects/EffectsManager.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/EResourceLoader.h"
#include "game/app/BG.h"
#include "game/app/EGlobal.h"
#include "game/world/EHouse.h"
#include "game/app/ETuksDataManager.h"
#include "game/app/GameData.h"
#include "game/world/ETuksCam.h"
#include "game/app/GameSound.h"
#include "game/app/GameUi.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/statemachine/ELiveMode.h"
#include "game/statemachine/InteractorService.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/MUStateMachine.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/weather/WeatherManager.h"
#include "game/world/PlumbBob.h"
#include "game/simulator/objects/CameraDirector.h"
#include "platform/os/os.h"

namespace {

constexpr short kChangeHouseClearedGlobal = 24;

// With no loader there is nothing to wait for, so the stages that poll this go straight on.
bool ChangeHouseLoaderIdle() { return _pResLoader == nullptr || !_pResLoader->IsBusy(); }

void ChangeHouseEnableSound(bool on) {
  if (GetGameSound().enableSound != nullptr) GetGameSound().enableSound(on);
}

void ChangeHouseQuietAll() {
  if (GetGameSound().quietAll != nullptr) GetGameSound().quietAll();
}

void ChangeHouseResetDirector() {
  if (CameraDirector* director = _globals.GetGameCameraDirector()) director->Reset();
}

// Starts loading a data set the archive has; its identifier, 0 for one it lacks.
uint32_t ChangeHouseLoadSet(const char* name) {
  const uint32_t id = EResourceManager::CalcId(name, true);
  if (!_datasetman.IsValid(id)) return 0;
  _datasetman.AddRefAsync(id);
  return id;
}

// An identifier of 0 is ignored, so a set the archive lacks, or one already released, needs no
// test by the caller.
void ChangeHouseRelease(uint32_t id) {
  if (id != 0) _datasetman.DelRefAsync(id, EResourceManager::kDelRefNormal);
}

}  // namespace

// ---- the machine ----

void LiveModeChangeHouseStateMachine::Startup() {
  // Remembered now because state 0 kills the objects; load stage 24 uses it to select the same
  // person again. With nobody selected the old value stays.
  if (const cXPerson* selected = _globals.GetSelectedPerson())
    _globals.SetTransitioningNeighborID(selected->GetNeighborID());
  StateMachine::Startup();
  AddState(new ChangeHouseDemolishHouse());
  AddState(new ChangeHouseSaveHouse());
  AddState(new ChangeHouseUnloadHouse());
  AddState(new ChangeHouseLoadHouse());
}

void LiveModeChangeHouseStateMachine::Reset() {
  StateMachine::Reset();
  // InLevelBaseState::Draw draws the game mode only in live mode, so this also stops that drawing.
  _gd.SetInLiveMode(false);
  SetNextState(0, 0.0f);
  ChangeHouseResetDirector();
}

void LiveModeChangeHouseStateMachine::Shutdown() {
  StateMachine::Shutdown();
  // After the base Shutdown, so the states still exist while that runs.
  DeleteAllStates();
}

// ---- 0: demolish ----

void ChangeHouseDemolishHouse::Reset() {
  StateMachineState::Reset();
  LoadingScreenStateMachine::StartingLoad(LiveModeChangeHouseStateMachine::kLoadingMode);
}

void ChangeHouseDemolishHouse::Update(float) {
  // Nothing is torn down until the loading screen has faded in, or the player would see the
  // objects vanish.
  if (!LoadingScreenStateMachine::IsFadedIn()) return;
  if (ELiveMode* live = _gd.GetLiveMode()) live->SetDontDraw(true);
  if (cSimulator* simulator = GetSimulator()) {
    // The simulator is stopped and paused before its objects are killed. The pause lasts until
    // load stage 23 calls ReleasePause.
    simulator->SetMode(cSimulator::kModeNone);
    simulator->IncPause();
  }
  PlumbBob::ShutdownAll();
  if (ObjectModule* objects = GetObjectModule()) objects->KillAllObjects();
  OwnerSetNextState(1, 0.0f);
}

// ---- 1: save ----

void ChangeHouseSaveHouse::Reset() {
  StateMachineState::Reset();
  // Posted once on entry; Update then only polls for this request.
  MUStateMachine::MURequest(MUStateMachine::kMURequestAutoSaveExisting);
}

void ChangeHouseSaveHouse::Update(float) {
  // Any answer other than 1 keeps the state waiting.
  if (MUStateMachine::MUPollForResult(MUStateMachine::kMURequestAutoSaveExisting) == 1)
    OwnerSetNextState(2, 0.0f);
}

// ---- 2: unload ----

void ChangeHouseUnloadHouse::Reset() {
  // Music and effects fade out (when there is a mixer).
  GameSoundFadeOutMusicAndSFX(kGameSoundStateFadeTime);
  StateMachineState::Reset();
  if (House* house = GetHouse()) house->SetFamilyToNull();
  if (WeatherManager* weather = GetWeatherManager()) weather->Suspend();
  _globals.ClearCurHouse();
  _globals.SetCam(nullptr);
  // Stays set while there is no current house data; load stage 4 clears it.
  _gd.SetHouseUnloaded(true);
  ELiveMode::UnloadLevelGlobalData();
  if (RoomManager* rooms = RoomManager::GetRoomManager()) rooms->ResetRoomManager();
  if (ObjectFolder* folder = GetObjectFolder()) folder->ClearAllCaches();
  // The interactor module goes down with the old house and is started again in load stage 1.
  if (GetInteractorService().shutdownModule != nullptr) GetInteractorService().shutdownModule();
  // PENDING(g_pParticleSystem): the three particle systems (g_pParticleSystem,
  // g_pParticleWeatherSystem, g_pParticleModelSystem) are cleaned here with PSystemClean; nothing
  // makes them yet.
  if (Effects::EffectsManager* effects = Effects::EffectsManager::GetSingleton())
    effects->DeleteAll();
}

// Reset has done all the work, so the state lasts until its first update.
void ChangeHouseUnloadHouse::Update(float) { OwnerSetNextState(3, 0.0f); }

// ---- 3: load ----

bool ChangeHouseLoadHouse::DatasetLoadedId(uint32_t id) { return _datasetman.IsLoaded(id); }

// Only one set is tracked in m_datasetId at a time, so the previous one must be released before
// another is started.
void ChangeHouseLoadHouse::StartDataset(const char* name) { m_datasetId = ChangeHouseLoadSet(name); }

// Gives the tracked set's reference back. Clearing the identifier makes a second call do nothing.
void ChangeHouseLoadHouse::DatasetFinishAddRefAsync() {
  ChangeHouseRelease(m_datasetId);
  m_datasetId = 0;
}

void ChangeHouseLoadHouse::Reset() {
  StateMachineState::Reset();
  // Music and effects fade out (when there is a mixer).
  GameSoundFadeOutMusicAndSFX(kGameSoundStateFadeTime);
  // Both identifiers start at 0, so leaving before a set was started releases nothing.
  m_datasetId = 0;
  m_preobjId = 0;
  SetStage(0);
  GameData::StageInitTiming(nullptr, kStageCount);
}

// Runs stages until one of them ends the frame. Results are returned through the machine's own
// owner, since it is the whole change that ends and not just this state.
void ChangeHouseLoadHouse::Update(float) {
  StateMachine* change = GetStateMachine();
  if (_gd.IsLeavingLevel()) {
    // A background job may still be using the data, so the set is released and the change
    // abandoned only when the job is complete.
    if (!BGCall_IsComplete()) return;
    DatasetFinishAddRefAsync();
    change->OwnerReturnFromState(TheTuksStateMachine::kCallBackedOut);
    return;
  }
  // After the last stage further updates do nothing, so the result is not returned twice.
  if (GetStage() > kLastStage) return;
  GameData::StageStartFrame();
  const int32_t from = GetStage();
  while (RunStage()) {
  }
  GameData::StageEndFrame(kTimingName, from, GetStage());
  if (GetStage() > kLastStage) {
    GameData::StageEnd(kTimingName, "ChangeHouse", false);
    change->OwnerReturnFromState(TheTuksStateMachine::kCallFinished);
  }
}

// Runs the current stage once. True means the next stage may run in the same frame, false ends the
// frame. A stage that waits returns false without changing the number, so it starts again from its
// first line next frame, and anything placed before its wait is repeated.
bool ChangeHouseLoadHouse::RunStage() {
  const int32_t stage = GetStage();
  const int32_t house = _globals.GetHouseNumberToEnter();
  ELiveMode* live = _gd.GetLiveMode();
  cSimulator* simulator = GetSimulator();
  auto next = [this, stage](bool sameFrame) {
    SetStage(stage + 1);
    return sameFrame;
  };
  switch (stage) {
    case 0: {
      if (WeatherManager* weather = GetWeatherManager()) weather->Suspend();
      if (live != nullptr) live->SetCameraHold(true);
      _globals.SetUIUpdateEnable(false);
      // Stage 1 waits for this set before it starts the interactor module.
      StartDataset("PLAYERINTERACTORSET");
      const StateMachineScreens& screens = GetStateMachineScreens();
      if (HUDTarget* hud = _gd.GetHUDTarget(); hud != nullptr && screens.notifyLotEnd)
        screens.notifyLotEnd(hud);
      // InLevelBaseState answers this request with ReturnToLiveMode.
      StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LIVE);
      if (GetGameUi().callFunction != nullptr)
        GetGameUi().callFunction("hideBlackPoly", nullptr, 0, nullptr);
      return next(false);
    }
    case 1:
      if (!DatasetLoaded()) return false;
      if (GetInteractorService().initializeModule != nullptr)
        GetInteractorService().initializeModule();
      // Released only after the module has been initialised from a loaded set.
      DatasetFinishAddRefAsync();
      return next(false);
    case 2:
      ChangeHouseResetDirector();
      return next(false);
    case 3: {
      // Freeing waits for an idle loader, so resources still on their way in are not taken for
      // unused ones.
      if (!ChangeHouseLoaderIdle()) return false;
      if (_pResLoader != nullptr) _pResLoader->FreeUnreferencedResources();
      char name[32];
      // House 7 gives "lot_preobj07" and house 12 "lot_preobj12". The longest int needs 22
      // characters with the terminator, so 32 are enough.
      std::snprintf(name, sizeof name, "lot_preobj%02d", int(house));
      // Kept apart from m_datasetId because both sets are held together until stage 4.
      m_preobjId = ChangeHouseLoadSet(name);
      ChangeHouseLoadSet("gameglobal");
      m_datasetId = LoadHousePreloadDataset(int(house), "");
      return next(false);
    }
    case 4:
      if (!DatasetLoaded()) return false;
      // The lot's objects take their own references before the two sets are released, so data they
      // share is not dropped in between. Stage 6 gives these references back.
      if (Neighborhood* hood = GetNeighborhood()) hood->AddRefObjectsInLot(house);
      DatasetFinishAddRefAsync();
      ChangeHouseRelease(m_preobjId);
      m_preobjId = 0;
      _gd.SetHouseUnloaded(false);
      ELiveMode::LoadLevelGlobalData();
      if (NghResFile* file = GetNghResFile()) file->SetCurrentHouse(house);
      return next(true);
    case 5:
      // Each background job is started only when the one before it is complete; the following
      // stages open with the same test.
      if (!BGCall_IsComplete()) return false;
      BGCall_SetCurHouse();
      return next(false);
    case 6:
      if (!BGCall_IsComplete()) return false;
      // The current-house job is done, so the references from stage 4 are no longer needed.
      if (Neighborhood* hood = GetNeighborhood()) hood->DelRefObjectsInLot(house);
      MUStateMachine::MURequest(MUStateMachine::kMURequestLoadHouse);
      ChangeHouseQuietAll();
      return next(false);
    case 7:
      if (MUStateMachine::MUPollForResult(MUStateMachine::kMURequestLoadHouse) != 1) return false;
      // The change goes on either way; a house whose contents did not load is reported.
      if (MUStateMachine::MUGetResultStatus(MUStateMachine::kMURequestLoadHouse) != 1)
        OSReport("ChangeHouseLoadHouse: the contents of house %d did not load\n", int(house));
      ChangeHouseQuietAll();
      ChangeHouseEnableSound(false);
      if (House* record = GetHouse()) record->SetFamilyToNull();
      return next(false);
    case 8:
      return next(true);
    case 9:
      // Goes on only when the load progress is negative: 0 or 0.5 keeps the stage waiting. Written
      // as a negated comparison, it would wait on a NaN as well.
      if (!(_tuksdataman.GetLoadProgress() < 0.0f) || !ChangeHouseLoaderIdle()) return false;
      return next(true);
    case 10:
      if (!BGCall_IsComplete()) return false;
      BGCall_LoadHouse();
      return next(false);
    case 11:
      // Both are needed: the job may be complete while the loader is still working through its
      // queue.
      if (!BGCall_IsComplete() || !ChangeHouseLoaderIdle()) return false;
      return next(false);
    case 12:
      m_datasetId = 0;
      // Jumps over stage 13 and goes on with 14 in the same frame.
      SetStage(14);
      return true;
    case 13:
      return next(false);
    case 14:
    case 15:
      return next(true);
    case 16:
      if (!BGCall_IsComplete()) return false;
      BGCall_CurHouseInit();
      return next(false);
    case 17:
      if (!BGCall_IsComplete()) return false;
      if (ETuksCam* camera = _gd.GetPlayerCamera()) camera->UpdateWin();
      _globals.SetUIUpdateEnable(true);
      // Ends the camera hold that stage 0 began.
      if (live != nullptr) live->SetCameraHold(false);
      return next(false);
    case 18:
      if (!BGCall_IsComplete()) return false;
      return next(true);
    case 19:
    // Stages 19 and 20 share this code and each ends its frame, so the new house gets two updates
    // in separate frames before stage 21. The inner name hides the house number declared at the
    // top.
    case 20:
      if (EHouse* house = _globals.GetCurHouse()) house->Update();
      return next(false);
    case 21:
      if (House* record = GetHouse()) record->EnterLiveMode();
      // The house is recalculated: the active lot's walls are built.
      _globals.RecalcHouse();
      return next(true);
    case 22:
      // Stands before the wait, so it is repeated each frame until the job completes; it sets the
      // same value each time. Sound has been off since stage 7.
      ChangeHouseEnableSound(true);
      if (!BGCall_IsComplete()) return false;
      BGCall_SetGameModeAndResumeSounds();
      // Held until stage 26 has told the HUD about the new lot or made a new one.
      StartDataset("UITARGETS");
      return next(false);
    case 23:
      if (!BGCall_IsComplete() || !DatasetLoaded()) return false;
      if (simulator != nullptr) {
        // The mode is set before the pause is released, so the simulator does not start running in
        // the kModeNone that state 0 left.
        simulator->SetMode(_gd.IsAuthorMode() ? cSimulator::kModeAuthor : cSimulator::kModeLive);
        simulator->ReleasePause();
        simulator->SetGlobal(kChangeHouseClearedGlobal, 0);
      }
      PlumbBob::StartupAll();
      _globals.SetLiveModeStartByte(false);
      if (ObjectFolder* folder = GetObjectFolder()) folder->FreeUnusedData();
      return next(false);
    case 24: {
      if (WeatherManager* weather = GetWeatherManager()) weather->Resume();
      if (live != nullptr) {
        live->SetGoingToNeighborhoodMode(false);
        // Undoes the SetDontDraw(true) of state 0.
        live->SetDontDraw(false);
      }
      if (ETuksCam* camera = _gd.GetPlayerCamera()) camera->Reset();
      _globals.SetUIUpdateEnable(true);
      _globals.SetUIDrawEnable(true);
      const short transitioning = _globals.GetTransitioningNeighborID();
      // 0 means nobody was carried over. With 5, neighbor 5 becomes the initial selection, the
      // players are selected, and the value is cleared so that a later change does not reuse it.
      // Otherwise the player's primary neighbor is taken, or 0 when there is none.
      if (transitioning != 0) {
        _gd.SetInitialTukSelection(transitioning);
        if (ObjectModule* objects = GetObjectModule()) objects->SelectPlayerTuks();
        _globals.SetTransitioningNeighborID(0);
      } else {
        const Neighbor* primary = _gd.GetPlayer().GetPrimaryNeighbor();
        _gd.SetInitialTukSelection(primary != nullptr ? primary->GetID() : 0);
      }
      return next(false);
    }
    case 25:
      // Does nothing but give one frame between the selection and the camera and HUD work of stage
      // 26.
      return next(false);
    case 26: {
      _gd.RequestCameraRecentre(1);
      const StateMachineScreens& screens = GetStateMachineScreens();
      // A HUD that survived the change is told that the lot starts, the counterpart of
      // notifyLotEnd in stage 0; without one a new HUD is made.
      if (HUDTarget* hud = _gd.GetHUDTarget()) {
        if (screens.notifyLotStart) screens.notifyLotStart(hud);
      } else if (screens.createHUDTarget) {
        _gd.SetHUDTarget(screens.createHUDTarget());
      }
      DatasetFinishAddRefAsync();
      if (_globals.GetCurHouse() != nullptr) _gd.GetMemoryMeterWin().PollMemoryLevels();
      return next(false);
    }
    default:
      // Returning false for an unknown stage number ends the loop in Update, which would otherwise
      // never stop.
      return false;
  }
}
