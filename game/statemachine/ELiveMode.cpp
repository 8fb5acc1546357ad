#include "game/statemachine/ELiveMode.h"

#include <algorithm>

#include "base/ELocString.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/EVec4.h"
#include "engine/core/EEngine.h"
#include "engine/effects/EffectsManager.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EWindow.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/ngc/EVibrate.h"
#include "engine/resource/EDatasetManager.h"
#include "game/animation/IBaseETuk.h"
#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/app/GameSound.h"
#include "game/app/GameData.h"
#include "game/app/GameUi.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/statemachine/EGameStateMan.h"
#include "game/statemachine/InteractorService.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "game/weather/WeatherManager.h"
#include "game/level/SequenceManager.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "engine/ngc/NgcGeometryModes.h"
#include "engine/effects/FrameEffect.h"
#include "game/world/CameraManager.h"
#include "game/world/EHouse.h"
#include "game/world/PlumbBob.h"
#include "game/world/ESpriteRenderMan.h"
#include "game/world/ETuksCam.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/world/EPictureInPicture.h"
#include "ui/player/KelPlayer.h"

namespace {

// The simulator global that overrides the options' free-will settings (-1: use the options).
constexpr short kLiveModeFreeWillGlobal = 39;
// The sound mode set when live mode quits to the main menu.
constexpr int32_t kLiveModeQuitSoundMode = 3;
// The story prompt: its place as fractions of the screen.
constexpr float kLiveModePromptX = 0.55f;
constexpr float kLiveModePromptY = 0.8f;
// Game seconds before the tutorials that wait on earlier ones: 10 game minutes.
constexpr int kLiveModeTutorialWait = 10 * 60;
constexpr int kLiveModeFirstTutorialWait = 2 * 60 * 60;

TheTuksStateMachine* LiveModeFlow() {
  return static_cast<TheTuksStateMachine*>(
      StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId));
}

void LiveModeStopRumble() {
  if (EVibrate* rumble = _globals.GetVibrate()) rumble->StopAllVibration();
}

// Each live person's animator runs its frame once (its rumble notes go to the rumble the game's
// links install): here, unless the house's update that follows runs it: an active house with its
// level updates the persons' render instances in the level (each runs its animator) and, while the
// simulation is not paused, the spawned persons without an instance.
void LiveModeUpdateAnimators(const EHouse* house) {
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return;
  const bool houseUpdates = house != nullptr && house->IsActive() && house->GetCurrentERLevel() != nullptr;
  const cSimulator* simulator = GetSimulator();
  const bool paused = simulator != nullptr && simulator->IsPausedAtAll();
  SpawnerManager* spawner = GetSpawnerManager();
  for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext()) {
    if (!o->IsPerson()) continue;
    auto* person = static_cast<cXPerson*>(o);
    const IBaseETuk* instance = person->GetTukInstance();
    if (houseUpdates) {
      if (instance != nullptr && instance->RunsAnimator()) continue;
      if (instance == nullptr && !paused && spawner != nullptr && spawner->IsTukSpawned(person)) continue;
    }
    if (SAnimator2* animator = person->GetSAnimator()) animator->Update();
  }
}

// A person whose render instance has its model in the level: its animator advances the
// controller when it places the character.
bool IsPlacedByItsAnimator(cXObject* object) {
  if (!object->IsPerson()) return false;
  const IBaseETuk* instance = static_cast<cXPerson*>(object)->GetTukInstance();
  return instance != nullptr && instance->IsCharacterPlaceable();
}

void LiveModeUIOn() {
  _globals.SetUIUpdateEnable(true);
  _globals.SetUIDrawEnable(true);
}

void LiveModeSetButtonFilters(bool on) {
  if (GetGameUi().setUseButtonFilters != nullptr) GetGameUi().setUseButtonFilters(on);
}

void LiveModeShowTutorial(const char* key) {
  if (GetGameUi().showDefaultTutorialWindow == nullptr) return;
  const ELocString text = EGlobal::GetNewUIString(key, true);
  GetGameUi().showDefaultTutorialWindow(text.c_str());
}

}  // namespace

