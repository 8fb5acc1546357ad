/*
 * Runs the set-up of a lot as a numbered sequence of stages, so that the loading screen keeps
 * running while slow work goes on elsewhere. Update calls RunStage until a stage asks for a new
 * frame, and a stage that must wait returns without advancing and is tried again on the next
 * update. Slow work is split in two: one stage starts a data set, a memory unit request or a
 * background command, and a later one polls for its end. Each background command is started only
 * once BGCall_IsComplete reports the previous one done. What early stages suspend (weather,
 * camera, interface updates, sound) later stages resume, so the order of the stages matters.
 */
#include "game/statemachine/LiveModeInitState.h"

#include "engine/core/EEngine.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/ngc/EVibrate.h"
#include "engine/resource/HDDThread.h"
#include "game/app/BG.h"
#include "game/app/EGlobal.h"
#include "game/app/GameSound.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/world/ETuksCam.h"
#include "game/app/GameUi.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/streaming/StreamerMgr.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/ELiveMode.h"
#include "game/statemachine/InteractorService.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/MUStateMachine.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/weather/WeatherManager.h"
#include "game/world/PlumbBob.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "game/world/EHouse.h"
#include "game/world/instances/EIObjectMan.h"
#include "platform/os/os.h"

namespace {

// The simulator global cleared when a lot starts.
constexpr short kLiveInitClearedGlobal = 24;

// A missing loader counts as idle, so a stage that waits on it can't hang when none exists.
bool LiveInitLoaderIdle() { return _pResLoader == nullptr || !_pResLoader->IsBusy(); }

bool LiveInitStreamingIdle() {
  const StreamerMgr* streamer = _app.GetStreamerMgr();
  return streamer == nullptr || !streamer->IsWorking();
}

// Stage 30 uses this looser test: a streamer that reports missing memory also ends the wait, even
// while it is still working.
bool LiveInitStreamingIdleOrShort() {
  const StreamerMgr* streamer = _app.GetStreamerMgr();
  return streamer == nullptr || !streamer->IsWorking() || streamer->IsMissingMemory();
}

void LiveInitUIOn() {
  _globals.SetUIUpdateEnable(true);
  _globals.SetUIDrawEnable(true);
}

}  // namespace

LiveModeInitState::~LiveModeInitState() { DatasetFinishAddRefAsync(); }

const char* LiveModeInitState::LabelForGameState(int32_t gameState) {
  switch (gameState) {
    case 3: return "StoryMode";
    case 2: return "Continue";
    case 4: return "FreePlay";
    default: return "Unknown";
  }
}

// Drops the reference taken by StartDataset. Zeroing the identifier makes a second call do
// nothing, so stages 1 and 34, the early exit and the destructor can all call it without releasing
// twice.
void LiveModeInitState::DatasetFinishAddRefAsync() {
  if (m_datasetId == 0) return;
  _datasetman.DelRefAsync(m_datasetId, EResourceManager::kDelRefNormal);
  m_datasetId = 0;
}

// Overwrites the kept identifier without releasing it, so an earlier set must be finished first:
// stage 1 finishes PLAYERINTERACTORSET long before stage 31 starts UITARGETS.
void LiveModeInitState::StartDataset(const char* name) {
  const uint32_t id = EResourceManager::CalcId(name, true);
  if (_datasetman.IsValid(id)) {
    _datasetman.AddRefAsync(id);
    m_datasetId = id;
  } else {
    // With 0 kept, DatasetLoaded reports true at once and the waiting stage passes instead of
    // stalling on a set that can't arrive.
    m_datasetId = 0;
  }
}

bool LiveModeInitState::DatasetLoaded() const {
  return m_datasetId == 0 || _datasetman.IsLoaded(m_datasetId);
}

void LiveModeInitState::Reset() {
  // Music and effects fade out (when there is a mixer).
  GameSoundFadeOutMusicAndSFX(kGameSoundStateFadeTime);
  g_hddThread.SetPriorityLow();
  if (GetGameUi().setUseButtonFilters != nullptr) GetGameUi().setUseButtonFilters(true);
  // Forgets the identifier without dropping a reference. Both places where Update returns to the
  // caller release the set first, so none is pending when the state is entered again.
  m_datasetId = 0;
  SetStage(0);
  GameData::StageInitTiming(nullptr, kStageCount);
}

void LiveModeInitState::Shutdown() {
  // The load-stage profile ends (its hooks do nothing in this system).
}