void ELiveMode::PointCameraAtLot(ETuksCam* camera) {
  if (camera == nullptr) return;
  // Centred on the Tuk: with live mode running the centring would only keep the cursor in view.
  camera->SetCenterNew(false);
  camera->Reset();
  camera->SetCenterNew(true);
  EVec3 target = camera->GetTarget();
  if (_globals.GetSelectedPerson() == nullptr)
    // The lots layout keeps the lot in tile order; the world has x and y exchanged.
    if (const LogicalLot* lot = LotsLayout::GetInstance()->GetPlayerLogicalLot()) {
      const EBound3& bound = lot->GetBound();
      target = EVec3(0.5f * (bound.min.y + bound.max.y), 0.5f * (bound.min.x + bound.max.x),
                     target.z);
    }
  // The placement measures the zoom back from the eye, a rounding below the closest zoom, which
  // the zoom input would take for a push past it (the look-up): the reset's zoom is kept.
  const float zoom = camera->GetZoom();
  camera->ForceTarget(target);
  camera->SetZoom(zoom);
}

ELiveMode::~ELiveMode() {
  if (m_emptyShader != nullptr) {
    _shaderman.DelRefAsync(m_emptyShader->GetResId(), EResourceManager::kDelRefNormal);
    m_emptyShader = nullptr;
  }
}

void ELiveMode::Init(int) {
  // The load-stage profile hooks take their arguments and do nothing in this system.
  if (ObjectFolder* folder = GetObjectFolder()) folder->FreeUnusedData();
  m_skyColorSet = false;
  m_storyPause = false;
  m_storyPromptStyle = false;
  if (m_emptyShader != nullptr) {
    _shaderman.DelRefAsync(m_emptyShader->GetResId(), EResourceManager::kDelRefNormal);
    m_emptyShader = nullptr;
  }
  if (_shaderman.IsValid(EResourceManager::CalcId("EMPTY", true)))
    m_emptyShader = static_cast<ERShader*>(_shaderman.AddRef("EMPTY", nullptr, 0));
  _gd.ClearCameraRecentre();
}

void ELiveMode::Reset(int mode) {
  if (mode == int(kLiveMode)) return;
  // Music and effects fade out (when there is a mixer).
  GameSoundFadeOutMusicAndSFX(kGameSoundStateFadeTime);
  UnloadLevelGlobalData();
  LiveModeStopRumble();
  if (m_emptyShader != nullptr) {
    _shaderman.DelRefAsync(m_emptyShader->GetResId(), EResourceManager::kDelRefNormal);
    m_emptyShader = nullptr;
  }
  PlumbBob::ShutdownAll();
  if (GetInteractorService().shutdownModule != nullptr) GetInteractorService().shutdownModule();
  _globals.SetCam(nullptr);
  if (WeatherManager* weather = GetWeatherManager()) weather->Suspend();
  _globals.ClearCurHouse();
  m_initialized = false;
  m_dontDraw = true;
  if (ObjectModule* objects = GetObjectModule()) objects->ClearKillQueue();
  if (ObjectFolder* folder = GetObjectFolder()) {
    folder->FreeUnusedData();
  }
  if (Effects::EffectsManager* effects = Effects::EffectsManager::GetSingleton())
    effects->DeleteAll();
  if (ObjectFolder* folder = GetObjectFolder()) folder->ClearAllCaches();
  if (RoomManager* rooms = RoomManager::GetRoomManager()) rooms->ResetRoomManager();
}

bool ELiveMode::IsReadyForUpdate() {
  if (_gd.IsLeavingLevel()) {
    if (!LoadingScreenStateMachine::LoadInProgress()) {
      GotoStartMode();
    } else if (LoadingScreenStateMachine* loading = LoadingScreenStateMachine::GetSingleton();
               loading != nullptr && loading->GetCurStateId() == 1) {
      QuitToMainMenu();
    }
    return false;
  }
  if (!m_initialized) {
    if (TheTuksStateMachine* flow = LiveModeFlow())
      flow->CallState(TheTuksStateMachine::kLiveModeInit);
    return false;
  }
  _gd.SetInLiveMode(true);
  if (_gd.TickCameraRecentre()) {
    if (ETuksCam* camera = _gd.GetPlayerCamera()) camera->CenterOnSelectedTuk();
  }
  if (m_goingToNeighborhood) {
    if (_globals.IsLiveModeStartByteSet()) {
      ChangeHouse();
    } else {
      QuitToMainMenu();
      return false;
    }
  }
  if (m_storyPause) {
    m_storyPause = false;
    if (cSimulator* simulator = GetSimulator()) simulator->ReleasePause();
    return false;
  }
  return true;
}

void ELiveMode::ChangeHouse() const {
  if (TheTuksStateMachine* flow = LiveModeFlow())
    flow->CallState(TheTuksStateMachine::kLiveModeChangeHouse);
}

void ELiveMode::Update() {
  if (!IsReadyForUpdate()) return;
  // The first frame of the lot starts from the camera's reset view.
  if (m_readyFrames == 0) PointCameraAtLot(_gd.GetPlayerCamera());
  ++m_readyFrames;
  CameraDirector* director = _globals.GetGameCameraDirector();
  ETuksCam* camera = _gd.GetPlayerCamera();
  if (!m_cameraHold) {
    _globals.SetCameraDirector(director);
    _globals.SetCam(camera);
  }
  if (camera != nullptr) CameraManager::GetSingleton()->SetCamera(camera);
  if (_globals.GetCurHouse() != nullptr) {
    if (!m_cameraHold) {
      _globals.SetCameraDirector(director);
      _globals.SetCam(camera);
    }
    // The level's instance update (in the house update) runs the animators of the persons with a
    // render instance; the others' animators and every live object's controller advance here.
    LiveModeUpdateAnimators(_globals.GetCurHouse());
    if (ObjectModule* objects = GetObjectModule()) objects->UpdateAnimControllers(&IsPlacedByItsAnimator);
    _globals.GetCurHouse()->Update();
  }
  cSimulator* simulator = GetSimulator();
  if (simulator != nullptr) simulator->Simulate();
  UpdateTutorials();
  if (CameraDirector* current = _globals.GetCameraDirector()) current->Update();
  if (m_introState != kIntroNone) UpdateIntroCamera();
  // The rooms' scores and lights, computed again when an object or a light changed them.
  if (RoomManager* rooms = RoomManager::GetRoomManager()) rooms->UpdateRoomsData();
  if (ESpriteRenderMan* sprites = _globals.GetSpriteRenderMan()) sprites->Update(_dt);
  if (_gd.IsLeavingLevel()) return;
  // The game step time.
  const bool paused = simulator != nullptr && simulator->IsPausedAtAll();
  const float gameDt =
      (m_cameraHold || paused || simulator == nullptr) ? 0.0f : _dt * simulator->GetSpeedMultiplier();
  (void)gameDt;
  SequenceManager::UpdateSequenceManager(_dt);
  if (EPictureInPicture* pip = _globals.GetPictureInPicture()) pip->Update();
  if (simulator != nullptr) simulator->RestoreTrueDt();
  if (EVibrate* rumble = _globals.GetVibrate()) rumble->UpdateVibration();
  if (simulator != nullptr) {
    const short freeWill = simulator->GetGlobal(kLiveModeFreeWillGlobal);
    if (freeWill == -1) {
      if (const OptionsRecon* options = _globals.GetOptions()) {
        cXObject::SetFreeWill(options->GetFreeWill());
        cXObject::SetFreeWillClassic(options->GetClassicFreeWill());
      }
    } else {
      const bool on = std::clamp<short>(freeWill, 0, 1) == 1;
      cXObject::SetFreeWill(on);
      cXObject::SetFreeWillClassic(on);
    }
  }
  if (_globals.IsSaveAndLeaveSet() || _globals.IsSaveAndStopSet()) {
    if (Neighborhood* hood = GetNeighborhood(); hood != nullptr && GetNghResFile() != nullptr) {
      hood->SaveHouse(GetNghResFile());
      hood->Save(GetNghResFile(), GetSaveFileVersion());
    }
    if (_globals.IsSaveAndLeaveSet()) {
      _globals.SetSaveAndLeave(false);
      m_goingToNeighborhood = true;
      LoadingScreenStateMachine::StartingLoad(7);
      LiveModeStopRumble();
    } else {
      if (simulator != nullptr) {
        simulator->SetMode(cSimulator::kModeNone);
        simulator->IncPause();
      }
      _globals.SetSaveAndLeave(false);
      _globals.SetSaveAndStop(false);
    }
  }
  if (_globals.GetStartModeByte() == 1) {
    if (!LoadingScreenStateMachine::LoadInProgress()) {
      GotoStartMode();
    } else if (LoadingScreenStateMachine::IsFadedIn()) {
      _globals.SetStartModeByte(0);
    }
  }
  if (_globals.GetCurHouse() != nullptr && !m_cameraHold) {
    const float step = paused ? 0.0f : _dt;
    if (GetInteractorService().update != nullptr) GetInteractorService().update(step);
    // The camera reacts to the interactors' input of this frame; a view the input handlers moved
    // is told to the sound player.
    CameraManager::GetSingleton()->Update();
    if (camera != nullptr && camera->GetbMoved() && GetGameSound().notifyViewChange != nullptr)
      GetGameSound().notifyViewChange();
  }
}