// Leaving the level is tested before the stage, so it can interrupt the sequence at any point. The
// return is held back until the background command ends, because that command may still be working
// on the house.
void LiveModeInitState::Update(float) {
  if (_gd.IsLeavingLevel()) {
    // The level is being left: only the running background command is waited for.
    if (!BGCall_IsComplete()) return;
    DatasetFinishAddRefAsync();
    OwnerReturnFromState(0);
    return;
  }
  // Stage 34 advances the number to 35, after which further updates do nothing here and the timing
  // isn't closed twice.
  if (GetStage() > kLastStage) return;
  ELiveMode* live = _gd.GetLiveMode();
  GameData::StageStartFrame();
  const int32_t from = GetStage();
  // Stages chain within one update while RunStage returns true. With no background command
  // running, an update that starts at stage 20 runs 20, 21 and 22 and stops with the stage at 23,
  // so the timing below is given 20 and 23.
  while (RunStage(live)) {
  }
  GameData::StageEndFrame(kTimingName, from, GetStage());
  if (GetStage() > kLastStage)
    GameData::StageEnd(kTimingName, LabelForGameState(_gd.GetGameState()), false);
}

// Returning false has two meanings: after next(false) the following stage runs on the next update,
// while a plain false repeats the same stage. Anything a case does before its wait test is
// therefore done again on every retry.
bool LiveModeInitState::RunStage(ELiveMode* live) {
  const int32_t stage = GetStage();
  const bool author = _gd.IsAuthorMode();
  cSimulator* simulator = GetSimulator();
  const int32_t house = _globals.GetHouseNumberToEnter();
  // Advances from the stage this call was entered with, and hands its argument back as the result
  // of RunStage.
  auto next = [this, stage](bool sameFrame) {
    SetStage(stage + 1);
    return sameFrame;
  };
  switch (stage) {
    case 0:
      // These two calls repeat on each update until the loading screen is up, so both must bear
      // repetition. Stage 18 resumes the weather and stage 22 releases the camera.
      if (WeatherManager* weather = GetWeatherManager()) weather->Suspend();
      if (live != nullptr) live->SetCameraHold(true);
      if (!LoadingScreenStateMachine::LoadInProgress()) return false;
      StartDataset("PLAYERINTERACTORSET");
      return next(false);
    case 1:
      if (!DatasetLoaded()) return false;
      if (GetInteractorService().initializeModule != nullptr)
        GetInteractorService().initializeModule();
      // The reference is needed only while the interactor module initialises, and releasing it
      // frees m_datasetId for the set started in stage 31.
      DatasetFinishAddRefAsync();
      return next(false);
    case 2:
      _globals.SetUIUpdateEnable(false);
      if (CameraDirector* director = _globals.GetGameCameraDirector()) director->Reset();
      return next(false);
    case 3:
      if (ObjectFolder* folder = GetObjectFolder()) folder->ClearAllCaches();
      return next(true);
    case 4: {
      if (!LiveInitLoaderIdle()) return false;
      // Unreferenced resources go before the level-wide sets are requested, which leaves more
      // memory for them. The loader must be idle first, as tested above.
      if (_pResLoader != nullptr) _pResLoader->FreeUnreferencedResources();
      const uint32_t gameglobal = EResourceManager::CalcId("gameglobal", true);
      if (_datasetman.IsValid(gameglobal)) _datasetman.AddRefAsync(gameglobal);
      // Only this set's identifier is kept, because stage 5 waits for "global" alone; "gameglobal"
      // is requested but not waited for there. An identifier of 0 lets stage 5 pass without a
      // wait.
      m_globalId = EResourceManager::CalcId("global", true);
      if (_datasetman.IsValid(m_globalId)) {
        _datasetman.AddRefAsync(m_globalId);
      } else {
        m_globalId = 0;
      }
      GameSoundQuietAll();
      return next(false);
    }
    case 5:
      if (m_globalId != 0 && !_datasetman.IsLoaded(m_globalId)) return false;
      GameSoundQuietAll();
      // Sound stays off while the house is replaced; stage 33 turns it on again.
      GameSoundEnable(false);
      ELiveMode::LoadLevelGlobalData();
      if (NghResFile* file = GetNghResFile()) file->SetCurrentHouse(house);
      return next(true);
    case 6:
      if (!BGCall_IsComplete()) return false;
      BGCall_SetCurHouse();
      return next(false);
    case 7:
      if (!BGCall_IsComplete()) return false;
      // Runs after the command from stage 6 has finished, so the current house is already set when
      // the lot's objects are released.
      if (Neighborhood* hood = GetNeighborhood()) hood->DelRefObjectsInLot(house);
      return next(false);
    case 8:
      // The request is only posted here. Stage 9 polls for its result, and the memory unit machine
      // does the work between updates.
      MUStateMachine::MURequest(MUStateMachine::kMURequestLoadHouse);
      return next(false);
    case 9:
      if (MUStateMachine::MUPollForResult(MUStateMachine::kMURequestLoadHouse) != 1) return false;
      // The load goes on either way; a house whose contents did not load is reported.
      if (MUStateMachine::MUGetResultStatus(MUStateMachine::kMURequestLoadHouse) != 1)
        OSReport("LiveModeInitState: the contents of house %d did not load\n", int(house));
      return next(false);
    case 10:
      if (!LiveInitLoaderIdle()) return false;
      return next(false);
    case 11:
      // The house is loaded only when neither a background command nor the streamer is at work, so
      // the two don't compete with it.
      if (!BGCall_IsComplete() || !LiveInitStreamingIdle()) return false;
      BGCall_LoadHouse();
      return next(false);
    case 12:
      if (!BGCall_IsComplete()) return false;
      return next(false);
    case 13:
      if (!LiveInitLoaderIdle()) return false;
      // The stage moves on before the work rather than through next, and the case then returns
      // false, so the trees are built once and stage 14 waits for the next update.
      SetStage(14);
      // The lot tree's object maps, then its score modifiers for the current slice of the day,
      // renewed at the start of every slice.
      if (LotsLayout* layout = LotsLayout::GetInstance(); layout->GetAbstractTree() != nullptr) {
        layout->GetAbstractTree()->BuildTreeLOMs();
        const GameTime now = GameTime::Now();
        layout->StartTimeSliceAlarms(now);
        layout->BuildTreeModifiersAt(now);
      }
      return false;
    case 14:
      // Already 0 since stage 1 finished its set, so no reference is lost here or in stage 15.
      m_datasetId = 0;
      return next(false);
    case 15:
      m_datasetId = 0;
      return next(true);
    case 16:
      if (author) {
        // Author mode selects the player's primary neighbour, or -1 when there is none; otherwise
        // the choice comes from the simulator.
        const Neighbor* primary = _gd.GetPlayer().GetPrimaryNeighbor();
        _gd.SetInitialTukSelection(primary != nullptr ? primary->GetID() : -1);
      } else {
        _gd.SetInitialTukSelectionFromSimulator();
      }
      return next(false);
    case 17:
      if (ObjectModule* objects = GetObjectModule()) objects->SelectPlayerTuks();
      if (author) {
        // PENDING(author-mode lot fixture): the author's person is moved to a free spot found
        // from tile (5, 5) on level 1 (cXObject::FindGoodLocation); it waits for a lot with a
        // person entered in author mode to test it on.
      } else if (cXPerson* selected = _globals.GetSelectedPerson()) {
        // A person without a neighbour record, or whose family isn't a FamilyImpl, leaves the cast
        // null and is passed over.
        Neighbor* record = selected->GetNeighbor();
        if (auto* family = dynamic_cast<FamilyImpl*>(record != nullptr ? record->GetFamily()
                                                                       : nullptr))
          family->RefreshCaregivers();
      }
      // The wishes' capture log starts; a lot entered by a load transition starts the primary
      // person's wishes anew.
      if (WishesDatabase* wishes = _globals.GetWishesDatabase()) wishes->CaptureLog(true);
      if (_globals.IsTransitionLoad())
        if (Neighbor* primary = _gd.GetPlayer().GetPrimaryNeighbor())
          if (Simulation::WishesManager* wishes = primary->GetWishesManager()) wishes->InitWishes();
      return next(false);
    case 18:
      if (!LiveInitStreamingIdle()) return false;
      if (simulator != nullptr) {
        // The mode is set before the pause is released, so the simulator doesn't start running in
        // the mode it had before.
        simulator->SetMode(author ? cSimulator::kModeAuthor : cSimulator::kModeLive);
        simulator->ReleasePause();
        simulator->SetGlobal(kLiveInitClearedGlobal, 0);
      }
      if (WeatherManager* weather = GetWeatherManager()) weather->Resume();
      return next(true);
    case 19:
      if (!BGCall_IsComplete()) return false;
      BGCall_CurHouseInit();
      return next(false);
    case 20:
      if (!BGCall_IsComplete()) return false;
      return next(true);
    case 21:
      return next(true);
    case 22:
      if (!BGCall_IsComplete()) return false;
      if (ETuksCam* camera = _gd.GetPlayerCamera()) camera->UpdateWin();
      // Ends the stop on interface updates made in stage 2. Drawing is a separate switch, turned
      // on here only for author mode, in stage 32.
      _globals.SetUIUpdateEnable(true);
      if (live != nullptr) live->SetCameraHold(false);
      return next(false);
    case 23:
      if (!BGCall_IsComplete()) return false;
      return next(false);
    case 24:
      return next(false);
    case 25:
      _globals.SetSaveAndLeave(false);
      _globals.SetSaveAndStop(false);
      return next(false);
    case 26:
      if (!BGCall_IsComplete()) return false;
      BGCall_FlushResQueue();
      return next(false);
    case 27:
      if (!BGCall_IsComplete()) return false;
      return next(true);
    case 28:
      if (!LiveInitStreamingIdle()) return false;
      // The selected Tuk streams in first; the rest follows from the house update's scan.
      if (ViewableRegionMgr* region = _app.GetViewableRegionMgr())
        region->InitStartupObjects(ViewableRegionMgr::kFilterSelected);
      return next(false);
    case 29:
      if (!LiveInitStreamingIdle()) return false;
      return next(false);
    case 30:
      // Loader and streamer must both have settled before the interface's data set is requested in
      // stage 31.
      if (!LiveInitStreamingIdleOrShort() || !LiveInitLoaderIdle()) return false;
      return next(false);
    case 31:
      StartDataset("UITARGETS");
      return next(false);
    case 32:
      if (!DatasetLoaded()) return false;
      if (_globals.HasEnteredHouse()) {
        // Clearing the flag makes this branch run once for each time it is set. The pause added
        // below comes after the release in stage 18, which would otherwise undo it.
        _globals.SetEnteredHouse(false);
        if (live != nullptr) {
          live->SetStoryPause(true);
          live->SetStoryPromptStyle(false);
        }
        if (simulator != nullptr) simulator->IncPause();
        if (EVibrate* rumble = _globals.GetVibrate()) rumble->StopAllVibration();
      }
      if (live != nullptr) live->SetGoingToNeighborhoodMode(false);
      if (author) {
        if (ETuksCam* camera = _gd.GetPlayerCamera()) camera->Reset();
        if (live != nullptr) live->SetDontDraw(false);
        LiveInitUIOn();
        // Author mode has no intro camera, so the loading screen is told to finish here. In the
        // other branch the intro camera is started and the screen is left up.
        LoadingScreenStateMachine::LoadFinishing();
        if (CameraDirector* director = _globals.GetGameCameraDirector()) director->LetterBox(false);
      } else if (live != nullptr) {
        if (!live->IsRunningIntroCamera()) live->TriggerIntroCamera(_globals.GetGameCameraDirector());
        if (_gd.IsIntroFlag()) live->SetIntroTimer(ELiveMode::kIntroHoldSeconds);
      }
      if (House* record = GetHouse()) record->EnterLiveMode();
      return next(false);
    case 33:
      if (_globals.GetCurHouse() != nullptr) {
        if (!BGCall_IsComplete()) return false;
        // Sound must be on before the command that resumes the sounds is started, or they would
        // resume into a disabled mixer. Stage 34 waits for that command.
        GameSoundEnable(true);
        BGCall_SetGameModeAndResumeSounds();
      }
      return next(false);
    case 34: {
      if (!BGCall_IsComplete()) return false;
      PlumbBob::StartupAll();
      // Update ignores its own time step, so the interactors are given the global _dt.
      if (GetInteractorService().update != nullptr) GetInteractorService().update(_dt);
      const StateMachineScreens& screens = GetStateMachineScreens();
      // An existing target is kept, so entering another lot doesn't create a second one.
      if (_gd.GetHUDTarget() == nullptr && screens.createHUDTarget)
        _gd.SetHUDTarget(screens.createHUDTarget());
      DatasetFinishAddRefAsync();
      if (live != nullptr) live->SetInitialized(true);
      if (!_globals.IsMainMenuByteSet()) {
        if (NghResFile* file = GetNghResFile()) {
          // Houses are numbered from 1, and the contents of all but the entered one are flushed:
          // with three houses and house 2 entered, 1 and 3 go.
          for (int other = 1; other <= int(NghResFile::GetNumHouses()); ++other)
            if (other != house) file->FlushHouseContents(other);
        }
      }
      // The return is requested before the stage ends, yet the lines below still run and still use
      // this object. The final next(false) sets stage 35, which is what makes Update close the
      // timing.
      OwnerReturnFromState(0);
      // Every building shell of the town starts at its lower level of detail.
      if (ViewableRegionMgr* region = _app.GetViewableRegionMgr()) region->InitStartupShells();
      // The lot's usage as it is entered; a new game takes it as the fire meter's zero, a loaded
      // one keeps the zero its save holds.
      if (_globals.GetCurHouse() != nullptr) _gd.GetMemoryMeterWin().PollMemoryLevels();
      if (_globals.GetTransitionType() == 1) _gd.GetMemoryMeterWin().SetInitialFireMeterValue();
      return next(false);
    }
    default:
      return false;
  }
}