void ELiveMode::GotoStartMode() {
  _globals.SetLiveModeStartByte(false);
  m_goingToNeighborhood = true;
  if (GetGameUi().loadLoadingScreenResources != nullptr) GetGameUi().loadLoadingScreenResources();
  LoadingScreenStateMachine::StartingLoad(1);
  LiveModeStopRumble();
  _globals.SetListenFlag(false);
  if (cSimulator* simulator = GetSimulator()) {
    simulator->SetMode(cSimulator::kModeNone);
    simulator->IncPause();
  }
  if (EHouse* house = _globals.GetCurHouse(); house != nullptr && house->GetFourthFlag())
    house->SetFourthFlag(false);
  _gd.SetInLiveMode(false);
  LiveModeSetButtonFilters(false);
  m_goingToNeighborhood = false;
  PlumbBob::ShutdownAll();
}

bool ELiveMode::QuitToMainMenu() {
  if (ObjectModule* objects = GetObjectModule()) {
    // Every person's pending clothing change ends now.
    for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext())
      if (o->IsPerson())
        if (IBaseETuk* instance = static_cast<cXPerson*>(o)->GetTukInstance()) instance->AbortClothingChange();
    for (int killed = 0; objects->GetFirst() != nullptr; ++killed) {
      if (killed == kMaxKillsPerQuit) return false;
      cXObject* head = objects->GetFirst();
      objects->KillObject(head->GetObjectID());
      // An object the kill leaves at the head would hold the quit for ever: go on without it.
      if (objects->GetFirst() == head) break;
    }
  }
  if (GetInteractorService().shutdownModule != nullptr) GetInteractorService().shutdownModule();
  if (House* house = GetHouse()) house->SetFamilyToNull();
  // Unless the main-menu byte is set, the neighbourhood's person cache is cleared.
  if (!_globals.IsMainMenuByteSet())
    if (Neighborhood* hood = GetNeighborhood()) hood->GetTukCache()->ClearTukCache();
  _datasetman.DelRefAsync("gameglobal", EResourceManager::kDelRefNormal);
  _datasetman.DelRefAsync("global", EResourceManager::kDelRefNormal);
  GameSoundQuietAll();
  GameSoundSetMode(kLiveModeQuitSoundMode);
  _gd.SetLeaveToMenu(true);
  if (EGameStateMan* modes = _gd.GetModeManager()) modes->KillState();
  LiveModeSetButtonFilters(false);
  _gd.SetBackToMenu(true);
  _gd.SetLeavingLevel(false);
  return true;
}

void ELiveMode::Draw(ERC* rc) {
  if (m_dontDraw || !m_initialized) return;
  DrawMain(rc);
  if (m_storyPause) {
    if (m_storyPromptStyle && !_globals.IsCreationByteSet()) {
      if (rc != nullptr) {
        if (ERShader* white = _globals.GetWhiteLineShader()) white->Select(rc, 0);
        rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
                 EVec4(0.0f, 0.0f, 0.0f, 0.5f), 0.0f);
      }
      return;
    }
    m_blinkTimer += _dt;
    if (m_blinkTimer > kStoryBlinkSeconds) {
      m_blinkTimer = 0.0f;
      m_blinkOn = !m_blinkOn;
    }
    const StateMachineScreens& screens = GetStateMachineScreens();
    if (m_blinkOn && screens.drawStoryPrompt != nullptr) {
      const float width = screens.storyPromptWidth != nullptr ? screens.storyPromptWidth() : 0.0f;
      const float px = _pGfx != nullptr ? _pGfx->GetXPixelSize() : 1.0f / 640.0f;
      const float py = _pGfx != nullptr ? _pGfx->GetYPixelSize() : 1.0f / 480.0f;
      screens.drawStoryPrompt(rc, kLiveModePromptX - width / 2.0f + px, kLiveModePromptY + py,
                              false);
      screens.drawStoryPrompt(rc, kLiveModePromptX - width / 2.0f, kLiveModePromptY, true);
    }
    return;
  }
  if (m_goingToNeighborhood) {
    if (_pGfx != nullptr) _pGfx->Flush();
    return;
  }
  if (EHouse* house = _globals.GetCurHouse()) {
    // The background takes the colour of the hour: 0.9 of the sun's light and a third of the
    // outdoor ambient light, each channel at most 1.
    m_skyColorSet = true;
    if (WorldLighting* lighting = house->GetWorldLighting()) {
      // The lights of the hour that the house's draw would refresh (DrawLot is not drawn yet).
      lighting->UpdateLightingEtc(std::max(house->GetRoomCount(), 1));
      EVec3 ambient(0.0f);
      EDirLight sun;
      lighting->GetSunLight(ambient, sun);
      const EVec3 sky = sun.colour * 0.9f + ambient * (1.0f / 3.0f);
      auto channel = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
      _globals.SetBackgroundColor(channel(sky.x), channel(sky.y), channel(sky.z));
    }
  }
}

void ELiveMode::DrawMain(ERC* rc) {
  if (!m_cameraHold) {
    _globals.SetCam(_gd.GetPlayerCamera());
    _globals.SetCameraDirector(_globals.GetGameCameraDirector());
  }
  // The sprites over the objects go into the house's order table and draw with it; without a
  // house they are drawn directly over the frame.
  ESpriteRenderMan* sprites = _globals.GetSpriteRenderMan();
  if (sprites != nullptr) sprites->DrawIntoOrderTable();
  DrawLot(rc);
  if (sprites != nullptr && _globals.GetCurHouse() == nullptr && rc != nullptr)
    sprites->DrawDirectly(rc);
  RenderPostProcessEffects(rc);
  // Last come the director's letterbox bars over the whole screen and the picture-in-picture inset.
  if (CameraDirector* director = _globals.GetCameraDirector(); director != nullptr && rc != nullptr)
    director->Draw(rc);
  if (EPictureInPicture* pip = _globals.GetPictureInPicture()) pip->Draw(rc);
}

void ELiveMode::RenderPostProcessEffects(ERC* rc) {
  CameraDirector* director = _globals.GetCameraDirector();
  FrameEffectsManager* effects = director != nullptr ? director->GetFrameEffectsManager() : nullptr;
  if (effects == nullptr) return;
  if (Bloom* bloom = effects->BloomObject()) bloom->Update(_dt, rc);
  if (MotionBlur* blur = effects->MotionBlurObject()) blur->Update(_dt, rc);
}

void ELiveMode::DrawLot(ERC* rc) {
  EHouse* house = _globals.GetCurHouse();
  if (house == nullptr || rc == nullptr) return;
  // The lot through the player camera's own window: its view, projection and viewport as its
  // update set them this frame.
  ETuksCam* camera = _gd.GetPlayerCamera();
  if (camera == nullptr) return;
  camera->GetWin()->Select(rc);
  EShader::DirtyShader();
  // Player 0's interactor hands its draw record to the house before the house draws.
  if (const auto setupDraw = GetInteractorService().setupDrawCallback) setupDraw(0);
  house->Draw(rc);
  // The level's lit shaders leave the renderer lighting what it draws; the screens drawn after
  // the lot (the panel, the menus) take their colours from their vertices, unlit, and select
  // their shaders afresh.
  rc->DisableGeometryModes(kGeomLighting);
  EShader::DirtyShader();
}

void ELiveMode::UpdateTutorials() {
  if (_gd.IsAuthorMode()) return;
  OptionsRecon* options = _globals.GetOptions();
  if (options == nullptr || GetSimulator() == nullptr) return;
  const int32_t now = GameTime::Now().GetSecondsSinceEpoch();
  if (!m_tutorialStarted) {
    m_tutorialStarted = true;
    m_tutorialStartTime = now;
  }
  // A tutorial shown at least the wait ago: played, and not displayed within the wait.
  auto shownLongAgo = [options](int t) {
    return options->GetTutorialPlayed(t) &&
           !options->WasTutorialDisplayedSince(t, kLiveModeTutorialWait);
  };
  if (!options->GetTutorialPlayed(1) && now - m_tutorialStartTime > kLiveModeFirstTutorialWait)
    options->SetTutorialPlayed(1, true);
  if (!options->GetTutorialPlayed(3)) {
    const Family* family = nullptr;
    if (const cXPerson* selected = _globals.GetSelectedPerson()) {
      const Neighborhood* hood = GetNeighborhood();
      const Neighbor* record =
          hood != nullptr ? hood->FindNeighborByID(selected->GetNeighborID()) : nullptr;
      family = record != nullptr ? record->GetFamily() : nullptr;
    }
    if (family != nullptr && shownLongAgo(4)) {
      if (family->CountMembers() > 1) LiveModeShowTutorial("Tutorial_TukSwitcher");
      options->SetTutorialPlayed(3, true);
    }
  }
  if (!options->GetTutorialPlayed(4) && shownLongAgo(5)) {
    options->SetTutorialPlayed(4, true);
    LiveModeShowTutorial("Tutorial_TownView");
  }
  if (!options->GetTutorialPlayed(36) && shownLongAgo(3)) {
    options->SetTutorialPlayed(36, true);
    LiveModeShowTutorial("tutorial.changeclothes");
  }
}

// ---- intro camera ----

void ELiveMode::TriggerIntroCamera(CameraDirector* director) {
  m_introState = kIntroWaitForPerson;
  if (director == nullptr) return;
  director->SetLockState();
  director->Disable();
  m_dontDraw = true;
  director->SetIsIntroPlaying(true);
}

bool ELiveMode::StartIntroCamera(CameraDirector* director, ETuksCam* camera) {
  // Resets the camera, enables the director and registers the camera with it; the flight itself
  // is not started in this system.
  if (camera != nullptr) camera->Reset();
  if (director != nullptr) {
    director->Enable();
    director->RegisterCurrentCamera(camera, true);
  }
  return false;
}

bool ELiveMode::EndIntroCamera(CameraDirector* director, ETuksCam* camera) {
  if (_globals.GetSelectedPerson() == nullptr || director == nullptr) return false;
  director->Enable();
  director->ReleaseToGameCamera();
  if (camera != nullptr) camera->SetActiveNoiseSetting(-1);
  return true;
}

void ELiveMode::EndIntroNow(CameraDirector* director) {
  _globals.SetCreationMode(0);
  if (director != nullptr) {
    director->Reset();
    director->LetterBox(false);
  }
  // The view starts where the intro would have left it: on the selected Tuk.
  PointCameraAtLot(_gd.GetPlayerCamera());
  m_dontDraw = false;
  LiveModeUIOn();
}

void ELiveMode::UpdateIntroCamera() {
  CameraDirector* director = _globals.GetCameraDirector();
  ETuksCam* camera = _gd.GetPlayerCamera();
  if (!_globals.IsTransitionLoad() || _globals.GetCheatRecord().skip_lot_intro ||
      _globals.IsIntroSkipSet()) {
    m_introState = kIntroNone;
    m_introTimer = 0.0f;
    EndIntroNow(director);
    // A game just loaded starts from the camera's start-up flight, once: from high over the town
    // down onto the selected Tuk. Until it lands and for a game minute after, the interactors'
    // input is off, a pause holds the flight in the air and the in-game screens that need the
    // camera near the Tuk (saving among them) wait.
    if (_globals.IsGameJustLoaded()) {
      if (ETuksCam* startCamera = _gd.GetPlayerCamera()) startCamera->InitStartupCam();
      _globals.SetGameJustLoaded(false);
    }
    LoadingScreenStateMachine::LoadFinishing();
    // Live mode runs: the loading screen's pictures go with the screen until a quit needs them.
    if (LoadingScreenStateMachine* loading = LoadingScreenStateMachine::GetSingleton())
      loading->SetResourcesToUnload();
    return;
  }
  const cXPerson* selected = _globals.GetSelectedPerson();
  // PENDING(person queries of the object module): "a family member awake and visible"
  // (ObjectModule::IsFamilyMemberAwakeAndVisible asks each person whether it sleeps, is in the
  // world and is selectable by the player, which the object module below the persons cannot ask
  // without a hook), the render person and the stall test are stood for by the selected person.
  switch (m_introState) {
    case kIntroWaitForPerson: {
      if (director == nullptr || camera == nullptr || selected == nullptr) return;
      m_introTimer -= _dtlim15;
      const EVec3 position = selected->GetObjectPosition();
      if (m_introTimer < 0.0f && !(position.x == 0.0f && position.y == 0.0f && position.z == 0.0f)) {
        m_introState = kIntroEnd;
        EndIntroNow(director);
        if (_globals.GetTransitionType() == 2) LoadingScreenStateMachine::LoadFinishing();
      }
      return;
    }
    case kIntroStart:
      if (!StartIntroCamera(director, camera)) {
        m_introState = kIntroNone;
        _globals.SetCreationMode(0);
        if (director != nullptr) director->Reset();
      }
      m_dontDraw = false;
      return;
    case kIntroTakeControl:
      if (director == nullptr || !director->IsInControl() || director->IsLockedState()) {
        m_introState = kIntroFlying;
        if (director != nullptr) {
          director->SetHoldState(0.0f);
          director->Enable();
        }
        m_introTimer = kIntroHoldSeconds;
      }
      return;
    case kIntroFlying:
      if (director != nullptr && director->IsInControl() && !director->IsHoldState()) {
        director->SetIsIntroPlaying(true);
        m_introState = kIntroEnd;
        return;
      }
      m_introTimer -= _dtlim15;
      if (m_introTimer < 0.0f) {
        m_introTimer = 0.0f;
        if (EndIntroCamera(director, camera)) m_introState = kIntroReleasing;
      }
      return;
    case kIntroReleasing:
      if (director == nullptr || !director->IsInControl()) m_introState = kIntroEnd;
      return;
    case kIntroEnd:
      if (director != nullptr) director->Enable();
      m_introState = kIntroNone;
      _globals.SetCreationMode(0);
      return;
    default:
      m_introState = kIntroNone;
      _globals.SetCreationMode(0);
      return;
  }
}

// ---- level-wide data ----

namespace {

// The two level shaders every lot holds while its global data is loaded.
const uint32_t g_levelShaders[2] = {EResourceManager::CalcId("CEILING"),
                                    EResourceManager::CalcId("NPC_BIGTHUMB_GENERIC")};
ERShader* s_levelShaderRefs[2] = {nullptr, nullptr};

}  // namespace

void ELiveMode::LoadLevelGlobalData() {
  // The UI player lets go of the values the last screens left (at the end of its next update).
  KelPartialGarbageCollection();
  GameSoundFreeUnusedSounds();
  // The level shaders (a shader the disc does not have is skipped). The ceilings' own shader comes
  // and goes with the house's level (EHouse), which draws them.
  for (int i = 0; i < 2; ++i) {
    if (s_levelShaderRefs[i] != nullptr || !_shaderman.IsEnabled() ||
        !_shaderman.IsValid(g_levelShaders[i]))
      continue;
    s_levelShaderRefs[i] = static_cast<ERShader*>(_shaderman.AddRef(g_levelShaders[i], nullptr, 0));
  }
  SAnimator2::InitStaticAnimationElements();
  if (cFixedWorld* world = GetFixedWorld()) {
    const WorldLayout* layout = WorldLayout::GetInstance();
    world->SetSize(layout->GetWorldSizeX(), layout->GetWorldSizeY(), false);
  }
}

void ELiveMode::UnloadLevelGlobalData() {
  for (ERShader*& shader : s_levelShaderRefs) {
    if (shader != nullptr && _shaderman.IsEnabled())
      _shaderman.DelRef(shader, EResourceManager::kDelRefNormal);
    shader = nullptr;
  }
  GameSoundFreeUnusedSounds();
  // The persons' shared collision grid goes; the next lot's first person makes it again.
  cXPerson::DeleteCollisionGrid();
  SAnimator2::DeallocateStaticAnimationElements();
  KelPartialGarbageCollection();
  if (cFixedWorld* world = GetFixedWorld()) {
    // PENDING(ObjectWorldHooks::worldSize): its arrays deleted and its size 8 x 8. The load above
    // sizes it from the world layout, which answers 0 until the world size is set, so a world
    // shrunk here would stay 8 x 8 for the next lot.
    (void)world;
  }
}
